/*
 * Stores skin attachments by slot index and key, and looks up the parts of a loaded skeleton by
 * name or index. Skin keeps one map per slot and owns the attachments in it. The SkeletonData
 * finders scan their lists from the front and hand out unowned pointers, or null when nothing
 * matches.
 */
#include "engine/skeleton/SkeletonData.h"

namespace engine::skeleton {

void Skin::setAttachment(int slotIndex, const std::string& key, std::unique_ptr<Attachment> attachment) {
    if (slotIndex < 0) return;
    // Grows only as far as the slot in use: setting slot 5 in an empty skin makes six maps, five
    // of them empty.
    if (_slots.size() <= static_cast<size_t>(slotIndex)) _slots.resize(static_cast<size_t>(slotIndex) + 1);
    _slots[static_cast<size_t>(slotIndex)][key] = std::move(attachment);
}

Attachment* Skin::getAttachment(int slotIndex, std::string_view key) const {
    if (slotIndex < 0 || static_cast<size_t>(slotIndex) >= _slots.size()) return nullptr;
    const SlotMap& map = _slots[static_cast<size_t>(slotIndex)];
    // The map's std::less<> lets find compare a string_view directly, without building a
    // std::string for each lookup.
    const auto it = map.find(key);
    return it == map.end() ? nullptr : it->second.get();
}

namespace {

// Returns the first match, or -1, which the callers turn into null. Elements must not be null.
template <typename T>
int findIndexByName(const std::vector<std::unique_ptr<T>>& items, std::string_view name) {
    for (size_t i = 0; i < items.size(); ++i) {
        if (items[i]->name == name) return static_cast<int>(i);
    }
    return -1;
}

}  // namespace

int SkeletonData::findBoneIndex(std::string_view name) const { return findIndexByName(bones, name); }

const BoneData* SkeletonData::findBone(std::string_view name) const {
    const int i = findBoneIndex(name);
    return i < 0 ? nullptr : bones[static_cast<size_t>(i)].get();
}

int SkeletonData::findSlotIndex(std::string_view name) const { return findIndexByName(slots, name); }

const SlotData* SkeletonData::findSlot(std::string_view name) const {
    const int i = findSlotIndex(name);
    return i < 0 ? nullptr : slots[static_cast<size_t>(i)].get();
}

Skin* SkeletonData::findSkin(std::string_view name) const {
    for (const auto& s : skins) {
        if (s->getName() == name) return s.get();
    }
    return nullptr;
}

const EventData* SkeletonData::findEvent(std::string_view name) const {
    const int i = findIndexByName(events, name);
    return i < 0 ? nullptr : events[static_cast<size_t>(i)].get();
}

Animation* SkeletonData::findAnimation(std::string_view name) const {
    for (const auto& a : animations) {
        if (a->getName() == name) return a.get();
    }
    return nullptr;
}

Animation* SkeletonData::getAnimation(int index) const {
    if (index < 0 || static_cast<size_t>(index) >= animations.size()) return nullptr;
    return animations[static_cast<size_t>(index)].get();
}

}  // namespace engine::skeleton

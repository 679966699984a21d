// The shared, read-only description of a skeleton: bones, slots, skins,
// events and animations as loaded from an export. Instances (Skeleton) and
// animation states point into it, so it must outlive them.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/Color.h"
#include "engine/skeleton/Attachment.h"
#include "engine/skeleton/Timeline.h"

namespace engine::skeleton {

// What a bone takes over from its parent's world transform.
enum class Inherit { Normal, OnlyTranslation, NoRotationOrReflection, NoScale, NoScaleOrReflection };

enum class BlendMode { Normal, Additive, Multiply, Screen };

class BoneData {
public:
    int index = 0;
    std::string name;
    const BoneData* parent = nullptr;
    float length = 0, x = 0, y = 0, rotation = 0, scaleX = 1, scaleY = 1, shearX = 0, shearY = 0;
    Inherit inherit = Inherit::Normal;
};

class SlotData {
public:
    int index = 0;
    std::string name;
    const BoneData* bone = nullptr;
    Color4F color;
    bool hasDarkColor = false;
    Color4F darkColor{0, 0, 0, 1};
    std::string attachmentName;  // skin key of the setup attachment; empty = none
    BlendMode blendMode = BlendMode::Normal;
};

class EventData {
public:
    std::string name;
    int intValue = 0;
    float floatValue = 0;
    std::string stringValue;
    std::string audioPath;
    float volume = 1;
    float balance = 0;
};

// (slot, key) -> attachment.
class Skin {
public:
    explicit Skin(std::string name) : _name(std::move(name)) {}
    const std::string& getName() const { return _name; }

    // Takes ownership; replaces an earlier attachment under the same key.
    void setAttachment(int slotIndex, const std::string& key, std::unique_ptr<Attachment> attachment);
    // Null when the skin has nothing under that key.
    Attachment* getAttachment(int slotIndex, std::string_view key) const;

    using SlotMap = std::map<std::string, std::unique_ptr<Attachment>, std::less<>>;
    // One map per slot index that has attachments (may be shorter than the slot list).
    const std::vector<SlotMap>& getSlotMaps() const { return _slots; }

private:
    std::string _name;
    std::vector<SlotMap> _slots;
};

class SkeletonData {
public:
    std::string version;  // editor version string, e.g. "3.8.55"
    float x = 0, y = 0, width = 0, height = 0;  // setup-pose bounds as exported
    float fps = 30;

    std::vector<std::unique_ptr<BoneData>> bones;
    std::vector<std::unique_ptr<SlotData>> slots;
    std::vector<std::unique_ptr<Skin>> skins;
    Skin* defaultSkin = nullptr;
    std::vector<std::unique_ptr<EventData>> events;
    // In file order: "the animation with index k" is animations[k].
    std::vector<std::unique_ptr<Animation>> animations;

    const BoneData* findBone(std::string_view name) const;
    int findBoneIndex(std::string_view name) const;
    const SlotData* findSlot(std::string_view name) const;
    int findSlotIndex(std::string_view name) const;
    Skin* findSkin(std::string_view name) const;
    const EventData* findEvent(std::string_view name) const;
    Animation* findAnimation(std::string_view name) const;
    // Null when the index is out of range.
    Animation* getAnimation(int index) const;
    int getAnimationCount() const { return static_cast<int>(animations.size()); }
};

}  // namespace engine::skeleton

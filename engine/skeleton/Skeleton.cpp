/*
 * Turns local bone poses into world matrices and decides which attachment each slot shows.
 * Construction builds the bones, then the slots bound to them, then applies the setup attachments
 * and computes a first world pose. After that, callers change local values and run
 * updateWorldTransform, which walks the bones in list order so that a child reads a finished
 * parent matrix. Bounds are taken from those stored matrices without refreshing them. Skin changes
 * swap attachments in slots and leave the bones alone.
 */
#include "engine/skeleton/Skeleton.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace engine::skeleton {

namespace {

float cosDeg(float deg) { return std::cos(degToRad(deg)); }
float sinDeg(float deg) { return std::sin(degToRad(deg)); }
float atan2Deg(float y, float x) { return radToDeg(std::atan2(y, x)); }

}  // namespace

// Stores the skeleton reference without reading through it, which lets the Skeleton constructor
// pass itself while still half built.
Bone::Bone(const BoneData& data, Skeleton& skeleton, Bone* parent) : _data(data), _skeleton(skeleton), _parent(parent) {
    setToSetupPose();
}

// Resets local values only; the world matrix stays as it was until updateWorldTransform runs.
void Bone::setToSetupPose() {
    x = _data.x;
    y = _data.y;
    rotation = _data.rotation;
    scaleX = _data.scaleX;
    scaleY = _data.scaleY;
    shearX = _data.shearX;
    shearY = _data.shearY;
}

void Bone::updateWorldTransform() {
    const float sx = _skeleton.scaleX, sy = _skeleton.scaleY;
    // (la, lc) is the local x axis and (lb, ld) the local y axis. Rotation 90 with scale 2, 1 and
    // no shear gives x axis (0, 2) and y axis (-1, 0).
    float la = cosDeg(rotation + shearX) * scaleX, lb = cosDeg(rotation + 90 + shearY) * scaleY;
    float lc = sinDeg(rotation + shearX) * scaleX, ld = sinDeg(rotation + 90 + shearY) * scaleY;

    if (!_parent) {
        a = la * sx;
        b = lb * sx;
        c = lc * sy;
        d = ld * sy;
        // The flip also mirrors the root's offset: x = 10 with sx = -1 and skeleton x = 100 lands
        // at 90.
        worldX = x * sx + _skeleton.x;
        worldY = y * sy + _skeleton.y;
        return;
    }

    // Local copies, because some modes below rewrite them. The position is composed before the
    // switch, so a bone follows its parent's position in every inherit mode.
    float pa = _parent->a, pb = _parent->b, pc = _parent->c, pd = _parent->d;
    worldX = pa * x + pb * y + _parent->worldX;
    worldY = pc * x + pd * y + _parent->worldY;

    switch (_data.inherit) {
        case Inherit::Normal:
            a = pa * la + pb * lc;
            b = pa * lb + pb * ld;
            c = pc * la + pd * lc;
            d = pc * lb + pd * ld;
            // Returns early because the parent matrix already carries the skeleton scale from the
            // root; falling through would apply it twice, turning a scale of 2 into 4.
            return;
        case Inherit::OnlyTranslation:
            a = la;
            b = lb;
            c = lc;
            d = ld;
            break;
        case Inherit::NoRotationOrReflection: {
            // Keep the parent's scale and shear but undo its rotation (and
            // mirroring) before composing.
            float s = pa * pa + pc * pc;
            float prx = 0;
            if (s > 0.0001f) {
                // Ratio of the parent's y scale to its x scale, with fabs dropping any mirroring.
                // A parent scaled 2, 3 gives 6 / 4 = 1.5, so pd is rebuilt as 2 * 1.5 = 3.
                s = std::fabs(pa * pd - pb * pc) / s;
                // The skeleton scale is divided out here because it is multiplied back in after
                // the switch.
                pa /= sx;
                pc /= sy;
                pb = pc * s;
                pd = pa * s;
                prx = atan2Deg(pc, pa);
            } else {
                // The parent's x axis is shorter than about 0.01 and gives no usable angle, so the
                // y axis supplies it: an upright (0, 1) yields 90 - 90 = 0.
                pa = 0;
                pc = 0;
                prx = 90 - atan2Deg(pd, pb);
            }
            const float rx = rotation + shearX - prx, ry = rotation + shearY - prx + 90;
            la = cosDeg(rx) * scaleX;
            lb = cosDeg(ry) * scaleY;
            lc = sinDeg(rx) * scaleX;
            ld = sinDeg(ry) * scaleY;
            // The minus makes the rebuilt y axis perpendicular to the x axis. With equal parent
            // scales the turns cancel: parent 30 and bone 10 give a local angle of -20, and 30 -
            // 20 = 10.
            a = pa * la - pb * lc;
            b = pa * lb - pb * ld;
            c = pc * la + pd * lc;
            d = pc * lb + pd * ld;
            break;
        }
        case Inherit::NoScale:
        case Inherit::NoScaleOrReflection: {
            // The parent's axes in the bone's direction, normalised to unit length.
            const float cr = cosDeg(rotation), sr = sinDeg(rotation);
            float za = (pa * cr + pb * sr) / sx;
            float zc = (pc * cr + pd * sr) / sy;
            float s = std::sqrt(za * za + zc * zc);
            // A near-zero axis is not inverted, which avoids dividing by zero; the result then
            // stays close to zero.
            if (s > 0.00001f) s = 1 / s;
            za *= s;
            zc *= s;
            s = std::sqrt(za * za + zc * zc);
            // Only NoScale keeps a parent's mirroring. A mirror that comes from the skeleton's own
            // flip is not counted, since the scaling after the switch adds it back.
            if (_data.inherit == Inherit::NoScale && ((pa * pd - pb * pc < 0) != ((sx < 0) != (sy < 0)))) s = -s;
            // The y axis is the x axis turned by 90 degrees: (1, 0) gives (0, s).
            const float r = kPi / 2 + std::atan2(zc, za);
            const float zb = std::cos(r) * s, zd = std::sin(r) * s;
            // Rotation is already contained in the parent-derived axes, so only shear and scale
            // are left to compose.
            la = cosDeg(shearX) * scaleX;
            lb = cosDeg(90 + shearY) * scaleY;
            lc = sinDeg(shearX) * scaleX;
            ld = sinDeg(90 + shearY) * scaleY;
            a = za * la + zb * lc;
            b = za * lb + zb * ld;
            c = zc * la + zd * lc;
            d = zc * lb + zd * ld;
            break;
        }
    }
    // Reached by the modes that dropped or divided out the skeleton scale.
    a *= sx;
    b *= sx;
    c *= sy;
    d *= sy;
}

float Bone::getWorldRotationX() const { return atan2Deg(c, a); }
// Axis lengths, so the sign is lost: a bone scaled by -2 under an unscaled parent reports 2.
float Bone::getWorldScaleX() const { return std::sqrt(a * a + c * c); }
float Bone::getWorldScaleY() const { return std::sqrt(b * b + d * d); }

Slot::Slot(const SlotData& data, Bone& bone) : color(data.color), darkColor(data.darkColor), _data(data), _bone(bone) {}

void Slot::setAttachment(Attachment* attachment) {
    // Setting the same attachment again keeps its deform offsets.
    if (attachment == _attachment) return;
    _attachment = attachment;
    deform.clear();
}

Skeleton::Skeleton(const SkeletonData& data) : _data(data) {
    _bones.reserve(data.bones.size());
    for (const auto& bd : data.bones) {
        // Relies on the data listing parents before children and on index matching list position;
        // the parent must already be in _bones. The single pass in updateWorldTransform depends on
        // the same order.
        Bone* parent = bd->parent ? _bones[static_cast<size_t>(bd->parent->index)].get() : nullptr;
        _bones.push_back(std::make_unique<Bone>(*bd, *this, parent));
    }
    _slots.reserve(data.slots.size());
    for (const auto& sd : data.slots) {
        _slots.push_back(std::make_unique<Slot>(*sd, *_bones[static_cast<size_t>(sd->bone->index)]));
    }
    setSlotsToSetupPose();
    updateWorldTransform();
}

// Linear search; with duplicate names the first in list order wins.
Bone* Skeleton::findBone(std::string_view name) const {
    for (const auto& b : _bones) {
        if (b->getData().name == name) return b.get();
    }
    return nullptr;
}

Slot* Skeleton::findSlot(std::string_view name) const {
    for (const auto& s : _slots) {
        if (s->getData().name == name) return s.get();
    }
    return nullptr;
}

void Skeleton::setToSetupPose() {
    setBonesToSetupPose();
    setSlotsToSetupPose();
}

void Skeleton::setBonesToSetupPose() {
    for (auto& b : _bones) b->setToSetupPose();
}

void Skeleton::setSlotsToSetupPose() {
    _drawOrder.clear();
    for (size_t i = 0; i < _slots.size(); ++i) {
        Slot& slot = *_slots[i];
        _drawOrder.push_back(&slot);
        slot.color = slot.getData().color;
        slot.darkColor = slot.getData().darkColor;
        slot.setAttachment(getAttachment(static_cast<int>(i), slot.getData().attachmentName));
        // Needed even after setAttachment, which leaves the offsets alone when the attachment is
        // unchanged.
        slot.deform.clear();
    }
}

void Skeleton::updateWorldTransform() {
    for (auto& b : _bones) b->updateWorldTransform();
}

Attachment* Skeleton::getAttachment(int slotIndex, std::string_view key) const {
    if (key.empty()) return nullptr;
    if (_skin) {
        if (Attachment* a = _skin->getAttachment(slotIndex, key)) return a;
    }
    return _data.defaultSkin ? _data.defaultSkin->getAttachment(slotIndex, key) : nullptr;
}

bool Skeleton::setAttachment(std::string_view slotName, std::string_view key) {
    const int index = _data.findSlotIndex(slotName);
    if (index < 0) return false;
    Slot& slot = *_slots[static_cast<size_t>(index)];
    if (key.empty()) {
        slot.setAttachment(nullptr);
        return true;
    }
    Attachment* a = getAttachment(index, key);
    if (!a) return false;
    slot.setAttachment(a);
    return true;
}

bool Skeleton::setSkin(std::string_view name) {
    const Skin* skin = _data.findSkin(name);
    // An unknown name fails, while naming the skin already in use still returns true.
    if (!skin) return false;
    setSkin(skin);
    return true;
}

void Skeleton::setSkin(const Skin* skin) {
    if (skin == _skin || !skin) return;
    if (_skin) {
        // Slots showing one of the old skin's attachments get the new skin's
        // attachment under the same key, when it has one.
        const auto& maps = _skin->getSlotMaps();
        for (size_t i = 0; i < maps.size() && i < _slots.size(); ++i) {
            for (const auto& [key, attachment] : maps[i]) {
                // Matched by pointer, so a slot showing something from outside the old skin, such
                // as a default skin attachment, is left untouched.
                if (_slots[i]->getAttachment() != attachment.get()) continue;
                // Without a counterpart in the new skin, the slot keeps the old attachment.
                if (Attachment* a = skin->getAttachment(static_cast<int>(i), key)) _slots[i]->setAttachment(a);
                break;
            }
        }
    } else {
        // With no previous skin there is nothing to match against, so the slots' setup attachment
        // names are looked up instead.
        for (size_t i = 0; i < _slots.size(); ++i) {
            const std::string& key = _slots[i]->getData().attachmentName;
            if (key.empty()) continue;
            if (Attachment* a = skin->getAttachment(static_cast<int>(i), key)) _slots[i]->setAttachment(a);
        }
    }
    // Assigned last because the loop above still reads the old skin's maps.
    _skin = skin;
}

Rect Skeleton::getBounds() const {
    float minX = FLT_MAX, minY = FLT_MAX, maxX = -FLT_MAX, maxY = -FLT_MAX;
    std::vector<float> world;
    for (const Slot* slot : _drawOrder) {
        const Attachment* att = slot->getAttachment();
        if (!att) continue;
        if (att->getType() == AttachmentType::Region) {
            // Sized to exactly this attachment's floats, so the min/max loop cannot pick up
            // leftovers from a larger one.
            world.resize(8);
            static_cast<const RegionAttachment*>(att)->computeWorldVertices(slot->getBone(), world.data());
        } else if (att->getType() == AttachmentType::Mesh) {
            const auto* mesh = static_cast<const MeshAttachment*>(att);
            world.resize(static_cast<size_t>(mesh->worldVerticesLength));
            mesh->computeWorldVertices(*slot, world.data());
        } else {
            continue;
        }
        for (size_t i = 0; i + 1 < world.size(); i += 2) {
            minX = std::min(minX, world[i]);
            maxX = std::max(maxX, world[i]);
            minY = std::min(minY, world[i + 1]);
            maxY = std::max(maxY, world[i + 1]);
        }
    }
    // With no vertices the starting extremes are still crossed, which is how the empty case is
    // recognised.
    if (minX > maxX) return Rect();
    return Rect(minX, minY, maxX - minX, maxY - minY);
}

}  // namespace engine::skeleton

// One posable instance of skeleton data: current local values of every bone,
// slot colours and attachments, the draw order and the world transforms.
#pragma once

#include <memory>
#include <string_view>
#include <vector>

#include "engine/base/Color.h"
#include "engine/base/Geometry.h"
#include "engine/skeleton/SkeletonData.h"

namespace engine::skeleton {

class Skeleton;

class Bone {
public:
    Bone(const BoneData& data, Skeleton& skeleton, Bone* parent);

    const BoneData& getData() const { return _data; }
    Bone* getParent() const { return _parent; }
    Skeleton& getSkeleton() const { return _skeleton; }

    // Current local pose; animations write these.
    float x = 0, y = 0, rotation = 0, scaleX = 1, scaleY = 1, shearX = 0, shearY = 0;

    // World transform: world = (a*lx + b*ly + worldX, c*lx + d*ly + worldY).
    float a = 1, b = 0, c = 0, d = 1, worldX = 0, worldY = 0;

    void setToSetupPose();
    // Needs the parent's world transform to be current.
    void updateWorldTransform();

    Vec2 localToWorld(float lx, float ly) const { return {a * lx + b * ly + worldX, c * lx + d * ly + worldY}; }
    float getWorldRotationX() const;  // degrees
    float getWorldScaleX() const;
    float getWorldScaleY() const;

private:
    const BoneData& _data;
    Skeleton& _skeleton;
    Bone* _parent;
};

class Slot {
public:
    Slot(const SlotData& data, Bone& bone);

    const SlotData& getData() const { return _data; }
    Bone& getBone() const { return _bone; }

    Color4F color;
    Color4F darkColor{0, 0, 0, 1};

    Attachment* getAttachment() const { return _attachment; }
    // Clears the deform offsets when the attachment changes.
    void setAttachment(Attachment* attachment);

    // Deform offsets for the current vertex attachment (empty = none).
    std::vector<float> deform;

private:
    const SlotData& _data;
    Bone& _bone;
    Attachment* _attachment = nullptr;
};

class Skeleton {
public:
    // `data` must outlive the skeleton.
    explicit Skeleton(const SkeletonData& data);
    Skeleton(const Skeleton&) = delete;
    Skeleton& operator=(const Skeleton&) = delete;

    const SkeletonData& getData() const { return _data; }
    const std::vector<std::unique_ptr<Bone>>& getBones() const { return _bones; }
    const std::vector<std::unique_ptr<Slot>>& getSlots() const { return _slots; }
    // Back to front.
    std::vector<Slot*>& getDrawOrder() { return _drawOrder; }
    const std::vector<Slot*>& getDrawOrder() const { return _drawOrder; }

    Bone* getRootBone() const { return _bones.empty() ? nullptr : _bones.front().get(); }
    Bone* findBone(std::string_view name) const;
    Slot* findSlot(std::string_view name) const;

    void setToSetupPose();
    void setBonesToSetupPose();
    // Colours, setup attachments and the setup draw order.
    void setSlotsToSetupPose();
    void updateWorldTransform();

    // Skin chain lookup: current skin first, then the default skin.
    Attachment* getAttachment(int slotIndex, std::string_view key) const;
    // False (nothing changes) when the slot or the attachment is unknown; an
    // empty key clears the slot.
    bool setAttachment(std::string_view slotName, std::string_view key);

    const Skin* getSkin() const { return _skin; }
    // Null or an unknown name keeps the current skin and returns false.
    bool setSkin(std::string_view name);
    void setSkin(const Skin* skin);

    // Skeleton position and flip/scale, applied at the root.
    float x = 0, y = 0, scaleX = 1, scaleY = 1;
    Color4F color;

    // World-space bounds of the current region and mesh attachments (after
    // updateWorldTransform); an empty rect at the origin when nothing shows.
    Rect getBounds() const;

private:
    const SkeletonData& _data;
    std::vector<std::unique_ptr<Bone>> _bones;
    std::vector<std::unique_ptr<Slot>> _slots;
    std::vector<Slot*> _drawOrder;
    const Skin* _skin = nullptr;
};

}  // namespace engine::skeleton

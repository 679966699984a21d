// What a slot can show: textured regions and meshes (drawn), bounding boxes
// (geometry only). Attachments belong to skins and are shared by every
// skeleton instance made from the same data.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/base/Color.h"

namespace engine::skeleton {

class AtlasRegion;
class Bone;
class Slot;

enum class AttachmentType { Region, Mesh, BoundingBox };

class Attachment {
public:
    virtual ~Attachment() = default;
    AttachmentType getType() const { return _type; }
    const std::string& getName() const { return _name; }

protected:
    Attachment(AttachmentType type, std::string name) : _type(type), _name(std::move(name)) {}

private:
    AttachmentType _type;
    std::string _name;
};

class RegionAttachment : public Attachment {
public:
    explicit RegionAttachment(std::string name) : Attachment(AttachmentType::Region, std::move(name)) {}

    // Corner order of offsets, uvs and world vertices.
    enum Corner { BottomLeft = 0, TopLeft = 1, TopRight = 2, BottomRight = 3 };

    std::string path;  // atlas region name
    float x = 0, y = 0, rotation = 0, scaleX = 1, scaleY = 1, width = 0, height = 0;
    Color4F color;
    const AtlasRegion* region = nullptr;

    // Bone-space corner positions (x, y per corner) and page uvs; filled by
    // updateGeometry() from the values above and the region.
    float offsets[8] = {};
    float uvs[8] = {};

    // Call after changing the placement values or the region.
    void updateGeometry();
    // Four world positions (8 floats) from the bone's current world transform.
    void computeWorldVertices(const Bone& bone, float* out) const;
};

// Vertices either in the slot bone's space (unweighted: `bones` empty,
// `vertices` = x, y pairs) or bound to several bones (weighted: `bones` =
// for each vertex a count n then n bone indices; `vertices` = bindX, bindY,
// weight for each of those entries).
class VertexAttachment : public Attachment {
public:
    std::vector<int> bones;
    std::vector<float> vertices;
    int worldVerticesLength = 0;  // 2 x vertex count

    bool isWeighted() const { return !bones.empty(); }
    // World positions of all vertices into out[0 .. worldVerticesLength).
    // Uses the slot's deform offsets when they match this attachment's layout.
    void computeWorldVertices(const Slot& slot, float* out) const;
    // Whether a deform timeline keyed on `sourceAttachment` applies here.
    virtual bool appliesDeform(const Attachment* sourceAttachment) const { return sourceAttachment == this; }

protected:
    using Attachment::Attachment;
};

class MeshAttachment : public VertexAttachment {
public:
    explicit MeshAttachment(std::string name) : VertexAttachment(AttachmentType::Mesh, std::move(name)) {}

    std::string path;
    Color4F color;
    const AtlasRegion* region = nullptr;
    std::vector<float> regionUVs;   // 0..1 over the original image, v down
    std::vector<float> uvs;         // page coordinates; filled by updateUVs()
    std::vector<uint16_t> triangles;
    int hullLength = 0;             // hull vertex count
    float width = 0, height = 0;

    // Linked meshes share the parent's geometry; deform timelines of the
    // parent apply when inheritDeform is set.
    const MeshAttachment* parentMesh = nullptr;
    bool inheritDeform = true;

    void updateUVs();
    bool appliesDeform(const Attachment* sourceAttachment) const override {
        return sourceAttachment == this || (inheritDeform && parentMesh && sourceAttachment == parentMesh);
    }
};

class BoundingBoxAttachment : public VertexAttachment {
public:
    explicit BoundingBoxAttachment(std::string name)
        : VertexAttachment(AttachmentType::BoundingBox, std::move(name)) {}
};

}  // namespace engine::skeleton

/*
 * Computes the positions and page texture coordinates of attachments. Values that depend only on
 * the attachment and its region are cached by updateGeometry and updateUVs, which must run again
 * when those inputs change. The computeWorldVertices methods then read the current bone transforms
 * on each call and write x, y pairs into a buffer the caller has sized.
 */
#include "engine/skeleton/Attachment.h"

#include <cmath>

#include "engine/base/Geometry.h"
#include "engine/skeleton/Atlas.h"
#include "engine/skeleton/Skeleton.h"

namespace engine::skeleton {

void RegionAttachment::updateGeometry() {
    float left = -width / 2, bottom = -height / 2, right = width / 2, top = height / 2;
    if (region && region->originalWidth > 0 && region->originalHeight > 0) {
        // Whitespace stripping: only the packed part of the original image is drawn.
        const float ow = static_cast<float>(region->originalWidth);
        const float oh = static_cast<float>(region->originalHeight);
        // With width 200, original width 100, offsetX 10 and packedWidth 80, left moves from -100
        // to -80 and right becomes -80 + 160 = 80. The right and top edges build on the shifted
        // left and bottom, so the order matters.
        left += region->offsetX / ow * width;
        bottom += region->offsetY / oh * height;
        right = left + region->packedWidth / ow * width;
        top = bottom + region->packedHeight / oh * height;
    }
    // Scale, then rotation, then translation, all about the centre of the original image rather
    // than of the packed part.
    left *= scaleX;
    right *= scaleX;
    bottom *= scaleY;
    top *= scaleY;
    const float rad = degToRad(rotation);
    const float cs = std::cos(rad), sn = std::sin(rad);
    const float corners[8] = {left, bottom, left, top, right, top, right, bottom};
    for (int i = 0; i < 4; ++i) {
        const float px = corners[i * 2], py = corners[i * 2 + 1];
        offsets[i * 2] = px * cs - py * sn + x;
        offsets[i * 2 + 1] = px * sn + py * cs + y;
    }

    if (!region) return;
    // Corners of the packed part in normalised original-image coordinates (v down).
    const float ow = static_cast<float>(region->originalWidth);
    const float oh = static_cast<float>(region->originalHeight);
    const float u0 = region->offsetX / ow, u1 = (region->offsetX + region->packedWidth) / ow;
    // offsetY counts from the bottom while v runs down, hence the flip: height 50, offset 4 and
    // packed height 40 give v1 = 0.92 and v0 = 0.12.
    const float v1 = (oh - region->offsetY) / oh, v0 = v1 - region->packedHeight / oh;
    const Vec2 bl = region->mapUV(u0, v1), tl = region->mapUV(u0, v0);
    const Vec2 tr = region->mapUV(u1, v0), br = region->mapUV(u1, v1);
    const float uv[8] = {bl.x, bl.y, tl.x, tl.y, tr.x, tr.y, br.x, br.y};
    for (int i = 0; i < 8; ++i) uvs[i] = uv[i];
}

void RegionAttachment::computeWorldVertices(const Bone& bone, float* out) const {
    for (int i = 0; i < 4; ++i) {
        const Vec2 p = bone.localToWorld(offsets[i * 2], offsets[i * 2 + 1]);
        out[i * 2] = p.x;
        out[i * 2 + 1] = p.y;
    }
}

void VertexAttachment::computeWorldVertices(const Slot& slot, float* out) const {
    // Weighted deforms offset the bind positions: two floats per bone entry.
    const size_t deformLength = isWeighted() ? vertices.size() / 3 * 2 : vertices.size();
    // A deform of any other length is ignored and the bind shape is used.
    const float* deform = !slot.deform.empty() && slot.deform.size() == deformLength ? slot.deform.data() : nullptr;
    if (!isWeighted()) {
        const Bone& bone = slot.getBone();
        const size_t n = vertices.size() / 2;
        for (size_t i = 0; i < n; ++i) {
            float vx = vertices[i * 2], vy = vertices[i * 2 + 1];
            if (deform) {
                vx += deform[i * 2];
                vy += deform[i * 2 + 1];
            }
            const Vec2 p = bone.localToWorld(vx, vy);
            out[i * 2] = p.x;
            out[i * 2 + 1] = p.y;
        }
        return;
    }
    const auto& skeletonBones = slot.getBone().getSkeleton().getBones();
    size_t b = 0, v = 0, f = 0;
    // Three cursors advance together: b through counts and bone indices, v by 3 and f by 2 per
    // bone entry. Bones {2, 0, 3, 1, 0} describe one vertex bound to bones 0 and 3 and a second
    // bound to bone 0. Weights are applied as stored, without normalising; a vertex whose data has
    // run out becomes 0, 0.
    for (int w = 0; w < worldVerticesLength / 2; ++w) {
        float wx = 0, wy = 0;
        const int count = b < bones.size() ? bones[b++] : 0;
        for (int k = 0; k < count && b < bones.size() && v + 2 < vertices.size(); ++k, ++b, v += 3, f += 2) {
            const Bone& bone = *skeletonBones[static_cast<size_t>(bones[b])];
            float vx = vertices[v], vy = vertices[v + 1];
            if (deform) {
                vx += deform[f];
                vy += deform[f + 1];
            }
            const float weight = vertices[v + 2];
            const Vec2 p = bone.localToWorld(vx, vy);
            wx += p.x * weight;
            wy += p.y * weight;
        }
        out[w * 2] = wx;
        out[w * 2 + 1] = wy;
    }
}

// regionUVs stays untouched, so this can be repeated after a region change. Without a region every
// pair becomes zero.
void MeshAttachment::updateUVs() {
    uvs.resize(regionUVs.size());
    for (size_t i = 0; i + 1 < regionUVs.size(); i += 2) {
        const Vec2 p = region ? region->mapUV(regionUVs[i], regionUVs[i + 1]) : Vec2();
        uvs[i] = p.x;
        uvs[i + 1] = p.y;
    }
}

}  // namespace engine::skeleton

/*
 * Copies each draw into a list that can be read back after the frame. The clip stack is kept
 * beside that list, and each draw stores its depth and innermost rectangle at that moment, so
 * later pushes and pops do not alter it.
 */
#include "engine/platform/headless/RecordingRenderBackend.h"

#include <algorithm>

namespace engine {

Rect RecordingRenderBackend::DrawCall::bounds() const {
    if (vertices.empty()) return Rect();
    // Starting from the first vertex, not from zero, keeps the origin out of the box.
    float x0 = vertices[0].position.x, x1 = x0;
    float y0 = vertices[0].position.y, y1 = y0;
    for (const Vertex& v : vertices) {
        x0 = std::min(x0, v.position.x);
        x1 = std::max(x1, v.position.x);
        y0 = std::min(y0, v.position.y);
        y1 = std::max(y1, v.position.y);
    }
    return Rect(x0, y0, x1 - x0, y1 - y0);
}

void RecordingRenderBackend::beginFrame(const Color4B& clearColor) {
    _calls.clear();
    // A clip left pushed by the previous frame must not carry over into this one.
    _clips.clear();
    _clearColor = clearColor;
}

void RecordingRenderBackend::drawTriangles(const Texture2D* texture, const Vertex* vertices, const size_t vertexCount,
                                           const uint16_t* indices, const size_t indexCount,
                                           const BlendFunc& blend) {
    DrawCall call;
    call.texture = texture;
    call.blend = blend;
    // Vertices are copied because callers may reuse their buffers; the texture is kept as a bare
    // pointer.
    if (vertices) call.vertices.assign(vertices, vertices + vertexCount);
    if (indices) call.indices.assign(indices, indices + indexCount);
    call.clipDepth = static_cast<int>(_clips.size());
    if (!_clips.empty()) call.clip = _clips.back();
    _calls.push_back(std::move(call));
}

Renderer::FrameStats RecordingRenderBackend::getLastFrameStats() const {
    FrameStats s;
    s.drawCalls = _calls.size();
    for (const DrawCall& c : _calls) s.triangles += c.indices.size() / 3;
    return s;
}

}  // namespace engine

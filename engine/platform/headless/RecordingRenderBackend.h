// A renderer that keeps a list of what was drawn, for tests that assert on
// draw calls instead of pixels.
#pragma once

#include <vector>

#include "engine/render/RenderBackend.h"

namespace engine {

class RecordingRenderBackend : public Renderer {
public:
    struct DrawCall {
        const Texture2D* texture = nullptr;
        BlendFunc blend;
        std::vector<Vertex> vertices;
        std::vector<uint16_t> indices;
        int clipDepth = 0;
        Rect clip;  // innermost clip rectangle when clipDepth > 0

        // Bounding box of the vertices in world units.
        Rect bounds() const;
    };

    explicit RecordingRenderBackend(const Size& designSize = Size(720.0f, 1280.0f)) : _designSize(designSize) {}

    // Starts a new list; the previous frame's list is dropped.
    void beginFrame(const Color4B& clearColor) override;
    void endFrame() override { ++_frames; }
    void drawTriangles(const Texture2D* texture, const Vertex* vertices, size_t vertexCount,
                       const uint16_t* indices, size_t indexCount, const BlendFunc& blend) override;
    void pushClip(const Rect& worldRect) override { _clips.push_back(worldRect); }
    void popClip() override {
        if (!_clips.empty()) _clips.pop_back();
    }
    Size getDesignSize() const override { return _designSize; }
    FrameStats getLastFrameStats() const override;

    const std::vector<DrawCall>& getDrawCalls() const { return _calls; }
    const Color4B& getClearColor() const { return _clearColor; }
    unsigned getFrameCount() const { return _frames; }
    void clear() { _calls.clear(); }

private:
    Size _designSize;
    std::vector<DrawCall> _calls;
    std::vector<Rect> _clips;
    Color4B _clearColor;
    unsigned _frames = 0;
};

}  // namespace engine

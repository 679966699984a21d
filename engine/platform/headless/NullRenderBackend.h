// The renderer that draws nothing: for headless runs and tools. Nodes see
// drawsAnything() == false and skip building vertices.
#pragma once

#include "engine/render/RenderBackend.h"

namespace engine {

class NullRenderBackend : public Renderer {
public:
    explicit NullRenderBackend(const Size& designSize = Size(720.0f, 1280.0f)) : _designSize(designSize) {}

    void beginFrame(const Color4B&) override { ++_frames; }
    void endFrame() override {}
    void drawTriangles(const Texture2D*, const Vertex*, size_t, const uint16_t*, size_t, const BlendFunc&) override {}
    void pushClip(const Rect&) override {}
    void popClip() override {}
    bool drawsAnything() const override { return false; }
    Size getDesignSize() const override { return _designSize; }

    unsigned getFrameCount() const { return _frames; }

private:
    Size _designSize;
    unsigned _frames = 0;
};

}  // namespace engine

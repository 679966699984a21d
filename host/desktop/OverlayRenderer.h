// The renderer the Director draws through in the desktop program: forwards
// to the real backend and lets the host draw its own layer (simulated ads)
// over each frame before it is shown.
#pragma once

#include <functional>

#include "engine/render/Renderer.h"

namespace desktop {

class OverlayRenderer : public engine::Renderer {
public:
    using Overlay = std::function<void(engine::Renderer* target)>;

    // `inner` is not owned and must outlive this.
    OverlayRenderer(engine::Renderer* inner, Overlay overlay);

    void beginFrame(const engine::Color4B& clearColor) override;
    // Draws the overlay into the inner backend, then finishes its frame.
    void endFrame() override;
    void drawTriangles(const engine::Texture2D* texture, const engine::Vertex* vertices, size_t vertexCount,
                       const uint16_t* indices, size_t indexCount, const engine::BlendFunc& blend) override;
    void pushClip(const engine::Rect& worldRect) override;
    void popClip() override;
    bool drawsAnything() const override;
    engine::Size getDesignSize() const override;
    FrameStats getLastFrameStats() const override;
    void showMessageBox(const char* text, const char* title) override;

private:
    engine::Renderer* _inner;
    Overlay _overlay;
};

}  // namespace desktop

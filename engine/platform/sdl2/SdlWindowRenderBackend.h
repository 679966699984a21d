// Draws into a desktop window: through SDL's renderer (vsync) on a GPU, and
// with the engine's own rasteriser where the only renderer is a CPU one,
// showing only the parts of the window that changed. The 720 x 1280 design
// area is stretched onto the window's drawable size.
#pragma once

#include <memory>

#include "engine/render/RenderBackend.h"

namespace engine {

class SdlWindowRenderBackend : public Renderer {
public:
    // Opens the window. Null (logged) when there is no display.
    static std::unique_ptr<SdlWindowRenderBackend> create(const RenderBackendConfig& config);
    ~SdlWindowRenderBackend() override;

    void beginFrame(const Color4B& clearColor) override;
    // Presents the frame (waits for vsync when enabled).
    void endFrame() override;
    void drawTriangles(const Texture2D* texture, const Vertex* vertices, size_t vertexCount,
                       const uint16_t* indices, size_t indexCount, const BlendFunc& blend) override;
    void pushClip(const Rect& worldRect) override;
    void popClip() override;
    Size getDesignSize() const override;
    FrameStats getLastFrameStats() const override;
    // SDL's simple message box over the window; a log line if it fails.
    void showMessageBox(const char* text, const char* title) override;

    // SDL window id, so the input layer can match window events.
    unsigned getWindowId() const;
    // True when drawing through a GPU renderer.
    bool isAccelerated() const;

private:
    struct Impl;
    explicit SdlWindowRenderBackend(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> _impl;
};

}  // namespace engine

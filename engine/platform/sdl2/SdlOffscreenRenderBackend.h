// Draws into a picture in memory with the engine's own rasteriser: no display
// needed, so tests read pixels back and tools write screenshots.
#pragma once

#include <memory>
#include <string>

#include "engine/render/RenderBackend.h"

namespace engine {

class SdlOffscreenRenderBackend : public Renderer {
public:
    // Null (logged) when the picture cannot be made or a side is not positive.
    static std::unique_ptr<SdlOffscreenRenderBackend> create(const RenderBackendConfig& config = RenderBackendConfig());
    ~SdlOffscreenRenderBackend() override;

    void beginFrame(const Color4B& clearColor) override;
    void endFrame() override;
    void drawTriangles(const Texture2D* texture, const Vertex* vertices, size_t vertexCount,
                       const uint16_t* indices, size_t indexCount, const BlendFunc& blend) override;
    void pushClip(const Rect& worldRect) override;
    void popClip() override;
    Size getDesignSize() const override;
    FrameStats getLastFrameStats() const override;

    int getWidthPx() const;
    int getHeightPx() const;
    // Pixel of the picture, (0, 0) top left, y down; sends pending draws
    // first. Transparent black outside the picture.
    Color4B readPixel(int x, int y);
    // The picture's pixel under a world (design-unit, y-up) point.
    Color4B readWorldPixel(const Vec2& world);
    // Writes the picture as a PNG file; false (logged) on failure.
    bool saveToPNG(const std::string& path);

    struct Impl;  // defined in the .cpp only

private:
    explicit SdlOffscreenRenderBackend(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> _impl;
};

}  // namespace engine

// A Renderer's drawing half on the CPU: clips, texture bookkeeping and
// frame statistics around a SoftwareRasterizer drawing into a picture that
// its owner provides (a surface in memory, a window's frame). The offscreen
// backend and the window without a GPU share it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <unordered_set>
#include <vector>

#include "engine/render/RenderBackend.h"
#include "engine/render/SoftwareRasterizer.h"

namespace engine {

class SoftwareCanvas {
public:
    // `threads` as for SoftwareRasterizer. Retained: see SoftwareRasterizer.
    SoftwareCanvas(unsigned threads, bool retained);
    ~SoftwareCanvas();
    SoftwareCanvas(const SoftwareCanvas&) = delete;
    SoftwareCanvas& operator=(const SoftwareCanvas&) = delete;

    // The picture (RGBA bytes, rows `pitch` apart) and the design area mapped
    // onto it. A new picture is drawn whole on the next frame.
    void setTarget(uint8_t* pixels, int widthPx, int heightPx, int pitch, const Size& designSize);

    void beginFrame(const Color4B& clearColor);
    // Draws what is pending; the picture then holds the frame.
    void endFrame();
    void drawTriangles(const Texture2D* texture, const Vertex* vertices, size_t vertexCount,
                       const uint16_t* indices, size_t indexCount, const BlendFunc& blend);
    void pushClip(const Rect& worldRect);
    void popClip();
    // Draws what is pending now (before the picture is read).
    void flush();

    const DesignToPixels& map() const { return _map; }
    Renderer::FrameStats lastFrameStats() const { return _lastStats; }
    SoftwareRasterizer& rasterizer() { return _rasterizer; }

    // For the texture handles: `texture` is about to change its pixels or go
    // away while the pending frame may still read them.
    void keepPixelsOf(const Texture2D* texture);
    void forget(const Texture2D* texture);

private:
    SoftwareRasterizer::ClipRect currentClip() const;
    void track(const Texture2D* texture);

    SoftwareRasterizer _rasterizer;
    DesignToPixels _map;
    int _widthPx = 0, _heightPx = 0;
    std::vector<SoftwareRasterizer::ClipRect> _clips;
    std::unordered_set<const Texture2D*> _textures;  // textures carrying our handle
    // Pixels of pending textures that changed or went away mid-frame: the
    // frame still shows them as they were when drawn.
    std::vector<std::unique_ptr<std::vector<uint8_t>>> _keptPixels;
    std::unordered_set<const uint8_t*> _pendingPixels;
    Renderer::FrameStats _stats;
    Renderer::FrameStats _lastStats;
    bool _tearingDown = false;
};

}  // namespace engine

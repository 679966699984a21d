#include "engine/platform/sdl2/SdlOffscreenRenderBackend.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cmath>

#include "engine/base/Log.h"
#include "engine/render/SoftwareCanvas.h"

namespace engine {

// NOTE: the picture is an SDL_Surface, but triangles are rasterised by the
// engine's own SoftwareRasterizer: SDL's software renderer took about 23 ns
// per blended, turned sprite pixel (a full board came to 30 ms a frame), and
// its rectangle shortcut mishandles atlas-turned frames and additive flat
// colour. The picture is retained: a frame redraws only the tiles whose
// content changed, and nothing else writes into the surface.
struct SdlOffscreenRenderBackend::Impl {
    explicit Impl(const unsigned threads) : canvas(threads, true) {}
    ~Impl() {
        if (surface) SDL_FreeSurface(surface);
    }

    SDL_Surface* surface = nullptr;
    SoftwareCanvas canvas;
    Size designSize;
};

std::unique_ptr<SdlOffscreenRenderBackend> SdlOffscreenRenderBackend::create(const RenderBackendConfig& config) {
    if (config.widthPx <= 0 || config.heightPx <= 0 || config.widthPx > 16384 || config.heightPx > 16384) {
        log("RENDER: [offscreen] bad picture size %dx%d", config.widthPx, config.heightPx);
        return nullptr;
    }
    auto impl = std::make_unique<Impl>(config.rasterThreads);
    impl->surface = SDL_CreateRGBSurfaceWithFormat(0, config.widthPx, config.heightPx, 32, SDL_PIXELFORMAT_RGBA32);
    if (!impl->surface) {
        log("RENDER: [offscreen] cannot make the picture: %s", SDL_GetError());
        return nullptr;
    }
    impl->designSize = config.designSize;
    // A fresh surface is zeroed and never locked by anyone but us (no RLE).
    impl->canvas.setTarget(static_cast<uint8_t*>(impl->surface->pixels), config.widthPx, config.heightPx,
                           impl->surface->pitch, config.designSize);
    return std::unique_ptr<SdlOffscreenRenderBackend>(new SdlOffscreenRenderBackend(std::move(impl)));
}

SdlOffscreenRenderBackend::SdlOffscreenRenderBackend(std::unique_ptr<Impl> impl) : _impl(std::move(impl)) {}

// Defined here, where Impl is complete, as unique_ptr needs the whole type to delete it.
SdlOffscreenRenderBackend::~SdlOffscreenRenderBackend() = default;

void SdlOffscreenRenderBackend::beginFrame(const Color4B& clearColor) { _impl->canvas.beginFrame(clearColor); }

void SdlOffscreenRenderBackend::endFrame() { _impl->canvas.endFrame(); }

void SdlOffscreenRenderBackend::drawTriangles(const Texture2D* texture, const Vertex* vertices,
                                              const size_t vertexCount, const uint16_t* indices,
                                              const size_t indexCount, const BlendFunc& blend) {
    _impl->canvas.drawTriangles(texture, vertices, vertexCount, indices, indexCount, blend);
}

void SdlOffscreenRenderBackend::pushClip(const Rect& worldRect) { _impl->canvas.pushClip(worldRect); }

void SdlOffscreenRenderBackend::popClip() { _impl->canvas.popClip(); }

Size SdlOffscreenRenderBackend::getDesignSize() const { return _impl->designSize; }

Renderer::FrameStats SdlOffscreenRenderBackend::getLastFrameStats() const { return _impl->canvas.lastFrameStats(); }

int SdlOffscreenRenderBackend::getWidthPx() const { return _impl->surface->w; }

int SdlOffscreenRenderBackend::getHeightPx() const { return _impl->surface->h; }

Color4B SdlOffscreenRenderBackend::readPixel(const int x, const int y) {
    _impl->canvas.flush();
    SDL_Surface* s = _impl->surface;
    if (x < 0 || y < 0 || x >= s->w || y >= s->h) return Color4B::TRANSPARENT;
    const auto* p = static_cast<const uint8_t*>(s->pixels) + static_cast<size_t>(y) * s->pitch + static_cast<size_t>(x) * 4;
    return Color4B(p[0], p[1], p[2], p[3]);
}

Color4B SdlOffscreenRenderBackend::readWorldPixel(const Vec2& world) {
    const Vec2 p = _impl->canvas.map().apply(world);
    return readPixel(static_cast<int>(std::floor(p.x)), static_cast<int>(std::floor(p.y)));
}

bool SdlOffscreenRenderBackend::saveToPNG(const std::string& path) {
    _impl->canvas.flush();
    SDL_RWops* file = SDL_RWFromFile(path.c_str(), "wb");
    if (!file) {
        log("RENDER: [%s] screenshot failed: %s", path.c_str(), SDL_GetError());
        return false;
    }
    // Closed here, not by SDL_image: a write that fails only when the
    // buffered bytes reach the disk (a full disk) shows at the close.
    const bool saved = IMG_SavePNG_RW(_impl->surface, file, 0) == 0;
    if (!saved) log("RENDER: [%s] screenshot failed: %s", path.c_str(), IMG_GetError());
    if (SDL_RWclose(file) != 0 && saved) {
        log("RENDER: [%s] screenshot failed: %s", path.c_str(), SDL_GetError());
        return false;
    }
    return saved;
}

}  // namespace engine

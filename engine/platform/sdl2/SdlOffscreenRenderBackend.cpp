#include "engine/platform/sdl2/SdlOffscreenRenderBackend.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cmath>

#include "engine/base/Log.h"
#include "engine/platform/sdl2/SdlRenderCore.h"

namespace engine {

struct SdlOffscreenRenderBackend::Impl {
    SDL_Surface* surface = nullptr;
    SDL_Renderer* renderer = nullptr;
    std::unique_ptr<SdlRenderCore> core;

    ~Impl() {
        core.reset();  // releases texture handles while the renderer exists
        if (renderer) SDL_DestroyRenderer(renderer);
        if (surface) SDL_FreeSurface(surface);
    }
};

std::unique_ptr<SdlOffscreenRenderBackend> SdlOffscreenRenderBackend::create(const RenderBackendConfig& config) {
    if (config.widthPx <= 0 || config.heightPx <= 0 || config.widthPx > 16384 || config.heightPx > 16384) {
        log("RENDER: [offscreen] bad picture size %dx%d", config.widthPx, config.heightPx);
        return nullptr;
    }
    auto impl = std::make_unique<Impl>();
    impl->surface = SDL_CreateRGBSurfaceWithFormat(0, config.widthPx, config.heightPx, 32, SDL_PIXELFORMAT_RGBA32);
    if (!impl->surface) {
        log("RENDER: [offscreen] cannot make the picture: %s", SDL_GetError());
        return nullptr;
    }
    impl->renderer = SDL_CreateSoftwareRenderer(impl->surface);
    if (!impl->renderer) {
        log("RENDER: [offscreen] cannot make the software renderer: %s", SDL_GetError());
        return nullptr;
    }
    impl->core = std::make_unique<SdlRenderCore>(impl->renderer, config.designSize);
    return std::unique_ptr<SdlOffscreenRenderBackend>(new SdlOffscreenRenderBackend(std::move(impl)));
}

SdlOffscreenRenderBackend::SdlOffscreenRenderBackend(std::unique_ptr<Impl> impl) : _impl(std::move(impl)) {}

SdlOffscreenRenderBackend::~SdlOffscreenRenderBackend() = default;

void SdlOffscreenRenderBackend::beginFrame(const Color4B& clearColor) { _impl->core->beginFrame(clearColor); }

void SdlOffscreenRenderBackend::endFrame() {
    _impl->core->finishFrame();
    // The software renderer queues commands; present runs them into the surface.
    SDL_RenderFlush(_impl->renderer);
}

void SdlOffscreenRenderBackend::drawTriangles(const Texture2D* texture, const Vertex* vertices,
                                              const size_t vertexCount, const uint16_t* indices,
                                              const size_t indexCount, const BlendFunc& blend) {
    _impl->core->drawTriangles(texture, vertices, vertexCount, indices, indexCount, blend);
}

void SdlOffscreenRenderBackend::pushClip(const Rect& worldRect) { _impl->core->pushClip(worldRect); }

void SdlOffscreenRenderBackend::popClip() { _impl->core->popClip(); }

Size SdlOffscreenRenderBackend::getDesignSize() const { return _impl->core->getDesignSize(); }

Renderer::FrameStats SdlOffscreenRenderBackend::getLastFrameStats() const { return _impl->core->getLastFrameStats(); }

int SdlOffscreenRenderBackend::getWidthPx() const { return _impl->surface->w; }

int SdlOffscreenRenderBackend::getHeightPx() const { return _impl->surface->h; }

Color4B SdlOffscreenRenderBackend::readPixel(const int x, const int y) {
    _impl->core->flush();
    SDL_RenderFlush(_impl->renderer);
    SDL_Surface* s = _impl->surface;
    if (x < 0 || y < 0 || x >= s->w || y >= s->h) return Color4B::TRANSPARENT;
    SDL_LockSurface(s);
    const auto* p = static_cast<const uint8_t*>(s->pixels) + static_cast<size_t>(y) * s->pitch + static_cast<size_t>(x) * 4;
    const Color4B c(p[0], p[1], p[2], p[3]);
    SDL_UnlockSurface(s);
    return c;
}

Color4B SdlOffscreenRenderBackend::readWorldPixel(const Vec2& world) {
    const DesignToPixels map(getDesignSize(), getWidthPx(), getHeightPx());
    const Vec2 p = map.apply(world);
    return readPixel(static_cast<int>(std::floor(p.x)), static_cast<int>(std::floor(p.y)));
}

bool SdlOffscreenRenderBackend::saveToPNG(const std::string& path) {
    _impl->core->flush();
    SDL_RenderFlush(_impl->renderer);
    if (IMG_SavePNG(_impl->surface, path.c_str()) != 0) {
        log("RENDER: [%s] screenshot failed: %s", path.c_str(), IMG_GetError());
        return false;
    }
    return true;
}

}  // namespace engine

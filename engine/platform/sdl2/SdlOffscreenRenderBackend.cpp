#include "engine/platform/sdl2/SdlOffscreenRenderBackend.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <unordered_set>
#include <vector>

#include "engine/base/Log.h"
#include "engine/render/SoftwareRasterizer.h"
#include "engine/texture/Texture2D.h"

namespace engine {

// NOTE: the picture is an SDL_Surface, but triangles are rasterised by the
// engine's own SoftwareRasterizer: SDL's software renderer took about 23 ns
// per blended, turned sprite pixel (a full board came to 30 ms a frame), and
// its rectangle shortcut mishandles atlas-turned frames and additive flat
// colour.
struct SdlOffscreenRenderBackend::Impl {
    explicit Impl(const unsigned threads) : rasterizer(threads) {}

    SDL_Surface* surface = nullptr;
    SoftwareRasterizer rasterizer;
    Size designSize;
    DesignToPixels map;
    std::vector<SoftwareRasterizer::ClipRect> clips;
    std::unordered_set<const Texture2D*> textures;  // textures carrying our handle
    FrameStats stats;
    FrameStats lastStats;
    bool tearingDown = false;

    ~Impl() {
        tearingDown = true;
        const std::unordered_set<const Texture2D*> held = std::move(textures);
        for (const Texture2D* t : held) t->releaseBackendHandle(this);
        if (surface) SDL_FreeSurface(surface);
    }

    void flush() {
        if (!rasterizer.hasPending()) return;
        stats.drawCalls += rasterizer.commandCount();
        SDL_LockSurface(surface);
        rasterizer.flush();
        SDL_UnlockSurface(surface);
    }

    void track(const Texture2D* texture);

    SoftwareRasterizer::ClipRect currentClip() const {
        if (!clips.empty()) return clips.back();
        return SoftwareRasterizer::ClipRect{0, 0, surface->w, surface->h};
    }
};

namespace {

// Marks textures whose pixels the pending frame points at: before they change
// or go away, the frame is drawn.
class OffscreenTextureHandle : public Texture2D::BackendHandle {
public:
    OffscreenTextureHandle(SdlOffscreenRenderBackend::Impl* owner, const Texture2D* texture)
        : _owner(owner), _texture(texture) {}
    ~OffscreenTextureHandle() override {
        if (_owner->tearingDown) return;
        _owner->flush();
        _owner->textures.erase(_texture);
    }
    void willChangePixels() override { _owner->flush(); }

private:
    SdlOffscreenRenderBackend::Impl* _owner;
    const Texture2D* _texture;
};

}  // namespace

void SdlOffscreenRenderBackend::Impl::track(const Texture2D* texture) {
    if (textures.count(texture)) return;
    texture->setBackendHandle(this, std::make_unique<OffscreenTextureHandle>(this, texture));
    textures.insert(texture);
}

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
    impl->map = DesignToPixels(config.designSize, config.widthPx, config.heightPx);
    impl->rasterizer.setTarget(static_cast<uint8_t*>(impl->surface->pixels), config.widthPx, config.heightPx,
                               impl->surface->pitch);
    return std::unique_ptr<SdlOffscreenRenderBackend>(new SdlOffscreenRenderBackend(std::move(impl)));
}

SdlOffscreenRenderBackend::SdlOffscreenRenderBackend(std::unique_ptr<Impl> impl) : _impl(std::move(impl)) {}

SdlOffscreenRenderBackend::~SdlOffscreenRenderBackend() = default;

void SdlOffscreenRenderBackend::beginFrame(const Color4B& clearColor) {
    _impl->clips.clear();
    _impl->stats = FrameStats();
    _impl->rasterizer.clear(clearColor);
}

void SdlOffscreenRenderBackend::endFrame() {
    _impl->flush();
    _impl->lastStats = _impl->stats;
}

void SdlOffscreenRenderBackend::drawTriangles(const Texture2D* texture, const Vertex* vertices,
                                              const size_t vertexCount, const uint16_t* indices,
                                              const size_t indexCount, const BlendFunc& blend) {
    if (!vertices || vertexCount == 0 || !indices || indexCount < 3) return;
    for (size_t i = 0; i < indexCount; ++i) {
        if (indices[i] >= vertexCount) {
            logOnce("RENDER: triangle index %u out of range (%zu vertices)", indices[i], vertexCount);
            return;
        }
    }
    const uint8_t* pixels = nullptr;
    int w = 0;
    int h = 0;
    bool smooth = true;
    if (texture) {
        if (texture->getPixels().empty()) return;
        _impl->track(texture);
        pixels = texture->getPixels().data();
        w = texture->getPixelsWide();
        h = texture->getPixelsHigh();
        smooth = texture->isSmooth();
    }
    const SoftwareRasterizer::ClipRect clip = _impl->currentClip();
    // Batches count the way a GPU backend's would: a change of texture, blend
    // or clip starts one.
    _impl->rasterizer.addTriangles(pixels, w, h, smooth, vertices, indices, indexCount, blend, clip, _impl->map.scaleX,
                                   _impl->map.scaleY, _impl->map.heightPx);
    _impl->stats.triangles += indexCount / 3;
}

void SdlOffscreenRenderBackend::pushClip(const Rect& worldRect) {
    const Vec2 a = _impl->map.apply(worldRect.origin);
    const Vec2 b = _impl->map.apply(Vec2(worldRect.getMaxX(), worldRect.getMaxY()));
    SoftwareRasterizer::ClipRect r{static_cast<int>(std::lround(std::min(a.x, b.x))),
                                   static_cast<int>(std::lround(std::min(a.y, b.y))),
                                   static_cast<int>(std::lround(std::max(a.x, b.x))),
                                   static_cast<int>(std::lround(std::max(a.y, b.y)))};
    const SoftwareRasterizer::ClipRect outer = _impl->currentClip();
    r.x0 = std::max(r.x0, outer.x0);
    r.y0 = std::max(r.y0, outer.y0);
    r.x1 = std::max(r.x0, std::min(r.x1, outer.x1));
    r.y1 = std::max(r.y0, std::min(r.y1, outer.y1));
    _impl->clips.push_back(r);
}

void SdlOffscreenRenderBackend::popClip() {
    if (!_impl->clips.empty()) _impl->clips.pop_back();
}

Size SdlOffscreenRenderBackend::getDesignSize() const { return _impl->designSize; }

Renderer::FrameStats SdlOffscreenRenderBackend::getLastFrameStats() const { return _impl->lastStats; }

int SdlOffscreenRenderBackend::getWidthPx() const { return _impl->surface->w; }

int SdlOffscreenRenderBackend::getHeightPx() const { return _impl->surface->h; }

Color4B SdlOffscreenRenderBackend::readPixel(const int x, const int y) {
    _impl->flush();
    SDL_Surface* s = _impl->surface;
    if (x < 0 || y < 0 || x >= s->w || y >= s->h) return Color4B::TRANSPARENT;
    const auto* p = static_cast<const uint8_t*>(s->pixels) + static_cast<size_t>(y) * s->pitch + static_cast<size_t>(x) * 4;
    return Color4B(p[0], p[1], p[2], p[3]);
}

Color4B SdlOffscreenRenderBackend::readWorldPixel(const Vec2& world) {
    const Vec2 p = _impl->map.apply(world);
    return readPixel(static_cast<int>(std::floor(p.x)), static_cast<int>(std::floor(p.y)));
}

bool SdlOffscreenRenderBackend::saveToPNG(const std::string& path) {
    _impl->flush();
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

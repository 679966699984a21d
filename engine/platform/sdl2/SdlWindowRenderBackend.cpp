/*
 * Opens a desktop window with an SDL renderer on it and draws through an SdlRenderCore built on
 * that renderer. The static create() goes through the steps in order and returns null at the first
 * one that cannot be made to work. A frame then passes from beginFrame() through the core's draw
 * and clip calls to endFrame(), which presents it. Impl holds the SDL objects and frees them in
 * the reverse order of their creation.
 */
#include "engine/platform/sdl2/SdlWindowRenderBackend.h"

#include <SDL.h>

#include "engine/base/Log.h"
#include "engine/platform/sdl2/SdlRenderCore.h"

namespace engine {

struct SdlWindowRenderBackend::Impl {
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    std::unique_ptr<SdlRenderCore> core;
    bool ownsVideo = false;

    // The core is reset by hand because members are destroyed only after this body has run, when
    // the renderer it was built on would already be gone.
    ~Impl() {
        core.reset();
        if (renderer) SDL_DestroyRenderer(renderer);
        if (window) SDL_DestroyWindow(window);
        if (ownsVideo) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
};

std::unique_ptr<SdlWindowRenderBackend> SdlWindowRenderBackend::create(const RenderBackendConfig& config) {
    auto impl = std::make_unique<Impl>();
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        log("RENDER: [window] no video: %s", SDL_GetError());
        return nullptr;
    }
    // Set only once the init has succeeded, so each quit pairs with one init; SDL counts them per
    // subsystem. From here on an early return lets Impl undo just the steps that were done.
    impl->ownsVideo = true;
    impl->window = SDL_CreateWindow(config.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                    config.widthPx, config.heightPx, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!impl->window) {
        log("RENDER: [window] cannot open the window: %s", SDL_GetError());
        return nullptr;
    }
    const Uint32 flags = SDL_RENDERER_ACCELERATED | (config.vsync ? SDL_RENDERER_PRESENTVSYNC : 0);
    impl->renderer = SDL_CreateRenderer(impl->window, -1, flags);
    if (!impl->renderer) {
        // No GPU driver: the software renderer still shows the game.
        impl->renderer = SDL_CreateRenderer(impl->window, -1, SDL_RENDERER_SOFTWARE);
    }
    if (!impl->renderer) {
        log("RENDER: [window] cannot make a renderer: %s", SDL_GetError());
        return nullptr;
    }
    impl->core = std::make_unique<SdlRenderCore>(impl->renderer, config.designSize);
    // The constructor is private, so make_unique cannot call it.
    return std::unique_ptr<SdlWindowRenderBackend>(new SdlWindowRenderBackend(std::move(impl)));
}

SdlWindowRenderBackend::SdlWindowRenderBackend(std::unique_ptr<Impl> impl) : _impl(std::move(impl)) {}

// Defaulted here, where Impl is complete, because unique_ptr needs the full type to delete it.
SdlWindowRenderBackend::~SdlWindowRenderBackend() = default;

void SdlWindowRenderBackend::beginFrame(const Color4B& clearColor) { _impl->core->beginFrame(clearColor); }

void SdlWindowRenderBackend::endFrame() {
    // The core must finish its frame before the present, or its last drawing would miss this
    // picture.
    _impl->core->finishFrame();
    SDL_RenderPresent(_impl->renderer);
}

void SdlWindowRenderBackend::drawTriangles(const Texture2D* texture, const Vertex* vertices,
                                           const size_t vertexCount, const uint16_t* indices,
                                           const size_t indexCount, const BlendFunc& blend) {
    _impl->core->drawTriangles(texture, vertices, vertexCount, indices, indexCount, blend);
}

void SdlWindowRenderBackend::pushClip(const Rect& worldRect) { _impl->core->pushClip(worldRect); }

void SdlWindowRenderBackend::popClip() { _impl->core->popClip(); }

Size SdlWindowRenderBackend::getDesignSize() const { return _impl->core->getDesignSize(); }

Renderer::FrameStats SdlWindowRenderBackend::getLastFrameStats() const { return _impl->core->getLastFrameStats(); }

void SdlWindowRenderBackend::showMessageBox(const char* text, const char* title) {
    // SDL gets empty strings in place of null; the base class takes the original pointers and
    // handles null itself.
    if (SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_INFORMATION, title ? title : "", text ? text : "", _impl->window) != 0) {
        Renderer::showMessageBox(text, title);
    }
}

unsigned SdlWindowRenderBackend::getWindowId() const { return SDL_GetWindowID(_impl->window); }

}  // namespace engine

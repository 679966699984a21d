/*
 * Opens a desktop window and draws frames into it in one of two ways, settled once in create():
 * through an SDL renderer wrapped by a SdlRenderCore, or with a SoftwareCanvas into a byte buffer
 * that is converted into the window's surface. A non-null `core` marks the first way, and the
 * drawing calls fork on it. On the CPU path beginFrame() fits the buffer to the window, draw calls
 * are recorded, and endFrame() rasterises them and shows the tiles drawn. An event watch requests
 * a full show when the window lost its picture.
 */
#include "engine/platform/sdl2/SdlWindowRenderBackend.h"

#include <SDL.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "engine/platform/sdl2/SdlRenderCore.h"
#include "engine/render/SoftwareCanvas.h"

namespace engine {

namespace {

// A GL "accelerated" renderer that is really a CPU rasteriser (no GPU, or no
// driver for it): there the engine's own rasteriser, which redraws and shows
// only what changed, costs a fraction of a GL frame.
bool isSoftwareGl(SDL_Renderer* renderer) {
    SDL_RendererInfo info;
    // A failed query counts as hardware, so SDL's renderer stays in use.
    if (SDL_GetRendererInfo(renderer, &info) != 0) return false;
    if (info.flags & SDL_RENDERER_SOFTWARE) return true;
    // Only GL drivers are asked further. The six-character prefix also accepts "opengles2"; a
    // driver such as direct3d counts as a GPU.
    if (!info.name || std::strncmp(info.name, "opengl", 6) != 0) return false;
    using GetString = const unsigned char* (*)(unsigned);
    // glGetString needs a current GL context, so this has to run after SDL_CreateRenderer has set
    // one up for the window.
    const auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    if (!getString) return false;
    constexpr unsigned kGlRenderer = 0x1F01;
    const unsigned char* name = getString(kGlRenderer);
    if (!name) return false;
    const std::string text(reinterpret_cast<const char*>(name));
    for (const char* soft : {"llvmpipe", "softpipe", "swrast", "Software Rasterizer", "SwiftShader", "lavapipe"}) {
        if (text.find(soft) != std::string::npos) return true;
    }
    return false;
}

}  // namespace

// Once create() succeeds, exactly one of `core` and `canvas` is set. `renderer` goes with `core`;
// `surface`, `frame` and the event watch go with `canvas`.
struct SdlWindowRenderBackend::Impl {
    SDL_Window* window = nullptr;
    bool ownsVideo = false;

    // With a GPU: SDL's renderer.
    SDL_Renderer* renderer = nullptr;
    std::unique_ptr<SdlRenderCore> core;

    // Without: the engine's rasteriser into `frame` (RGBA), whose changed
    // tiles are converted into the window's surface and shown.
    std::unique_ptr<SoftwareCanvas> canvas;
    SDL_Surface* surface = nullptr;  // owned by the window
    // The canvas holds a raw pointer into this buffer, so reallocating it must be followed by
    // setTarget().
    std::vector<uint8_t> frame;
    int frameW = 0, frameH = 0;
    Size designSize;
    bool showAll = true;  // the window lost its contents: show every pixel next time
    std::vector<SDL_Rect> shown;

    ~Impl() {
        // Teardown runs from user to used: the watch reads `window`, the core draws through
        // `renderer`, and the renderer belongs to the window. Members still null after a partly
        // failed create() are passed over.
        SDL_DelEventWatch(&Impl::watch, this);
        core.reset();
        canvas.reset();
        if (renderer) SDL_DestroyRenderer(renderer);
        if (window) SDL_DestroyWindow(window);
        if (ownsVideo) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }

    static int watch(void* self, SDL_Event* e) {
        auto* impl = static_cast<Impl*>(self);
        if (e->type == SDL_WINDOWEVENT && e->window.windowID == SDL_GetWindowID(impl->window)) {
            switch (e->window.event) {
                case SDL_WINDOWEVENT_EXPOSED:
                case SDL_WINDOWEVENT_SHOWN:
                case SDL_WINDOWEVENT_RESTORED:
                case SDL_WINDOWEVENT_SIZE_CHANGED: impl->showAll = true; break;
                default: break;
            }
        }
        // SDL ignores the result of an event watch; the event still reaches the queue.
        return 0;
    }

    // The window's surface, made again after a resize; the frame follows its size.
    bool prepareSurface() {
        SDL_Surface* s = SDL_GetWindowSurface(window);
        if (!s) {
            logOnce("RENDER: [window] no window surface: %s", SDL_GetError());
            return false;
        }
        // Both pointer and size are compared, because a new surface may be allocated at the old
        // one's address.
        if (s != surface || s->w != frameW || s->h != frameH) {
            surface = s;
            frameW = s->w;
            frameH = s->h;
            frame.assign(static_cast<size_t>(frameW) * static_cast<size_t>(frameH) * 4, 0);
            // The assign above may have moved the buffer. A new target also makes the rasteriser
            // forget its tile signatures, so the next frame is drawn whole.
            canvas->setTarget(frame.data(), frameW, frameH, frameW * 4, designSize);
            showAll = true;
        }
        return true;
    }

    void present() {
        shown.clear();
        if (showAll) {
            shown.push_back(SDL_Rect{0, 0, frameW, frameH});
        } else {
            // One rectangle comes back per run of neighbouring drawn tiles in a tile row, already
            // cut to the picture's edges.
            for (const SoftwareRasterizer::ClipRect& r : canvas->rasterizer().drawnSinceClear()) {
                shown.push_back(SDL_Rect{r.x0, r.y0, r.x1 - r.x0, r.y1 - r.y0});
            }
        }
        // Nothing changed: the window already shows this frame.
        if (shown.empty()) return;
        const bool locked = SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) == 0;
        for (const SDL_Rect& r : shown) {
            // Frame rows are tightly packed at four bytes a pixel: with a 720 pixel wide frame, a
            // rectangle at x 64, y 64 starts at byte (64 * 720 + 64) * 4 = 184576.
            const uint8_t* src = frame.data() + (static_cast<size_t>(r.y) * static_cast<size_t>(frameW) + r.x) * 4;
            // The surface has its own row pitch and pixel size, so its offset cannot be shared
            // with the frame's.
            uint8_t* dst = static_cast<uint8_t*>(surface->pixels) + static_cast<size_t>(r.y) * surface->pitch +
                           static_cast<size_t>(r.x) * surface->format->BytesPerPixel;
            SDL_ConvertPixels(r.w, r.h, SDL_PIXELFORMAT_RGBA32, src, frameW * 4, surface->format->format, dst,
                              surface->pitch);
        }
        if (locked) SDL_UnlockSurface(surface);
        // The flag falls only after a successful update, so a whole-window show that failed is
        // repeated on the next frame.
        if (SDL_UpdateWindowSurfaceRects(window, shown.data(), static_cast<int>(shown.size())) == 0) showAll = false;
    }
};

std::unique_ptr<SdlWindowRenderBackend> SdlWindowRenderBackend::create(const RenderBackendConfig& config) {
    // Each early return below destroys this Impl, whose destructor undoes just the steps completed
    // so far.
    auto impl = std::make_unique<Impl>();
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        log("RENDER: [window] no video: %s", SDL_GetError());
        return nullptr;
    }
    // Set only after the init succeeded, so that the destructor's quit balances it.
    impl->ownsVideo = true;
    impl->window = SDL_CreateWindow(config.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                    config.widthPx, config.heightPx, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!impl->window) {
        log("RENDER: [window] cannot open the window: %s", SDL_GetError());
        return nullptr;
    }
    impl->designSize = config.designSize;
    // BUBBLES_WINDOW_DRAW=gpu or cpu overrides the choice, for measuring one
    // path against the other.
    const char* forced = std::getenv("BUBBLES_WINDOW_DRAW");
    const std::string choice = forced ? forced : "";
    bool software = choice == "cpu";
    if (!software) {
        const Uint32 flags = SDL_RENDERER_ACCELERATED | (config.vsync ? SDL_RENDERER_PRESENTVSYNC : 0);
        impl->renderer = SDL_CreateRenderer(impl->window, -1, flags);
        // Forcing "gpu" skips the software check, but a renderer that cannot be created still
        // leads to the CPU path.
        if (!impl->renderer || (choice != "gpu" && isSoftwareGl(impl->renderer))) software = true;
    }
    if (software) {
        // SDL does not allow a window's surface and a renderer on the same window, so the renderer
        // goes before prepareSurface() asks for the surface.
        if (impl->renderer) SDL_DestroyRenderer(impl->renderer);
        impl->renderer = nullptr;
        // Otherwise SDL backs the window surface with a GL texture, which is
        // the CPU rasteriser again, showing the whole window every time.
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        // Zero lets the rasteriser pick its thread count; retained mode makes it skip tiles whose
        // content signature is unchanged. The canvas must exist before prepareSurface(), which
        // hands it the target.
        impl->canvas = std::make_unique<SoftwareCanvas>(0, true);
        if (!impl->prepareSurface()) {
            log("RENDER: [window] cannot draw into the window: %s", SDL_GetError());
            return nullptr;
        }
        // The watch keeps the raw Impl address, which stays valid when the unique_ptr is moved
        // into the backend below.
        SDL_AddEventWatch(&Impl::watch, impl.get());
        log("RENDER: [window] no GPU renderer; drawing on %u CPU threads, showing only what changes",
            impl->canvas->rasterizer().threadCount());
    } else {
        impl->core = std::make_unique<SdlRenderCore>(impl->renderer, config.designSize);
    }
    // The constructor is private, so std::make_unique could not call it.
    return std::unique_ptr<SdlWindowRenderBackend>(new SdlWindowRenderBackend(std::move(impl)));
}

SdlWindowRenderBackend::SdlWindowRenderBackend(std::unique_ptr<Impl> impl) : _impl(std::move(impl)) {}

// Defaulted here, where Impl is a complete type, as the unique_ptr needs to delete it.
SdlWindowRenderBackend::~SdlWindowRenderBackend() = default;

void SdlWindowRenderBackend::beginFrame(const Color4B& clearColor) {
    if (_impl->core) {
        _impl->core->beginFrame(clearColor);
        return;
    }
    // The target must be settled before any triangle arrives: clips and pixel positions are worked
    // out while recording, from the size set here.
    _impl->prepareSurface();
    _impl->canvas->beginFrame(clearColor);
}

void SdlWindowRenderBackend::endFrame() {
    if (_impl->core) {
        _impl->core->finishFrame();
        SDL_RenderPresent(_impl->renderer);
        return;
    }
    // This has to precede present(): tiles are rasterised and marked as drawn during the canvas's
    // flush.
    _impl->canvas->endFrame();
    if (_impl->surface) _impl->present();
}

void SdlWindowRenderBackend::drawTriangles(const Texture2D* texture, const Vertex* vertices,
                                           const size_t vertexCount, const uint16_t* indices,
                                           const size_t indexCount, const BlendFunc& blend) {
    if (_impl->core) {
        _impl->core->drawTriangles(texture, vertices, vertexCount, indices, indexCount, blend);
    } else {
        _impl->canvas->drawTriangles(texture, vertices, vertexCount, indices, indexCount, blend);
    }
}

void SdlWindowRenderBackend::pushClip(const Rect& worldRect) {
    if (_impl->core) {
        _impl->core->pushClip(worldRect);
    } else {
        _impl->canvas->pushClip(worldRect);
    }
}

void SdlWindowRenderBackend::popClip() {
    if (_impl->core) {
        _impl->core->popClip();
    } else {
        _impl->canvas->popClip();
    }
}

Size SdlWindowRenderBackend::getDesignSize() const { return _impl->designSize; }

Renderer::FrameStats SdlWindowRenderBackend::getLastFrameStats() const {
    return _impl->core ? _impl->core->getLastFrameStats() : _impl->canvas->lastFrameStats();
}

void SdlWindowRenderBackend::showMessageBox(const char* text, const char* title) {
    // SDL gets empty strings in place of nulls. The fallback names the base class explicitly,
    // since a virtual call would come straight back here.
    if (SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_INFORMATION, title ? title : "", text ? text : "", _impl->window) != 0) {
        Renderer::showMessageBox(text, title);
    }
}

unsigned SdlWindowRenderBackend::getWindowId() const { return SDL_GetWindowID(_impl->window); }

// Reports the path chosen, so a CPU-run GL forced with BUBBLES_WINDOW_DRAW=gpu also gives true.
bool SdlWindowRenderBackend::isAccelerated() const { return _impl->core != nullptr; }

}  // namespace engine

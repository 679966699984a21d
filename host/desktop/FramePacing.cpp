/*
 * Decides frame by frame whether a window drawn on the CPU gets a new picture. An SDL event watch
 * only raises a flag; the next drawsFrame call turns it into a time stamp, and the time passed
 * since then selects full or thinned drawing.
 */
#include "FramePacing.h"

#include <SDL.h>

#include <cstdlib>
#include <cstring>

#include "engine/base/Log.h"
#include "engine/platform/sdl2/SdlWindowRenderBackend.h"

namespace desktop {

std::unique_ptr<FramePacing> FramePacing::forBackend(const engine::Renderer* backend) {
    const auto* window = dynamic_cast<const engine::SdlWindowRenderBackend*>(backend);
    if (!window || window->isAccelerated()) return nullptr;
    const char* setting = std::getenv("BUBBLES_WINDOW_PACING");
    if (setting && std::strcmp(setting, "off") == 0) return nullptr;
    auto pacing = std::make_unique<FramePacing>();
    SDL_AddEventWatch(&FramePacing::watch, pacing.get());
    pacing->_watching = true;
    engine::log("HOST: drawing on the CPU: a page left alone for %.0f s shows one frame in %d", kIdleSec, kIdleEvery);
    return pacing;
}

// The watch holds this object's address, so it has to go before the object does; otherwise the
// next event would write into freed memory.
FramePacing::~FramePacing() {
    if (_watching) SDL_DelEventWatch(&FramePacing::watch, this);
}

int FramePacing::watch(void* self, SDL_Event* event) {
    switch (event->type) {
        case SDL_MOUSEMOTION:
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
        case SDL_MOUSEWHEEL:
        case SDL_KEYDOWN:
        case SDL_KEYUP:
        case SDL_FINGERDOWN:
        case SDL_FINGERUP:
        case SDL_FINGERMOTION:
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERAXISMOTION:
        case SDL_WINDOWEVENT: static_cast<FramePacing*>(self)->_inputSeen = true; break;
        default: break;
    }
    return 0;
}

void FramePacing::noteInput(const double nowSec) { _lastInput = nowSec; }

bool FramePacing::drawsFrame(const double nowSec, const bool playing) {
    if (_inputSeen || _lastInput < 0.0) {
        _inputSeen = false;
        _lastInput = nowSec;
    }
    if (playing || nowSec - _lastInput < kIdleSec) {
        _skipped = 0;
        return true;
    }
    // With kIdleEvery at 3 the counter goes 1 and 2, both skipped, then 3, which draws and starts
    // the count again.
    if (++_skipped < kIdleEvery) return false;
    _skipped = 0;
    return true;
}

}  // namespace desktop

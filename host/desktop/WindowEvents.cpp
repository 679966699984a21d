/*
 * Drains SDL's event queue and turns the events the game cares about into calls on a HostInput, so
 * the rest of the host works with window pixels and engine key codes instead of SDL types.
 * pumpWindowEvents drives this: it sends window events through handleWindowEvent, mouse positions
 * through at and key codes through mapDesktopKey. The remaining functions stand apart from the
 * event path: one asks the display for a window scale, the others serve frame pacing and the final
 * shutdown. Nothing is remembered here between calls.
 */
#include "WindowEvents.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <thread>

namespace desktop {

namespace {

using engine::KeyCode;

// Room left for the title bar and the panels of the desktop.
constexpr float kScreenMargin = 0.92f;

void handleWindowEvent(const SDL_WindowEvent& event, HostInput& input) {
    switch (event.event) {
        // Only minimise and restore: a window manager may hide and show a
        // window while mapping it, which is no trip to the background.
        case SDL_WINDOWEVENT_MINIMIZED: input.windowHidden(); break;
        case SDL_WINDOWEVENT_RESTORED: input.windowShown(); break;
        // SDL sends SIZE_CHANGED for resizes by the user and by the program alike, while RESIZED
        // covers only the former; handling both would report one user resize twice.
        case SDL_WINDOWEVENT_SIZE_CHANGED: input.windowResized(event.data1, event.data2); break;
        default: break;
    }
}

engine::Vec2 at(const int x, const int y) { return engine::Vec2(static_cast<float>(x), static_cast<float>(y)); }

}  // namespace

// The range tests rely on SDL's letters and digits being consecutive codes and on the engine's
// codes running in the same order: SDLK_c is 2 past SDLK_a, so it becomes KEY_A + 2.
engine::KeyCode mapDesktopKey(const int sdlKeyCode) {
    if (sdlKeyCode >= SDLK_a && sdlKeyCode <= SDLK_z) {
        return static_cast<KeyCode>(engine::toInt(KeyCode::KEY_A) + (sdlKeyCode - SDLK_a));
    }
    if (sdlKeyCode >= SDLK_0 && sdlKeyCode <= SDLK_9) {
        return static_cast<KeyCode>(engine::toInt(KeyCode::KEY_0) + (sdlKeyCode - SDLK_0));
    }
    switch (sdlKeyCode) {
        case SDLK_ESCAPE:
        case SDLK_BACKSPACE:
        case SDLK_AC_BACK: return KeyCode::KEY_BACK;
        case SDLK_SPACE: return KeyCode::KEY_SWAP;
        case SDLK_MENU: return KeyCode::KEY_MENU;
        case SDLK_RETURN:
        case SDLK_KP_ENTER: return KeyCode::KEY_ENTER;
        case SDLK_TAB: return KeyCode::KEY_TAB;
        case SDLK_LEFT: return KeyCode::KEY_LEFT_ARROW;
        case SDLK_RIGHT: return KeyCode::KEY_RIGHT_ARROW;
        case SDLK_UP: return KeyCode::KEY_UP_ARROW;
        case SDLK_DOWN: return KeyCode::KEY_DOWN_ARROW;
        default: return KeyCode::KEY_NONE;
    }
}

void pumpWindowEvents(HostInput& input) {
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        switch (event.type) {
            case SDL_QUIT: input.quitRequested(); break;
            case SDL_WINDOWEVENT: handleWindowEvent(event.window, input); break;
            case SDL_MOUSEBUTTONDOWN:
                if (event.button.button == SDL_BUTTON_LEFT) input.mouseDown(at(event.button.x, event.button.y));
                break;
            case SDL_MOUSEMOTION:
                // The state is the mask of buttons held during the move. A finger has no hover, so
                // moves without the left button are dropped.
                if (event.motion.state & SDL_BUTTON_LMASK) input.mouseMove(at(event.motion.x, event.motion.y));
                break;
            case SDL_MOUSEBUTTONUP:
                if (event.button.button == SDL_BUTTON_LEFT) input.mouseUp(at(event.button.x, event.button.y));
                break;
            case SDL_KEYDOWN: {
                const KeyCode key = mapDesktopKey(event.key.keysym.sym);
                // Several keys share one code, so pressing Escape while Backspace is held delivers
                // KEY_BACK down twice; the repeat flag only filters a single held key.
                if (key != KeyCode::KEY_NONE && !event.key.repeat) input.keyDown(key);
                break;
            }
            case SDL_KEYUP: {
                const KeyCode key = mapDesktopKey(event.key.keysym.sym);
                if (key != KeyCode::KEY_NONE) input.keyUp(key);
                break;
            }
            default: break;
        }
    }
}

float fitScaleForDisplay() {
    constexpr float kFallback = 0.5f;
    // SDL counts initialisations per subsystem, so the matching quit below undoes just this one
    // and leaves video running if it was already up.
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return kFallback;
    SDL_Rect usable{0, 0, 0, 0};
    const bool known = SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.w > 0 && usable.h > 0;
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    if (!known) return kFallback;
    // The tighter side decides. With 1920 x 1040 usable, width allows 2.45 and height 0.7475, so
    // the scale is 0.7475 and the window about 538 x 957.
    const float scale = std::min(usable.w * kScreenMargin / 720.0f, usable.h * kScreenMargin / 1280.0f);
    return std::clamp(scale, 0.1f, 1.0f);
}

void shutdownWindowSystem() { SDL_Quit(); }

double steadySeconds() {
    // The clock's epoch is arbitrary, so only differences between two readings mean anything;
    // changes to the wall clock don't disturb them.
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

void sleepSeconds(const double seconds) {
    if (seconds > 0.0) std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
}

}  // namespace desktop

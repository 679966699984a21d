/*
 * Drains the SDL event queue and passes each event the game cares about to a HostInput as mouse,
 * key, window, stick or quit calls. Keyboard keys and gamepad buttons go through two separate
 * mapping functions but end in the same keyDown and keyUp calls, so the receiver can't tell them
 * apart. Open gamepads live in one function-local map, filled and emptied by device events during
 * pumping and closed for good at shutdown. The remaining helpers size the window, ask a question
 * and keep time.
 */
#include "WindowEvents.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <thread>

#include "engine/base/Log.h"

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
        // SDL sends this event for size changes made by the program as well as by the user; data1
        // is the width and data2 the height.
        case SDL_WINDOWEVENT_SIZE_CHANGED: input.windowResized(event.data1, event.data2); break;
        default: break;
    }
}

engine::Vec2 at(const int x, const int y) { return engine::Vec2(static_cast<float>(x), static_cast<float>(y)); }

// The open gamepads by their instance id.
std::map<SDL_JoystickID, SDL_GameController*>& controllers() {
    // The map holds raw SDL handles, so erasing an entry does not close the pad. Each entry stands
    // for one open reference, which closeController or shutdownWindowSystem gives back.
    static std::map<SDL_JoystickID, SDL_GameController*> open;
    return open;
}

// Takes a device index, which SDL may reassign as pads come and go. The map is therefore keyed by
// the instance id, which can be read only once the pad is open.
void openController(const int deviceIndex) {
    if (!SDL_IsGameController(deviceIndex)) return;
    SDL_GameController* pad = SDL_GameControllerOpen(deviceIndex);
    if (!pad) {
        engine::log("HOST: gamepad %d cannot be opened: %s", deviceIndex, SDL_GetError());
        return;
    }
    const SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad));
    if (controllers().count(id) != 0) {
        // SDL counts opens of the same pad, so this drops only the extra reference and the handle
        // in the map stays valid.
        SDL_GameControllerClose(pad);  // announced twice: once at start, once as added
        return;
    }
    controllers()[id] = pad;
    const char* name = SDL_GameControllerName(pad);
    engine::logInfo("HOST: gamepad \"%s\" connected", name ? name : "unnamed");
}

void closeController(const SDL_JoystickID id, HostInput& input) {
    const auto it = controllers().find(id);
    // A removed joystick that was never opened as a gamepad has no entry and must not recentre the
    // stick.
    if (it == controllers().end()) return;
    SDL_GameControllerClose(it->second);
    controllers().erase(it);
    input.stickMoved(0.0f);  // a stick that is gone points nowhere
    engine::logInfo("HOST: gamepad disconnected");
}

void handleControllerButton(const SDL_ControllerButtonEvent& event, HostInput& input) {
    const KeyCode key = mapControllerButton(event.button);
    if (key == KeyCode::KEY_NONE) return;
    if (event.state == SDL_PRESSED) {
        input.keyDown(key);
    } else {
        input.keyUp(key);
    }
}

}  // namespace

engine::KeyCode mapControllerButton(const int sdlButton) {
    switch (sdlButton) {
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT: return KeyCode::KEY_LEFT_ARROW;
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: return KeyCode::KEY_RIGHT_ARROW;
        case SDL_CONTROLLER_BUTTON_DPAD_UP:
        case SDL_CONTROLLER_BUTTON_A: return KeyCode::KEY_UP_ARROW;
        case SDL_CONTROLLER_BUTTON_X: return KeyCode::KEY_SWAP;
        case SDL_CONTROLLER_BUTTON_B: return KeyCode::KEY_BACK;
        case SDL_CONTROLLER_BUTTON_LEFTSHOULDER:
        case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER: return KeyCode::KEY_SHIFT;
        default: return KeyCode::KEY_NONE;
    }
}

engine::KeyCode mapDesktopKey(const int sdlKeyCode) {
    // Works by offset, so it relies on the engine's letter codes running from KEY_A without gaps:
    // SDLK_c is SDLK_a + 2 and gives KEY_A + 2. The digits below follow the same rule, for the
    // main row only; keypad digits end as KEY_NONE.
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
        case SDLK_LSHIFT:
        case SDLK_RSHIFT: return KeyCode::KEY_SHIFT;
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
            // Quitting does not end the loop; events queued behind it are still delivered in this
            // call.
            case SDL_QUIT: input.quitRequested(); break;
            case SDL_WINDOWEVENT: handleWindowEvent(event.window, input); break;
            case SDL_MOUSEBUTTONDOWN:
                if (event.button.button == SDL_BUTTON_LEFT) input.mouseDown(at(event.button.x, event.button.y));
                break;
            case SDL_MOUSEMOTION:
                // Motion without the left button held is dropped, since a finger that isn't
                // touching has no position.
                if (event.motion.state & SDL_BUTTON_LMASK) input.mouseMove(at(event.motion.x, event.motion.y));
                break;
            case SDL_MOUSEBUTTONUP:
                if (event.button.button == SDL_BUTTON_LEFT) input.mouseUp(at(event.button.x, event.button.y));
                break;
            case SDL_KEYDOWN: {
                const KeyCode key = mapDesktopKey(event.key.keysym.sym);
                if (key != KeyCode::KEY_NONE && !event.key.repeat) input.keyDown(key);
                break;
            }
            case SDL_KEYUP: {
                const KeyCode key = mapDesktopKey(event.key.keysym.sym);
                if (key != KeyCode::KEY_NONE) input.keyUp(key);
                break;
            }
            // For an added device `which` is a device index, but for a removed one it is the
            // instance id, so the two values can't be swapped.
            case SDL_CONTROLLERDEVICEADDED: openController(event.cdevice.which); break;
            case SDL_CONTROLLERDEVICEREMOVED: closeController(event.cdevice.which, input); break;
            case SDL_CONTROLLERBUTTONDOWN:
            case SDL_CONTROLLERBUTTONUP: handleControllerButton(event.cbutton, input); break;
            case SDL_CONTROLLERAXISMOTION:
                if (event.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX) {
                    // The axis runs from -32768 to 32767. Dividing by 32767 makes full right
                    // exactly 1, but full left slightly less than -1, hence the lower bound.
                    input.stickMoved(std::max(-1.0f, static_cast<float>(event.caxis.value) / 32767.0f));
                }
                break;
            default: break;
        }
    }
}

float fitScaleForDisplay() {
    constexpr float kFallback = 0.5f;
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return kFallback;
    SDL_Rect usable{0, 0, 0, 0};
    const bool known = SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.w > 0 && usable.h > 0;
    // SDL counts subsystem starts, so this undoes only the start above and leaves video running if
    // something else had already started it.
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    if (!known) return kFallback;
    // The tighter side decides. A usable area of 1920 x 1080 gives about 2.45 across and 0.776
    // down, so the scale is 0.776 and the window about 559 x 994.
    const float scale = std::min(usable.w * kScreenMargin / 720.0f, usable.h * kScreenMargin / 1280.0f);
    return std::clamp(scale, 0.1f, 1.0f);
}

void openGameControllers() {
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
        engine::log("HOST: no gamepad support: %s", SDL_GetError());
    }
}

bool askYesNo(const std::string& title, const std::string& question) {
    const SDL_MessageBoxButtonData buttons[] = {
        {SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, 0, "No"},
        {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, 1, "Yes"},
    };
    SDL_MessageBoxData box{};
    box.flags = SDL_MESSAGEBOX_INFORMATION;
    box.window = SDL_GetKeyboardFocus();
    box.title = title.c_str();
    box.message = question.c_str();
    box.numbuttons = 2;
    box.buttons = buttons;
    // Stays apart from both button ids, so only a real press of Yes can compare equal to 1 at the
    // end.
    int answer = -1;
    if (SDL_ShowMessageBox(&box, &answer) != 0) {
        engine::log("HOST: the question \"%s\" cannot be shown (%s); taken as yes", question.c_str(), SDL_GetError());
        return true;
    }
    // The box's own keys and clicks must not reach the game afterwards.
    SDL_FlushEvents(SDL_KEYDOWN, SDL_MOUSEWHEEL);
    return answer == 1;
}

void shutdownWindowSystem() {
    // The handles must be closed before SDL_Quit, and the map cleared so that no dead pointer is
    // left in it.
    for (const auto& [id, pad] : controllers()) SDL_GameControllerClose(pad);
    controllers().clear();
    SDL_Quit();
}

double steadySeconds() {
    // The clock's starting point is arbitrary, so only differences between two readings mean
    // anything.
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

void sleepSeconds(const double seconds) {
    // A zero or negative wait, as when a frame has overrun its time, returns at once.
    if (seconds > 0.0) std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
}

}  // namespace desktop

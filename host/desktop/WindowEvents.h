// The desktop window's events turned into the host's input calls, gamepads
// included, and the window's question box. This file pair is the only host
// code that sees SDL; the render and audio backends come from the engine's
// SDL platform.
#pragma once

#include <string>

#include "engine/base/Geometry.h"
#include "engine/event/KeyCode.h"

namespace desktop {

class HostInput {
public:
    virtual ~HostInput() = default;
    // The mouse as the finger, in window pixels (y down).
    virtual void mouseDown(const engine::Vec2& windowPx) = 0;
    virtual void mouseMove(const engine::Vec2& windowPx) = 0;
    virtual void mouseUp(const engine::Vec2& windowPx) = 0;
    virtual void keyDown(engine::KeyCode key) = 0;
    virtual void keyUp(engine::KeyCode key) = 0;
    // Minimised and restored.
    virtual void windowHidden() = 0;
    virtual void windowShown() = 0;
    virtual void windowResized(int widthPx, int heightPx) = 0;
    // The window was closed (or the program was told to stop).
    virtual void quitRequested() = 0;
    // A gamepad's left stick across, -1 (full left) to 1 (full right).
    virtual void stickMoved(float x) = 0;
};

// Delivers every pending window event. Keys without an engine code are
// dropped; key repeats are dropped. A gamepad's buttons arrive as the keys
// they stand for (mapControllerButton), its left stick as stickMoved.
void pumpWindowEvents(HostInput& input);

// Starts listening for gamepads: the ones plugged in now and later are
// opened as they are announced by pumpWindowEvents.
void openGameControllers();

// The engine's key for a gamepad button (an SDL game controller button):
// the d-pad aims like the arrow keys, A fires, X swaps, B is the back key,
// a shoulder button gives the fine steps of Shift. KEY_NONE for the rest.
engine::KeyCode mapControllerButton(int sdlButton);

// A modal question over the window with Yes and No (Escape answers No,
// Enter Yes). True for Yes; also true, after a log line, when no box can
// be shown, so the question never stands in the way of what was asked.
bool askYesNo(const std::string& title, const std::string& question);

// The largest scale (at most 1) at which a 720 x 1280 window fits the usable
// area of the main display with a margin; 0.5 when it cannot be asked.
float fitScaleForDisplay();

// The engine's code for a desktop key (an SDL key code); KEY_NONE for keys
// the game has no use for. Escape and Backspace are the back key, Space is
// the swap key, either Shift is KEY_SHIFT.
engine::KeyCode mapDesktopKey(int sdlKeyCode);

// Closes the gamepads and what is left of the window system once every
// backend has gone.
void shutdownWindowSystem();

// Seconds from a steady clock, and a sleep, for pacing the window at 60 fps.
double steadySeconds();
void sleepSeconds(double seconds);

}  // namespace desktop

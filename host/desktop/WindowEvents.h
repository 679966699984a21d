// The desktop window's events turned into the host's input calls. This file
// pair is the only host code that sees SDL; the render and audio backends
// come from the engine's SDL platform.
#pragma once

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
    virtual void quitRequested() = 0;
};

// Delivers every pending window event. Keys without an engine code are
// dropped; key repeats are dropped.
void pumpWindowEvents(HostInput& input);

// The largest scale (at most 1) at which a 720 x 1280 window fits the usable
// area of the main display with a margin; 0.5 when it cannot be asked.
float fitScaleForDisplay();

// The engine's code for a desktop key (an SDL key code); KEY_NONE for keys
// the game has no use for. Escape and Backspace are the back key, Space is
// the swap key.
engine::KeyCode mapDesktopKey(int sdlKeyCode);

// Closes what is left of the window system once every backend has gone.
void shutdownWindowSystem();

// Seconds from a steady clock, and a sleep, for pacing the window at 60 fps.
double steadySeconds();
void sleepSeconds(double seconds);

}  // namespace desktop

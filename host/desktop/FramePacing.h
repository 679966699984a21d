// How often a window drawn on the CPU shows a frame. The game still runs
// every frame at its usual rate; only drawing is paced. A page nobody has
// touched for a while (the cover, the map, a board at rest) shows every
// third frame, each exactly the picture the game has at that frame; the
// first touch, key or window event brings every frame back at once. A
// window on a GPU, or BUBBLES_WINDOW_PACING=off, draws every frame.
#pragma once

#include <memory>

union SDL_Event;

namespace engine {
class Renderer;
}

namespace desktop {

class FramePacing {
public:
    // Seconds without input before drawing is paced, and the frames that
    // make one drawn frame then.
    static constexpr double kIdleSec = 2.0;
    static constexpr int kIdleEvery = 3;

    // Pacing for `backend` when it is a window drawn on the CPU; null otherwise.
    static std::unique_ptr<FramePacing> forBackend(const engine::Renderer* backend);

    // Without the window's events: the caller reports input (tests).
    FramePacing() = default;
    ~FramePacing();
    FramePacing(const FramePacing&) = delete;
    FramePacing& operator=(const FramePacing&) = delete;

    void noteInput(double nowSec);
    // Whether the frame about to run at `nowSec` is drawn. `playing` says
    // something plays without input events (the autoplayer): never idle.
    bool drawsFrame(double nowSec, bool playing);

private:
    static int watch(void* self, SDL_Event* event);

    bool _watching = false;
    bool _inputSeen = false;  // since the last frame
    double _lastInput = -1.0;
    int _skipped = 0;
};

}  // namespace desktop

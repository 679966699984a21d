// Something whose loading is split into numbered steps, so that the loading
// page can run one step per frame and keep animating.
#pragma once

namespace TAVO_GAME_LIB {

class Loadable {
public:
    virtual ~Loadable() = default;

    // Read once by the loading page before it starts.
    virtual int getStepCount() = 0;
    // Runs step `step` (0-based, below getStepCount()); steps run in order.
    virtual void stepNext(int step) = 0;
    // After the last step; does nothing unless overridden.
    virtual void onLoadComplete() {}
};

}  // namespace TAVO_GAME_LIB

// Calls a function a number of engine frames after its first step.
#pragma once

#include <functional>

#include "actions/FrameBasedAction.h"

namespace engine {
class CallFunc;
}

namespace TAVO_GAME_LIB {

class FrameDelay : public FrameBasedAction {
public:
    // Autoreleased; retains the callback. The callback runs once, on the step
    // whose progress reaches 1 (the 61st step for 60 frames).
    static FrameDelay* create(int frames, engine::CallFunc* callback);
    static FrameDelay* create(int frames, std::function<void()> function);

    void startWithTarget(engine::Node* target) override;
    void update(float progress) override;

protected:
    FrameDelay() = default;
    ~FrameDelay() override;

private:
    engine::CallFunc* _callback = nullptr;  // retained
    bool _called = false;
};

}  // namespace TAVO_GAME_LIB

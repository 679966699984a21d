// Actions that count engine frames instead of seconds: exactly one step per
// frame, whatever the frame time, so a slow device stretches them instead of
// skipping steps.
#pragma once

#include "engine/action/Action.h"

namespace TAVO_GAME_LIB {

class FrameBasedAction : public engine::Action {
public:
    bool initWithDuration(int frames);
    void startWithTarget(engine::Node* target) override;
    // The time step is ignored. An action of n frames calls update with 0,
    // 1/n, ..., 1 over n + 1 steps; with 0 frames it calls update(0) once.
    void step(float dt) override;
    void update(float progress) override;
    bool isDone() const override;

    int getElapsedFrames() const { return _elapsed; }
    int getDurationFrames() const { return _duration; }

protected:
    FrameBasedAction() = default;

    bool _firstStep = true;
    int _elapsed = 0;
    int _duration = 0;
};

}  // namespace TAVO_GAME_LIB

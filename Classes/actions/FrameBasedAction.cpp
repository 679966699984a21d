/*
 * Turns a count of steps into a progress fraction and hands it to update, which subclasses
 * override. Starting again rewinds the count but keeps the duration, so one action can be run
 * repeatedly.
 */
#include "actions/FrameBasedAction.h"

#include <algorithm>
#include <cfloat>

namespace TAVO_GAME_LIB {

bool FrameBasedAction::initWithDuration(const int frames) {
    _duration = frames;
    _elapsed = 0;
    _firstStep = true;
    return true;
}

void FrameBasedAction::startWithTarget(engine::Node* target) {
    engine::Action::startWithTarget(target);
    _elapsed = 0;
    _firstStep = true;
}

void FrameBasedAction::step(float /*dt*/) {
    if (_firstStep) {
        _firstStep = false;
        _elapsed = 0;
    } else {
        ++_elapsed;
    }
    // FLT_EPSILON keeps a zero-frame action from dividing by zero.
    const float progress = static_cast<float>(_elapsed) / std::max(static_cast<float>(_duration), FLT_EPSILON);
    // The count has already advanced here, so isDone called from inside update answers for the
    // current step.
    update(std::clamp(progress, 0.0f, 1.0f));
}

void FrameBasedAction::update(float /*progress*/) {}

bool FrameBasedAction::isDone() const { return _elapsed >= _duration; }

}  // namespace TAVO_GAME_LIB

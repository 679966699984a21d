#include "actions/MyNumFromTo.h"

#include <cmath>
#include <string>

#include "engine/base/Log.h"
#include "engine/text/Label.h"

namespace TAVO_GAME_LIB {

MyNumFromTo* MyNumFromTo::create(const int frames, const int from, const int to) {
    auto* counter = new MyNumFromTo();
    counter->initWithDuration(frames);
    counter->_target = to;
    counter->_current = from;
    counter->_countingDown = from >= to;
    const int stepFrames = frames < 1 ? 1 : frames;
    // Rounded towards +infinity, as the float division gives it.
    counter->_step = static_cast<int>(std::ceil(static_cast<float>(to - from) / static_cast<float>(stepFrames)));
    counter->autorelease();
    return counter;
}

void MyNumFromTo::show(const int value) const {
    auto* label = dynamic_cast<engine::Label*>(getTarget());
    if (!label) {
        if (getTarget()) engine::logOnce("ACTION: MyNumFromTo runs on a node that is not a label");
        return;
    }
    label->setString(std::to_string(value));
}

void MyNumFromTo::update(float /*progress*/) {
    _current += _step;
    if (!isDone()) show(_current);
}

bool MyNumFromTo::isDone() const {
    const bool reached = _countingDown ? _target >= _current : _current >= _target;
    if (reached) {
        show(_target);
        return true;
    }
    if (!FrameBasedAction::isDone()) return false;
    // NOTE: a downward step rounded towards zero may not reach the target in
    // time; the counter still ends on the final value.
    show(_target);
    return true;
}

}  // namespace TAVO_GAME_LIB

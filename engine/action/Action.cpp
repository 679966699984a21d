/*
 * Supplies the inert defaults of the action protocol and a wrapper that scales the time its inner
 * action sees. A plain action is done at once and cannot be copied or reversed. The wrapper holds
 * a reference to its inner action and forwards start, step and stop to it.
 */
#include "engine/action/Action.h"

#include "engine/action/ActionInterval.h"

namespace engine {

Action* Action::clone() const { return nullptr; }
Action* Action::reverse() const { return nullptr; }
bool Action::isDone() const { return true; }

void Action::startWithTarget(Node* target) {
    _originalTarget = target;
    _target = target;
}

void Action::stop() { _target = nullptr; }
void Action::step(float) {}
void Action::update(float) {}

FiniteTimeAction* FiniteTimeAction::clone() const { return nullptr; }
FiniteTimeAction* FiniteTimeAction::reverse() const { return nullptr; }

Speed* Speed::create(ActionInterval* action, const float speed) {
    if (!action) return nullptr;
    auto* s = new Speed();
    s->_inner = action;
    action->retain();
    s->_speed = speed;
    s->autorelease();
    return s;
}

Speed::~Speed() {
    if (_inner) _inner->release();
}

Speed* Speed::clone() const {
    ActionInterval* inner = _inner->clone();
    return inner ? create(inner, _speed) : nullptr;
}

Speed* Speed::reverse() const {
    ActionInterval* inner = _inner->reverse();
    return inner ? create(inner, _speed) : nullptr;
}

bool Speed::isDone() const { return _inner->isDone(); }

void Speed::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    _inner->startWithTarget(target);
}

void Speed::stop() {
    _inner->stop();
    Action::stop();
}

// Scales the frame time, not the duration: at speed 2 a dt of 0.1 advances the inner clock by 0.2.
void Speed::step(const float dt) { _inner->step(dt * _speed); }

}  // namespace engine

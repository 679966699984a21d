/*
 * Turns elapsed seconds into progress 0..1 and applies it, to child actions in the containers or
 * to a node property in the leaves. step() owns the clock and calls update(t). A container's
 * update() maps its own t onto child time and calls update() on the children, so their own clocks
 * stay unused; RepeatForever instead steps its inner action. startWithTarget() must come before
 * the first update(), because start values are read there. stop() clears the target, which ends
 * container walks and turns leaf updates into no-ops.
 */
#include "engine/action/ActionInterval.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/Node.h"

namespace engine {

namespace {

// Progress of a child action that started at `startSec`, for a parent time
// of `nowSec`; a zero-length child is complete as soon as it is reached.
double localProgress(const double nowSec, const double startSec, const double durationSec) {
    // Avoids dividing by zero. Otherwise the result is not clamped: at 1.5 s, a 2 s child that
    // began at 1 s gives 0.25, and a child already over gives more than 1. Callers handle both
    // ends.
    if (durationSec <= 0.0) return 1.0;
    return (nowSec - startSec) / durationSec;
}

// A cubic Bezier on one axis: t = 0 gives a, t = 1 gives d, and t = 0.5 weighs the four values
// 1/8, 3/8, 3/8 and 1/8.
float bezierAt(const float a, const float b, const float c, const float d, const float t) {
    const float u = 1.0f - t;
    return u * u * u * a + 3.0f * t * u * u * b + 3.0f * t * t * u * c + t * t * t * d;
}

// The clamp has to come before the cast, since converting an out-of-range float to uint8_t is
// undefined.
uint8_t clampChannel(const float v) {
    return static_cast<uint8_t>(std::clamp(v, 0.0f, 255.0f));
}

// Clones (or reverses) of the children of a sequence or spawn, in the order
// of [first, last); false as soon as one child cannot be cloned (reversed).
template <typename It>
bool cloneEach(It first, const It last, std::vector<FiniteTimeAction*>& out) {
    for (; first != last; ++first) {
        // The copy is autoreleased and out does not retain it, so the caller must hand the list to
        // create() before the pool drains. After a failure the copies made so far are left to the
        // pool.
        FiniteTimeAction* c = (*first)->clone();
        if (!c) return false;
        out.push_back(c);
    }
    return true;
}

// The iterator type lets Sequence walk its children backwards while Spawn walks them forwards.
template <typename It>
bool reverseEach(It first, const It last, std::vector<FiniteTimeAction*>& out) {
    for (; first != last; ++first) {
        FiniteTimeAction* r = (*first)->reverse();
        if (!r) return false;
        out.push_back(r);
    }
    return true;
}

}  // namespace

// --- ActionInterval -----------------------------------------------------

void ActionInterval::initWithDuration(const float durationSec) {
    // A negative duration becomes 0, which step() treats as complete at once.
    _duration = std::max(0.0f, durationSec);
    _elapsed = 0.0;
    _firstTick = true;
}

// Compares the unclamped clock, which can run past the duration; RepeatForever reads that excess
// to keep its rhythm.
bool ActionInterval::isDone() const { return _elapsed >= _duration; }

void ActionInterval::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    _elapsed = 0.0;
    _firstTick = true;
}

void ActionInterval::step(const float dt) {
    // The first step ignores dt and shows t = 0, so a long frame before the start does not skip
    // the beginning. A 1 s action at dt 0.25 thus shows 0, 0.25, 0.5, 0.75 and 1 in five steps.
    if (_firstTick) {
        _firstTick = false;
        _elapsed = 0.0;
    } else {
        _elapsed += dt;
    }
    const double t = _duration > 0.0f ? _elapsed / _duration : 1.0;
    update(static_cast<float>(std::clamp(t, 0.0, 1.0)));
}

ActionInterval* ActionInterval::clone() const { return nullptr; }
ActionInterval* ActionInterval::reverse() const { return nullptr; }

// --- Sequence -----------------------------------------------------------

Sequence* Sequence::create(const std::vector<FiniteTimeAction*>& actions) {
    auto* s = new Sequence();
    double total = 0.0;
    for (FiniteTimeAction* a : actions) {
        // Null entries are skipped. Each child's start time is the sum of the durations before it:
        // lengths 1, 0 and 2 start at 0, 1 and 1, for a total of 3.
        if (!a) continue;
        a->retain();
        s->_actions.push_back(a);
        s->_startsSec.push_back(total);
        total += a->getDuration();
    }
    s->initWithDuration(static_cast<float>(total));
    return autoreleased(s);
}

Sequence::~Sequence() {
    for (FiniteTimeAction* a : _actions) a->release();
}

Sequence* Sequence::clone() const {
    std::vector<FiniteTimeAction*> copies;
    return cloneEach(_actions.begin(), _actions.end(), copies) ? create(copies) : nullptr;
}

// The children are reversed one by one and also play in the opposite order: A, B, C becomes the
// reverses of C, B, A. One child without a reverse makes the whole result null.
Sequence* Sequence::reverse() const {
    std::vector<FiniteTimeAction*> reversed;
    return reverseEach(_actions.rbegin(), _actions.rend(), reversed) ? create(reversed) : nullptr;
}

void Sequence::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // -1 means no child has started. Children are started in update() when their turn comes, so
    // each reads its start values from where the previous one left the node.
    _current = -1;
    _currentFinished = false;
}

void Sequence::stop() {
    // A child that finished has already had its stop() in update(), so it is not stopped twice.
    if (_current >= 0 && !_currentFinished) _actions[_current]->stop();
    _current = -1;
    ActionInterval::stop();
}

void Sequence::update(const float t) {
    if (_actions.empty()) return;
    // At the end the exact duration is used rather than a product.
    const double now = t >= 1.0f ? static_cast<double>(_duration) : t * static_cast<double>(_duration);
    // A child callback may stop this sequence (its node removed with cleanup);
    // the hold keeps it alive and `_target` going null ends the walk.
    const RefPtr<Sequence> hold(this);
    Node* target = _target;
    // One call may cross several children. With lengths 1, 0 and 2 and t = 0.5, now is 1.5: the
    // first child is completed, the zero-length one runs, and the third is started and updated to
    // 0.25.
    for (;;) {
        if (_current < 0) {
            _current = 0;
            _currentFinished = false;
            _actions[0]->startWithTarget(target);
        }
        FiniteTimeAction* a = _actions[_current];
        const bool last = static_cast<std::size_t>(_current) + 1 == _actions.size();
        const double p = localProgress(now, _startsSec[_current], a->getDuration());
        // Testing t as well means that at t = 1 each remaining child is completed, even if
        // rounding leaves p slightly below 1.
        if (t < 1.0f && p < 1.0) {
            // Eased progress can move backwards to before this child's start. The walk does not
            // return to an earlier child; the current one is held at 0.
            a->update(static_cast<float>(std::max(0.0, p)));
            return;
        }
        // The last child stays current after finishing, so the flag keeps further updates from
        // ending it again.
        if (!_currentFinished) {
            a->update(1.0f);
            _currentFinished = true;
            a->stop();
        }
        if (last || !_target) return;
        ++_current;
        _currentFinished = false;
        _actions[_current]->startWithTarget(target);
    }
}

// --- Spawn --------------------------------------------------------------

Spawn* Spawn::create(const std::vector<FiniteTimeAction*>& actions) {
    // Children run side by side, so the spawn lasts as long as its longest child.
    auto* s = new Spawn();
    float longest = 0.0f;
    for (FiniteTimeAction* a : actions) {
        if (!a) continue;
        a->retain();
        s->_actions.push_back(a);
        longest = std::max(longest, a->getDuration());
    }
    // Sized by the children kept, not by the input, since null entries were skipped.
    s->_finished.assign(s->_actions.size(), false);
    s->initWithDuration(longest);
    return autoreleased(s);
}

Spawn::~Spawn() {
    for (FiniteTimeAction* a : _actions) a->release();
}

Spawn* Spawn::clone() const {
    std::vector<FiniteTimeAction*> copies;
    return cloneEach(_actions.begin(), _actions.end(), copies) ? create(copies) : nullptr;
}

Spawn* Spawn::reverse() const {
    std::vector<FiniteTimeAction*> reversed;
    return reverseEach(_actions.begin(), _actions.end(), reversed) ? create(reversed) : nullptr;
}

void Spawn::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _finished.assign(_actions.size(), false);
    // Each child starts now and reads the same initial node state, unlike in a sequence.
    for (FiniteTimeAction* a : _actions) a->startWithTarget(target);
}

void Spawn::stop() {
    for (std::size_t i = 0; i < _actions.size(); ++i) {
        if (!_finished[i]) _actions[i]->stop();
        // Marking the children lets a second stop() pass over them.
        _finished[i] = true;
    }
    ActionInterval::stop();
}

void Spawn::update(const float t) {
    const double now = t * static_cast<double>(_duration);
    const RefPtr<Spawn> hold(this);
    // The target is checked before each child, because a callback in one may stop the spawn; the
    // rest are then left alone.
    for (std::size_t i = 0; i < _actions.size() && _target; ++i) {
        if (_finished[i]) continue;
        FiniteTimeAction* a = _actions[i];
        // Shorter children finish early: with lengths 1 and 4 and t = 0.5, now is 2, so the first
        // gets 2.0 and completes while the second gets 0.5. At t = 1 completion is forced,
        // whatever the rounding.
        const double p = t >= 1.0f ? 1.0 : localProgress(now, 0.0, a->getDuration());
        if (p >= 1.0) {
            // Marked before update(), so if the child's callback stops the spawn, Spawn::stop()
            // skips this child and it is stopped once, below.
            _finished[i] = true;
            a->update(1.0f);
            a->stop();
        } else {
            a->update(static_cast<float>(p));
        }
    }
}

// --- Repeat -------------------------------------------------------------

Repeat* Repeat::create(FiniteTimeAction* action, const unsigned times) {
    if (!action) return nullptr;
    auto* r = new Repeat();
    r->_inner = action;
    action->retain();
    r->_times = times;
    // Multiplied in double to limit rounding for many repeats. With times 0 the duration is 0.
    r->initWithDuration(static_cast<float>(static_cast<double>(action->getDuration()) * times));
    return autoreleased(r);
}

// No null check is needed, as create() refuses a null action.
Repeat::~Repeat() { _inner->release(); }

Repeat* Repeat::clone() const {
    FiniteTimeAction* c = _inner->clone();
    return c ? create(c, _times) : nullptr;
}

Repeat* Repeat::reverse() const {
    FiniteTimeAction* r = _inner->reverse();
    return r ? create(r, _times) : nullptr;
}

void Repeat::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _executed = 0;
    // With no rounds to play, the inner action is neither started nor stopped.
    _innerRunning = _times > 0;
    if (_innerRunning) _inner->startWithTarget(target);
}

void Repeat::stop() {
    if (_innerRunning) _inner->stop();
    _innerRunning = false;
    ActionInterval::stop();
}

void Repeat::update(const float t) {
    const double innerSec = _inner->getDuration();
    const double now = t >= 1.0f ? static_cast<double>(_duration) : t * static_cast<double>(_duration);
    const RefPtr<Repeat> hold(this);
    Node* target = _target;
    // One update may finish several rounds. With a 1 s inner action, 3 rounds and t = 0.5, now is
    // 1.5: round 0 ends, round 1 starts and gets 0.5. A zero-length inner action runs all its
    // rounds in a single call.
    while (_executed < _times && _target) {
        const double p = localProgress(now, _executed * innerSec, innerSec);
        if (p < 1.0 && t < 1.0f) {
            _inner->update(static_cast<float>(std::max(0.0, p)));
            return;
        }
        // Each round is brought to its end state before the next starts, so relative actions build
        // on the full result of the round before.
        _inner->update(1.0f);
        _inner->stop();
        _innerRunning = false;
        ++_executed;
        // A callback may have stopped the repeat during the round; restarting the inner action
        // then would leave it running with no owner to stop it.
        if (_executed < _times && _target) {
            _inner->startWithTarget(target);
            _innerRunning = true;
        }
    }
}

// --- RepeatForever ------------------------------------------------------

RepeatForever* RepeatForever::create(ActionInterval* action) {
    if (!action) return nullptr;
    auto* r = new RepeatForever();
    r->_inner = action;
    action->retain();
    return autoreleased(r);
}

RepeatForever::~RepeatForever() { _inner->release(); }

RepeatForever* RepeatForever::clone() const {
    ActionInterval* c = _inner->clone();
    return c ? create(c) : nullptr;
}

RepeatForever* RepeatForever::reverse() const {
    ActionInterval* r = _inner->reverse();
    return r ? create(r) : nullptr;
}

// The loop ends only through stop().
bool RepeatForever::isDone() const { return false; }

void RepeatForever::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _inner->startWithTarget(target);
}

void RepeatForever::stop() {
    _inner->stop();
    ActionInterval::stop();
}

void RepeatForever::step(const float dt) {
    const RefPtr<RepeatForever> hold(this);
    _inner->step(dt);
    // The inner step may have run a callback that stopped this loop, which clears the target.
    if (!_target || !_inner->isDone()) return;
    const double innerSec = _inner->getDuration();
    // Read before the restart below, which sets the inner clock back to 0. Whole loops missed in a
    // long frame are dropped: a 1 s action at 3.3 s has an overshoot of 2.3, reduced to 0.3.
    double overshoot = static_cast<double>(_inner->getElapsed()) - innerSec;
    if (innerSec > 0.0 && overshoot > innerSec) overshoot = std::fmod(overshoot, innerSec);
    _inner->startWithTarget(_target);
    // A zero-length loop runs once per frame, from the next frame on.
    if (innerSec <= 0.0) return;
    // The restart's first step shows the start state; the overshoot carries on
    // from there so the loop keeps its rhythm.
    _inner->step(0.0f);
    // This relies on the zero step above: as the first step after a restart, it would have its dt
    // discarded.
    if (overshoot > 0.0) _inner->step(static_cast<float>(overshoot));
}

// --- DelayTime ----------------------------------------------------------

DelayTime* DelayTime::create(const float durationSec) {
    auto* d = new DelayTime();
    d->initWithDuration(durationSec);
    return autoreleased(d);
}
DelayTime* DelayTime::clone() const { return create(_duration); }
// A pause is its own reverse, so it does not prevent a sequence from being reversed.
DelayTime* DelayTime::reverse() const { return create(_duration); }
void DelayTime::update(float) {}

// --- MoveBy / MoveTo ----------------------------------------------------

MoveBy* MoveBy::create(const float durationSec, const Vec2& delta) {
    auto* m = new MoveBy();
    m->initWithDuration(durationSec);
    m->_delta = delta;
    return autoreleased(m);
}
MoveBy* MoveBy::clone() const { return create(_duration, _delta); }
MoveBy* MoveBy::reverse() const { return create(_duration, -_delta); }

void MoveBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // Both fields start equal, so the first update() sees no outside movement.
    _startPosition = _previousPosition = target->getPosition();
}

// Suppose the node starts at x = 0 with a delta of 100. At t = 0.5 it stands at 50; if something
// else then moves it to 60, the next update shifts the start to 10 and the move ends at 110. Two
// MoveBy actions on one node therefore add up.
void MoveBy::update(const float t) {
    if (!_target) return;
    // Whatever else moved the node since the last update is kept.
    _startPosition += _target->getPosition() - _previousPosition;
    const Vec2 p = _startPosition + _delta * t;
    _target->setPosition(p);
    _previousPosition = p;
}

MoveTo* MoveTo::create(const float durationSec, const Vec2& position) {
    auto* m = new MoveTo();
    m->initWithDuration(durationSec);
    m->_endPosition = position;
    return autoreleased(m);
}
MoveTo* MoveTo::clone() const { return create(_duration, _endPosition); }
// The way back depends on a start position not known until the action runs.
MoveTo* MoveTo::reverse() const { return nullptr; }

void MoveTo::startWithTarget(Node* target) {
    MoveBy::startWithTarget(target);
    // Worked out at each start, so one object can be run again from another position.
    _delta = _endPosition - target->getPosition();
}

// Unlike MoveBy, this overwrites outside movement. The end is set directly, free of rounding.
void MoveTo::update(const float t) {
    if (!_target) return;
    _target->setPosition(t >= 1.0f ? _endPosition : _startPosition + _delta * t);
}

// --- JumpBy / JumpTo ----------------------------------------------------

JumpBy* JumpBy::create(const float durationSec, const Vec2& delta, const float height,
                       const int jumps) {
    auto* j = new JumpBy();
    j->initWithDuration(durationSec);
    j->_delta = delta;
    j->_height = height;
    // At least one hop is made, even for zero or a negative count.
    j->_jumps = std::max(1, jumps);
    return autoreleased(j);
}
JumpBy* JumpBy::clone() const { return create(_duration, _delta, _height, _jumps); }
// The height keeps its sign, so the way back also hops in the same direction.
JumpBy* JumpBy::reverse() const { return create(_duration, -_delta, _height, _jumps); }

void JumpBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _startPosition = _previousPosition = target->getPosition();
}

void JumpBy::update(const float t) {
    if (!_target) return;
    // Each hop is the parabola 4f(1 - f) over its share of the time. With 2 jumps, t = 0.25 gives
    // f = 0.5 and the full height, and t = 0.5 gives f = 0, a landing.
    const float frac = std::fmod(t * static_cast<float>(_jumps), 1.0f);
    const float hop = t >= 1.0f ? 0.0f : _height * 4.0f * frac * (1.0f - frac);
    _startPosition += _target->getPosition() - _previousPosition;
    const Vec2 p = _startPosition + Vec2(_delta.x * t, _delta.y * t + hop);
    _target->setPosition(p);
    _previousPosition = p;
}

JumpTo* JumpTo::create(const float durationSec, const Vec2& position, const float height,
                       const int jumps) {
    auto* j = new JumpTo();
    j->initWithDuration(durationSec);
    j->_endPosition = position;
    j->_height = height;
    j->_jumps = std::max(1, jumps);
    return autoreleased(j);
}
JumpTo* JumpTo::clone() const { return create(_duration, _endPosition, _height, _jumps); }
JumpTo* JumpTo::reverse() const { return nullptr; }

void JumpTo::startWithTarget(Node* target) {
    JumpBy::startWithTarget(target);
    _delta = _endPosition - target->getPosition();
}

void JumpTo::update(const float t) {
    if (!_target) return;
    // Outside movement shifts the path as in JumpBy, but the action still ends on the exact
    // target. Recording that position keeps the final snap from counting as outside movement in a
    // later update.
    if (t >= 1.0f) {
        _target->setPosition(_endPosition);
        _previousPosition = _endPosition;
        return;
    }
    JumpBy::update(t);
}

// --- BezierBy / BezierTo ------------------------------------------------

BezierBy* BezierBy::create(const float durationSec, const BezierConfig& config) {
    auto* b = new BezierBy();
    b->initWithDuration(durationSec);
    b->_config = config;
    return autoreleased(b);
}
BezierBy* BezierBy::clone() const { return create(_duration, _config); }
BezierBy* BezierBy::reverse() const {
    BezierConfig r;
    // Points are relative to the start, and the reverse starts at the old end, so the control
    // points swap and are rebased. Controls (0,10) and (10,10) with end (10,0) become (0,10) and
    // (-10,10) with end (-10,0).
    r.controlPoint1 = _config.controlPoint2 - _config.endPosition;
    r.controlPoint2 = _config.controlPoint1 - _config.endPosition;
    r.endPosition = -_config.endPosition;
    return create(_duration, r);
}

void BezierBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _startPosition = _previousPosition = target->getPosition();
}

void BezierBy::update(const float t) {
    if (!_target) return;
    // The first curve point is 0 because the result is an offset from the start position.
    const Vec2 offset(
        bezierAt(0.0f, _config.controlPoint1.x, _config.controlPoint2.x, _config.endPosition.x, t),
        bezierAt(0.0f, _config.controlPoint1.y, _config.controlPoint2.y, _config.endPosition.y, t));
    _startPosition += _target->getPosition() - _previousPosition;
    const Vec2 p = _startPosition + offset;
    _target->setPosition(p);
    _previousPosition = p;
}

BezierTo* BezierTo::create(const float durationSec, const BezierConfig& config) {
    auto* b = new BezierTo();
    b->initWithDuration(durationSec);
    // The absolute points are kept apart from _config, which each start refills with offsets from
    // the node's current position; clone() copies the absolute ones.
    b->_toConfig = config;
    return autoreleased(b);
}
BezierTo* BezierTo::clone() const { return create(_duration, _toConfig); }
BezierTo* BezierTo::reverse() const { return nullptr; }

void BezierTo::startWithTarget(Node* target) {
    BezierBy::startWithTarget(target);
    const Vec2 start = target->getPosition();
    _config.controlPoint1 = _toConfig.controlPoint1 - start;
    _config.controlPoint2 = _toConfig.controlPoint2 - start;
    _config.endPosition = _toConfig.endPosition - start;
}

void BezierTo::update(const float t) {
    if (!_target) return;
    if (t >= 1.0f) {
        _target->setPosition(_toConfig.endPosition);
        _previousPosition = _toConfig.endPosition;
        return;
    }
    BezierBy::update(t);
}

// --- ScaleTo / ScaleBy --------------------------------------------------

ScaleTo* ScaleTo::create(const float durationSec, const float scale) {
    return create(durationSec, scale, scale);
}
ScaleTo* ScaleTo::create(const float durationSec, const float scaleX, const float scaleY) {
    auto* s = new ScaleTo();
    s->initWithDuration(durationSec);
    s->_endScaleX = scaleX;
    s->_endScaleY = scaleY;
    return autoreleased(s);
}
ScaleTo* ScaleTo::clone() const { return create(_duration, _endScaleX, _endScaleY); }
ScaleTo* ScaleTo::reverse() const { return nullptr; }

void ScaleTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _startScaleX = target->getScaleX();
    _startScaleY = target->getScaleY();
}

void ScaleTo::update(const float t) {
    if (!_target) return;
    // Sets the exact end scale. Before that, each update computes from the start values, so scale
    // changes made elsewhere are overwritten.
    if (t >= 1.0f) {
        _target->setScale(_endScaleX, _endScaleY);
        return;
    }
    _target->setScale(_startScaleX + (_endScaleX - _startScaleX) * t,
                      _startScaleY + (_endScaleY - _startScaleY) * t);
}

ScaleBy* ScaleBy::create(const float durationSec, const float scale) {
    return create(durationSec, scale, scale);
}
ScaleBy* ScaleBy::create(const float durationSec, const float scaleX, const float scaleY) {
    auto* s = new ScaleBy();
    s->initWithDuration(durationSec);
    s->_factorX = scaleX;
    s->_factorY = scaleY;
    return autoreleased(s);
}
ScaleBy* ScaleBy::clone() const { return create(_duration, _factorX, _factorY); }
ScaleBy* ScaleBy::reverse() const {
    // A factor of 0 cannot be undone by multiplying, so there is no reverse; otherwise a factor of
    // 2 reverses to 0.5.
    if (_factorX == 0.0f || _factorY == 0.0f) return nullptr;
    return create(_duration, 1.0f / _factorX, 1.0f / _factorY);
}

void ScaleBy::startWithTarget(Node* target) {
    ScaleTo::startWithTarget(target);
    // Needs the start scale read by the base call above: factor 2 on a scale of 1.5 gives an end
    // of 3. ScaleTo::update() does the rest.
    _endScaleX = _startScaleX * _factorX;
    _endScaleY = _startScaleY * _factorY;
}

// --- RotateTo / RotateBy ------------------------------------------------

RotateTo* RotateTo::create(const float durationSec, const float angleDeg) {
    auto* r = new RotateTo();
    r->initWithDuration(durationSec);
    r->_dstAngleDeg = angleDeg;
    return autoreleased(r);
}
RotateTo* RotateTo::clone() const { return create(_duration, _dstAngleDeg); }
RotateTo* RotateTo::reverse() const { return nullptr; }

void RotateTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _startAngleDeg = std::fmod(target->getRotation(), 360.0f);
    // Turns the shorter way round: from 350 to 10 the difference is -340, corrected to +20, so the
    // rotation runs to 370, the same heading as 10.
    _diffAngleDeg = _dstAngleDeg - _startAngleDeg;
    if (_diffAngleDeg > 180.0f) _diffAngleDeg -= 360.0f;
    if (_diffAngleDeg < -180.0f) _diffAngleDeg += 360.0f;
}

void RotateTo::update(const float t) {
    if (_target) _target->setRotation(_startAngleDeg + _diffAngleDeg * t);
}

RotateBy* RotateBy::create(const float durationSec, const float deltaAngleDeg) {
    auto* r = new RotateBy();
    r->initWithDuration(durationSec);
    r->_deltaAngleDeg = deltaAngleDeg;
    return autoreleased(r);
}
RotateBy* RotateBy::clone() const { return create(_duration, _deltaAngleDeg); }
RotateBy* RotateBy::reverse() const { return create(_duration, -_deltaAngleDeg); }

void RotateBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // No wrapping is applied, so a delta of 720 makes two full turns.
    _startAngleDeg = target->getRotation();
}

void RotateBy::update(const float t) {
    if (_target) _target->setRotation(_startAngleDeg + _deltaAngleDeg * t);
}

// --- TintTo / TintBy ----------------------------------------------------

TintTo* TintTo::create(const float durationSec, const uint8_t r, const uint8_t g, const uint8_t b) {
    return create(durationSec, Color3B(r, g, b));
}
TintTo* TintTo::create(const float durationSec, const Color3B& color) {
    auto* a = new TintTo();
    a->initWithDuration(durationSec);
    a->_to = color;
    return autoreleased(a);
}
TintTo* TintTo::clone() const { return create(_duration, _to); }
TintTo* TintTo::reverse() const { return nullptr; }

void TintTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _from = target->getColor();
}

void TintTo::update(const float t) {
    if (!_target) return;
    // The channel difference is computed as int, so it may be negative: 200 to 100 at t = 0.25
    // gives 175.
    auto mix = [t](const uint8_t from, const uint8_t to) {
        return clampChannel(std::round(from + (to - from) * t));
    };
    _target->setColor(Color3B(mix(_from.r, _to.r), mix(_from.g, _to.g), mix(_from.b, _to.b)));
}

TintBy* TintBy::create(const float durationSec, const int16_t deltaR, const int16_t deltaG,
                       const int16_t deltaB) {
    auto* a = new TintBy();
    a->initWithDuration(durationSec);
    a->_deltaR = deltaR;
    a->_deltaG = deltaG;
    a->_deltaB = deltaB;
    return autoreleased(a);
}
TintBy* TintBy::clone() const { return create(_duration, _deltaR, _deltaG, _deltaB); }
// Undoes the tint only if no channel was clamped: 200 plus 100 stops at 255, and the reverse
// started there ends at 155.
TintBy* TintBy::reverse() const {
    return create(_duration, static_cast<int16_t>(-_deltaR), static_cast<int16_t>(-_deltaG),
                  static_cast<int16_t>(-_deltaB));
}

void TintBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    const Color3B c = target->getColor();
    _fromR = c.r;
    _fromG = c.g;
    _fromB = c.b;
}

void TintBy::update(const float t) {
    if (!_target) return;
    // Each update adds to the stored start, not to the clamped colour, so clamping at one step
    // does not build up.
    _target->setColor(Color3B(clampChannel(std::round(_fromR + _deltaR * t)),
                              clampChannel(std::round(_fromG + _deltaG * t)),
                              clampChannel(std::round(_fromB + _deltaB * t))));
}

// --- FadeTo / FadeIn / FadeOut ------------------------------------------

FadeTo* FadeTo::create(const float durationSec, const uint8_t opacity) {
    auto* f = new FadeTo();
    f->initWithDuration(durationSec);
    f->_toOpacity = opacity;
    return autoreleased(f);
}
FadeTo* FadeTo::clone() const { return create(_duration, _toOpacity); }
FadeTo* FadeTo::reverse() const { return nullptr; }

void FadeTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // Fades begin at the current opacity, FadeIn included: from 100 towards 255, t = 0.5 gives 178
    // after rounding.
    _fromOpacity = target->getOpacity();
}

void FadeTo::update(const float t) {
    if (!_target) return;
    _target->setOpacity(clampChannel(std::round(_fromOpacity + (_toOpacity - _fromOpacity) * t)));
}

FadeIn* FadeIn::create(const float durationSec) {
    auto* f = new FadeIn();
    f->initWithDuration(durationSec);
    f->_toOpacity = 255;
    return autoreleased(f);
}
FadeIn* FadeIn::clone() const { return create(_duration); }
// The opposite fade runs to 0, not back to the opacity the node had before.
FadeTo* FadeIn::reverse() const { return FadeOut::create(_duration); }

FadeOut* FadeOut::create(const float durationSec) {
    auto* f = new FadeOut();
    f->initWithDuration(durationSec);
    f->_toOpacity = 0;
    return autoreleased(f);
}
FadeOut* FadeOut::clone() const { return create(_duration); }
FadeTo* FadeOut::reverse() const { return FadeIn::create(_duration); }

}  // namespace engine

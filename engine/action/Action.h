// The action protocol: something a node runs that changes it frame by frame.
#pragma once

#include "engine/base/Ref.h"

namespace engine {

class Node;
class ActionInterval;

// The ActionManager drives every running action the same way, once per frame:
//
//     action->step(dt);
//     if (action->isDone()) { action->stop(); /* removed and released */ }
//
// startWithTarget() is called by Node::runAction before the first step. Timed
// actions (ActionInterval) own the time logic and call update(t) with t in
// 0..1. Other clocks fit the same protocol by overriding step(), isDone() and
// startWithTarget(); for example an action that counts frames instead of
// seconds:
//
//     class FrameCounter : public Action {
//         void startWithTarget(Node* n) override { Action::startWithTarget(n); _frame = -1; }
//         void step(float) override { ++_frame; update(_frame / float(_frames)); }  // dt ignored
//         bool isDone() const override { return _frame >= _frames; }
//     };
//
// Actions are reference counted: create() returns an autoreleased object, the
// ActionManager retains what it runs. One action object runs on one target at
// a time; clone() it to run the same thing on several nodes.
class Action : public Ref {
public:
    static constexpr int kInvalidTag = -1;

    // A fresh, autoreleased copy that has not been started. Null for actions
    // that cannot be copied (the base class, and game actions that do not
    // override it).
    virtual Action* clone() const;
    // The opposite action, autoreleased; null where there is none.
    virtual Action* reverse() const;

    virtual bool isDone() const;
    // Remembers the target; subclasses read their start values here.
    virtual void startWithTarget(Node* target);
    // Called when the action finishes or is stopped; clears the target. Does
    // not release the action (the ActionManager does that).
    virtual void stop();
    // One frame; dt in seconds. The base calls nothing.
    virtual void step(float dt);
    // Progress 0..1 (timed actions); the base does nothing.
    virtual void update(float t);

    Node* getTarget() const { return _target; }
    void setTarget(Node* target) { _target = target; }
    // The node runAction was called on; wrappers may point _target elsewhere.
    Node* getOriginalTarget() const { return _originalTarget; }
    void setOriginalTarget(Node* target) { _originalTarget = target; }
    int getTag() const { return _tag; }
    void setTag(int tag) { _tag = tag; }

protected:
    Action() = default;
    ~Action() override = default;

    Node* _target = nullptr;          // not retained: the node owns its actions' lifetime
    Node* _originalTarget = nullptr;
    int _tag = kInvalidTag;
};

// An action with a length in seconds (0 for instant actions).
class FiniteTimeAction : public Action {
public:
    float getDuration() const { return _duration; }
    void setDuration(float durationSec) { _duration = durationSec; }

    FiniteTimeAction* clone() const override;
    FiniteTimeAction* reverse() const override;

protected:
    FiniteTimeAction() = default;
    float _duration = 0.0f;
};

// Runs an interval action faster or slower (speed 2 = twice as fast).
class Speed : public Action {
public:
    static Speed* create(ActionInterval* action, float speed);

    float getSpeed() const { return _speed; }
    void setSpeed(float speed) { _speed = speed; }
    ActionInterval* getInnerAction() const { return _inner; }

    Speed* clone() const override;
    Speed* reverse() const override;
    bool isDone() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void step(float dt) override;

protected:
    Speed() = default;
    ~Speed() override;

    ActionInterval* _inner = nullptr;  // retained
    float _speed = 1.0f;
};

}  // namespace engine

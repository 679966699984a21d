// Timed actions: one base owns elapsed time; subclasses only start and update.
#pragma once

#include <cstdint>
#include <type_traits>
#include <vector>

#include "engine/action/Action.h"
#include "engine/base/Color.h"
#include "engine/base/Geometry.h"

namespace engine {

// Time rule, shared by every timed action: the first step after a start only
// shows the start state (update(0), its dt is not counted, as the action was
// started somewhere inside the previous frame); every later step adds dt.
// update() receives elapsed / duration clamped to 0..1 (1 at once for a zero
// duration) and the action is done once elapsed >= duration. A 1 s action run
// at 60 frames per second therefore calls update with 0, 1/60, ..., 1 over 61
// frames and ends exactly on its final value.
class ActionInterval : public FiniteTimeAction {
public:
    float getElapsed() const { return static_cast<float>(_elapsed); }
    bool isDone() const override;
    void startWithTarget(Node* target) override;
    void step(float dt) override;

    ActionInterval* clone() const override;
    ActionInterval* reverse() const override;

protected:
    ActionInterval() = default;
    void initWithDuration(float durationSec);

    double _elapsed = 0.0;  // double so 60 steps of 1/60 s add up to a full second
    bool _firstTick = true;
};

// Runs its actions one after the other; nests freely.
class Sequence : public ActionInterval {
public:
    // Sequence::create(a, b, c): null arguments are skipped, so a trailing
    // nullptr is harmless. An empty sequence is valid and ends at once.
    template <typename... Ts>
        requires(std::is_convertible_v<Ts, FiniteTimeAction*> && ...)
    static Sequence* create(Ts... actions) {
        std::vector<FiniteTimeAction*> list;
        (appendAction(list, actions), ...);
        return create(list);
    }
    static Sequence* create(const std::vector<FiniteTimeAction*>& actions);

    const std::vector<FiniteTimeAction*>& getActions() const { return _actions; }

    Sequence* clone() const override;
    Sequence* reverse() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;

protected:
    Sequence() = default;
    ~Sequence() override;
    static void appendAction(std::vector<FiniteTimeAction*>& list, FiniteTimeAction* a) {
        if (a) list.push_back(a);
    }

    std::vector<FiniteTimeAction*> _actions;  // retained
    std::vector<double> _startsSec;           // start time of each action
    int _current = -1;                        // index of the action started last
    bool _currentFinished = false;
};

// Runs its actions at the same time; lasts as long as the longest.
class Spawn : public ActionInterval {
public:
    template <typename... Ts>
        requires(std::is_convertible_v<Ts, FiniteTimeAction*> && ...)
    static Spawn* create(Ts... actions) {
        std::vector<FiniteTimeAction*> list;
        (appendAction(list, actions), ...);
        return create(list);
    }
    static Spawn* create(const std::vector<FiniteTimeAction*>& actions);

    Spawn* clone() const override;
    Spawn* reverse() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;

protected:
    Spawn() = default;
    ~Spawn() override;
    static void appendAction(std::vector<FiniteTimeAction*>& list, FiniteTimeAction* a) {
        if (a) list.push_back(a);
    }

    std::vector<FiniteTimeAction*> _actions;  // retained
    std::vector<bool> _finished;
};

// Runs an action `times` times in a row (restarted each time, so relative
// actions add up).
class Repeat : public ActionInterval {
public:
    static Repeat* create(FiniteTimeAction* action, unsigned times);

    FiniteTimeAction* getInnerAction() const { return _inner; }

    Repeat* clone() const override;
    Repeat* reverse() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;

protected:
    Repeat() = default;
    ~Repeat() override;

    FiniteTimeAction* _inner = nullptr;  // retained
    unsigned _times = 0;
    unsigned _executed = 0;
    bool _innerRunning = false;
};

// Restarts an interval action whenever it ends, carrying over the time that
// overshot its end; never done (stop it or its node).
class RepeatForever : public ActionInterval {
public:
    static RepeatForever* create(ActionInterval* action);

    ActionInterval* getInnerAction() const { return _inner; }

    RepeatForever* clone() const override;
    RepeatForever* reverse() const override;
    bool isDone() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void step(float dt) override;

protected:
    RepeatForever() = default;
    ~RepeatForever() override;

    ActionInterval* _inner = nullptr;  // retained
};

class DelayTime : public ActionInterval {
public:
    static DelayTime* create(float durationSec);
    DelayTime* clone() const override;
    DelayTime* reverse() const override;
    void update(float t) override;
};

// Moves by a delta. Moves running at the same time on one node add up.
class MoveBy : public ActionInterval {
public:
    static MoveBy* create(float durationSec, const Vec2& delta);
    MoveBy* clone() const override;
    MoveBy* reverse() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    MoveBy() = default;
    Vec2 _delta;
    Vec2 _startPosition;
    Vec2 _previousPosition;
};

// Moves to a point; lands exactly on it.
class MoveTo : public MoveBy {
public:
    static MoveTo* create(float durationSec, const Vec2& position);
    MoveTo* clone() const override;
    MoveTo* reverse() const override;  // null: an absolute move has no opposite
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    MoveTo() = default;
    Vec2 _endPosition;
};

// Hops `jumps` times along the delta, each hop `height` high.
class JumpBy : public ActionInterval {
public:
    static JumpBy* create(float durationSec, const Vec2& delta, float height, int jumps);
    JumpBy* clone() const override;
    JumpBy* reverse() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    JumpBy() = default;
    Vec2 _delta;
    float _height = 0.0f;
    int _jumps = 1;
    Vec2 _startPosition;
    Vec2 _previousPosition;
};

class JumpTo : public JumpBy {
public:
    static JumpTo* create(float durationSec, const Vec2& position, float height, int jumps);
    JumpTo* clone() const override;
    JumpTo* reverse() const override;  // null
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    JumpTo() = default;
    Vec2 _endPosition;
};

// A cubic curve: from the start through two control points to the end.
struct BezierConfig {
    Vec2 controlPoint1;
    Vec2 controlPoint2;
    Vec2 endPosition;
};

// Control points and end are relative to the start position.
class BezierBy : public ActionInterval {
public:
    static BezierBy* create(float durationSec, const BezierConfig& config);
    BezierBy* clone() const override;
    BezierBy* reverse() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    BezierBy() = default;
    BezierConfig _config;
    Vec2 _startPosition;
    Vec2 _previousPosition;
};

// Control points and end are absolute (in the parent's space).
class BezierTo : public BezierBy {
public:
    static BezierTo* create(float durationSec, const BezierConfig& config);
    BezierTo* clone() const override;
    BezierTo* reverse() const override;  // null
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    BezierTo() = default;
    BezierConfig _toConfig;
};

class ScaleTo : public ActionInterval {
public:
    static ScaleTo* create(float durationSec, float scale);
    static ScaleTo* create(float durationSec, float scaleX, float scaleY);
    ScaleTo* clone() const override;
    ScaleTo* reverse() const override;  // null
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    ScaleTo() = default;
    float _startScaleX = 1.0f, _startScaleY = 1.0f;
    float _endScaleX = 1.0f, _endScaleY = 1.0f;
};

// Multiplies the scale the node has when the action starts.
class ScaleBy : public ScaleTo {
public:
    static ScaleBy* create(float durationSec, float scale);
    static ScaleBy* create(float durationSec, float scaleX, float scaleY);
    ScaleBy* clone() const override;
    ScaleBy* reverse() const override;
    void startWithTarget(Node* target) override;

protected:
    ScaleBy() = default;
    float _factorX = 1.0f, _factorY = 1.0f;
};

// Rotates to an angle in degrees (clockwise), the short way round.
class RotateTo : public ActionInterval {
public:
    static RotateTo* create(float durationSec, float angleDeg);
    RotateTo* clone() const override;
    RotateTo* reverse() const override;  // null
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    RotateTo() = default;
    float _dstAngleDeg = 0.0f;
    float _startAngleDeg = 0.0f;
    float _diffAngleDeg = 0.0f;
};

class RotateBy : public ActionInterval {
public:
    static RotateBy* create(float durationSec, float deltaAngleDeg);
    RotateBy* clone() const override;
    RotateBy* reverse() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    RotateBy() = default;
    float _deltaAngleDeg = 0.0f;
    float _startAngleDeg = 0.0f;
};

class TintTo : public ActionInterval {
public:
    static TintTo* create(float durationSec, uint8_t r, uint8_t g, uint8_t b);
    static TintTo* create(float durationSec, const Color3B& color);
    TintTo* clone() const override;
    TintTo* reverse() const override;  // null
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    TintTo() = default;
    Color3B _to;
    Color3B _from;
};

// Adds signed amounts to each channel (clamped to 0..255).
class TintBy : public ActionInterval {
public:
    static TintBy* create(float durationSec, int16_t deltaR, int16_t deltaG, int16_t deltaB);
    TintBy* clone() const override;
    TintBy* reverse() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    TintBy() = default;
    int16_t _deltaR = 0, _deltaG = 0, _deltaB = 0;
    int16_t _fromR = 0, _fromG = 0, _fromB = 0;
};

// Opacity from its value at the start to `opacity`.
class FadeTo : public ActionInterval {
public:
    static FadeTo* create(float durationSec, uint8_t opacity);
    FadeTo* clone() const override;
    FadeTo* reverse() const override;  // null
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    FadeTo() = default;
    uint8_t _toOpacity = 255;
    uint8_t _fromOpacity = 255;
};

class FadeIn : public FadeTo {
public:
    static FadeIn* create(float durationSec);
    FadeIn* clone() const override;
    FadeTo* reverse() const override;  // a FadeOut
};

class FadeOut : public FadeTo {
public:
    static FadeOut* create(float durationSec);
    FadeOut* clone() const override;
    FadeTo* reverse() const override;  // a FadeIn
};

}  // namespace engine

/*
 * Bends the progress of an inner timed action. The wrapper runs its own clock with the inner
 * action's duration; each step becomes update(t), which hands ease(t) to the inner update(), so
 * the inner step() is not called. Start and stop are forwarded, and the inner action stays
 * retained until the wrapper is destroyed. The curves are plain functions, and two macros generate
 * the create, clone, reverse and ease methods of each concrete class but the elastic one.
 */
#include "engine/action/ActionEase.h"

#include <cmath>

namespace engine {

namespace easing {

float easeIn(const float t, const float rate) { return std::pow(t, rate); }
float easeOut(const float t, const float rate) { return std::pow(t, 1.0f / rate); }
// Two mirrored halves that meet at 0.5. With rate 2, t = 0.25 gives 0.5 * 0.25 = 0.125 and t =
// 0.75 gives 1 - 0.125 = 0.875.
float easeInOut(float t, const float rate) {
    t *= 2.0f;
    if (t < 1.0f) return 0.5f * std::pow(t, rate);
    return 1.0f - 0.5f * std::pow(2.0f - t, rate);
}
float sineIn(const float t) { return 1.0f - std::cos(t * kPi / 2.0f); }
float sineOut(const float t) { return std::sin(t * kPi / 2.0f); }
float sineInOut(const float t) { return -0.5f * (std::cos(kPi * t) - 1.0f); }

// Since k equals d * d, neighbouring parabolas meet at exactly 1: at t = 1/d the first gives k/d²
// = 1 and the second 0.25 + 0.75 = 1. The added constants are the low points of the later bounces,
// so changing one number breaks the joins.
float bounceOut(float t) {
    constexpr float k = 7.5625f;
    constexpr float d = 2.75f;
    if (t < 1.0f / d) return k * t * t;
    if (t < 2.0f / d) {
        t -= 1.5f / d;
        return k * t * t + 0.75f;
    }
    if (t < 2.5f / d) {
        t -= 2.25f / d;
        return k * t * t + 0.9375f;
    }
    t -= 2.625f / d;
    return k * t * t + 0.984375f;
}
float bounceIn(const float t) { return 1.0f - bounceOut(1.0f - t); }
float bounceInOut(const float t) {
    if (t < 0.5f) return bounceIn(t * 2.0f) * 0.5f;
    return bounceOut(t * 2.0f - 1.0f) * 0.5f + 0.5f;
}

float backOut(float t) {
    constexpr float overshoot = 1.70158f;
    t -= 1.0f;
    return t * t * ((overshoot + 1.0f) * t + overshoot) + 1.0f;
}

float elasticOut(const float t, const float periodSec) {
    // The decaying sine has not quite died out at t = 1, so both ends are returned exactly. The
    // period must not be 0, as it is a divisor below.
    if (t <= 0.0f || t >= 1.0f) return t <= 0.0f ? 0.0f : 1.0f;
    const float s = periodSec / 4.0f;
    return std::pow(2.0f, -10.0f * t) * std::sin((t - s) * 2.0f * kPi / periodSec) + 1.0f;
}

// Without the special case, t = 1 would give 1 - 1/1024, just short of the end.
float exponentialOut(const float t) { return t >= 1.0f ? 1.0f : 1.0f - std::pow(2.0f, -10.0f * t); }

}  // namespace easing

ActionEase::~ActionEase() {
    if (_inner) _inner->release();
}

// The duration is copied once, so a later change to the inner action's duration is not followed. A
// null action fails before anything is retained.
bool ActionEase::initWithAction(ActionInterval* action) {
    if (!action) return false;
    action->retain();
    _inner = action;
    initWithDuration(action->getDuration());
    return true;
}

void ActionEase::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _inner->startWithTarget(target);
}

void ActionEase::stop() {
    _inner->stop();
    ActionInterval::stop();
}

// t = 1 is passed through untouched so eased actions land on their end value.
void ActionEase::update(const float t) { _inner->update(t >= 1.0f ? 1.0f : ease(t)); }

ActionEase* ActionEase::clone() const { return nullptr; }
ActionEase* ActionEase::reverse() const { return nullptr; }

namespace {
// On failure the new object is released at once; its destructor copes with the inner action still
// being null.
template <typename T>
T* makeEase(ActionInterval* action) {
    auto* e = new T();
    if (!e->init(action)) {
        e->release();
        return nullptr;
    }
    e->autorelease();
    return e;
}
}  // namespace

// Name##Maker adds no state; deriving from Name gives it access to the protected constructor and
// initWithAction(). reverse() reverses the inner action and wraps it in the paired curve, so a
// sine-in move comes back as a sine-out of the opposite move. An inner action with no copy or
// reverse makes the result null.
#define ENGINE_DEFINE_EASE(Name, Reverse, Expr)                                 \
    namespace {                                                                 \
    struct Name##Maker : Name {                                                 \
        bool init(ActionInterval* a) { return initWithAction(a); }             \
    };                                                                          \
    }                                                                           \
    Name* Name::create(ActionInterval* action) {                                \
        return makeEase<Name##Maker>(action);                                   \
    }                                                                           \
    Name* Name::clone() const {                                                 \
        ActionInterval* c = _inner->clone();                                    \
        return c ? create(c) : nullptr;                                         \
    }                                                                           \
    ActionEase* Name::reverse() const {                                         \
        ActionInterval* r = _inner->reverse();                                  \
        return r ? static_cast<ActionEase*>(Reverse::create(r)) : nullptr;     \
    }                                                                           \
    float Name::ease(const float t) const { return Expr; }

// As above, plus a rate. reverse() inverts the rate: an EaseIn of rate 2 reverses to an EaseIn of
// rate 0.5, which is the curve of easeOut with rate 2. The rate must therefore not be 0.
#define ENGINE_DEFINE_EASE_RATE(Name, Reverse, Expr)                            \
    namespace {                                                                 \
    struct Name##Maker : Name {                                                 \
        bool init(ActionInterval* a) { return initWithAction(a); }             \
    };                                                                          \
    }                                                                           \
    Name* Name::create(ActionInterval* action, const float rate) {              \
        Name* e = makeEase<Name##Maker>(action);                                \
        if (e) e->setRate(rate);                                                \
        return e;                                                               \
    }                                                                           \
    Name* Name::clone() const {                                                 \
        ActionInterval* c = _inner->clone();                                    \
        return c ? create(c, _rate) : nullptr;                                  \
    }                                                                           \
    ActionEase* Name::reverse() const {                                         \
        ActionInterval* r = _inner->reverse();                                  \
        return r ? static_cast<ActionEase*>(Reverse::create(r, 1.0f / _rate)) : nullptr; \
    }                                                                           \
    float Name::ease(const float t) const { return Expr; }

// The second argument names the class used by reverse(). Curves without an opposite class here,
// such as EaseBackOut, name themselves.
ENGINE_DEFINE_EASE_RATE(EaseIn, EaseIn, easing::easeIn(t, _rate))
ENGINE_DEFINE_EASE_RATE(EaseOut, EaseOut, easing::easeOut(t, _rate))
ENGINE_DEFINE_EASE_RATE(EaseInOut, EaseInOut, easing::easeInOut(t, _rate))
ENGINE_DEFINE_EASE(EaseSineIn, EaseSineOut, easing::sineIn(t))
ENGINE_DEFINE_EASE(EaseSineOut, EaseSineIn, easing::sineOut(t))
ENGINE_DEFINE_EASE(EaseSineInOut, EaseSineInOut, easing::sineInOut(t))
ENGINE_DEFINE_EASE(EaseBounceIn, EaseBounceOut, easing::bounceIn(t))
ENGINE_DEFINE_EASE(EaseBounceOut, EaseBounceIn, easing::bounceOut(t))
ENGINE_DEFINE_EASE(EaseBounceInOut, EaseBounceInOut, easing::bounceInOut(t))
ENGINE_DEFINE_EASE(EaseBackOut, EaseBackOut, easing::backOut(t))
ENGINE_DEFINE_EASE(EaseExponentialOut, EaseExponentialOut, easing::exponentialOut(t))

#undef ENGINE_DEFINE_EASE
#undef ENGINE_DEFINE_EASE_RATE

namespace {
struct EaseElasticOutMaker : EaseElasticOut {
    bool init(ActionInterval* a) { return initWithAction(a); }
};
}  // namespace

EaseElasticOut* EaseElasticOut::create(ActionInterval* action, const float periodSec) {
    EaseElasticOut* e = makeEase<EaseElasticOutMaker>(action);
    // A period of zero or less falls back to 0.3, which keeps the division in elasticOut() valid.
    if (e) e->_periodSec = periodSec > 0.0f ? periodSec : 0.3f;
    return e;
}
EaseElasticOut* EaseElasticOut::clone() const {
    ActionInterval* c = _inner->clone();
    return c ? create(c, _periodSec) : nullptr;
}
// The reversed inner action gets the same elastic curve and period.
ActionEase* EaseElasticOut::reverse() const {
    ActionInterval* r = _inner->reverse();
    return r ? create(r, _periodSec) : nullptr;
}
float EaseElasticOut::ease(const float t) const { return easing::elasticOut(t, _periodSec); }

}  // namespace engine

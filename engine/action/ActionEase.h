// Easing: wrappers that bend the progress of an inner timed action, and the
// curves themselves for code that needs a value without an action.
#pragma once

#include "engine/action/ActionInterval.h"

namespace engine {

namespace easing {
// Each maps 0..1 to a curve that starts at 0 and ends at 1.
float easeIn(float t, float rate);
float easeOut(float t, float rate);
float easeInOut(float t, float rate);
float sineIn(float t);
float sineOut(float t);
float sineInOut(float t);
// The standard bounce: four parabolas of shrinking height.
float bounceOut(float t);
float bounceIn(float t);
float bounceInOut(float t);
float backOut(float t);  // overshoots by about 10 % before settling
float elasticOut(float t, float periodSec);
float exponentialOut(float t);
}  // namespace easing

// Runs the inner action with eased progress; lasts as long as the inner one.
class ActionEase : public ActionInterval {
public:
    ActionInterval* getInnerAction() const { return _inner; }

    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;
    ActionEase* clone() const override;
    ActionEase* reverse() const override;

protected:
    ActionEase() = default;
    ~ActionEase() override;
    bool initWithAction(ActionInterval* action);
    virtual float ease(float t) const { return t; }

    ActionInterval* _inner = nullptr;  // retained
};

// Ease with a rate (the exponent of the curve).
class EaseRateAction : public ActionEase {
public:
    float getRate() const { return _rate; }
    void setRate(float rate) { _rate = rate; }

protected:
    EaseRateAction() = default;
    float _rate = 2.0f;
};

#define ENGINE_DECLARE_EASE(Name)                           \
    class Name : public ActionEase {                        \
    public:                                                 \
        static Name* create(ActionInterval* action);        \
        Name* clone() const override;                       \
        ActionEase* reverse() const override;               \
                                                            \
    protected:                                              \
        float ease(float t) const override;                 \
    };

#define ENGINE_DECLARE_EASE_RATE(Name)                          \
    class Name : public EaseRateAction {                        \
    public:                                                     \
        static Name* create(ActionInterval* action, float rate); \
        Name* clone() const override;                           \
        ActionEase* reverse() const override;                   \
                                                                \
    protected:                                                  \
        float ease(float t) const override;                     \
    };

ENGINE_DECLARE_EASE_RATE(EaseIn)
ENGINE_DECLARE_EASE_RATE(EaseOut)
ENGINE_DECLARE_EASE_RATE(EaseInOut)
ENGINE_DECLARE_EASE(EaseSineIn)
ENGINE_DECLARE_EASE(EaseSineOut)
ENGINE_DECLARE_EASE(EaseSineInOut)
ENGINE_DECLARE_EASE(EaseBounceIn)
ENGINE_DECLARE_EASE(EaseBounceOut)
ENGINE_DECLARE_EASE(EaseBounceInOut)
ENGINE_DECLARE_EASE(EaseBackOut)
ENGINE_DECLARE_EASE(EaseExponentialOut)

#undef ENGINE_DECLARE_EASE
#undef ENGINE_DECLARE_EASE_RATE

class EaseElasticOut : public ActionEase {
public:
    static EaseElasticOut* create(ActionInterval* action, float periodSec = 0.3f);
    EaseElasticOut* clone() const override;
    ActionEase* reverse() const override;  // the inner reverse, not eased (no in-curve kept)
    float getPeriod() const { return _periodSec; }

protected:
    float ease(float t) const override;
    float _periodSec = 0.3f;
};

}  // namespace engine

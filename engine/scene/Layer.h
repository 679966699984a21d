// A full-screen node with its own touch and key switches.
#pragma once

#include <vector>

#include "engine/event/KeyCode.h"
#include "engine/scene/Node.h"

namespace engine {

class Event;
class EventListener;
class Touch;

// Content size = visible size; ignores the anchor for its position.
// setTouchEnabled(true) registers a scene-graph listener on this layer that
// forwards to the virtual handlers below (all-at-once by default, one-by-one
// after setTouchMode(TouchMode::OneByOne)); setKeyboardEnabled likewise. The
// listeners follow the layer: active only while it runs, gone with cleanup.
class Layer : public Node {
public:
    enum class TouchMode { AllAtOnce, OneByOne };

    static Layer* create();
    bool init() override;

    void setTouchEnabled(bool enabled);
    bool isTouchEnabled() const { return _touchEnabled; }
    // Takes effect the next time touches are switched on (or at once when on).
    void setTouchMode(TouchMode mode);
    TouchMode getTouchMode() const { return _touchMode; }
    // One-by-one mode only.
    void setSwallowsTouches(bool swallow);
    bool isSwallowsTouches() const { return _swallowsTouches; }
    void setKeyboardEnabled(bool enabled);
    bool isKeyboardEnabled() const { return _keyboardEnabled; }

    virtual void onTouchesBegan(const std::vector<Touch*>& touches, Event* event);
    virtual void onTouchesMoved(const std::vector<Touch*>& touches, Event* event);
    virtual void onTouchesEnded(const std::vector<Touch*>& touches, Event* event);
    virtual void onTouchesCancelled(const std::vector<Touch*>& touches, Event* event);
    // One-by-one mode: return true to claim the touch. The base claims nothing.
    virtual bool onTouchBegan(Touch* touch, Event* event);
    virtual void onTouchMoved(Touch* touch, Event* event);
    virtual void onTouchEnded(Touch* touch, Event* event);
    virtual void onTouchCancelled(Touch* touch, Event* event);
    virtual void onKeyPressed(KeyCode key, Event* event);
    virtual void onKeyReleased(KeyCode key, Event* event);

protected:
    Layer() = default;
    ~Layer() override;

    void registerTouchListener();
    void unregisterTouchListener();

    bool _touchEnabled = false;
    bool _keyboardEnabled = false;
    bool _swallowsTouches = true;
    TouchMode _touchMode = TouchMode::AllAtOnce;
    EventListener* _touchListener = nullptr;     // retained
    EventListener* _keyboardListener = nullptr;  // retained
};

}  // namespace engine

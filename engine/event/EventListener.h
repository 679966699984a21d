// Listeners: callback holders registered with the EventDispatcher.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/event/Event.h"

namespace engine {

class EventDispatcher;
class Node;
class Touch;

// Set the public callbacks, then register the listener with the dispatcher
// (which retains it). A listener tied to a node takes part only while that
// node is running and not paused; it goes away with the node's cleanup.
class EventListener : public Ref {
public:
    enum class Type { TouchOneByOne, TouchAllAtOnce, Keyboard, Custom };

    Type getType() const { return _type; }
    // A disabled listener stays registered but is skipped.
    void setEnabled(bool enabled) { _enabled = enabled; }
    bool isEnabled() const { return _enabled; }
    bool isRegistered() const { return _registered; }
    bool isPaused() const { return _paused; }
    // Null for fixed-priority listeners.
    Node* getAssociatedNode() const { return _node; }
    int getFixedPriority() const { return _fixedPriority; }

    // A fresh, unregistered listener with the same callbacks.
    virtual EventListener* clone() const = 0;

protected:
    explicit EventListener(Type type) : _type(type) {}

private:
    friend class EventDispatcher;

    Type _type;
    bool _enabled = true;
    bool _registered = false;
    bool _paused = false;
    Node* _node = nullptr;  // not retained; the node removes its listeners before it dies
    int _fixedPriority = 0;
    unsigned long long _order = 0;  // registration order, breaks priority ties
};

// Each touch is offered to these listeners one at a time. A listener claims a
// touch by returning true from onTouchBegan; only the claimer then gets its
// moves and its end. A claimed touch of a swallowing listener is not offered
// to the listeners below it (nor to all-at-once listeners).
class EventListenerTouchOneByOne : public EventListener {
public:
    static EventListenerTouchOneByOne* create();

    std::function<bool(Touch*, Event*)> onTouchBegan;
    std::function<void(Touch*, Event*)> onTouchMoved;
    std::function<void(Touch*, Event*)> onTouchEnded;
    std::function<void(Touch*, Event*)> onTouchCancelled;

    void setSwallowTouches(bool swallow) { _swallowTouches = swallow; }
    bool isSwallowTouches() const { return _swallowTouches; }

    EventListenerTouchOneByOne* clone() const override;

private:
    friend class EventDispatcher;
    EventListenerTouchOneByOne() : EventListener(Type::TouchOneByOne) {}
    bool hasClaimed(const Touch* touch) const;
    void forgetTouch(const Touch* touch);

    bool _swallowTouches = false;
    std::vector<const Touch*> _claimedTouches;
};

// Gets every touch that no one-by-one listener swallowed, after them. The
// vector holds the touches of this event (one per call from the host).
class EventListenerTouchAllAtOnce : public EventListener {
public:
    static EventListenerTouchAllAtOnce* create();

    std::function<void(const std::vector<Touch*>&, Event*)> onTouchesBegan;
    std::function<void(const std::vector<Touch*>&, Event*)> onTouchesMoved;
    std::function<void(const std::vector<Touch*>&, Event*)> onTouchesEnded;
    std::function<void(const std::vector<Touch*>&, Event*)> onTouchesCancelled;

    EventListenerTouchAllAtOnce* clone() const override;

private:
    EventListenerTouchAllAtOnce() : EventListener(Type::TouchAllAtOnce) {}
};

class EventListenerKeyboard : public EventListener {
public:
    static EventListenerKeyboard* create();

    std::function<void(KeyCode, Event*)> onKeyPressed;
    std::function<void(KeyCode, Event*)> onKeyReleased;

    EventListenerKeyboard* clone() const override;

private:
    EventListenerKeyboard() : EventListener(Type::Keyboard) {}
};

// Receives EventCustom events of one name.
class EventListenerCustom : public EventListener {
public:
    static EventListenerCustom* create(const std::string& eventName,
                                       std::function<void(EventCustom*)> callback);

    const std::string& getEventName() const { return _eventName; }
    EventListenerCustom* clone() const override;

private:
    friend class EventDispatcher;
    EventListenerCustom() : EventListener(Type::Custom) {}

    std::string _eventName;
    std::function<void(EventCustom*)> _callback;
};

}  // namespace engine

// Delivers touches, keys and custom events to registered listeners.
#pragma once

#include <cstddef>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"
#include "engine/event/KeyCode.h"

namespace engine {

class Event;
class EventCustom;
class EventListener;
class EventTouch;
class Node;
class Touch;

// Order in which listeners are asked, per event type:
//   1. fixed priority < 0, lowest first;
//   2. scene-graph listeners, the node drawn last (on top) first;
//   3. fixed priority > 0, lowest first.
// Ties go to the listener registered first. For touches every one-by-one
// listener comes before every all-at-once listener.
//
// Listeners may be added or removed from inside a callback: a dispatch works
// on a snapshot of retained listeners, skips the ones removed meanwhile, and
// listeners added meanwhile take part from the next event on.
//
// The host calls the dispatch functions before Director::mainLoop with design
// coordinates (y up); see Director::convertFrameToDesign.
class EventDispatcher {
public:
    EventDispatcher();
    ~EventDispatcher();
    EventDispatcher(const EventDispatcher&) = delete;
    EventDispatcher& operator=(const EventDispatcher&) = delete;

    // Retains the listener. A listener can be registered once; null, an
    // already registered listener or a null node is logged and ignored.
    void addEventListenerWithSceneGraphPriority(EventListener* listener, Node* node);
    // `priority` must not be 0 (that slot is the scene graph's).
    void addEventListenerWithFixedPriority(EventListener* listener, int priority);
    // Convenience for custom events; returns the registered listener.
    EventListener* addCustomEventListener(const std::string& eventName,
                                          std::function<void(EventCustom*)> callback);

    void removeEventListener(EventListener* listener);
    void removeEventListenersForTarget(Node* node, bool recursive = false);
    void removeCustomEventListeners(const std::string& eventName);
    void removeAllEventListeners();

    void pauseEventListenersForTarget(Node* node, bool recursive = false);
    void resumeEventListenersForTarget(Node* node, bool recursive = false);

    // Switches all dispatching off and on.
    void setEnabled(bool enabled) { _enabled = enabled; }
    bool isEnabled() const { return _enabled; }

    // Host input. Each finger id is tracked from began to ended/cancelled;
    // moves and ends of unknown ids are ignored, a second began for a finger
    // that is down starts it afresh.
    void dispatchTouchBegan(int id, const Vec2& designPoint);
    void dispatchTouchMoved(int id, const Vec2& designPoint);
    void dispatchTouchEnded(int id, const Vec2& designPoint);
    void dispatchTouchCancelled(int id, const Vec2& designPoint);
    void dispatchKeyPressed(KeyCode key);
    void dispatchKeyReleased(KeyCode key);
    void dispatchCustomEvent(const std::string& eventName, void* userData = nullptr);
    void dispatchEvent(Event* event);

    std::size_t getListenerCount() const;
    bool hasTouchDown(int id) const;

private:
    void dispatchTouch(int id, const Vec2& point, int phase);
    void dispatchTouchEvent(EventTouch* event);
    void dispatchKeyboardEvent(Event* event);
    void dispatchCustom(EventCustom* event);
    std::vector<RefPtr<EventListener>> sortedListeners(int type) const;
    void detach(EventListener* listener);

    std::vector<EventListener*> _listeners;  // retained, registration order
    std::map<int, RefPtr<Touch>> _touches;   // fingers that are down, by id
    unsigned long long _nextOrder = 1;
    bool _enabled = true;
};

}  // namespace engine

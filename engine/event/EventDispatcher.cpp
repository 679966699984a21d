/*
 * Keeps one flat list of retained listeners and runs events through them synchronously. The host
 * functions build an event on the stack, dispatchEvent picks a handler by type, and the handler
 * walks an ordered snapshot from sortedListeners, testing isAvailable right before each call.
 * Touches are also tracked by finger id: the Touch made at began is the key under which one-by-one
 * listeners store their claims until the finger ends or is cancelled.
 */
#include "engine/event/EventDispatcher.h"

#include <algorithm>
#include <unordered_map>

#include "engine/base/Log.h"
#include "engine/event/Event.h"
#include "engine/event/EventListener.h"
#include "engine/event/Touch.h"
#include "engine/scene/Director.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"

namespace engine {

namespace {

// Asked again before each callback instead of once while sorting, because an earlier callback in
// the same dispatch may have removed, disabled or paused this listener or stopped its node.
bool isAvailable(const EventListener* l) {
    if (!l->isRegistered() || !l->isEnabled() || l->isPaused()) return false;
    const Node* node = l->getAssociatedNode();
    return !node || node->isRunning();
}

// Numbers the nodes of `wanted` in draw order (children below zero, the node,
// the other children).
void numberInDrawOrder(const Node* node, std::unordered_map<const Node*, unsigned>& wanted,
                       unsigned& counter) {
    // The first loop stops at the first child that is not below zero, so the negative children
    // have to come first in the list. With listeners on a parent and on children at z -1 and 0,
    // the lower child gets 1, the parent 2 and the upper child 3.
    const auto& children = node->getChildren();
    std::size_t i = 0;
    for (; i < children.size() && children[i]->getLocalZOrder() < 0; ++i) {
        numberInDrawOrder(children[i], wanted, counter);
    }
    const auto it = wanted.find(node);
    if (it != wanted.end()) it->second = ++counter;
    for (; i < children.size(); ++i) numberInDrawOrder(children[i], wanted, counter);
}

// The values index kCodes in dispatchTouch, so both must keep the same order.
enum Phase { kBegan, kMoved, kEnded, kCancelled };

}  // namespace

EventDispatcher::EventDispatcher() = default;

EventDispatcher::~EventDispatcher() { removeAllEventListeners(); }

void EventDispatcher::addEventListenerWithSceneGraphPriority(EventListener* listener, Node* node) {
    if (!listener || !node) {
        log("EVENT: listener or node missing; listener not added");
        return;
    }
    if (listener->_registered) {
        log("EVENT: listener is already registered; clone it to use it twice");
        return;
    }
    // This reference belongs to _listeners; the remove functions give it back. The pause flag
    // starts cleared, whatever happened in an earlier registration.
    listener->retain();
    listener->_registered = true;
    listener->_paused = false;
    listener->_node = node;
    listener->_fixedPriority = 0;
    listener->_order = _nextOrder++;
    _listeners.push_back(listener);
}

void EventDispatcher::addEventListenerWithFixedPriority(EventListener* listener, const int priority) {
    if (!listener) return;
    if (listener->_registered) {
        log("EVENT: listener is already registered; clone it to use it twice");
        return;
    }
    if (priority == 0) {
        log("EVENT: fixed priority 0 is reserved for scene-graph listeners; listener not added");
        return;
    }
    listener->retain();
    listener->_registered = true;
    listener->_paused = false;
    listener->_node = nullptr;
    listener->_fixedPriority = priority;
    listener->_order = _nextOrder++;
    _listeners.push_back(listener);
}

EventListener* EventDispatcher::addCustomEventListener(const std::string& eventName,
                                                       std::function<void(EventCustom*)> callback) {
    EventListenerCustom* l = EventListenerCustom::create(eventName, std::move(callback));
    // Priority 1 puts the listener after the scene-graph ones. The object from create is
    // autoreleased, so the retain done by registration is what keeps it alive.
    addEventListenerWithFixedPriority(l, 1);
    return l;
}

// Resets a listener that has already left _listeners. It must run before release, which may delete
// the object. Clearing _registered makes a running dispatch skip the listener, and clearing the
// claims keeps a later registration from answering for touches of this one.
void EventDispatcher::detach(EventListener* listener) {
    listener->_registered = false;
    listener->_node = nullptr;
    if (listener->getType() == EventListener::Type::TouchOneByOne) {
        static_cast<EventListenerTouchOneByOne*>(listener)->_claimedTouches.clear();
    }
}

void EventDispatcher::removeEventListener(EventListener* listener) {
    const auto it = std::find(_listeners.begin(), _listeners.end(), listener);
    if (it == _listeners.end()) return;
    _listeners.erase(it);
    detach(listener);
    listener->release();
}

void EventDispatcher::removeEventListenersForTarget(Node* node, const bool recursive) {
    if (!node) return;
    std::vector<EventListener*> removed;
    // The stable partition keeps the remaining listeners in registration order, which
    // sortedListeners relies on for ties. It also keeps the removed pointers intact behind them,
    // where std::remove_if would leave unspecified values.
    auto keep = std::stable_partition(_listeners.begin(), _listeners.end(),
                                      [node](const EventListener* l) { return l->_node != node; });
    removed.assign(keep, _listeners.end());
    _listeners.erase(keep, _listeners.end());
    // The list is already consistent here: a release can destroy a listener and whatever its
    // callbacks captured, and those destructors may call back into the dispatcher.
    for (EventListener* l : removed) {
        detach(l);
        l->release();
    }
    if (recursive) {
        const std::vector<Node*> children = node->getChildren();
        for (Node* child : children) removeEventListenersForTarget(child, true);
    }
}

void EventDispatcher::removeCustomEventListeners(const std::string& eventName) {
    std::vector<EventListener*> removed;
    // The type test comes first because only a custom listener may be cast to read its event name.
    auto keep = std::stable_partition(_listeners.begin(), _listeners.end(), [&](EventListener* l) {
        return l->getType() != EventListener::Type::Custom ||
               static_cast<EventListenerCustom*>(l)->getEventName() != eventName;
    });
    removed.assign(keep, _listeners.end());
    _listeners.erase(keep, _listeners.end());
    for (EventListener* l : removed) {
        detach(l);
        l->release();
    }
}

void EventDispatcher::removeAllEventListeners() {
    std::vector<EventListener*> removed;
    removed.swap(_listeners);
    for (EventListener* l : removed) {
        detach(l);
        l->release();
    }
}

void EventDispatcher::pauseEventListenersForTarget(Node* node, const bool recursive) {
    if (!node) return;
    // Pausing is a flag and not a count, so one resume undoes several pauses. It touches only
    // listeners registered at this moment.
    for (EventListener* l : _listeners) {
        if (l->_node == node) l->_paused = true;
    }
    if (recursive) {
        for (Node* child : node->getChildren()) pauseEventListenersForTarget(child, true);
    }
}

void EventDispatcher::resumeEventListenersForTarget(Node* node, const bool recursive) {
    if (!node) return;
    for (EventListener* l : _listeners) {
        if (l->_node == node) l->_paused = false;
    }
    if (recursive) {
        for (Node* child : node->getChildren()) resumeEventListenersForTarget(child, true);
    }
}

std::size_t EventDispatcher::getListenerCount() const { return _listeners.size(); }

bool EventDispatcher::hasTouchDown(const int id) const { return _touches.count(id) != 0; }

// Builds the call order for one listener type from three groups, sorted separately and then
// joined. Each entry is retained, so a listener removed by a callback stays allocated until the
// dispatch is over.
std::vector<RefPtr<EventListener>> EventDispatcher::sortedListeners(const int type) const {
    std::vector<EventListener*> fixedBelow, sceneGraph, fixedAbove;
    std::unordered_map<const Node*, unsigned> drawOrder;
    for (EventListener* l : _listeners) {
        if (static_cast<int>(l->getType()) != type) continue;
        if (l->_node) {
            sceneGraph.push_back(l);
            // 0 marks a node not met in the scene, as numbering starts at 1. emplace leaves an
            // existing entry alone, so several listeners can share a node.
            drawOrder.emplace(l->_node, 0u);
        } else {
            (l->_fixedPriority < 0 ? fixedBelow : fixedAbove).push_back(l);
        }
    }
    if (!sceneGraph.empty()) {
        const Director* director = Director::getInstanceOrNull();
        const Scene* scene = director ? director->getRunningScene() : nullptr;
        unsigned counter = 0;
        if (scene) numberInDrawOrder(scene, drawOrder, counter);
        // Nodes outside the running scene (order 0) cannot be running; drop them.
        sceneGraph.erase(std::remove_if(sceneGraph.begin(), sceneGraph.end(),
                                        [&](const EventListener* l) { return drawOrder[l->_node] == 0; }),
                         sceneGraph.end());
        // Highest number first: of nodes numbered 1, 2 and 3, the one drawn last, 3, is asked
        // first. Listeners on the same node compare equal and keep registration order.
        std::stable_sort(sceneGraph.begin(), sceneGraph.end(),
                         [&](const EventListener* a, const EventListener* b) {
                             return drawOrder[a->_node] > drawOrder[b->_node];
                         });
    }
    auto byPriority = [](const EventListener* a, const EventListener* b) {
        return a->_fixedPriority < b->_fixedPriority;
    };
    std::stable_sort(fixedBelow.begin(), fixedBelow.end(), byPriority);
    std::stable_sort(fixedAbove.begin(), fixedAbove.end(), byPriority);

    std::vector<RefPtr<EventListener>> out;
    out.reserve(fixedBelow.size() + sceneGraph.size() + fixedAbove.size());
    for (auto* list : {&fixedBelow, &sceneGraph, &fixedAbove}) {
        for (EventListener* l : *list) out.emplace_back(l);
    }
    return out;
}

void EventDispatcher::dispatchTouchBegan(const int id, const Vec2& p) { dispatchTouch(id, p, kBegan); }
void EventDispatcher::dispatchTouchMoved(const int id, const Vec2& p) { dispatchTouch(id, p, kMoved); }
void EventDispatcher::dispatchTouchEnded(const int id, const Vec2& p) { dispatchTouch(id, p, kEnded); }
void EventDispatcher::dispatchTouchCancelled(const int id, const Vec2& p) {
    dispatchTouch(id, p, kCancelled);
}

// Tracks the finger, then sends an event holding this single touch. Tracking does not depend on
// _enabled, which only dispatchEvent tests, so a finger lifted while dispatching is off is still
// dropped from _touches.
void EventDispatcher::dispatchTouch(const int id, const Vec2& point, const int phase) {
    RefPtr<Touch> touch;
    if (phase == kBegan) {
        touch = Touch::create(id, point);
        _touches[id] = touch;
    } else {
        const auto it = _touches.find(id);
        if (it == _touches.end()) return;
        touch = it->second;
        touch->moveTo(point);
    }
    static constexpr EventTouch::EventCode kCodes[] = {
        EventTouch::EventCode::BEGAN, EventTouch::EventCode::MOVED, EventTouch::EventCode::ENDED,
        EventTouch::EventCode::CANCELLED};
    EventTouch event(kCodes[phase], {touch.get()});
    dispatchEvent(&event);
    if (phase == kEnded || phase == kCancelled) {
        const auto it = _touches.find(id);
        // A callback may have started this finger id again; the entry then holds a newer Touch and
        // must stay.
        if (it != _touches.end() && it->second == touch) _touches.erase(it);
        // Claimers that were paused meanwhile never saw the end; forget it anyway.
        for (EventListener* l : _listeners) {
            // Claims are bare pointers: one left behind could match a later Touch allocated at the
            // same address.
            if (l->getType() == EventListener::Type::TouchOneByOne) {
                static_cast<EventListenerTouchOneByOne*>(l)->forgetTouch(touch.get());
            }
        }
    }
}

void EventDispatcher::dispatchKeyPressed(const KeyCode key) {
    EventKeyboard event(key, true);
    dispatchEvent(&event);
}

void EventDispatcher::dispatchKeyReleased(const KeyCode key) {
    EventKeyboard event(key, false);
    dispatchEvent(&event);
}

void EventDispatcher::dispatchCustomEvent(const std::string& eventName, void* userData) {
    EventCustom event(eventName, userData);
    dispatchEvent(&event);
}

// The type tag selects the cast, so an event passed in by a caller has to be an object of the
// class its tag stands for.
void EventDispatcher::dispatchEvent(Event* event) {
    if (!_enabled || !event) return;
    switch (event->getType()) {
        case Event::Type::Touch: dispatchTouchEvent(static_cast<EventTouch*>(event)); break;
        case Event::Type::Keyboard: dispatchKeyboardEvent(event); break;
        case Event::Type::Custom: dispatchCustom(static_cast<EventCustom*>(event)); break;
    }
}

// Offers each touch to the one-by-one listeners, then passes the unswallowed ones to the
// all-at-once listeners as one vector. Swallowing ends the walk for one touch, while
// stopPropagation ends the whole event, all-at-once listeners included.
void EventDispatcher::dispatchTouchEvent(EventTouch* event) {
    using Code = EventTouch::EventCode;
    const Code code = event->getEventCode();
    const auto oneByOne = sortedListeners(static_cast<int>(EventListener::Type::TouchOneByOne));
    std::vector<Touch*> unswallowed;
    for (Touch* touch : event->getTouches()) {
        bool swallowed = false;
        for (const auto& ref : oneByOne) {
            auto* l = static_cast<EventListenerTouchOneByOne*>(ref.get());
            if (!isAvailable(l)) continue;
            event->setCurrentTarget(l->getAssociatedNode());
            if (code == Code::BEGAN) {
                // Called through a copy: the callback may replace or clear the listener's own
                // member, which would destroy the function while it runs.
                const auto began = l->onTouchBegan;
                const bool claimed = began && began(touch, event);
                // Without the registration test, a listener that removed itself would keep a claim
                // that the cleanup in dispatchTouch, which walks _listeners, cannot reach.
                if (claimed && l->isRegistered()) l->_claimedTouches.push_back(touch);
                // A listener that claimed and then removed itself still swallows.
                swallowed = claimed && l->_swallowTouches;
            } else if (l->hasClaimed(touch)) {
                if (code == Code::ENDED || code == Code::CANCELLED) l->forgetTouch(touch);
                const auto& callback = code == Code::MOVED   ? l->onTouchMoved
                                       : code == Code::ENDED ? l->onTouchEnded
                                                             : l->onTouchCancelled;
                // Read before the call, so a change made by the callback counts only from the next
                // event on.
                swallowed = l->_swallowTouches;
                if (callback) {
                    const auto copy = callback;
                    copy(touch, event);
                }
            }
            if (swallowed || event->isStopped()) break;
        }
        if (event->isStopped()) return;
        if (!swallowed) unswallowed.push_back(touch);
    }
    if (unswallowed.empty()) return;

    const auto allAtOnce = sortedListeners(static_cast<int>(EventListener::Type::TouchAllAtOnce));
    for (const auto& ref : allAtOnce) {
        auto* l = static_cast<EventListenerTouchAllAtOnce*>(ref.get());
        if (!isAvailable(l)) continue;
        event->setCurrentTarget(l->getAssociatedNode());
        const auto& callback = code == Code::BEGAN   ? l->onTouchesBegan
                               : code == Code::MOVED ? l->onTouchesMoved
                               : code == Code::ENDED ? l->onTouchesEnded
                                                     : l->onTouchesCancelled;
        if (callback) {
            const auto copy = callback;
            copy(unswallowed, event);
        }
        if (event->isStopped()) return;
    }
}

// Keys have no claims: available listeners are called in order until one stops the event, and a
// missing callback just passes the key on.
void EventDispatcher::dispatchKeyboardEvent(Event* event) {
    auto* keyEvent = static_cast<EventKeyboard*>(event);
    const auto listeners = sortedListeners(static_cast<int>(EventListener::Type::Keyboard));
    for (const auto& ref : listeners) {
        auto* l = static_cast<EventListenerKeyboard*>(ref.get());
        if (!isAvailable(l)) continue;
        event->setCurrentTarget(l->getAssociatedNode());
        const auto& callback = keyEvent->isPressed() ? l->onKeyPressed : l->onKeyReleased;
        if (callback) {
            const auto copy = callback;
            copy(keyEvent->getKeyCode(), event);
        }
        if (event->isStopped()) return;
    }
}

void EventDispatcher::dispatchCustom(EventCustom* event) {
    const auto listeners = sortedListeners(static_cast<int>(EventListener::Type::Custom));
    for (const auto& ref : listeners) {
        auto* l = static_cast<EventListenerCustom*>(ref.get());
        // The snapshot holds custom listeners of all names, so the name is compared here. An empty
        // callback is skipped because calling an empty std::function throws.
        if (!isAvailable(l) || l->getEventName() != event->getEventName() || !l->_callback) continue;
        event->setCurrentTarget(l->getAssociatedNode());
        const auto copy = l->_callback;
        copy(event);
        if (event->isStopped()) return;
    }
}

}  // namespace engine

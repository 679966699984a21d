/*
 * Creates and clones the listener classes and keeps the list of claimed touches. Each create hands
 * its object to the autorelease pool, so a caller has to register or retain it to keep it. Clones
 * copy the callbacks plus the swallow flag or event name, and start enabled, unregistered and
 * without claims.
 */
#include "engine/event/EventListener.h"

#include <algorithm>

namespace engine {

EventListenerTouchOneByOne* EventListenerTouchOneByOne::create() {
    return autoreleased(new EventListenerTouchOneByOne());
}

EventListenerTouchOneByOne* EventListenerTouchOneByOne::clone() const {
    auto* c = create();
    c->onTouchBegan = onTouchBegan;
    c->onTouchMoved = onTouchMoved;
    c->onTouchEnded = onTouchEnded;
    c->onTouchCancelled = onTouchCancelled;
    c->_swallowTouches = _swallowTouches;
    return c;
}

// Compares addresses and never reads the Touch, so only the very object stored at began matches.
bool EventListenerTouchOneByOne::hasClaimed(const Touch* touch) const {
    return std::find(_claimedTouches.begin(), _claimedTouches.end(), touch) != _claimedTouches.end();
}

// An unclaimed touch leaves the list unchanged, so dispatchTouch can call this again after
// dispatchTouchEvent has already dropped the claim.
void EventListenerTouchOneByOne::forgetTouch(const Touch* touch) {
    _claimedTouches.erase(std::remove(_claimedTouches.begin(), _claimedTouches.end(), touch),
                          _claimedTouches.end());
}

EventListenerTouchAllAtOnce* EventListenerTouchAllAtOnce::create() {
    return autoreleased(new EventListenerTouchAllAtOnce());
}

EventListenerTouchAllAtOnce* EventListenerTouchAllAtOnce::clone() const {
    auto* c = create();
    c->onTouchesBegan = onTouchesBegan;
    c->onTouchesMoved = onTouchesMoved;
    c->onTouchesEnded = onTouchesEnded;
    c->onTouchesCancelled = onTouchesCancelled;
    return c;
}

EventListenerKeyboard* EventListenerKeyboard::create() {
    return autoreleased(new EventListenerKeyboard());
}

EventListenerKeyboard* EventListenerKeyboard::clone() const {
    auto* c = create();
    c->onKeyPressed = onKeyPressed;
    c->onKeyReleased = onKeyReleased;
    return c;
}

EventListenerCustom* EventListenerCustom::create(const std::string& eventName,
                                                 std::function<void(EventCustom*)> callback) {
    auto* c = new EventListenerCustom();
    c->_eventName = eventName;
    c->_callback = std::move(callback);
    return autoreleased(c);
}

EventListenerCustom* EventListenerCustom::clone() const { return create(_eventName, _callback); }

}  // namespace engine

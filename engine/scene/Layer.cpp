/*
 * Turns touch and key events into calls of the layer's virtual handlers. Switching input on builds
 * a listener, keeps a reference to it and registers it with scene-graph priority on this layer;
 * switching it off removes and releases it. The listener callbacks capture the layer as a plain
 * pointer, so they must not be called after the layer is gone.
 */
#include "engine/scene/Layer.h"

#include "engine/event/EventDispatcher.h"
#include "engine/event/EventListener.h"
#include "engine/scene/Director.h"

namespace engine {

Layer* Layer::create() {
    auto* layer = new Layer();
    if (!layer->init()) {
        // Drops the reference from new, so a failed init leaves no half-built layer behind.
        layer->release();
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

Layer::~Layer() {
    // Only the layer's own references go here; Node's destructor runs afterwards and takes the
    // listeners out of the dispatcher.
    if (_touchListener) _touchListener->release();
    if (_keyboardListener) _keyboardListener->release();
}

bool Layer::init() {
    if (!Node::init()) return false;
    setIgnoreAnchorPointForPosition(true);
    // The size is copied once; a later change of frame or design resolution does not resize the
    // layer.
    setContentSize(Director::getInstance()->getVisibleSize());
    return true;
}

// _touchListener must be null on entry, as it is overwritten without a release; callers run
// unregisterTouchListener first.
void Layer::registerTouchListener() {
    EventListener* listener = nullptr;
    if (_touchMode == TouchMode::AllAtOnce) {
        auto* l = EventListenerTouchAllAtOnce::create();
        l->onTouchesBegan = [this](const std::vector<Touch*>& t, Event* e) { onTouchesBegan(t, e); };
        l->onTouchesMoved = [this](const std::vector<Touch*>& t, Event* e) { onTouchesMoved(t, e); };
        l->onTouchesEnded = [this](const std::vector<Touch*>& t, Event* e) { onTouchesEnded(t, e); };
        l->onTouchesCancelled = [this](const std::vector<Touch*>& t, Event* e) {
            onTouchesCancelled(t, e);
        };
        listener = l;
    } else {
        auto* l = EventListenerTouchOneByOne::create();
        l->setSwallowTouches(_swallowsTouches);
        // The result must be passed back, since it tells the dispatcher whether the layer claims
        // the touch.
        l->onTouchBegan = [this](Touch* t, Event* e) { return onTouchBegan(t, e); };
        l->onTouchMoved = [this](Touch* t, Event* e) { onTouchMoved(t, e); };
        l->onTouchEnded = [this](Touch* t, Event* e) { onTouchEnded(t, e); };
        l->onTouchCancelled = [this](Touch* t, Event* e) { onTouchCancelled(t, e); };
        listener = l;
    }
    listener->retain();
    _touchListener = listener;
    getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, this);
}

void Layer::unregisterTouchListener() {
    if (!_touchListener) return;
    getEventDispatcher()->removeEventListener(_touchListener);
    _touchListener->release();
    _touchListener = nullptr;
}

void Layer::setTouchEnabled(const bool enabled) {
    // Node::cleanup takes the listener out of the dispatcher but leaves _touchEnabled and
    // _touchListener as they were. Checking isRegistered() lets setTouchEnabled(true) build a new
    // listener then, instead of returning early.
    if (_touchEnabled == enabled && (!enabled || (_touchListener && _touchListener->isRegistered()))) {
        return;
    }
    _touchEnabled = enabled;
    unregisterTouchListener();
    if (enabled) registerTouchListener();
}

void Layer::setTouchMode(const TouchMode mode) {
    if (_touchMode == mode) return;
    _touchMode = mode;
    // The two modes need different listener types, so a live listener is replaced; when touches
    // are off the mode is just stored.
    if (_touchEnabled) {
        unregisterTouchListener();
        registerTouchListener();
    }
}

void Layer::setSwallowsTouches(const bool swallow) {
    _swallowsTouches = swallow;
    // The cast is valid only for the one-by-one type. In the other mode the flag is kept and
    // applied when a one-by-one listener is next built.
    if (_touchListener && _touchListener->getType() == EventListener::Type::TouchOneByOne) {
        static_cast<EventListenerTouchOneByOne*>(_touchListener)->setSwallowTouches(swallow);
    }
}

void Layer::setKeyboardEnabled(const bool enabled) {
    // Same test as for touches: a listener lost to cleanup is built again when enabled is true.
    if (_keyboardEnabled == enabled &&
        (!enabled || (_keyboardListener && _keyboardListener->isRegistered()))) {
        return;
    }
    _keyboardEnabled = enabled;
    if (_keyboardListener) {
        getEventDispatcher()->removeEventListener(_keyboardListener);
        _keyboardListener->release();
        _keyboardListener = nullptr;
    }
    if (!enabled) return;
    auto* l = EventListenerKeyboard::create();
    l->onKeyPressed = [this](const KeyCode k, Event* e) { onKeyPressed(k, e); };
    l->onKeyReleased = [this](const KeyCode k, Event* e) { onKeyReleased(k, e); };
    l->retain();
    _keyboardListener = l;
    getEventDispatcher()->addEventListenerWithSceneGraphPriority(l, this);
}

// Empty defaults, so a subclass overrides just the events it wants.
void Layer::onTouchesBegan(const std::vector<Touch*>&, Event*) {}
void Layer::onTouchesMoved(const std::vector<Touch*>&, Event*) {}
void Layer::onTouchesEnded(const std::vector<Touch*>&, Event*) {}
void Layer::onTouchesCancelled(const std::vector<Touch*>&, Event*) {}
bool Layer::onTouchBegan(Touch*, Event*) { return false; }
void Layer::onTouchMoved(Touch*, Event*) {}
void Layer::onTouchEnded(Touch*, Event*) {}
void Layer::onTouchCancelled(Touch*, Event*) {}
void Layer::onKeyPressed(KeyCode, Event*) {}
void Layer::onKeyReleased(KeyCode, Event*) {}

}  // namespace engine

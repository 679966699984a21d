/*
 * Moves a container node behind a fixed viewport, following one finger at a time. Touch moves
 * shift the container at once and add to _frameMovement, which the next update() turns into
 * _velocity. On release that speed either starts inertia or is dropped, and relocate() then
 * animates the content back inside the limits. With no finger down, update() steps the motion
 * named by _mode. Drags, inertia and animations pass their offsets through applyOffset(), which
 * tells the delegate.
 */
#include "engine/scroll/ScrollView.h"

#include <algorithm>
#include <cmath>

#include "engine/event/EventDispatcher.h"
#include "engine/event/EventListener.h"
#include "engine/event/Touch.h"
#include "engine/render/Renderer.h"

namespace engine {

namespace {

// Inertia keeps 95% of its speed per 60th of a second; past an edge it dies
// much faster so the bounce back starts soon.
constexpr float kDecelerationPerFrame = 0.95f;
// At 60 updates a second, a throw of 600 units per second falls below kMinInertiaSpeed after 59
// updates inside the limits, but after 6 past an edge.
constexpr float kOutOfBoundsDecelerationPerFrame = 0.6f;
// Below this speed (units per second) inertia ends.
constexpr float kMinInertiaSpeed = 30.0f;
// A drag past an edge moves the content by this share of the finger's move.
constexpr float kEdgeResistance = 0.5f;
constexpr float kDefaultFrameSec = 1.0f / 60.0f;

// Makes the slowdown independent of the frame rate: at 0.95, one step of 1/30 s leaves 0.9025 of
// the speed, the same as two steps of 1/60 s.
float decay(const float perFrame, const float dt) { return std::pow(perFrame, dt * 60.0f); }

}  // namespace

ScrollView* ScrollView::create(const Size& viewSize, Node* container) {
    auto* view = new ScrollView();
    if (!view->initWithViewSize(viewSize, container)) {
        delete view;
        return nullptr;
    }
    view->autorelease();
    return view;
}

ScrollView::~ScrollView() {
    // Node's destructor unregisters the listener from the dispatcher (when a
    // Director is still there); this drops only our own reference.
    if (_listener) _listener->release();
}

bool ScrollView::initWithViewSize(const Size& viewSize, Node* container) {
    if (!Node::init()) return false;
    _viewSize = viewSize;
    setContainer(container ? container : Node::create());
    _listener = EventListenerTouchOneByOne::create();
    // Our own reference keeps the listener alive after the dispatcher drops it, so onEnter() can
    // register it again.
    _listener->retain();
    _listener->setSwallowTouches(false);
    _listener->onTouchBegan = [this](Touch* t, Event*) { return onTouchBegan(t); };
    _listener->onTouchMoved = [this](Touch* t, Event*) { onTouchMoved(t); };
    _listener->onTouchEnded = [this](Touch* t, Event*) { onTouchEnded(t); };
    _listener->onTouchCancelled = [this](Touch* t, Event*) { onTouchCancelled(t); };
    scheduleUpdate();
    return true;
}

void ScrollView::onEnter() {
    Node::onEnter();
    // Registered here rather than at creation: cleanup drops a node's
    // listeners, and a view may be added to a scene again after that.
    if (!_listener->isRegistered()) getEventDispatcher()->addEventListenerWithSceneGraphPriority(_listener, this);
}

void ScrollView::onExit() {
    // While _touch is set, new touches are refused and update() steps no motion, so it must not
    // outlast the scene.
    _touch = nullptr;
    _dragging = false;
    Node::onExit();
}

void ScrollView::setViewSize(const Size& size) {
    _viewSize = size;
    relocate();
}

void ScrollView::setContainer(Node* container) {
    if (!container || container == _container) return;
    if (_container) removeChild(_container, true);
    _container = container;
    _container->setIgnoreAnchorPointForPosition(false);
    // With the anchor at the lower-left corner the container's position is that corner, which the
    // offset limits rely on.
    _container->setAnchorPoint(Vec2());
    addChild(_container);
    // The base version only copies the size; the override would write it back to the container and
    // might clamp the offset.
    Node::setContentSize(_container->getContentSize());
}

void ScrollView::setContentSize(const Size& size) {
    Node::setContentSize(size);
    if (!_container) return;
    _container->setContentSize(size);
    if (!isBounceable() || _mode == Motion::None) applyOffset(clampToLimits(getContentOffset()));
}

void ScrollView::setTouchEnabled(const bool enabled) {
    _touchEnabled = enabled;
    if (!enabled && _touch) {
        // Cleared before relocate(), which does nothing while a finger is held.
        _touch = nullptr;
        _dragging = false;
        relocate();
    }
}

// Negative values are the distance that can be scrolled, positive ones are empty space. A view 100
// wide over content 80 wide at scale 2 gives -60.
Vec2 ScrollView::spareRoom() const {
    const Size content = _container ? _container->getContentSize() : Size();
    const float sx = _container ? _container->getScaleX() : 1.0f;
    const float sy = _container ? _container->getScaleY() : 1.0f;
    return Vec2(_viewSize.width - content.width * sx, _viewSize.height - content.height * sy);
}

// For a view 100 high, content 300 high has y limits of -200 and 0, while content 60 high has 40
// for both.
Vec2 ScrollView::maxContainerOffset() const {
    const Vec2 min = spareRoom();
    return Vec2(0.0f, min.y > 0.0f ? min.y : 0.0f);
}

Vec2 ScrollView::minContainerOffset() const {
    const Vec2 min = spareRoom();
    return Vec2(min.x > 0.0f ? 0.0f : min.x, min.y);
}

Vec2 ScrollView::getContentOffset() const { return _container ? _container->getPosition() : Vec2(); }

// std::clamp requires lo <= hi. The limits ensure it: for x, lo is at most 0 and hi is 0; for y,
// hi is at least lo.
Vec2 ScrollView::clampToLimits(const Vec2& offset) const {
    const Vec2 lo = minContainerOffset(), hi = maxContainerOffset();
    return Vec2(std::clamp(offset.x, lo.x, hi.x), std::clamp(offset.y, lo.y, hi.y));
}

bool ScrollView::isOutOfBounds(const Vec2& offset) const { return clampToLimits(offset) != offset; }

Vec2 ScrollView::restrictToDirection(const Vec2& delta) const {
    switch (_direction) {
        case Direction::None: return Vec2();
        case Direction::Horizontal: return Vec2(delta.x, 0.0f);
        case Direction::Vertical: return Vec2(0.0f, delta.y);
        case Direction::Both: return delta;
    }
    return delta;
}

void ScrollView::applyOffset(const Vec2& offset) {
    if (!_container || _container->getPosition() == offset) return;
    _container->setPosition(offset);
    if (_delegate) _delegate->scrollViewDidScroll(this);
}

void ScrollView::setContentOffset(const Vec2& offset, const bool animated) {
    if (animated) {
        setContentOffsetInDuration(offset, kAnimationDurationSec);
        return;
    }
    // Motion is ended before the offset is applied, so a new motion started by the delegate is not
    // wiped out.
    _mode = Motion::None;
    _velocity = Vec2();
    applyOffset(_bounceable ? offset : clampToLimits(offset));
}

void ScrollView::setContentOffsetInDuration(const Vec2& offset, const float durationSec) {
    const Vec2 target = _bounceable ? offset : clampToLimits(offset);
    // This also keeps zero out of _animDurationSec, by which stepAnimation() divides.
    if (durationSec <= 0.0f) {
        setContentOffset(target, false);
        return;
    }
    startAnimation(target, durationSec);
}

void ScrollView::startAnimation(const Vec2& target, const float durationSec) {
    _mode = Motion::Animating;
    _velocity = Vec2();
    _animFrom = getContentOffset();
    _animTo = target;
    _animElapsedSec = 0.0f;
    _animDurationSec = durationSec;
}

void ScrollView::relocate() {
    if (_touch) return;  // the finger decides while it is down
    const Vec2 offset = getContentOffset();
    const Vec2 target = clampToLimits(offset);
    if (target != offset) startAnimation(target, kAnimationDurationSec);
}

void ScrollView::update(const float dt) {
    if (dt <= 0.0f) return;
    if (_touch) {
        if (_dragging) {
            // Smoothed so one uneven frame does not decide the throw.
            const Vec2 frameVelocity = _frameMovement / dt;
            // A finger resting in mid-drag adds no movement, so the speed falls to 40% per update:
            // 600 becomes 240, 96, 38.4 and then 15.4, too slow for a throw.
            _velocity = frameVelocity * 0.6f + _velocity * 0.4f;
        }
        _frameMovement = Vec2();
        return;
    }
    if (_mode == Motion::Inertia) stepInertia(dt);
    else if (_mode == Motion::Animating) stepAnimation(dt);
}

void ScrollView::stepInertia(const float dt) {
    const Vec2 before = getContentOffset();
    Vec2 next = before + _velocity * dt;
    if (!_bounceable) {
        const Vec2 clamped = clampToLimits(next);
        // Only the blocked axis stops. If it kept its speed, the motion would go on after the
        // content had come to rest.
        if (clamped.x != next.x) _velocity.x = 0.0f;
        if (clamped.y != next.y) _velocity.y = 0.0f;
        next = clamped;
    }
    _velocity *= decay(isOutOfBounds(next) ? kOutOfBoundsDecelerationPerFrame : kDecelerationPerFrame, dt);
    applyOffset(next);
    // The delegate may have moved the view itself and ended the motion.
    if (_mode != Motion::Inertia) return;
    if (_velocity.length() < kMinInertiaSpeed) {
        _mode = Motion::None;
        _velocity = Vec2();
        relocate();
    }
}

void ScrollView::stepAnimation(const float dt) {
    _animElapsedSec += dt;
    const float t = std::min(1.0f, _animElapsedSec / _animDurationSec);
    // Eases out: at half the time (t = 0.5) three quarters of the distance is covered.
    const float eased = 1.0f - (1.0f - t) * (1.0f - t);
    const bool done = t >= 1.0f;
    // Cleared before the delegate is told, so a motion it starts on the last step survives.
    if (done) _mode = Motion::None;
    applyOffset(done ? _animTo : Vec2::lerp(_animFrom, _animTo, eased));
}

bool ScrollView::isTouchInView(const Touch* touch) const {
    for (const Node* n = this; n; n = n->getParent()) {
        if (!n->isVisible()) return false;
    }
    const Rect view = getNodeToWorldTransform().apply(Rect(Vec2(), _viewSize));
    return view.containsPoint(touch->getLocation());
}

bool ScrollView::onTouchBegan(Touch* touch) {
    if (!_touchEnabled || _touch || !isRunning() || !isTouchInView(touch)) return false;
    _touch = touch;
    _dragging = false;
    _touchStart = convertToNodeSpace(touch->getLocation());
    _frameMovement = Vec2();
    _velocity = Vec2();
    // A finger on a moving list catches it.
    _mode = Motion::None;
    return true;
}

void ScrollView::onTouchMoved(Touch* touch) {
    if (touch != _touch) return;
    const Vec2 now = convertToNodeSpace(touch->getLocation());
    if (!_dragging) {
        // Only movement along the allowed direction counts, so a vertical swipe does not start a
        // drag in a horizontal view.
        if (restrictToDirection(now - _touchStart).length() <= kDragThreshold) return;
        _dragging = true;
    }
    // Measured from the previous touch position, not from _touchStart, so the content does not
    // jump by the threshold distance when the drag starts.
    const Vec2 delta = restrictToDirection(now - convertToNodeSpace(touch->getPreviousLocation()));
    if (delta == Vec2()) return;
    const Vec2 current = getContentOffset();
    Vec2 next = current + delta;
    if (_bounceable) {
        const Vec2 clamped = clampToLimits(next);
        // The whole move is scaled, even if only part of it crosses the edge: from offset 0, a
        // move of +10 gives 5.
        if (clamped.x != next.x) next.x = current.x + delta.x * kEdgeResistance;
        if (clamped.y != next.y) next.y = current.y + delta.y * kEdgeResistance;
    } else {
        next = clampToLimits(next);
    }
    // Records the content's movement, not the finger's, so a drag against the edge gives a slower
    // throw.
    _frameMovement += next - current;
    applyOffset(next);
}

void ScrollView::onTouchEnded(Touch* touch) {
    if (touch != _touch) return;
    // Must run before _touch is cleared, or the handler would ignore the touch.
    onTouchMoved(touch);  // the lift may report a last position
    _touch = nullptr;
    // For example, 4 units since the last update count as 240 units per second; blended with a
    // previous speed of 100 that gives 184.
    if (_dragging) {
        // Movement since the last update counts as one more frame of the throw.
        if (_frameMovement != Vec2()) _velocity = (_frameMovement / kDefaultFrameSec) * 0.6f + _velocity * 0.4f;
        _frameMovement = Vec2();
        _dragging = false;
        if (_velocity.length() >= kMinInertiaSpeed) {
            _mode = Motion::Inertia;
            return;
        }
    }
    _velocity = Vec2();
    relocate();
}

void ScrollView::onTouchCancelled(Touch* touch) {
    if (touch != _touch) return;
    _touch = nullptr;
    _dragging = false;
    _frameMovement = Vec2();
    _velocity = Vec2();
    relocate();
}

void ScrollView::visit(Renderer* renderer, const AffineTransform& parentTransform, const bool parentDirty) {
    if (!renderer || !isVisible() || !_clipping) {
        Node::visit(renderer, parentTransform, parentDirty);
        return;
    }
    // Node::visit() takes the parent's transform, so the view's own is added here just to place
    // the clip rectangle in world space.
    const AffineTransform world = parentTransform.concat(getNodeToParentTransform());
    renderer->pushClip(world.apply(Rect(Vec2(), _viewSize)));
    Node::visit(renderer, parentTransform, parentDirty);
    renderer->popClip();
}

}  // namespace engine

/*
 * Implements the scene tree: a parent retains its children and keeps them sorted by z order, while
 * a child points back without a reference. Local transforms are computed on demand and world
 * transforms during visit; opacity and colour are instead pushed down the tree as soon as they
 * change. Enter, exit and cleanup calls travel from parent to children. Timers, actions and
 * listeners live in the Director's subsystems, registered under the node: they pause on exit,
 * resume on enter and are removed by cleanup or the destructor.
 */
#include "engine/scene/Node.h"

#include <algorithm>
#include <cmath>

#include "engine/action/Action.h"
#include "engine/action/ActionManager.h"
#include "engine/base/Log.h"
#include "engine/event/EventDispatcher.h"
#include "engine/event/Touch.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Director.h"
#include "engine/sched/Scheduler.h"

namespace engine {

namespace {

constexpr const char* kUpdateKey = "";

// False (logged) for a child that is null, the parent itself or already
// placed elsewhere; such a child is ignored.
bool acceptsChild(const Node* parent, const Node* child) {
    if (!child) {
        log("NODE: addChild with a null child ignored");
        return false;
    }
    // addChild never moves a node; it has to be removed from its old parent first.
    if (child == parent || child->getParent()) {
        log("NODE: addChild of a node that already has a parent ignored");
        return false;
    }
    return true;
}

}  // namespace

Node* Node::create() {
    auto* node = new Node();
    if (!node->init()) {
        // Gives back the reference from new; on success that same reference goes to the pool, so
        // the caller must retain the node or add it to a parent to keep it past the next drain.
        node->release();
        return nullptr;
    }
    node->autorelease();
    return node;
}

Node::Node() = default;

Node::~Node() {
    // The Director may already be gone at process end; then there is nothing
    // left to unregister from.
    if (Director* director = Director::getInstanceOrNull()) {
        // Callbacks may hold this node as a plain pointer, as the one in
        // scheduleUpdateWithPriority does, so they have to go before its memory does.
        director->getScheduler()->unscheduleAllForTarget(this);
        director->getActionManager()->removeAllActionsFromTarget(this);
        director->getEventDispatcher()->removeEventListenersForTarget(this);
    }
    for (Node* child : _children) {
        // A child may live on through other references, so its pointer to this parent is cleared
        // before the release.
        child->_parent = nullptr;
        child->release();
    }
    _children.clear();
    if (_userObject) _userObject->release();
}

bool Node::init() { return true; }

// These getters create a Director when there is none. Code that can run during teardown (the
// destructor, cleanup, pause, resume) asks getInstanceOrNull() instead.
Scheduler* Node::getScheduler() const { return Director::getInstance()->getScheduler(); }
ActionManager* Node::getActionManager() const { return Director::getInstance()->getActionManager(); }
EventDispatcher* Node::getEventDispatcher() const { return Director::getInstance()->getEventDispatcher(); }

void Node::setUserObject(Ref* object) {
    // Retain first, so setting the object already held cannot free it in between.
    if (object) object->retain();
    if (_userObject) _userObject->release();
    _userObject = object;
}

// --- Tree -------------------------------------------------------------------

void Node::addChild(Node* child) { addChild(child, child ? child->_localZOrder : 0); }

void Node::addChild(Node* child, const int localZOrder) {
    // The null test is needed here because the child's tag is read before acceptsChild gets to
    // reject it.
    addChild(child, localZOrder, child ? child->_tag : kInvalidTag);
}

void Node::addChild(Node* child, const int localZOrder, const int tag) {
    if (!acceptsChild(this, child)) return;
    // Written after the check, so a rejected child keeps its old tag.
    child->_tag = tag;
    insertChild(child, localZOrder);
}

void Node::addChild(Node* child, const int localZOrder, const std::string& name) {
    if (!acceptsChild(this, child)) return;
    // The tag is left as it was; the tag overload likewise leaves the name.
    child->_name = name;
    insertChild(child, localZOrder);
}

// Links the child completely before any of its callbacks run: reference, parent, position in the
// list, then the inherited looks. The caller must already have checked it with acceptsChild.
void Node::insertChild(Node* child, const int localZOrder) {
    child->retain();
    child->_parent = this;
    child->_localZOrder = localZOrder;
    child->_orderOfArrival = ++_nextChildArrival;
    // After every child with z <= the new one: stable by arrival.
    const auto pos = std::upper_bound(_children.begin(), _children.end(), localZOrder,
                                      [](const int z, const Node* c) { return z < c->_localZOrder; });
    // The search relies on the list being sorted by z. With children at z 0, 0, 5, a new child at
    // z 0 goes to index 2, behind its equals and ahead of the 5.
    _children.insert(pos, child);
    // Any world transform the child cached belongs to its former place in the tree, so the next
    // visit must rebuild it.
    child->markTransformDirty();
    // A parent that does not cascade passes 255, which leaves the child's own opacity unchanged;
    // white does the same for colour.
    child->updateDisplayedOpacity(_cascadeOpacityEnabled ? _displayedOpacity : 255);
    child->updateDisplayedColor(_cascadeColorEnabled ? _displayedColor : Color3B::WHITE);
    if (_running) {
        child->onEnter();
        // onEnter may have removed the child again, hence the parent check. If this node's own
        // transition is not finished yet, its onEnterTransitionDidFinish reaches the child later.
        if (_transitionFinished && child->_parent == this) child->onEnterTransitionDidFinish();
    }
}

void Node::detachChild(const std::size_t index, const bool cleanup) {
    Node* child = _children[index];
    // Keeps the child alive to the end of this method even if a callback removes it and drops
    // other references.
    const RefPtr<Node> hold(child);
    if (child->_running) {
        child->onExitTransitionDidStart();
        child->onExit();
    }
    if (cleanup) child->cleanup();
    // onExit may have changed the children; find the child again.
    const auto it = std::find(_children.begin(), _children.end(), child);
    // A callback already detached the child and handed over the parent's reference; carrying on
    // would give it back twice.
    if (it == _children.end()) return;
    _children.erase(it);
    child->_parent = nullptr;
    // The parent's reference goes to the pool, so a node removed from inside
    // its own callback survives to the end of the frame.
    child->autorelease();
}

void Node::removeChild(Node* child, const bool cleanup) {
    if (!child) return;
    const auto it = std::find(_children.begin(), _children.end(), child);
    if (it == _children.end()) return;
    detachChild(static_cast<std::size_t>(it - _children.begin()), cleanup);
}

void Node::removeChildByTag(const int tag, const bool cleanup) {
    if (Node* child = getChildByTag(tag)) removeChild(child, cleanup);
}

void Node::removeChildByName(const std::string& name, const bool cleanup) {
    if (Node* child = getChildByName(name)) removeChild(child, cleanup);
}

void Node::removeAllChildren() { removeAllChildrenWithCleanup(true); }

// Works from the back and tests the list anew each round, so children added or removed by exit
// callbacks are handled too.
void Node::removeAllChildrenWithCleanup(const bool cleanup) {
    while (!_children.empty()) detachChild(_children.size() - 1, cleanup);
}

void Node::removeFromParent() { removeFromParentAndCleanup(true); }

void Node::removeFromParentAndCleanup(const bool cleanup) {
    // A node without a parent is left untouched, and is not cleaned up either.
    if (_parent) _parent->removeChild(this, cleanup);
}

void Node::reorderChild(Node* child, const int localZOrder) {
    if (!child) return;
    const auto it = std::find(_children.begin(), _children.end(), child);
    if (it == _children.end()) return;
    // The parent's reference is kept across erase and insert, so no retain or release is needed.
    _children.erase(it);
    child->_localZOrder = localZOrder;
    // The child counts as newly arrived and goes behind siblings of equal z, even when its z does
    // not change: moving A to 0 in A0, B0, C1 gives B0, A0, C1.
    child->_orderOfArrival = ++_nextChildArrival;
    const auto pos = std::upper_bound(_children.begin(), _children.end(), localZOrder,
                                      [](const int z, const Node* c) { return z < c->_localZOrder; });
    _children.insert(pos, child);
}

void Node::setLocalZOrder(const int localZOrder) {
    if (_parent) {
        // The parent has to move the node in its list; changing the value alone would break the
        // sorting that insertChild and visit depend on.
        _parent->reorderChild(this, localZOrder);
    } else {
        _localZOrder = localZOrder;
    }
}

// Looks at direct children only. When several share a tag, the first in z order is returned.
Node* Node::getChildByTag(const int tag) const {
    for (Node* child : _children) {
        if (child->_tag == tag) return child;
    }
    return nullptr;
}

Node* Node::getChildByName(const std::string& name) const {
    for (Node* child : _children) {
        if (child->_name == name) return child;
    }
    return nullptr;
}

// --- Geometry ---------------------------------------------------------------

void Node::markTransformDirty() {
    // Two flags, because they are cleared by different readers: _transformDirty by
    // getNodeToParentTransform, _transformUpdated by visit. With one flag, asking for the
    // transform between frames would hide the change from the next visit.
    _transformDirty = true;
    _transformUpdated = true;
}

void Node::setPosition(const Vec2& position) {
    if (_position == position) return;
    _position = position;
    markTransformDirty();
}

void Node::setAnchorPoint(const Vec2& anchor) {
    if (_anchorPoint == anchor) return;
    _anchorPoint = anchor;
    // The anchor is a fraction of the size: (0.5, 0.5) on a 200 x 100 node gives (100, 50).
    // setContentSize must recompute it as well.
    _anchorPointInPoints = Vec2(_contentSize.width * anchor.x, _contentSize.height * anchor.y);
    markTransformDirty();
}

void Node::setContentSize(const Size& size) {
    if (_contentSize == size) return;
    _contentSize = size;
    _anchorPointInPoints = Vec2(size.width * _anchorPoint.x, size.height * _anchorPoint.y);
    markTransformDirty();
}

void Node::setScale(const float scaleX, const float scaleY) {
    if (_scaleX == scaleX && _scaleY == scaleY) return;
    _scaleX = scaleX;
    _scaleY = scaleY;
    markTransformDirty();
}

void Node::setRotation(const float angleDeg) {
    if (_rotationDeg == angleDeg) return;
    _rotationDeg = angleDeg;
    markTransformDirty();
}

void Node::setSkewX(const float angleDeg) {
    _skewXDeg = angleDeg;
    markTransformDirty();
}

void Node::setSkewY(const float angleDeg) {
    _skewYDeg = angleDeg;
    markTransformDirty();
}

void Node::setIgnoreAnchorPointForPosition(const bool ignore) {
    if (_ignoreAnchorPointForPosition == ignore) return;
    _ignoreAnchorPointForPosition = ignore;
    markTransformDirty();
}

// Rebuilds the cached matrix only after a change. The returned reference is to that cache, so its
// contents change when the node is next moved and asked again.
const AffineTransform& Node::getNodeToParentTransform() const {
    if (!_transformDirty) return _transform;
    float cosR = 1.0f, sinR = 0.0f;
    if (_rotationDeg != 0.0f) {
        const float rad = degToRad(_rotationDeg);
        cosR = std::cos(rad);
        sinR = std::sin(rad);
    }
    // Linear part L = R(-angle) * K(skew) * S, clockwise rotation for y up.
    const float kx = _skewXDeg != 0.0f ? std::tan(degToRad(_skewXDeg)) : 0.0f;
    const float ky = _skewYDeg != 0.0f ? std::tan(degToRad(_skewYDeg)) : 0.0f;
    // K * S = [[sx, kx*sy], [ky*sx, sy]]
    const float ks_a = _scaleX, ks_c = kx * _scaleY, ks_b = ky * _scaleX, ks_d = _scaleY;
    // R = [[cos, sin], [-sin, cos]]
    AffineTransform t;
    // Check of the direction: at 90 degrees, unit scale and no skew, cos is 0 and sin is 1, so a =
    // 0 and b = -1. The node's x axis then points down, which is clockwise with y up.
    t.a = cosR * ks_a + sinR * ks_b;
    t.c = cosR * ks_c + sinR * ks_d;
    t.b = -sinR * ks_a + cosR * ks_b;
    t.d = -sinR * ks_c + cosR * ks_d;
    const Vec2 anchor = _anchorPointInPoints;
    // Places the anchor at _position. An unrotated, unscaled 200 x 100 node anchored at its centre
    // with position (300, 200) gets the translation (200, 150).
    Vec2 translate = _position - t.applyVector(anchor);
    // Adding the anchor back puts the bottom-left corner of that same node at (300, 200). Rotation
    // and scale still turn about the anchor.
    if (_ignoreAnchorPointForPosition) translate += anchor;
    t.tx = translate.x;
    t.ty = translate.y;
    _transform = t;
    _transformDirty = false;
    return _transform;
}

AffineTransform Node::getParentToNodeTransform() const { return getNodeToParentTransform().inverted(); }

AffineTransform Node::getNodeToWorldTransform() const {
    AffineTransform t = getNodeToParentTransform();
    // Climbs to the root, putting each parent's transform in front. It does not use
    // _worldTransform, which is only as recent as the last visit.
    for (const Node* p = _parent; p; p = p->_parent) t = p->getNodeToParentTransform().concat(t);
    return t;
}

AffineTransform Node::getWorldToNodeTransform() const { return getNodeToWorldTransform().inverted(); }

Vec2 Node::convertToNodeSpace(const Vec2& worldPoint) const {
    return getWorldToNodeTransform().apply(worldPoint);
}

Vec2 Node::convertToWorldSpace(const Vec2& nodePoint) const {
    return getNodeToWorldTransform().apply(nodePoint);
}

Vec2 Node::convertToNodeSpaceAR(const Vec2& worldPoint) const {
    // The result is relative to the anchor: node point (150, 50) in a 200 x 100 node anchored at
    // its centre becomes (50, 0).
    return convertToNodeSpace(worldPoint) - _anchorPointInPoints;
}

Vec2 Node::convertToWorldSpaceAR(const Vec2& nodePoint) const {
    return convertToWorldSpace(nodePoint + _anchorPointInPoints);
}

Vec2 Node::convertTouchToNodeSpace(const Touch* touch) const {
    return touch ? convertToNodeSpace(touch->getLocation()) : Vec2();
}

Vec2 Node::convertTouchToNodeSpaceAR(const Touch* touch) const {
    return touch ? convertToNodeSpaceAR(touch->getLocation()) : Vec2();
}

Rect Node::getBoundingBox() const {
    // The box is in the parent's space and covers this node's content size only; children reaching
    // outside it are not counted.
    return getNodeToParentTransform().apply(Rect(0.0f, 0.0f, _contentSize.width, _contentSize.height));
}

// --- Appearance -------------------------------------------------------------

void Node::setOpacity(const uint8_t opacity) {
    _realOpacity = opacity;
    const bool inherit = _parent && _parent->_cascadeOpacityEnabled;
    // Starts from the parent's displayed value, which already includes everything inherited from
    // further up.
    updateDisplayedOpacity(inherit ? _parent->_displayedOpacity : 255);
}

void Node::updateDisplayedOpacity(const uint8_t parentOpacity) {
    // The product is computed as int, so it cannot overflow, and the division rounds down: 128
    // under a parent at 128 gives 16384 / 255 = 64.
    _displayedOpacity = static_cast<uint8_t>(_realOpacity * parentOpacity / 255);
    // Without cascading the children were computed against 255, so a change here does not affect
    // them.
    if (!_cascadeOpacityEnabled) return;
    for (Node* child : _children) child->updateDisplayedOpacity(_displayedOpacity);
}

void Node::setColor(const Color3B& color) {
    _realColor = color;
    const bool inherit = _parent && _parent->_cascadeColorEnabled;
    updateDisplayedColor(inherit ? _parent->_displayedColor : Color3B::WHITE);
}

void Node::updateDisplayedColor(const Color3B& parentColor) {
    // Each channel is scaled separately, with white as the neutral value: 200 under a parent's 100
    // gives 20000 / 255 = 78.
    _displayedColor = Color3B(static_cast<uint8_t>(_realColor.r * parentColor.r / 255),
                              static_cast<uint8_t>(_realColor.g * parentColor.g / 255),
                              static_cast<uint8_t>(_realColor.b * parentColor.b / 255));
    if (!_cascadeColorEnabled) return;
    for (Node* child : _children) child->updateDisplayedColor(_displayedColor);
}

void Node::setCascadeOpacityEnabled(const bool enabled) {
    if (_cascadeOpacityEnabled == enabled) return;
    _cascadeOpacityEnabled = enabled;
    // Switching off passes 255, which returns the children to their own opacity; switching on
    // applies this node's displayed value at once.
    const uint8_t passed = enabled ? _displayedOpacity : 255;
    for (Node* child : _children) child->updateDisplayedOpacity(passed);
}

void Node::setCascadeColorEnabled(const bool enabled) {
    if (_cascadeColorEnabled == enabled) return;
    _cascadeColorEnabled = enabled;
    const Color3B passed = enabled ? _displayedColor : Color3B::WHITE;
    for (Node* child : _children) child->updateDisplayedColor(passed);
}

// --- Drawing ----------------------------------------------------------------

void Node::draw(Renderer*, const AffineTransform&) {}

void Node::visit(Renderer* renderer, const AffineTransform& parentTransform, const bool parentDirty) {
    if (!_visible) return;
    const bool dirty = parentDirty || _transformUpdated;
    // When neither this node nor an ancestor changed, the matrix from the last visit is reused.
    // The dirty flag goes on to the children because their matrices are built on this one.
    if (dirty) _worldTransform = parentTransform.concat(getNodeToParentTransform());
    _transformUpdated = false;
    // Index loops: draw() must not change the tree, but a size check costs nothing.
    std::size_t i = 0;
    // Since the list is sorted, children with negative z form its front part and are drawn behind
    // the node. For z -1, 0, 2 the order is -1, the node itself, 0, 2.
    for (; i < _children.size() && _children[i]->_localZOrder < 0; ++i) {
        _children[i]->visit(renderer, _worldTransform, dirty);
    }
    draw(renderer, _worldTransform);
    for (; i < _children.size(); ++i) _children[i]->visit(renderer, _worldTransform, dirty);
}

// --- Lifecycle --------------------------------------------------------------

void Node::onEnter() {
    _transitionFinished = false;
    // Set before the children enter, so insertChild at once enters a child added during this call;
    // the loop below skips children that already run.
    _running = true;
    resume();
    // A copy with strong references: an onEnter may add or remove siblings.
    const std::vector<RefPtr<Node>> children(_children.begin(), _children.end());
    for (const auto& child : children) {
        if (child->_parent == this && !child->_running) child->onEnter();
    }
}

void Node::onEnterTransitionDidFinish() {
    // Set before the calls below, so a child added by one of them gets its own call from
    // insertChild. The copy was made earlier and does not contain it, so it is not told twice.
    _transitionFinished = true;
    const std::vector<RefPtr<Node>> children(_children.begin(), _children.end());
    for (const auto& child : children) {
        if (child->_parent == this) child->onEnterTransitionDidFinish();
    }
}

void Node::onExitTransitionDidStart() {
    const std::vector<RefPtr<Node>> children(_children.begin(), _children.end());
    for (const auto& child : children) {
        if (child->_parent == this) child->onExitTransitionDidStart();
    }
}

void Node::onExit() {
    // Pausing keeps timers, actions and listeners registered, so a node that enters again carries
    // on with them; removing them is left to cleanup.
    pause();
    _running = false;
    const std::vector<RefPtr<Node>> children(_children.begin(), _children.end());
    for (const auto& child : children) {
        if (child->_parent == this && child->_running) child->onExit();
    }
}

void Node::cleanup() {
    // While the Director is being torn down there is nothing to unregister
    // from, and asking for it would build a new one.
    if (Director* director = Director::getInstanceOrNull()) {
        director->getActionManager()->removeAllActionsFromTarget(this);
        director->getScheduler()->unscheduleAllForTarget(this);
        director->getEventDispatcher()->removeEventListenersForTarget(this);
    }
    const std::vector<RefPtr<Node>> children(_children.begin(), _children.end());
    // Unlike the enter and exit loops there is no parent check, so a child detached midway is
    // still cleaned up.
    for (const auto& child : children) child->cleanup();
}

// --- Scheduling -------------------------------------------------------------

void Node::scheduleUpdateWithPriority(const int priority) {
    // Passing !_running as the paused state makes an update scheduled before the node enters wait
    // for the resume() in onEnter.
    getScheduler()->scheduleUpdate(this, priority, !_running, [this](const float dt) { update(dt); });
}

void Node::unscheduleUpdate() { getScheduler()->unscheduleUpdate(this); }

void Node::update(float) {}

void Node::schedule(const std::function<void(float)>& callback, const std::string& key) {
    schedule(callback, 0.0f, Scheduler::kRepeatForever, 0.0f, key);
}

void Node::schedule(const std::function<void(float)>& callback, const float intervalSec,
                    const std::string& key) {
    schedule(callback, intervalSec, Scheduler::kRepeatForever, 0.0f, key);
}

void Node::schedule(const std::function<void(float)>& callback, const float intervalSec,
                    const unsigned repeat, const float delaySec, const std::string& key) {
    if (key == kUpdateKey) {
        log("NODE: a scheduled callback needs a non-empty key");
        return;
    }
    // The other schedule overloads and scheduleOnce all end here, so the key check and the paused
    // state apply to them too.
    getScheduler()->schedule(callback, this, intervalSec, repeat, delaySec, !_running, key);
}

void Node::scheduleOnce(const std::function<void(float)>& callback, const float delaySec,
                        const std::string& key) {
    // The wait goes in as the delay, with interval and repeat both 0.
    schedule(callback, 0.0f, 0, delaySec, key);
}

void Node::unschedule(const std::string& key) { getScheduler()->unschedule(key, this); }

void Node::unscheduleAllCallbacks() { getScheduler()->unscheduleAllForTarget(this); }

bool Node::isScheduled(const std::string& key) const { return getScheduler()->isScheduled(key, this); }

// --- Actions ----------------------------------------------------------------

Action* Node::runAction(Action* action) {
    if (!action) return nullptr;
    // An action may be given to a node outside the running scene; it starts paused and is resumed
    // by onEnter.
    getActionManager()->addAction(action, this, !_running);
    return action;
}

// Takes the action itself and does not pass this node, whereas the tag versions search among this
// node's actions.
void Node::stopAction(Action* action) { getActionManager()->removeAction(action); }
void Node::stopAllActions() { getActionManager()->removeAllActionsFromTarget(this); }
void Node::stopActionByTag(const int tag) { getActionManager()->removeActionByTag(tag, this); }
void Node::stopAllActionsByTag(const int tag) { getActionManager()->removeAllActionsByTag(tag, this); }
Action* Node::getActionByTag(const int tag) const { return getActionManager()->getActionByTag(tag, this); }
std::size_t Node::getNumberOfRunningActions() const {
    return getActionManager()->getNumberOfRunningActionsInTarget(this);
}

// Affects this node alone; children keep running unless they are paused too, as onExit does by
// visiting each of them.
void Node::pause() {
    Director* director = Director::getInstanceOrNull();
    if (!director) return;
    director->getScheduler()->pauseTarget(this);
    director->getActionManager()->pauseTarget(this);
    director->getEventDispatcher()->pauseEventListenersForTarget(this);
}

void Node::resume() {
    Director* director = Director::getInstanceOrNull();
    if (!director) return;
    // Must cover the same three subsystems as pause(), or part of the node would stay stopped
    // after it enters again.
    director->getScheduler()->resumeTarget(this);
    director->getActionManager()->resumeTarget(this);
    director->getEventDispatcher()->resumeEventListenersForTarget(this);
}

}  // namespace engine

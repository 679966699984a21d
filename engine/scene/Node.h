// The scene-graph node: transform, children, scheduling, actions and drawing.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/base/Color.h"
#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"

namespace engine {

class Action;
class ActionManager;
class EventDispatcher;
class Renderer;
class Scheduler;
class Touch;

// Ownership: a parent retains its children. A removed child is handed to the
// autorelease pool instead of being released at once, so a node removed from
// inside its own callback (scheduled, action or touch) lives to the end of
// the frame.
//
// Children are kept sorted by local z-order, then by arrival (the order they
// were added or last reordered), which is the draw order. getChildren() is
// that order; copy it before removing children while walking it.
//
// Geometry (y up, angles in degrees, positive rotation turns clockwise):
// node-to-parent = translate(position) * rotate * skew * scale * translate(-anchor
// in points). With ignoreAnchorPointForPosition the anchor offset is added back
// to the translation, so `position` is where the node's lower-left corner sits
// while rotation and scale still pivot on the anchor.
//
// Opacity and colour: each node has its own ("real") value and a displayed
// one. When a parent has the cascade switch on, its children display
// own * parent's displayed / 255 per channel (integer, rounded down), down the
// tree as long as cascading continues; otherwise they display their own value.
//
// Lifecycle: scheduling and actions registered while the node is not running
// stay paused until it enters; onExit pauses them again. cleanup() stops
// actions, unschedules everything and removes the node's listeners, down the
// tree. Overrides of onEnter/onExit/cleanup must call the base.
class Node : public Ref {
public:
    static constexpr int kInvalidTag = -1;

    static Node* create();
    virtual bool init();

    // --- Tree -------------------------------------------------------------
    // A child that already has a parent, null or this node is logged and ignored.
    virtual void addChild(Node* child);
    virtual void addChild(Node* child, int localZOrder);
    virtual void addChild(Node* child, int localZOrder, int tag);
    virtual void addChild(Node* child, int localZOrder, const std::string& name);
    virtual void removeChild(Node* child, bool cleanup = true);
    void removeChildByTag(int tag, bool cleanup = true);
    void removeChildByName(const std::string& name, bool cleanup = true);
    void removeAllChildren();
    virtual void removeAllChildrenWithCleanup(bool cleanup);
    void removeFromParent();
    void removeFromParentAndCleanup(bool cleanup);
    virtual void reorderChild(Node* child, int localZOrder);
    // Children are always sorted; kept for code that expects to ask for it.
    void sortAllChildren() {}

    // First match in draw order; null when there is none (not logged).
    Node* getChildByTag(int tag) const;
    Node* getChildByName(const std::string& name) const;
    const std::vector<Node*>& getChildren() const { return _children; }
    std::size_t getChildrenCount() const { return _children.size(); }
    Node* getParent() const { return _parent; }
    bool hasParent() const { return _parent != nullptr; }

    void setLocalZOrder(int localZOrder);
    int getLocalZOrder() const { return _localZOrder; }
    void setTag(int tag) { _tag = tag; }
    int getTag() const { return _tag; }
    void setName(const std::string& name) { _name = name; }
    const std::string& getName() const { return _name; }
    // Not owned.
    void setUserData(void* data) { _userData = data; }
    void* getUserData() const { return _userData; }
    // Retained.
    void setUserObject(Ref* object);
    Ref* getUserObject() const { return _userObject; }

    // --- Geometry ---------------------------------------------------------
    virtual void setPosition(const Vec2& position);
    void setPosition(float x, float y) { setPosition(Vec2(x, y)); }
    void setPositionX(float x) { setPosition(Vec2(x, _position.y)); }
    void setPositionY(float y) { setPosition(Vec2(_position.x, y)); }
    const Vec2& getPosition() const { return _position; }
    float getPositionX() const { return _position.x; }
    float getPositionY() const { return _position.y; }

    // In fractions of the content size.
    virtual void setAnchorPoint(const Vec2& anchor);
    const Vec2& getAnchorPoint() const { return _anchorPoint; }
    const Vec2& getAnchorPointInPoints() const { return _anchorPointInPoints; }
    virtual void setContentSize(const Size& size);
    const Size& getContentSize() const { return _contentSize; }

    void setScale(float scale) { setScale(scale, scale); }
    virtual void setScale(float scaleX, float scaleY);
    void setScaleX(float scaleX) { setScale(scaleX, _scaleY); }
    void setScaleY(float scaleY) { setScale(_scaleX, scaleY); }
    // The x scale (the two are usually equal).
    float getScale() const { return _scaleX; }
    float getScaleX() const { return _scaleX; }
    float getScaleY() const { return _scaleY; }
    virtual void setRotation(float angleDeg);
    float getRotation() const { return _rotationDeg; }
    void setSkewX(float angleDeg);
    void setSkewY(float angleDeg);
    float getSkewX() const { return _skewXDeg; }
    float getSkewY() const { return _skewYDeg; }
    void setIgnoreAnchorPointForPosition(bool ignore);
    void ignoreAnchorPointForPosition(bool ignore) { setIgnoreAnchorPointForPosition(ignore); }
    bool isIgnoreAnchorPointForPosition() const { return _ignoreAnchorPointForPosition; }

    // Cached; recomputed after a geometry setter.
    const AffineTransform& getNodeToParentTransform() const;
    AffineTransform getParentToNodeTransform() const;
    // Walks up the parents on every call (correct between frames too).
    AffineTransform getNodeToWorldTransform() const;
    AffineTransform getWorldToNodeTransform() const;
    Vec2 convertToNodeSpace(const Vec2& worldPoint) const;
    Vec2 convertToWorldSpace(const Vec2& nodePoint) const;
    // Same, with node points measured from the anchor point.
    Vec2 convertToNodeSpaceAR(const Vec2& worldPoint) const;
    Vec2 convertToWorldSpaceAR(const Vec2& nodePoint) const;
    Vec2 convertTouchToNodeSpace(const Touch* touch) const;
    Vec2 convertTouchToNodeSpaceAR(const Touch* touch) const;
    // The content rectangle in the parent's space (axis-aligned hull).
    Rect getBoundingBox() const;

    // --- Appearance -------------------------------------------------------
    virtual void setVisible(bool visible) { _visible = visible; }
    bool isVisible() const { return _visible; }
    virtual void setOpacity(uint8_t opacity);
    uint8_t getOpacity() const { return _realOpacity; }
    uint8_t getDisplayedOpacity() const { return _displayedOpacity; }
    virtual void setColor(const Color3B& color);
    const Color3B& getColor() const { return _realColor; }
    const Color3B& getDisplayedColor() const { return _displayedColor; }
    void setCascadeOpacityEnabled(bool enabled);
    bool isCascadeOpacityEnabled() const { return _cascadeOpacityEnabled; }
    void setCascadeColorEnabled(bool enabled);
    bool isCascadeColorEnabled() const { return _cascadeColorEnabled; }
    // Called when the parent's displayed value changes; overrides (sprites
    // caching vertex colours) must call the base.
    virtual void updateDisplayedOpacity(uint8_t parentOpacity);
    virtual void updateDisplayedColor(const Color3B& parentColor);

    // --- Drawing ----------------------------------------------------------
    // Draws this node only; `worldTransform` maps node space to design space.
    virtual void draw(Renderer* renderer, const AffineTransform& worldTransform);
    // Skips invisible subtrees; draws children with z < 0, then this node,
    // then the other children. `parentDirty` says the parent's world transform
    // changed since the last visit.
    virtual void visit(Renderer* renderer, const AffineTransform& parentTransform, bool parentDirty);

    // --- Lifecycle --------------------------------------------------------
    virtual void onEnter();
    virtual void onEnterTransitionDidFinish();
    virtual void onExitTransitionDidStart();
    virtual void onExit();
    virtual void cleanup();
    bool isRunning() const { return _running; }

    // --- Scheduling (callbacks get dt in seconds) --------------------------
    // Calls update(dt) every frame, before the keyed timers.
    void scheduleUpdate() { scheduleUpdateWithPriority(0); }
    void scheduleUpdateWithPriority(int priority);
    void unscheduleUpdate();
    virtual void update(float dt);
    // Every frame.
    void schedule(const std::function<void(float)>& callback, const std::string& key);
    // Every `intervalSec` (0 = every frame).
    void schedule(const std::function<void(float)>& callback, float intervalSec,
                  const std::string& key);
    // repeat = n runs n + 1 times (Scheduler::kRepeatForever for no end);
    // the first run waits `delaySec` when it is positive.
    void schedule(const std::function<void(float)>& callback, float intervalSec, unsigned repeat,
                  float delaySec, const std::string& key);
    void scheduleOnce(const std::function<void(float)>& callback, float delaySec,
                      const std::string& key);
    void unschedule(const std::string& key);
    void unscheduleAllCallbacks();
    bool isScheduled(const std::string& key) const;

    // --- Actions ----------------------------------------------------------
    // Starts the action on this node and returns it (null for null).
    Action* runAction(Action* action);
    void stopAction(Action* action);
    void stopAllActions();
    void stopActionByTag(int tag);
    void stopAllActionsByTag(int tag);
    Action* getActionByTag(int tag) const;
    std::size_t getNumberOfRunningActions() const;

    // Pauses/resumes this node's timers, actions and listeners (not the children's).
    void pause();
    void resume();

    // The Director's subsystems (created on first use).
    Scheduler* getScheduler() const;
    ActionManager* getActionManager() const;
    EventDispatcher* getEventDispatcher() const;

protected:
    Node();
    ~Node() override;

    void insertChild(Node* child, int localZOrder);
    void detachChild(std::size_t index, bool cleanup);
    void markTransformDirty();

    Node* _parent = nullptr;
    std::vector<Node*> _children;  // retained, sorted by (z, arrival)
    int _localZOrder = 0;
    unsigned _orderOfArrival = 0;
    unsigned _nextChildArrival = 0;
    int _tag = kInvalidTag;
    std::string _name;
    void* _userData = nullptr;
    Ref* _userObject = nullptr;

    Vec2 _position;
    Vec2 _anchorPoint;
    Vec2 _anchorPointInPoints;
    Size _contentSize;
    float _scaleX = 1.0f;
    float _scaleY = 1.0f;
    float _rotationDeg = 0.0f;
    float _skewXDeg = 0.0f;
    float _skewYDeg = 0.0f;
    bool _ignoreAnchorPointForPosition = false;

    mutable AffineTransform _transform;
    mutable bool _transformDirty = true;
    bool _transformUpdated = true;  // for visit: world transform must be recomputed
    AffineTransform _worldTransform;

    bool _visible = true;
    uint8_t _realOpacity = 255;
    uint8_t _displayedOpacity = 255;
    Color3B _realColor = Color3B::WHITE;
    Color3B _displayedColor = Color3B::WHITE;
    bool _cascadeOpacityEnabled = false;
    bool _cascadeColorEnabled = false;

    bool _running = false;
    bool _transitionFinished = false;
};

}  // namespace engine

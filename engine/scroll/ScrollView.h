// A clipped viewport onto a larger container node that the player drags,
// with inertia after release and a bounce back at the edges.
#pragma once

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"
#include "engine/scene/Node.h"

namespace engine {

class EventListenerTouchOneByOne;
class ScrollView;
class Touch;

// Told about every change of the content offset: drags, inertia, bounces,
// animated and direct setContentOffset calls alike.
class ScrollViewDelegate {
public:
    virtual ~ScrollViewDelegate() = default;
    virtual void scrollViewDidScroll(ScrollView* view) = 0;
};

// The view occupies (0, 0) to its view size in its own space and shows the
// container, whose position is the content offset. With the container's
// lower-left at the view's lower-left the offset is (0, 0); scrolling towards
// the top of tall content makes the y offset negative. The limits are
//   maxContainerOffset() = (0, 0)
//   minContainerOffset() = viewSize - contentSize (per axis),
// and on an axis where the content is smaller than the view both limits are
// the same: 0 for x (content at the left), view - content for y (content at
// the top).
//
// Touches: a touch that starts inside the view's rectangle is claimed, and
// none is ever swallowed, so buttons inside the container still see their
// taps. A drag starts once the finger has moved kDragThreshold units from
// where it went down; isDragging() lets such buttons ignore a release that
// ended a drag.
class ScrollView : public Node {
public:
    enum class Direction { None, Horizontal, Vertical, Both };
    static constexpr float kDragThreshold = 7.0f;
    // Duration of an animated setContentOffset and of the bounce back.
    static constexpr float kAnimationDurationSec = 0.15f;

    // `container` is retained as the only child; null makes an empty node.
    static ScrollView* create(const Size& viewSize, Node* container = nullptr);

    void setViewSize(const Size& size);
    const Size& getViewSize() const { return _viewSize; }
    // Replaces the container (the old one is removed); null is ignored.
    void setContainer(Node* container);
    Node* getContainer() const { return _container; }
    // Sets the container's size (getContentSize reports it too); the offset is
    // brought back within the new limits.
    void setContentSize(const Size& size) override;

    void setDirection(Direction direction) { _direction = direction; }
    Direction getDirection() const { return _direction; }
    void setBounceable(bool bounceable) { _bounceable = bounceable; }
    bool isBounceable() const { return _bounceable; }
    void setClippingToBounds(bool clipping) { _clipping = clipping; }
    bool isClippingToBounds() const { return _clipping; }
    void setTouchEnabled(bool enabled);
    bool isTouchEnabled() const { return _touchEnabled; }
    bool isDragging() const { return _dragging; }
    // Still moving: by inertia, by an animated offset or bouncing back.
    bool isScrolling() const { return _mode != Motion::None; }

    // Not owned; null removes it.
    void setDelegate(ScrollViewDelegate* delegate) { _delegate = delegate; }
    ScrollViewDelegate* getDelegate() const { return _delegate; }

    // Without bounce the offset is clamped to the limits. An animated move
    // eases out over kAnimationDurationSec. Either stops inertia.
    void setContentOffset(const Vec2& offset, bool animated = false);
    void setContentOffsetInDuration(const Vec2& offset, float durationSec);
    Vec2 getContentOffset() const;
    Vec2 minContainerOffset() const;
    Vec2 maxContainerOffset() const;

    void update(float dt) override;
    void visit(Renderer* renderer, const AffineTransform& parentTransform, bool parentDirty) override;
    void onEnter() override;
    void onExit() override;

    // Touch handlers, public so tests and wrapper nodes can drive them.
    bool onTouchBegan(Touch* touch);
    void onTouchMoved(Touch* touch);
    void onTouchEnded(Touch* touch);
    void onTouchCancelled(Touch* touch);

protected:
    ScrollView() = default;
    ~ScrollView() override;
    bool initWithViewSize(const Size& viewSize, Node* container);

private:
    enum class Motion { None, Inertia, Animating };

    // View size minus the scaled content size, per axis.
    Vec2 spareRoom() const;
    Vec2 clampToLimits(const Vec2& offset) const;
    bool isOutOfBounds(const Vec2& offset) const;
    Vec2 restrictToDirection(const Vec2& delta) const;
    // Moves the container and tells the delegate when the offset changed.
    void applyOffset(const Vec2& offset);
    void startAnimation(const Vec2& target, float durationSec);
    void stepInertia(float dt);
    void stepAnimation(float dt);
    void relocate();
    bool isTouchInView(const Touch* touch) const;

    Size _viewSize;
    Node* _container = nullptr;  // retained as a child
    Direction _direction = Direction::Both;
    bool _bounceable = true;
    bool _clipping = true;
    bool _touchEnabled = true;
    ScrollViewDelegate* _delegate = nullptr;
    EventListenerTouchOneByOne* _listener = nullptr;  // retained

    const Touch* _touch = nullptr;  // the finger being followed
    bool _dragging = false;
    Vec2 _touchStart;
    Vec2 _velocity;       // units per second, measured over the last frames of a drag
    Vec2 _frameMovement;  // drag distance since the last update
    Motion _mode = Motion::None;
    Vec2 _animFrom;
    Vec2 _animTo;
    float _animElapsedSec = 0.0f;
    float _animDurationSec = 0.0f;
};

}  // namespace engine

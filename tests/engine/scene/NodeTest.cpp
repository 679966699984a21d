// Child order, transforms, appearance cascade and the node lifecycle.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/HeadlessEngine.h"
#include "support/Tracked.h"
#include "engine/action/ActionInstant.h"
#include "engine/action/ActionInterval.h"
#include "engine/event/EventDispatcher.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Node.h"

using namespace engine;

namespace {

// Counts frames; nodes record their own draws.
class RecordingRenderer : public Renderer {
public:
    // Counting at the start of a frame shows that the director used this renderer, even if nothing
    // was drawn.
    void beginFrame(const Color4B&) override { ++frames; }
    void endFrame() override {}
    void drawTriangles(const Texture2D*, const Vertex*, size_t, const uint16_t*, size_t,
                       const BlendFunc&) override {}
    void pushClip(const Rect&) override {}
    void popClip() override {}
    int frames = 0;
};

// Appends its name to a shared list when drawn, which turns visiting order into something a test
// can compare. It also keeps the world transform of its latest draw.
class DrawLog : public Node {
public:
    static DrawLog* create(const std::string& name, std::vector<std::string>* out) {
        auto* n = new DrawLog();
        n->setName(name);
        n->_out = out;
        n->autorelease();
        return n;
    }
    void draw(Renderer*, const AffineTransform& world) override {
        _out->push_back(getName());
        lastWorld = world;
    }
    AffineTransform lastWorld;

private:
    std::vector<std::string>* _out = nullptr;
};

void expectNear(const Vec2& actual, const Vec2& expected, const char* what) {
    // The label is attached to failures from both checks, since the line they report is the same
    // for all callers.
    SCOPED_TRACE(what);
    // Rotation goes through float sine and cosine, so exact equality would be too strict.
    EXPECT_NEAR(actual.x, expected.x, 1e-3f);
    EXPECT_NEAR(actual.y, expected.y, 1e-3f);
}

// Reads the children as the node currently holds them. No frame is stepped before the calls, so
// the result shows that the order is already right after each add or reorder.
std::vector<std::string> childNames(const Node* n) {
    std::vector<std::string> names;
    for (const Node* c : n->getChildren()) names.push_back(c->getName());
    return names;
}

}  // namespace

using NodeTree = HeadlessEngine;

// Children are ordered by z, and equal z values keep arrival order: b and e share -1, d has 0, a
// and c share 1. Reordering a to its own z makes it the latest arrival, so it moves behind c.
TEST_F(NodeTree, ChildrenSortByZThenArrivalAndReorderMovesToEndOfItsZ) {
    Node* parent = Node::create();
    const struct { const char* name; int z; } adds[] = {{"a", 1}, {"b", -1}, {"c", 1}, {"d", 0}, {"e", -1}};
    for (const auto& a : adds) {
        Node* n = Node::create();
        n->setName(a.name);
        parent->addChild(n, a.z);
    }
    EXPECT_EQ(childNames(parent), (std::vector<std::string>{"b", "e", "d", "a", "c"}));

    parent->reorderChild(parent->getChildByName("a"), 1);  // same z, but arrives again
    EXPECT_EQ(childNames(parent), (std::vector<std::string>{"b", "e", "d", "c", "a"}));
    parent->getChildByName("b")->setLocalZOrder(5);
    EXPECT_EQ(childNames(parent), (std::vector<std::string>{"e", "d", "c", "a", "b"}));
}

TEST_F(NodeTree, AddRemoveAndLookupByTagAndName) {
    Node* parent = Node::create();
    Node* tagged = Node::create();
    Node* named = Node::create();
    parent->addChild(tagged, 0, 7);
    // The third argument is either a tag or a name. Adding by name leaves the tag at kInvalidTag.
    parent->addChild(named, 2, std::string("hud"));
    EXPECT_EQ(parent->getChildByTag(7), tagged);
    EXPECT_EQ(parent->getChildByName("hud"), named);
    EXPECT_EQ(named->getLocalZOrder(), 2);
    EXPECT_EQ(named->getTag(), Node::kInvalidTag);
    EXPECT_EQ(parent->getChildByTag(99), nullptr);

    parent->addChild(tagged);  // already has a parent: ignored
    EXPECT_EQ(parent->getChildrenCount(), 2u);

    parent->removeChildByTag(7);
    // The removed node can still be read here, because no frame has been stepped since it was
    // created and the pool still holds it.
    EXPECT_EQ(tagged->getParent(), nullptr);
    EXPECT_EQ(parent->getChildrenCount(), 1u);
    named->removeFromParent();
    EXPECT_EQ(parent->getChildrenCount(), 0u);
}

// Scale applies before rotation, and rotation before translation. The child's (10, 0) becomes (20,
// 0), turns clockwise to (0, -20) and lands at (100, 180). The child's point (0, 5) is (10, 5) in
// the parent, scales to (20, 10), turns to (10, -20) and lands at (110, 180).
TEST_F(NodeTree, WorldTransformOfRotatedScaledParent) {
    Node* parent = Node::create();
    parent->setPosition(100, 200);
    parent->setRotation(90);  // clockwise on screen
    parent->setScale(2);
    Node* child = Node::create();
    child->setPosition(10, 0);
    parent->addChild(child);
    scene()->addChild(parent);

    expectNear(child->convertToWorldSpace(Vec2()), Vec2(100, 180), "child origin");
    expectNear(child->convertToWorldSpace(Vec2(0, 5)), Vec2(110, 180), "child up vector turns right");
    expectNear(parent->convertToNodeSpace(Vec2(100, 180)), Vec2(10, 0), "back to parent space");
}

// The anchor is a fraction of the content size, here (50, 25) in node units. The position places
// that point, so the lower-left corner is at (200 - 50, 300 - 25). The AR conversions measure from
// the anchor instead of the corner.
TEST_F(NodeTree, AnchorAndIgnoreAnchorPlaceTheContent) {
    Node* n = Node::create();
    n->setContentSize(Size(100, 50));
    n->setAnchorPoint(Vec2(0.5f, 0.5f));
    n->setPosition(200, 300);
    expectNear(n->convertToWorldSpace(Vec2()), Vec2(150, 275), "lower-left corner");
    expectNear(n->convertToWorldSpaceAR(Vec2()), Vec2(200, 300), "anchor sits on the position");
    expectNear(n->convertToNodeSpaceAR(Vec2(210, 300)), Vec2(10, 0), "AR conversion");

    n->setIgnoreAnchorPointForPosition(true);
    expectNear(n->convertToWorldSpace(Vec2()), Vec2(200, 300), "ignored anchor");
    n->setRotation(180);  // still turns about the anchor point
    // Ignoring the anchor puts the corner on the position, which moves the pivot to (200 + 50, 300
    // + 25). The half turn leaves that point in place, whereas the corner itself swings to (300,
    // 350).
    expectNear(n->convertToWorldSpace(Vec2(50, 25)), Vec2(250, 325), "pivot stays");
}

// Uneven scale, skew, an off-centre anchor and two rotations are combined, so a wrong order in
// either direction would show. No expected coordinates are needed, because each conversion is
// checked against its inverse. That requires scales other than zero.
TEST_F(NodeTree, ConvertToNodeSpaceRoundTripsThroughADeepTree) {
    Node* a = Node::create();
    a->setPosition(37, -12);
    a->setRotation(33);
    a->setScale(1.5f, 0.75f);
    Node* b = Node::create();
    b->setContentSize(Size(40, 20));
    b->setAnchorPoint(Vec2(0.25f, 0.8f));
    b->setPosition(-5, 9);
    b->setRotation(-71);
    b->setSkewX(10);
    b->setScale(0.5f);
    a->addChild(b);
    scene()->addChild(a);
    for (const Vec2 p : {Vec2(0, 0), Vec2(123, 456), Vec2(-50, 7)}) {
        expectNear(b->convertToWorldSpace(b->convertToNodeSpace(p)), p, "round trip");
    }
}

// With scaleY 2 the content is 100 by 100, and the quarter turn swaps its sides about the anchor
// at (200, 300). The hull then starts at (150, 250), where the unturned box started at (150, 275).
TEST_F(NodeTree, BoundingBoxIsTheHullInParentSpace) {
    Node* n = Node::create();
    n->setContentSize(Size(100, 50));
    n->setAnchorPoint(Vec2(0.5f, 0.5f));
    n->setPosition(200, 300);
    Rect box = n->getBoundingBox();
    EXPECT_FLOAT_EQ(box.origin.x, 150);
    EXPECT_FLOAT_EQ(box.size.width, 100);
    n->setRotation(90);
    n->setScaleY(2);
    box = n->getBoundingBox();
    // A quarter turn in float leaves tiny remainders, so these checks allow a tolerance that the
    // unrotated ones do not need.
    EXPECT_NEAR(box.origin.x, 150, 1e-3);
    EXPECT_NEAR(box.origin.y, 250, 1e-3);
    EXPECT_NEAR(box.size.width, 100, 1e-3);
    EXPECT_NEAR(box.size.height, 100, 1e-3);
}

// A node multiplies its own value by its parent's displayed value only if the parent has the
// cascade switched on. The result goes into the displayed value, and the node's own setting is
// left alone.
TEST_F(NodeTree, OpacityAndColourCascadeOnlyWhereSwitchedOn) {
    Node* parent = Node::create();
    Node* child = Node::create();
    Node* grandchild = Node::create();
    parent->addChild(child);
    child->addChild(grandchild);
    parent->setOpacity(128);
    EXPECT_EQ(child->getDisplayedOpacity(), 255);

    parent->setCascadeOpacityEnabled(true);
    EXPECT_EQ(child->getDisplayedOpacity(), 128);
    EXPECT_EQ(grandchild->getDisplayedOpacity(), 255) << "the child does not cascade";
    child->setCascadeOpacityEnabled(true);
    child->setOpacity(128);
    // 128 * 128 / 255 is 64.25, which is stored as 64. The grandchild is fully opaque itself, so
    // it shows the same 64.
    EXPECT_EQ(child->getDisplayedOpacity(), 64);
    EXPECT_EQ(grandchild->getDisplayedOpacity(), 64);
    EXPECT_EQ(grandchild->getOpacity(), 255);

    Node* late = Node::create();
    child->addChild(late);
    EXPECT_EQ(late->getDisplayedOpacity(), 64) << "a new child picks up the cascade";
    parent->setCascadeOpacityEnabled(false);
    // Switching the cascade off restores the child's own 128 at once, with no need to set it
    // again.
    EXPECT_EQ(child->getDisplayedOpacity(), 128);

    parent->setCascadeColorEnabled(true);
    parent->setColor(Color3B(255, 0, 128));
    child->setColor(Color3B(128, 255, 255));
    // Each channel is multiplied separately: 128 * 255 / 255 = 128, 255 * 0 / 255 = 0 and 255 *
    // 128 / 255 = 128.
    EXPECT_EQ(child->getDisplayedColor(), Color3B(128, 0, 128));
    EXPECT_EQ(child->getColor(), Color3B(128, 255, 255));
}

// Children are added out of z order, so the expected list can only come from sorting. The hidden
// node takes its whole subtree with it, although hiddenChild is itself visible.
TEST_F(NodeTree, VisitDrawsNegativeZThenSelfThenRestAndSkipsInvisible) {
    RecordingRenderer renderer;
    director()->setRenderer(&renderer);
    std::vector<std::string> drawn;
    DrawLog* root = DrawLog::create("root", &drawn);
    root->addChild(DrawLog::create("front", &drawn), 1);
    root->addChild(DrawLog::create("back", &drawn), -1);
    root->addChild(DrawLog::create("middle", &drawn), 0);
    DrawLog* hidden = DrawLog::create("hidden", &drawn);
    hidden->addChild(DrawLog::create("hiddenChild", &drawn));
    hidden->setVisible(false);
    root->addChild(hidden, 2);
    root->setPosition(10, 20);
    scene()->addChild(root);

    step();
    EXPECT_EQ(renderer.frames, 1);
    EXPECT_EQ(drawn, (std::vector<std::string>{"back", "root", "middle", "front"}));
    // The cast holds because every child of root was created as a DrawLog.
    auto* front = static_cast<DrawLog*>(root->getChildByName("front"));
    EXPECT_FLOAT_EQ(front->lastWorld.tx, 10);

    root->setPosition(30, 20);  // a moved parent moves its children's world transform
    step();
    EXPECT_FLOAT_EQ(front->lastWorld.tx, 30);
    // The renderer is a local, so the director has to drop its pointer before the test returns.
    director()->setRenderer(nullptr);
}

// Entering and leaving spread through the subtree: a node added to a running parent starts running
// immediately, and removing the top node stops its descendants. Passing false leaves out the
// cleanup, yet the node still stops running.
TEST_F(NodeTree, LifecycleFollowsTheRunningScene) {
    Node* n = Node::create();
    Node* child = Node::create();
    n->addChild(child);
    EXPECT_FALSE(n->isRunning());
    scene()->addChild(n);
    EXPECT_TRUE(n->isRunning());
    EXPECT_TRUE(child->isRunning());
    Node* late = Node::create();
    n->addChild(late);
    EXPECT_TRUE(late->isRunning());
    n->removeFromParentAndCleanup(false);
    EXPECT_FALSE(n->isRunning());
    EXPECT_FALSE(child->isRunning());
}

// Timers and actions can be attached to a node outside the scene, but they stay on hold until it
// enters. The same hold applies while it is paused, so neither the tick count nor the position may
// change.
TEST_F(NodeTree, TimersAndActionsWaitUntilTheNodeEnters) {
    const RefPtr<Node> n = Node::create();  // no parent yet: keep it past the frames
    int ticks = 0;
    n->schedule([&](float) { ++ticks; }, "tick");
    n->runAction(MoveBy::create(1.0f, Vec2(60, 0)));
    scene()->addChild(Node::create());
    step(10);
    EXPECT_EQ(ticks, 0);
    EXPECT_EQ(n->getPositionX(), 0);

    scene()->addChild(n.get());
    step(10);
    EXPECT_GT(ticks, 0);
    EXPECT_GT(n->getPositionX(), 0);

    n->pause();
    const int pausedAt = ticks;
    const float x = n->getPositionX();
    step(5);
    EXPECT_EQ(ticks, pausedAt);
    EXPECT_EQ(n->getPositionX(), x);
    n->resume();
    step();
    // One frame is enough for a new tick, so resuming does not arm the timer again.
    EXPECT_GT(ticks, pausedAt);
}

// The action repeats forever and the timer has no end, so both can only disappear through cleanup.
// The layer is still readable after removal, because no frame has passed.
TEST_F(NodeTree, CleanupStopsActionsTimersAndListeners) {
    Layer* layer = Layer::create();
    scene()->addChild(layer);
    layer->setTouchEnabled(true);
    layer->schedule([](float) {}, "tick");
    layer->runAction(RepeatForever::create(RotateBy::create(1, 90)));
    EXPECT_TRUE(layer->isScheduled("tick"));
    EXPECT_EQ(layer->getNumberOfRunningActions(), 1u);
    const std::size_t listeners = director()->getEventDispatcher()->getListenerCount();

    layer->removeFromParent();
    EXPECT_FALSE(layer->isScheduled("tick"));
    EXPECT_EQ(layer->getNumberOfRunningActions(), 0u);
    // Exactly one listener goes, the one that the touch switch added. The listeners of others
    // stay.
    EXPECT_EQ(director()->getEventDispatcher()->getListenerCount(), listeners - 1);
}

TEST_F(NodeTree, NodeRemovedInsideItsOwnCallbackSurvivesToFrameEnd) {
    bool destroyed = false;
    Tracked* n = Tracked::create(&destroyed);
    scene()->addChild(n);
    // Starts false, so the test also fails if the callback does not run.
    bool stillAliveAfterRemoval = false;
    n->schedule(
        [&, n](float) {
            n->removeFromParent();
            // Touching the node right after removing it must be safe.
            n->setPosition(1, 1);
            stillAliveAfterRemoval = !destroyed && n->getParent() == nullptr;
        },
        "removeSelf");
    step(2);  // armed on the first frame, fires on the second
    EXPECT_TRUE(stillAliveAfterRemoval);
    EXPECT_TRUE(destroyed) << "the pool let it go at the end of the frame";
}

// Removal cleans up the very action that is running. The first half removes an ancestor from a
// callback, the second uses RemoveSelf, and in both cases the later steps of the sequence must not
// run.
TEST_F(NodeTree, NodeRemovedByItsOwnActionCallbackSurvivesToFrameEnd) {
    bool destroyed = false;
    Tracked* n = Tracked::create(&destroyed);
    Node* holder = Node::create();
    holder->addChild(n);
    scene()->addChild(holder);
    bool afterRemoval = false;
    bool nextRan = false;
    n->runAction(Sequence::create(
        CallFunc::create([&, holder] { holder->removeFromParent(); }),  // takes the parent too
        CallFunc::create([&, n] { afterRemoval = !destroyed && !n->isRunning(); }),
        RemoveSelf::create(), CallFunc::create([&] { nextRan = true; })));
    step();
    EXPECT_FALSE(afterRemoval) << "cleanup stopped the sequence after the first callback";
    EXPECT_FALSE(nextRan);
    EXPECT_TRUE(destroyed);

    bool destroyed2 = false;
    Tracked* m = Tracked::create(&destroyed2);
    scene()->addChild(m);
    m->runAction(Sequence::create(DelayTime::create(0.1f), RemoveSelf::create(),
                                  CallFunc::create([&] { nextRan = true; })));
    // Three frames are 0.05 s, half of the delay. The ten that follow carry it past 0.1 s, and the
    // node is gone by the end of them.
    step(3);
    EXPECT_FALSE(destroyed2);
    step(10);
    EXPECT_TRUE(destroyed2);
    EXPECT_FALSE(nextRan);
}

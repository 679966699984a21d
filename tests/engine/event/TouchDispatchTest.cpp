// Who is asked for a touch or a key, in which order, and what swallowing hides.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/event/EventDispatcher.h"
#include "engine/event/EventListener.h"
#include "engine/event/Touch.h"
#include "engine/scene/Node.h"
#include "support/HeadlessEngine.h"

using namespace engine;

namespace {

// Callbacks are written down in the order they happen, so one comparison checks both who was
// called and when.
struct Journal {
    std::vector<std::string> lines;
    void add(const std::string& who, const char* what) { lines.push_back(who + " " + what); }
};

// A one-by-one listener on `node` that records every callback.
EventListenerTouchOneByOne* recordTouches(Node* node, const std::string& who, Journal* journal,
                                          bool claim, bool swallow) {
    auto* l = EventListenerTouchOneByOne::create();
    l->setSwallowTouches(swallow);
    // Copies the name but just the pointer to the journal, so the journal must stay alive as long
    // as events can reach the listener.
    l->onTouchBegan = [=](Touch*, Event*) {
        journal->add(who, "began");
        // The answer decides the rest of the touch: a listener that returns false gets no moved or
        // ended for it.
        return claim;
    };
    l->onTouchMoved = [=](Touch*, Event*) { journal->add(who, "moved"); };
    l->onTouchEnded = [=](Touch*, Event*) { journal->add(who, "ended"); };
    l->onTouchCancelled = [=](Touch*, Event*) { journal->add(who, "cancelled"); };
    node->getEventDispatcher()->addEventListenerWithSceneGraphPriority(l, node);
    return l;
}

// Gets touches as a batch and returns nothing, so unlike the one-by-one kind it cannot claim a
// touch.
EventListenerTouchAllAtOnce* recordAllAtOnce(Node* node, Journal* journal) {
    auto* l = EventListenerTouchAllAtOnce::create();
    l->onTouchesBegan = [=](const std::vector<Touch*>&, Event*) { journal->add("all", "began"); };
    l->onTouchesMoved = [=](const std::vector<Touch*>&, Event*) { journal->add("all", "moved"); };
    l->onTouchesEnded = [=](const std::vector<Touch*>&, Event*) { journal->add("all", "ended"); };
    node->getEventDispatcher()->addEventListenerWithSceneGraphPriority(l, node);
    return l;
}

using Lines = std::vector<std::string>;

}  // namespace

using TouchDispatch = HeadlessEngine;

TEST_F(TouchDispatch, TopNodeIsAskedFirstAndAllAtOnceComesLast) {
    Journal j;
    Node* bottom = Node::create();
    Node* top = Node::create();
    Node* underTop = Node::create();  // child drawn before its parent (z < 0)
    scene()->addChild(top, 2);
    scene()->addChild(bottom, 1);
    top->addChild(underTop, -1);
    recordAllAtOnce(top, &j);  // registered first, still after every one-by-one listener
    recordTouches(bottom, "bottom", &j, true, false);
    recordTouches(top, "top", &j, true, false);
    recordTouches(underTop, "underTop", &j, true, false);
    touchDown(10, 10);
    // Asked in reverse drawing order: top has z 2 and is drawn last, its child at z -1 is drawn
    // just before it, and bottom at z 1 is drawn before both. Nobody swallows, so the touch
    // reaches them all.
    EXPECT_EQ(j.lines, (Lines{"top began", "underTop began", "bottom began", "all began"}));
}

TEST_F(TouchDispatch, SwallowedTouchIsNotSeenBelowAndMovesGoToTheClaimer) {
    Journal j;
    Node* bottom = Node::create();
    Node* middle = Node::create();
    Node* top = Node::create();
    scene()->addChild(bottom);
    scene()->addChild(middle);
    // The three siblings share the same z, so the one added last is on top.
    scene()->addChild(top);
    recordAllAtOnce(bottom, &j);
    recordTouches(bottom, "bottom", &j, true, false);
    recordTouches(middle, "middle", &j, true, true);
    recordTouches(top, "top", &j, false, true);  // declines: swallowing needs a claim
    touchDown(1, 1);
    touchMove(2, 2);
    touchUp(3, 3);
    // The claim by middle ends the search, so neither bottom nor the all-at-once listener sees the
    // touch at any stage. The declining top was asked once and then drops out too.
    EXPECT_EQ(j.lines, (Lines{"top began", "middle began", "middle moved", "middle ended"}));
}

TEST_F(TouchDispatch, UnswallowedClaimsShareTheTouchWithAllAtOnce) {
    Journal j;
    Node* a = Node::create();
    Node* b = Node::create();
    scene()->addChild(a);
    scene()->addChild(b);
    recordAllAtOnce(a, &j);
    recordTouches(a, "a", &j, false, false);
    recordTouches(b, "b", &j, true, false);
    touchDown(1, 1);
    touchMove(2, 2);
    touchUp(3, 3);
    // Having declined, a appears just once. The claiming b and the all-at-once listener share the
    // later stages, with b ahead in each of them.
    EXPECT_EQ(j.lines, (Lines{"b began", "a began", "all began", "b moved", "all moved", "b ended", "all ended"}));
}

TEST_F(TouchDispatch, TouchCarriesStartPreviousAndDelta) {
    Node* n = Node::create();
    scene()->addChild(n);
    std::vector<Vec2> seen;
    auto* l = EventListenerTouchOneByOne::create();
    // The claim is needed, or the moved and ended callbacks below would not be called.
    l->onTouchBegan = [](Touch*, Event*) { return true; };
    l->onTouchMoved = [&](Touch* t, Event*) {
        // A move adds four entries: start, previous, current and delta.
        seen.insert(seen.end(), {t->getStartLocation(), t->getPreviousLocation(), t->getLocation(), t->getDelta()});
    };
    l->onTouchEnded = [&](Touch* t, Event*) { seen.push_back(t->getPreviousLocation()); };
    n->getEventDispatcher()->addEventListenerWithSceneGraphPriority(l, n);
    touchDown(10, 20, 3);
    touchMove(15, 30, 3);
    touchMove(16, 31, 7);  // another finger that never went down: ignored
    touchUp(40, 40, 3);
    // The move from (10, 20) to (15, 30) gives a delta of (5, 10), and the end reports (15, 30) as
    // previous. Had finger 7 been accepted, four more entries would stand in between.
    EXPECT_EQ(seen, (std::vector<Vec2>{{10, 20}, {10, 20}, {15, 30}, {5, 10}, {15, 30}}));
    EXPECT_FALSE(director()->getEventDispatcher()->hasTouchDown(3));
}

TEST_F(TouchDispatch, ListenersFollowTheirNodesLifecycle) {
    Journal j;
    // Held by the test, because the node has no parent at first and loses it again later on.
    const RefPtr<Node> n = Node::create();
    recordTouches(n.get(), "n", &j, true, false);
    touchDown(1, 1);
    touchUp(1, 1);
    EXPECT_TRUE(j.lines.empty()) << "not running";

    scene()->addChild(n.get());
    n->pause();
    touchDown(1, 1);
    touchUp(1, 1);
    EXPECT_TRUE(j.lines.empty()) << "paused";
    n->resume();
    touchDown(1, 1);
    EXPECT_EQ(j.lines, (Lines{"n began"}));

    EventDispatcher* d = director()->getEventDispatcher();
    const std::size_t before = d->getListenerCount();
    // Taken out while its claimed touch is still down. The listener goes with the node, so the
    // touchUp below must not produce an "ended" line.
    n->removeFromParentAndCleanup(true);
    EXPECT_EQ(d->getListenerCount(), before - 1);
    touchUp(1, 1);
    EXPECT_EQ(j.lines.size(), 1u);
}

TEST_F(TouchDispatch, ListenersAddedOrRemovedInsideACallbackTakeEffectNextEvent) {
    Journal j;
    Node* a = Node::create();
    Node* b = Node::create();
    scene()->addChild(a);
    scene()->addChild(b);
    EventDispatcher* d = director()->getEventDispatcher();
    auto* self = EventListenerTouchOneByOne::create();
    self->onTouchBegan = [&, self, a](Touch*, Event*) {
        j.add("b", "began");
        // The lambda goes on using its captures after this removal, and they are stored in the
        // listener itself. The dispatcher therefore has to keep a removed listener alive until its
        // callback returns.
        d->removeEventListener(self);
        recordTouches(a, "late", &j, false, false);
        return false;
    };
    d->addEventListenerWithSceneGraphPriority(self, b);
    auto* below = recordTouches(a, "a", &j, false, false);
    // Replaces the recorder's own callback but leaves its ended one in place. This one claims the
    // touch, so a missing "a ended" shows that the removal also dropped the claim.
    below->onTouchBegan = [&, below](Touch*, Event*) {
        j.add("a", "began");
        d->removeEventListener(below);  // removing the one being called is fine too
        return true;
    };
    touchDown(1, 1);
    touchUp(1, 1);
    touchDown(1, 1);
    // The first touch asks the two original listeners and not the one added on the way. Both are
    // gone by the second touch, so just the late one answers.
    EXPECT_EQ(j.lines, (Lines{"b began", "a began", "late began"}));
}

TEST_F(TouchDispatch, FixedPrioritiesSurroundTheSceneGraph) {
    Journal j;
    Node* n = Node::create();
    scene()->addChild(n);
    EventDispatcher* d = director()->getEventDispatcher();
    recordTouches(n, "graph", &j, false, false);
    auto fixed = [&](const std::string& who, int priority) {
        auto* l = EventListenerTouchOneByOne::create();
        // The name is copied because the parameter is gone when fixed returns, while the journal
        // can stay a reference.
        l->onTouchBegan = [&, who](Touch*, Event*) {
            j.add(who, "began");
            return false;
        };
        d->addEventListenerWithFixedPriority(l, priority);
    };
    // Registered out of order on purpose of the check: -10 and -1 come before the scene graph and
    // 10 after it, whatever the order of adding.
    fixed("after", 10);
    fixed("first", -10);
    fixed("before", -1);
    touchDown(1, 1);
    EXPECT_EQ(j.lines, (Lines{"first began", "before began", "graph began", "after began"}));
}

TEST_F(TouchDispatch, KeysReachTheTopListenerFirstAndStopPropagationEndsIt) {
    std::vector<std::string> seen;
    Node* low = Node::create();
    Node* high = Node::create();
    scene()->addChild(low, 0);
    scene()->addChild(high, 1);
    EventDispatcher* d = director()->getEventDispatcher();
    auto* lowKeys = EventListenerKeyboard::create();
    // This listener has no pressed callback, so a key going down leaves no "low" line.
    lowKeys->onKeyReleased = [&](KeyCode k, Event*) { seen.push_back("low " + std::to_string(toInt(k))); };
    d->addEventListenerWithSceneGraphPriority(lowKeys, low);
    auto* highKeys = EventListenerKeyboard::create();
    highKeys->onKeyPressed = [&](KeyCode k, Event*) { seen.push_back("high down " + std::to_string(toInt(k))); };
    highKeys->onKeyReleased = [&](KeyCode k, Event* e) {
        seen.push_back("high " + std::to_string(toInt(k)));
        // Stops the release for one key alone, so the other key still reaches the lower node.
        if (k == KeyCode::KEY_BACK) e->stopPropagation();
    };
    d->addEventListenerWithSceneGraphPriority(highKeys, high);
    key(KeyCode::KEY_SPACE);
    key(KeyCode::KEY_ESCAPE);
    // Space (74) passes both listeners on release. Escape (6) ends at the upper one, so it must
    // arrive as the same code as KEY_BACK.
    EXPECT_EQ(seen, (std::vector<std::string>{"high down 74", "high 74", "low 74", "high down 6", "high 6"}));
}

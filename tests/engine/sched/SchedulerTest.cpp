// Timer intervals, repeats, delays, priorities and changes made from inside callbacks.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/scene/Director.h"
#include "engine/scene/Node.h"
#include "engine/sched/Scheduler.h"
#include "support/HeadlessEngine.h"
#include "support/Tracked.h"

using namespace engine;

namespace {

// The counter moves on after the callbacks have run, so the frame in progress is one more than the
// count of finished frames.
unsigned currentFrame() { return static_cast<unsigned>(Director::getInstance()->getTotalFrames()) + 1; }

}  // namespace

using SchedulerFrames = HeadlessEngine;

// The first frame arms a timer without firing it. A repeat count of n means n + 1 calls, and a
// delay replaces the first interval: 0.25 s is 15 frames, so the call comes on frame 16 and then
// every 30 frames, on 46 and 76.
TEST_F(SchedulerFrames, IntervalsRepeatsAndDelaysFireOnTheExpectedFrames) {
    struct Case {
        const char* name;
        float intervalSec;
        unsigned repeat;
        float delaySec;
        std::vector<unsigned> frames;  // over 100 frames
    };
    const Case cases[] = {
        // Armed on frame 1; 30 frames of 1/60 s make 0.5 s.
        {"every half second", 0.5f, Scheduler::kRepeatForever, 0.0f, {31, 61, 91}},
        {"every frame", 0.0f, 3, 0.0f, {2, 3, 4, 5}},
        {"repeat 2 after a delay", 0.5f, 2, 0.25f, {16, 46, 76}},
        {"once after a delay", 0.0f, 0, 1.0f, {61}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Node* n = Node::create();
        scene()->addChild(n);
        std::vector<unsigned> fired;
        // The engine keeps counting from case to case, so frames are numbered relative to this
        // point, with 1 for the first step.
        const unsigned start = currentFrame() - 1;
        n->schedule([&](float) { fired.push_back(currentFrame() - start); }, c.intervalSec, c.repeat,
                    c.delaySec, "timer");
        step(100);
        EXPECT_EQ(fired, c.frames);
        // A timer with a finite repeat count drops out by itself after its last call.
        EXPECT_EQ(n->isScheduled("timer"), c.repeat == Scheduler::kRepeatForever);
        // An endless timer would otherwise go on writing to this case's vector after it is gone.
        n->removeFromParent();
    }
}

TEST_F(SchedulerFrames, ScheduleOnceAndCallbackDtAndRescheduling) {
    Node* n = Node::create();
    scene()->addChild(n);
    std::vector<float> dts;
    n->scheduleOnce([&](float dt) { dts.push_back(dt); }, 0.1f, "once");
    n->schedule([&](float dt) { dts.push_back(dt); }, "everyFrame");
    step(3);
    ASSERT_EQ(dts.size(), 2u);
    EXPECT_FLOAT_EQ(dts[0], 1.0f / 60.0f);

    int ticks = 0;
    n->unschedule("everyFrame");
    n->schedule([&](float) { ++ticks; }, 1.0f, "slow");
    n->schedule([&](float) { ++ticks; }, 0.0f, "slow");  // same key: only the interval changes
    step(5);
    // The first of the five frames arms the timer and the other four fire it. With the old
    // interval of one second there would be no ticks at all.
    EXPECT_EQ(ticks, 4);
    EXPECT_EQ(dts.size(), 3u) << "the one-shot fired once, at 0.1 s";
}

// Lower priorities run first, whatever the order of registration. Updates need no arming frame, so
// the first frame holds three entries and the timer joins at the end of the second.
TEST_F(SchedulerFrames, UpdatesRunByPriorityBeforeTimers) {
    std::vector<std::string> order;
    Node* late = Node::create();
    Node* early = Node::create();
    Node* normal = Node::create();
    for (Node* n : {late, early, normal}) scene()->addChild(n);
    late->schedule([&](float) { order.push_back("timer"); }, "t");
    Scheduler* s = director()->getScheduler();
    s->scheduleUpdate(late, 5, false, [&](float) { order.push_back("late"); });
    s->scheduleUpdate(normal, 0, false, [&](float) { order.push_back("normal"); });
    s->scheduleUpdate(early, -5, false, [&](float) { order.push_back("early"); });
    step(2);
    EXPECT_EQ(order, (std::vector<std::string>{"early", "normal", "late", "early", "normal", "late", "timer"}));
}

// All three timers come due on frame 2. The victim is registered after the killer, so it is
// removed just before its turn.
TEST_F(SchedulerFrames, CallbacksMayRemoveThemselvesAndOthers) {
    Node* n = Node::create();
    scene()->addChild(n);
    int self = 0, victim = 0, killer = 0;
    n->schedule(
        [&](float) {
            ++self;
            n->unschedule("self");
        },
        "self");
    n->schedule(
        [&](float) {
            ++killer;
            n->unschedule("victim");
            // Counts into the same variable as the removed timer, so the total of 1 below covers
            // both.
            n->schedule([&](float) { ++victim; }, "added");  // starts next frame
        },
        0.0f, 0, 0.0f, "killer");
    n->schedule([&](float) { ++victim; }, "victim");
    step(4);
    EXPECT_EQ(self, 1);
    EXPECT_EQ(killer, 1);
    EXPECT_EQ(victim, 1) << "the removed timer never ran; the added one armed on frame 3 and ran on frame 4";
    EXPECT_FALSE(n->isScheduled("victim"));
    EXPECT_TRUE(n->isScheduled("added"));
}

TEST_F(SchedulerFrames, TargetRemovedAndReleasedInsideItsCallbackLivesToFrameEnd) {
    bool destroyed = false;
    Tracked* n = Tracked::create(&destroyed);
    scene()->addChild(n);
    bool aliveInCallback = false;
    // Gives the target an update entry besides its timer, so removal has to clear both kinds in
    // the middle of a frame.
    n->scheduleUpdate();
    n->schedule(
        [&, n](float) {
            n->removeFromParent();  // cleanup unschedules this very timer
            n->unscheduleAllCallbacks();
            aliveInCallback = !destroyed && !n->isScheduled("bye");
        },
        "bye");
    step(2);
    EXPECT_TRUE(aliveInCallback);
    EXPECT_TRUE(destroyed);
    step(2);  // the freed target's entries are gone
}

TEST_F(SchedulerFrames, PausedTargetsKeepTheirTime) {
    Node* n = Node::create();
    scene()->addChild(n);
    int ticks = 0;
    n->schedule([&](float) { ++ticks; }, 0.5f, "half");
    // The first of these 20 frames arms the timer, so 19 count towards its interval.
    step(20);
    n->pause();
    step(100);
    EXPECT_EQ(ticks, 0);
    n->resume();
    step(11);
    EXPECT_EQ(ticks, 1) << "19 frames before the pause plus 11 after make 30";

    Scheduler* s = director()->getScheduler();
    const std::vector<Ref*> paused = s->pauseAllTargets();
    // Only targets that were paused by this call are returned, and the same list is needed to
    // resume them.
    EXPECT_EQ(paused.size(), 1u);
    step(60);
    EXPECT_EQ(ticks, 1);
    s->resumeTargets(paused);
    step(60);
    // Sixty frames are one second, two more intervals of 0.5 s.
    EXPECT_EQ(ticks, 3);
}

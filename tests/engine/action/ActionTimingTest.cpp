// Frame timing of timed actions and their composition, at 60 frames a second.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "engine/action/ActionEase.h"
#include "engine/action/ActionInstant.h"
#include "engine/action/ActionInterval.h"
#include "engine/scene/Director.h"
#include "engine/scene/Node.h"
#include "support/HeadlessEngine.h"

using namespace engine;

namespace {

// The frame being run, counted from 1 (the Director counts it after the frame).
unsigned currentFrame() { return static_cast<unsigned>(Director::getInstance()->getTotalFrames()) + 1; }

// A frame-counted action: one step per frame whatever dt says, done right
// after the step that reaches its length.
class FrameCounter : public Action {
public:
    // Returns an autoreleased object, so it must go to runAction before the pool drains. The
    // progress vector is borrowed and has to outlive the action.
    static FrameCounter* create(int frames, std::vector<float>* progress) {
        auto* a = new FrameCounter();
        a->_frames = frames;
        a->_progress = progress;
        a->autorelease();
        return a;
    }
    void startWithTarget(Node* target) override {
        Action::startWithTarget(target);
        // Starting at -1 puts the first step on frame 0, so a 3-frame action reports 0, 1/3, 2/3
        // and 1 over four steps. That matches the timed actions, whose first step shows the start.
        _frame = -1;
    }
    void step(float) override {
        ++_frame;
        // A length of 0 would divide by zero here, so it reports 1 at once.
        update(_frames > 0 ? static_cast<float>(_frame) / static_cast<float>(_frames) : 1.0f);
    }
    void update(float t) override { _progress->push_back(t); }
    // Before the first step this compares -1 with the length, so even a 0-frame action is not done
    // until it has had one step.
    bool isDone() const override { return _frame >= _frames; }

private:
    int _frames = 0;
    int _frame = -1;
    std::vector<float>* _progress = nullptr;
};

}  // namespace

using ActionTiming = HeadlessEngine;

// The first step adds no time: after n frames, (n - 1) / 60 of a second has passed. A one-second
// action therefore needs 61 frames, and the frame counts in the tests below follow the same rule.
TEST_F(ActionTiming, MoveByShowsItsStartThenLandsExactlyAfterSixtyMoreFrames) {
    Node* n = Node::create();
    n->setPosition(10.3f, 20.7f);
    scene()->addChild(n);
    n->runAction(MoveBy::create(1.0f, Vec2(100.1f, -33.3f)));
    step();
    EXPECT_EQ(n->getPosition(), Vec2(10.3f, 20.7f)) << "the first step shows the start";
    // 60 frames have now run, so 59/60 of the move is done: x is near 108.7, short of 110.4, and
    // the action is still listed.
    step(59);
    EXPECT_EQ(n->getNumberOfRunningActions(), 1u);
    EXPECT_LT(n->getPositionX(), 10.3f + 100.1f);
    step();
    // The end is the start plus the whole delta, (110.4, -12.6), and the action leaves the node on
    // that same frame.
    EXPECT_EQ(n->getPosition(), Vec2(10.3f + 100.1f, 20.7f - 33.3f));
    EXPECT_EQ(n->getNumberOfRunningActions(), 0u);
}

// Timeline at 60 frames a second: the first callback falls on frame 1, the move takes 30 frames
// and ends on 31, the nested delay takes 15 and ends on 46, and the move back takes 15 and ends on
// 61. A part that wasted a frame at its start would push all later marks back by one.
TEST_F(ActionTiming, SequenceRunsItsPartsBackToBack) {
    Node* n = Node::create();
    scene()->addChild(n);
    std::vector<unsigned> calls;
    auto mark = [&] { calls.push_back(currentFrame()); };
    n->runAction(Sequence::create(CallFunc::create(mark), MoveBy::create(0.5f, Vec2(30, 0)),
                                  CallFunc::create(mark),
                                  Sequence::create(DelayTime::create(0.25f), CallFunc::create(mark)),
                                  MoveTo::create(0.25f, Vec2(0, 0)), CallFunc::create(mark), nullptr));
    // Frame 31 is where the first move ends and the second callback runs, so x must already be at
    // its full 30.
    step(31);
    EXPECT_EQ(n->getPositionX(), 30.0f);
    // Runs on to frame 71, ten past the end, so a callback that fired twice would show up in the
    // list.
    step(40);
    EXPECT_EQ(calls, (std::vector<unsigned>{1, 31, 46, 61}));
    EXPECT_EQ(n->getPosition(), Vec2(0, 0));
    EXPECT_EQ(n->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionTiming, SpawnRunsPartsTogetherAndLastsAsLongAsTheLongest) {
    Node* n = Node::create();
    scene()->addChild(n);
    auto* spawn = Spawn::create(MoveBy::create(1.0f, Vec2(60, 0)), FadeOut::create(0.5f),
                                ScaleTo::create(0.25f, 2.0f, 3.0f));
    // The three parts last 1, 0.5 and 0.25 seconds, and the spawn takes the longest.
    EXPECT_FLOAT_EQ(spawn->getDuration(), 1.0f);
    n->runAction(spawn);
    // 16 frames are 0.25 seconds: the scale has just finished while the fade is halfway, so the
    // opacity must still be above 0.
    step(16);
    EXPECT_EQ(n->getScaleX(), 2.0f);
    EXPECT_EQ(n->getScaleY(), 3.0f);
    EXPECT_GT(n->getOpacity(), 0);
    // Frame 31 is 0.5 seconds: the fade is complete and the move is halfway, at 30 of 60. The
    // midpoint is compared with a tolerance, the end value below without one.
    step(15);
    EXPECT_EQ(n->getOpacity(), 0);
    EXPECT_NEAR(n->getPositionX(), 30.0f, 1e-3);
    step(30);
    EXPECT_EQ(n->getPositionX(), 60.0f);
    EXPECT_EQ(n->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionTiming, RepeatRunsExactlyItsCountAndRelativeMovesAddUp) {
    Node* n = Node::create();
    scene()->addChild(n);
    int count = 0;
    // One round is a 6-frame delay and a call, so three rounds fit in 18 frames after the start.
    n->runAction(Repeat::create(Sequence::create(DelayTime::create(0.1f), CallFunc::create([&] { ++count; })), 3));
    n->runAction(Repeat::create(RotateBy::create(0.5f, 90), 2));
    // Far more than the one second the rotation needs, so an extra round of either repeat would
    // change the results.
    step(200);
    EXPECT_EQ(count, 3);
    // Two turns of 90 reach 180 because the second round starts from the angle the first one left.
    // Restarting from the original angle would end at 90.
    EXPECT_FLOAT_EQ(n->getRotation(), 180.0f);

    int instants = 0;
    n->runAction(Repeat::create(CallFunc::create([&] { ++instants; }), 4));
    // The repeated action has no length, so a single step must use up all four rounds and also
    // remove the repeat.
    step();
    EXPECT_EQ(instants, 4) << "a repeated instant action runs all its times at once";
    EXPECT_EQ(n->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionTiming, RepeatForeverKeepsItsRhythmAndStopsWithTheNode) {
    Node* n = Node::create();
    scene()->addChild(n);
    std::vector<unsigned> calls;
    n->runAction(RepeatForever::create(
        Sequence::create(DelayTime::create(0.25f), CallFunc::create([&] { calls.push_back(currentFrame()); }))));
    // A round lasts 15 frames and the first starts on frame 1, which gives 16, 31, 46 and 61.
    // Losing one frame per round would drift to 16, 32, 48 and so on.
    step(61);
    EXPECT_EQ(calls, (std::vector<unsigned>{16, 31, 46, 61}));
    EXPECT_EQ(n->getNumberOfRunningActions(), 1u);
    n->stopAllActions();
    // Without the stop, these 30 frames would hold two more calls, on frames 76 and 91.
    step(30);
    EXPECT_EQ(calls.size(), 4u);

    int instants = 0;
    // The loop body takes no time, so a repeat that tried to use up the frame's time would never
    // return. It has to give control back after one round.
    n->runAction(RepeatForever::create(Sequence::create(CallFunc::create([&] { ++instants; }))));
    step(5);
    EXPECT_EQ(instants, 5) << "a zero-length loop runs once a frame";
}

TEST_F(ActionTiming, BounceOutFollowsTheStandardCurve) {
    // The bounce curve is four parabola arcs joined at 1/2.75, 2/2.75 and 2.5/2.75, and the
    // samples land in each of them. For example 0.2 is in the first arc, where 7.5625 * 0.2 * 0.2
    // = 0.3025, and 0.5 is in the second, where 7.5625 * (0.5 - 1.5/2.75)^2 + 0.75 = 0.765625.
    const struct { float t, expected; } cases[] = {
        {0.0f, 0.0f}, {0.2f, 0.3025f}, {0.5f, 0.765625f}, {0.8f, 0.94f}, {0.95f, 0.98453125f}, {1.0f, 1.0f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.t);
        EXPECT_NEAR(easing::bounceOut(c.t), c.expected, 1e-5f);
        // Bounce-in is bounce-out turned around in both time and value: out(0.2) = 0.3025 means
        // in(0.8) = 0.6975.
        EXPECT_NEAR(easing::bounceIn(1.0f - c.t), 1.0f - c.expected, 1e-5f);
    }
    Node* n = Node::create();
    scene()->addChild(n);
    n->runAction(EaseBounceOut::create(MoveBy::create(1.0f, Vec2(100, 0))));
    // Half the time has passed, so x is 100 times the curve's value at 0.5, which is 76.5625.
    step(31);
    EXPECT_NEAR(n->getPositionX(), 76.5625f, 1e-3f);
    step(30);
    EXPECT_EQ(n->getPositionX(), 100.0f);
}

// An eased action hands the curve's result to the action it wraps, so a curve that missed 1 at the
// end would leave the node short of its target.
TEST_F(ActionTiming, EasingsStartAtZeroAndEndAtOne) {
    const struct { const char* name; std::function<float(float)> f; } curves[] = {
        {"easeIn", [](float t) { return easing::easeIn(t, 2.5f); }},
        {"easeOut", [](float t) { return easing::easeOut(t, 2.5f); }},
        {"easeInOut", [](float t) { return easing::easeInOut(t, 2.5f); }},
        {"sineIn", easing::sineIn}, {"sineOut", easing::sineOut}, {"sineInOut", easing::sineInOut},
        {"bounceInOut", easing::bounceInOut}, {"backOut", easing::backOut},
        {"elasticOut", [](float t) { return easing::elasticOut(t, 0.3f); }},
        {"exponentialOut", easing::exponentialOut}};
    for (const auto& c : curves) {
        SCOPED_TRACE(c.name);
        EXPECT_NEAR(c.f(0.0f), 0.0f, 1e-3f);
        EXPECT_NEAR(c.f(1.0f), 1.0f, 1e-6f);
    }
    // Going above 1 before the end means that a move eased this way passes its target and comes
    // back.
    EXPECT_GT(easing::backOut(0.7f), 1.0f) << "back-out overshoots";
    EXPECT_NEAR(easing::easeInOut(0.5f, 3.0f), 0.5f, 1e-6f);
}

TEST_F(ActionTiming, EachActionEndsOnItsFinalValue) {
    // A row leaves prepare null when a fresh node will do. The action comes from a factory, so it
    // is created when its row runs and not while the table is built.
    struct Case {
        const char* name;
        std::function<void(Node*)> prepare;
        std::function<Action*()> make;
        std::function<void(Node*)> check;
    };
    // Some rows have values worth tracing. ScaleBy multiplies: 2 * 1.5 = 3 and 2 * 0.5 = 1.
    // BezierBy adds its end point (50, 0) to the start (1, 1). RotateTo goes from 350 to 10 by
    // adding 20, and the node keeps 370 instead of wrapping. TintBy takes 200 from 100 and stops
    // at 0, where an unsigned byte would wrap round. Speed 2 squeezes a one-second move into half
    // a second.
    const Case cases[] = {
        {"MoveTo", nullptr, [] { return MoveTo::create(0.5f, Vec2(0.3f, -7.1f)); },
         [](Node* n) { EXPECT_EQ(n->getPosition(), Vec2(0.3f, -7.1f)); }},
        {"JumpBy", nullptr, [] { return JumpBy::create(0.5f, Vec2(40, 10), 50, 2); },
         [](Node* n) { EXPECT_EQ(n->getPosition(), Vec2(40, 10)); }},
        {"JumpTo", [](Node* n) { n->setPosition(5, 5); }, [] { return JumpTo::create(0.5f, Vec2(-3, 9), 20, 1); },
         [](Node* n) { EXPECT_EQ(n->getPosition(), Vec2(-3, 9)); }},
        {"BezierBy", [](Node* n) { n->setPosition(1, 1); },
         [] { return BezierBy::create(0.5f, BezierConfig{Vec2(0, 100), Vec2(50, 100), Vec2(50, 0)}); },
         [](Node* n) { EXPECT_EQ(n->getPosition(), Vec2(51, 1)); }},
        {"BezierTo", nullptr, [] { return BezierTo::create(0.5f, BezierConfig{Vec2(0, 100), Vec2(50, 100), Vec2(7, 3)}); },
         [](Node* n) { EXPECT_EQ(n->getPosition(), Vec2(7, 3)); }},
        {"ScaleBy", [](Node* n) { n->setScale(2); }, [] { return ScaleBy::create(0.5f, 1.5f, 0.5f); },
         [](Node* n) { EXPECT_EQ(n->getScaleX(), 3.0f); EXPECT_EQ(n->getScaleY(), 1.0f); }},
        {"RotateTo the short way", [](Node* n) { n->setRotation(350); }, [] { return RotateTo::create(0.5f, 10); },
         [](Node* n) { EXPECT_NEAR(n->getRotation(), 370.0f, 1e-3f); }},
        {"TintTo", nullptr, [] { return TintTo::create(0.5f, 10, 20, 30); },
         [](Node* n) { EXPECT_EQ(n->getColor(), Color3B(10, 20, 30)); }},
        {"TintBy clamps", [](Node* n) { n->setColor(Color3B(100, 100, 100)); },
         [] { return TintBy::create(0.5f, -200, 50, 0); },
         [](Node* n) { EXPECT_EQ(n->getColor(), Color3B(0, 150, 100)); }},
        {"FadeIn", [](Node* n) { n->setOpacity(0); }, [] { return FadeIn::create(0.5f); },
         [](Node* n) { EXPECT_EQ(n->getOpacity(), 255); }},
        {"FadeTo", nullptr, [] { return FadeTo::create(0.5f, 77); },
         [](Node* n) { EXPECT_EQ(n->getOpacity(), 77); }},
        {"Hide", nullptr, [] { return Hide::create(); }, [](Node* n) { EXPECT_FALSE(n->isVisible()); }},
        {"ToggleVisibility", nullptr, [] { return ToggleVisibility::create(); },
         [](Node* n) { EXPECT_FALSE(n->isVisible()); }},
        {"reverse of a sequence", [](Node* n) { n->setPosition(10, 10); },
         [] {
             // Reversing negates the parts as well as their order: the node turns by -45, then
             // moves by (-5, 0) from (10, 10) to (5, 10).
             return Sequence::create(MoveBy::create(0.2f, Vec2(5, 0)), RotateBy::create(0.3f, 45))->reverse();
         },
         [](Node* n) { EXPECT_EQ(n->getPosition(), Vec2(5, 10)); EXPECT_FLOAT_EQ(n->getRotation(), -45); }},
        {"Speed", nullptr, [] { return Speed::create(MoveBy::create(1.0f, Vec2(9, 0)), 2.0f); },
         [](Node* n) { EXPECT_EQ(n->getPosition(), Vec2(9, 0)); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Node* n = Node::create();
        scene()->addChild(n);
        // Has to come before runAction, because actions such as ScaleBy, TintBy and RotateTo work
        // from the state the node has when they start.
        if (c.prepare) c.prepare(n);
        n->runAction(c.make());
        // The opening step plus 30 frames is exactly 0.5 seconds. A new row must finish within
        // that, or the check for no running actions fails.
        step(31);
        c.check(n);
        EXPECT_EQ(n->getNumberOfRunningActions(), 0u);
    }
}

TEST_F(ActionTiming, TagsStopsAndClones) {
    Node* a = Node::create();
    Node* b = Node::create();
    scene()->addChild(a);
    scene()->addChild(b);
    Action* move = MoveBy::create(1.0f, Vec2(60, 0));
    move->setTag(5);
    a->runAction(move);
    // Cloned while the original runs, yet the clone must time itself and remember its own target,
    // as the final positions show.
    b->runAction(move->clone());
    EXPECT_EQ(a->getActionByTag(5), move);
    EXPECT_EQ(b->getActionByTag(5), nullptr) << "clones do not copy the tag";
    b->runAction(move);  // already running on a: ignored
    EXPECT_EQ(b->getNumberOfRunningActions(), 1u);
    // 31 frames bring both moves to the halfway point, x = 30, before the one on a is stopped.
    step(31);
    a->stopActionByTag(5);
    EXPECT_EQ(a->getNumberOfRunningActions(), 0u);
    step(30);
    // Stopping leaves the node where it was, neither snapped to the end nor put back to the start.
    EXPECT_NEAR(a->getPositionX(), 30.0f, 1e-3);
    EXPECT_EQ(b->getPositionX(), 60.0f) << "the clone ran on its own";
}

TEST_F(ActionTiming, FrameCountedActionStepsOncePerFrameIgnoringDt) {
    Node* n = Node::create();
    scene()->addChild(n);
    std::vector<float> progress;
    n->runAction(FrameCounter::create(3, &progress));
    // A time-based action this short would be finished by a 5-second frame. Here it must yield
    // just the first value, 0.
    director()->mainLoop(5.0f);  // a long frame is still one step
    // Three of these steps reach 1 and the other two must add nothing, so four values are recorded
    // in all.
    step(5);
    EXPECT_EQ(progress, (std::vector<float>{0.0f, 1.0f / 3.0f, 2.0f / 3.0f, 1.0f}));
    EXPECT_EQ(n->getNumberOfRunningActions(), 0u);

    progress.clear();
    n->runAction(FrameCounter::create(0, &progress));
    step(3);
    EXPECT_EQ(progress, (std::vector<float>{1.0f}));
}

TEST_F(ActionTiming, CallbacksMayRunAndStopActionsOnTheirOwnNode) {
    Node* n = Node::create();
    scene()->addChild(n);
    Action* forever = n->runAction(RepeatForever::create(RotateBy::create(1.0f, 360)));
    // This callback runs while the node's actions are being stepped. It removes another action and
    // adds a new one, so the stepping loop has to cope with its list changing in both ways.
    n->runAction(Sequence::create(DelayTime::create(0.1f), CallFunc::create([n, forever] {
        n->stopAction(forever);
        n->runAction(MoveBy::create(0.1f, Vec2(6, 0)));
    })));
    // The callback comes after 6 frames of delay and the new move takes 6 more, so 20 frames leave
    // room to spare. A count of 0 then means that the endless rotation was really stopped.
    step(20);
    EXPECT_EQ(n->getNumberOfRunningActions(), 0u);
    EXPECT_EQ(n->getPositionX(), 6.0f);

    bool gotNode = false;
    n->runAction(CallFuncN::create([&](Node* target) { gotNode = target == n; }));
    step();
    EXPECT_TRUE(gotNode);
}

// The key and gamepad aim as touches: what a turn, a fire, a held key, the
// stick and a target that comes and goes hand to the play layer.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "AimInput.h"

using desktop::AimInput;
using desktop::AimTarget;
using engine::KeyCode;
using engine::Vec2;

namespace {

struct Touch {
    char phase;  // 'd', 'm', 'u'
    Vec2 at;
};

class AimInputTest : public ::testing::Test {
protected:
    AimInputTest()
        : aim({[this](const Vec2& p) { touches.push_back({'d', p}); },
               [this](const Vec2& p) { touches.push_back({'m', p}); },
               [this](const Vec2& p) { touches.push_back({'u', p}); }}) {
        ready.inPlay = true;
        ready.ready = true;
        ready.launch = Vec2(355.0f, 211.0f);
        ready.release = Vec2(355.0f, 11.0f);
        busy = ready;
        busy.ready = false;
    }

    // The phases so far, as "dmu".
    std::string phases() const {
        std::string s;
        for (const Touch& t : touches) s += t.phase;
        return s;
    }
    // The angle the play layer computes for a touch (its own expression).
    float layerAngle(const Vec2& p) const {
        float a = std::atan2(ready.launch.y - p.y, p.x - ready.launch.x) * 180.0f / 3.14159265f;
        return a < 0.0f ? a + 360.0f : a;
    }
    void press(const KeyCode key, const AimTarget& target) {
        aim.keyDown(key, target);
        aim.keyUp(key, target);
    }

    std::vector<Touch> touches;
    AimInput aim;
    AimTarget ready;
    AimTarget busy;
    const AimTarget away;  // no level in play
};

}  // namespace

TEST_F(AimInputTest, TurnKeysPutAFingerDownMoveItAndTheFireKeyLiftsIt) {
    press(KeyCode::KEY_LEFT_ARROW, ready);
    ASSERT_EQ(phases(), "d");
    EXPECT_NEAR(layerAngle(touches[0].at), 268.0f, 1e-3f);
    EXPECT_GT(touches[0].at.y, ready.launch.y + 70.0f) << "the layer draws no line for a touch this low";

    press(KeyCode::KEY_D, ready);
    press(KeyCode::KEY_D, ready);
    ASSERT_EQ(phases(), "dmm");
    EXPECT_NEAR(layerAngle(touches[2].at), 272.0f, 1e-3f);

    aim.keyDown(KeyCode::KEY_SHIFT, ready);
    press(KeyCode::KEY_A, ready);
    aim.keyUp(KeyCode::KEY_SHIFT, ready);
    EXPECT_NEAR(aim.angle(), 271.5f, 1e-4f);

    press(KeyCode::KEY_UP_ARROW, ready);
    ASSERT_EQ(phases(), "dmmmu");
    EXPECT_NEAR(layerAngle(touches[4].at), 271.5f, 1e-3f);
    EXPECT_FALSE(aim.isAiming());

    // Enter fires straight away from the angle kept since the last shot.
    press(KeyCode::KEY_ENTER, ready);
    EXPECT_EQ(phases(), "dmmmudu");
    EXPECT_NEAR(layerAngle(touches.back().at), 271.5f, 1e-3f);
}

TEST_F(AimInputTest, KeysBelongToTheAimOnlyWhileALevelIsInPlay) {
    const struct {
        KeyCode key;
        bool inPlay;
        bool taken;
    } cases[] = {
        {KeyCode::KEY_LEFT_ARROW, true, true}, {KeyCode::KEY_LEFT_ARROW, false, false},
        {KeyCode::KEY_D, true, true},          {KeyCode::KEY_D, false, false},
        {KeyCode::KEY_ENTER, true, true},      {KeyCode::KEY_ENTER, false, false},
        {KeyCode::KEY_SHIFT, false, true},     {KeyCode::KEY_SWAP, true, false},
        {KeyCode::KEY_BACK, true, false},      {KeyCode::KEY_W, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(engine::toInt(c.key));
        const AimTarget& target = c.inPlay ? busy : away;  // busy: nothing is touched either way
        EXPECT_EQ(aim.keyDown(c.key, target), c.taken);
        EXPECT_EQ(aim.keyUp(c.key, target), c.taken);
    }
    EXPECT_EQ(phases(), "") << "no touch while the launcher is busy or no level runs";
}

// The layer fires only from 200 up to 340 degrees, and only for a touch
// more than 70 units above the launcher: every aim the keys can reach fires.
TEST_F(AimInputTest, TheAimStopsInsideTheFiringRangeAndItsPointsAlwaysFire) {
    for (const KeyCode key : {KeyCode::KEY_LEFT_ARROW, KeyCode::KEY_RIGHT_ARROW}) {
        for (int i = 0; i < 100; ++i) press(key, ready);
        const Vec2 at = AimInput::aimPoint(ready.launch, aim.angle());
        const float angle = layerAngle(at);
        EXPECT_GE(angle, 200.0f);
        EXPECT_LT(angle, 340.0f);
        EXPECT_GT(at.y, ready.launch.y + 70.0f);
    }
    for (float a = AimInput::kMinAngle; a <= AimInput::kMaxAngle; a += 0.25f) {
        const Vec2 at = AimInput::aimPoint(ready.launch, a);
        ASSERT_NEAR(layerAngle(at), a, 1e-3f) << a;
        ASSERT_GT(at.y, ready.launch.y + 70.0f) << a;
    }
}

TEST_F(AimInputTest, AHeldKeyRepeatsAfterAPauseAndTheStickTurnsByItsTilt) {
    aim.keyDown(KeyCode::KEY_RIGHT_ARROW, ready);
    EXPECT_EQ(aim.angle(), 272.0f);
    for (int f = 1; f < AimInput::kRepeatDelayFrames; ++f) aim.update(ready);
    EXPECT_EQ(aim.angle(), 272.0f) << "no repeat before the pause";
    aim.update(ready);
    EXPECT_EQ(aim.angle(), 274.0f);
    for (int f = 0; f < 2 * AimInput::kRepeatEveryFrames; ++f) aim.update(ready);
    EXPECT_EQ(aim.angle(), 278.0f);
    aim.keyUp(KeyCode::KEY_RIGHT_ARROW, ready);
    aim.update(ready);
    EXPECT_EQ(aim.angle(), 278.0f);

    aim.setStick(0.2f);  // inside the dead zone
    aim.update(ready);
    EXPECT_EQ(aim.angle(), 278.0f);
    aim.setStick(-1.0f);
    for (int f = 0; f < 10; ++f) aim.update(ready);
    EXPECT_NEAR(aim.angle(), 278.0f - 10 * AimInput::kStickDegPerFrame, 1e-3f);
    EXPECT_EQ(phases().substr(0, 2), "dm") << "the stick moves the finger too";
}

TEST_F(AimInputTest, TheFingerLiftsHarmlesslyWhenTheLauncherStopsTakingItAndComesBack) {
    press(KeyCode::KEY_LEFT_ARROW, ready);
    aim.update(busy);  // a swap switched the layer's touches off
    ASSERT_EQ(phases(), "du");
    EXPECT_EQ(touches[1].at, ready.release) << "lifted where it neither fires nor swaps";
    aim.update(busy);
    aim.update(ready);
    ASSERT_EQ(phases(), "dud") << "the line comes back";
    EXPECT_NEAR(layerAngle(touches[2].at), 268.0f, 1e-3f);

    // A fire press while a shot flies is dropped.
    aim.update(busy);
    press(KeyCode::KEY_UP_ARROW, busy);
    EXPECT_EQ(phases(), "dudu");

    // A dialog over the level: the finger lifts and the aim waits for a key.
    aim.update(ready);
    ASSERT_EQ(phases(), "dudud");
    aim.update(away);
    aim.update(ready);
    EXPECT_EQ(phases(), "dududu");
}

TEST_F(AimInputTest, BackAndTheMouseEndAHeldAimWithoutFiring) {
    for (const bool byBack : {true, false}) {
        SCOPED_TRACE(byBack ? "back key" : "mouse");
        touches.clear();
        press(KeyCode::KEY_RIGHT_ARROW, ready);
        if (byBack) {
            EXPECT_FALSE(aim.keyDown(KeyCode::KEY_BACK, ready)) << "the back key still reaches the game";
        } else {
            aim.cancel();
        }
        ASSERT_EQ(phases(), "du");
        EXPECT_EQ(touches[1].at, ready.release);
        aim.update(ready);
        EXPECT_EQ(phases(), "du") << "no new touch until the next turn";
    }
}

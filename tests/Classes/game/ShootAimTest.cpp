/*
 * Checks aiming, from a touch to the dotted line, the turned barrel, and the shot or swap that
 * follows the release. get_curve_line turns a point into aimAngle, linePoints, lineCount and
 * lineHitCell; the touch tests then look at the dots drawn from these. Angles are in degrees, with
 * 270 straight up, smaller values to the left and larger ones to the right. A release that fires
 * takes one shot and schedules resume_game, so that schedule serves as the sign of a shot. Tests
 * that send touches start the layer with play, while several that only need the computed line use
 * build and call get_curve_line directly.
 */
#include "ShootTest.h"

#include "game/LSprite.h"

namespace shoot_test {
namespace {

using AimTest = PlayLayerTest;

// A touch for which the layer computes exactly `angle`; (0, 0) when none of
// the tried points gives it.
engine::Vec2 touchForExactAngle(GameLayer* layer, const float angle, const PlayLayerTest& test) {
    (void)test;
    // The height is subtracted below because the sine is negative for upward angles: at 270 it is
    // -1, which puts the point above the launcher.
    const double radians = angle * 3.14159265358979323846 / 180.0;
    // Rounding can make the layer's angle differ slightly from the wanted one, so points along the
    // same ray are tried at distances from 300 to 1299.75 in quarter units.
    for (int i = 0; i < 4000; ++i) {
        const float distance = 300.0f + 0.25f * static_cast<float>(i);
        const engine::Vec2 p(layer->launchX + distance * static_cast<float>(std::cos(radians)),
                             layer->launchY - distance * static_cast<float>(std::sin(radians)));
        // This changes the layer's aim state on every try, so a caller that needs a clean start
        // has to reset it afterwards.
        layer->get_curve_line(p);
        // The exact comparison is intended: the tests check the limits of a range, where a nearly
        // equal angle could fall on the other side.
        if (layer->aimAngle == angle) return p;
    }
    return engine::Vec2();
}

// Takes the pointer by reference and clears it, so the layer's own member does not keep pointing
// at a removed node. Null is accepted.
void removeNode(engine::Node*& node) {
    if (node) node->removeFromParentAndCleanup(true);
    node = nullptr;
}

int visibleDots(const GameLayer* layer) {
    // The && binds tighter than the conditional, so a null dot counts as 0 and is not
    // dereferenced.
    int shown = 0;
    for (const LSprite* dot : layer->lineDots) shown += dot && dot->isVisible() ? 1 : 0;
    return shown;
}

TEST_F(AimTest, AimAngleTurnsTheBarrel) {
    GameLayer* layer = play(Level{});
    ASSERT_NE(layer, nullptr);
    struct Case {
        const char* name;
        engine::Vec2 offset;
        float angle;
    } const cases[] = {{"straight up", {0.0f, 300.0f}, 270.0f}, {"up and left", {-300.0f, 300.0f}, 225.0f},
                       {"up and right", {300.0f, 300.0f}, 315.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        layer->get_curve_line(launch() + c.offset);
        EXPECT_FLOAT_EQ(layer->aimAngle, c.angle);
        // The barrel's rotation is the angle plus 90 and is not wrapped: straight up gives 360,
        // and 315 gives 405.
        EXPECT_FLOAT_EQ(layer->launcherBarrel->getRotation(), c.angle + 90.0f);
    }
}

TEST_F(AimTest, FiringRangeIncludes200AndExcludes340ButBothDrawALine) {
    struct Case {
        float angle;
        bool fires;
    } const cases[] = {{200.0f, true}, {340.0f, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.angle);
        GameLayer* layer = play(Level{});
        ASSERT_NE(layer, nullptr);
        // The search leaves the layer aimed, so the reset after it makes sure that the line seen
        // later comes from the touch alone.
        const engine::Vec2 p = touchForExactAngle(layer, c.angle, *this);
        ASSERT_NE(p, engine::Vec2()) << "no touch point gives the angle exactly";
        layer->set_curve_state_reset();
        const int shots = layer->board.shotsLeft;
        touchDown(p.x, p.y);
        // Confirms that the real touch gives the same exact angle as the search, without which the
        // limit would not be tested.
        EXPECT_EQ(layer->aimAngle, c.angle);
        EXPECT_GT(layer->lineCount, 0);
        EXPECT_GT(visibleDots(layer), 0);
        touchUp(p.x, p.y);
        EXPECT_EQ(visibleDots(layer), 0) << "the release clears the line";
        // At 340 the line was shown but the release neither schedules a shot nor takes one from
        // the count.
        EXPECT_EQ(layer->isScheduled("resume_game"), c.fires);
        EXPECT_EQ(layer->board.shotsLeft, c.fires ? shots - 1 : shots);
    }
}

TEST_F(AimTest, DotsStartAtTheFourthPointAndOnlyEvenPointsShow) {
    GameLayer* layer = play(Level{});
    ASSERT_NE(layer, nullptr);
    const engine::Vec2 p = aimPoint(260.0f);
    touchDown(p.x, p.y);
    // Makes sure that the line is long enough for some dots to show; otherwise the loop could pass
    // with all of them hidden.
    ASSERT_GT(layer->lineCount, 10);
    for (int i = 0; i < GameLayer::kLinePointCount; ++i) {
        const LSprite* dot = layer->lineDots[i];
        ASSERT_NE(dot, nullptr);
        // Points 0 to 3 stay hidden, as do the odd ones, so the visible dots are 4, 6, 8 and so on
        // up to the end of the line.
        const bool shown = i < layer->lineCount && i % 2 == 0 && i >= 4;
        EXPECT_EQ(dot->isVisible(), shown) << i;
        if (!shown) continue;
        EXPECT_EQ(dot->getPosition(), layer->linePoints[i]) << i;
        EXPECT_EQ(dot->index, i);
        EXPECT_GT(dot->getNumberOfRunningActions(), 0u) << "pulsing";
    }
    touchUp(p.x, p.y);
}

TEST_F(AimTest, LineEndsSixPointsAfterTheFirstBounceExceptInExtendedMode) {
    struct Case {
        const char* name;
        bool extended;
    } const cases[] = {{"normal", false}, {"extended", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The mode is a global and is set before the layer is built for the case.
        g_isExt_code = c.extended;
        GameLayer* layer = build(Level{});
        ASSERT_NE(layer, nullptr);
        // 335 is a shallow angle to the right, so the line meets the wall before it gets to the
        // top.
        layer->get_curve_line(aimPoint(335.0f));
        int bounce = -1;
        // Stops at the first point lying exactly on the right wall, x = 720 - 31 = 689. Exact
        // equality works because the bounce puts the point on the wall itself.
        for (int i = 0; i < layer->lineCount && bounce < 0; ++i)
            if (layer->linePoints[i].x == 720.0f - 31.0f) bounce = i;
        ASSERT_GE(bounce, 0) << "the line must reach the right wall";
        EXPECT_EQ(layer->linePoints[bounce].y, layer->linePoints[bounce - 1].y) << "the bounce keeps the height";
        if (c.extended) {
            EXPECT_GT(layer->lineCount, bounce + 1 + 6);
        } else {
            // An index of bounce means bounce + 1 points up to the wall. With the bounce at index
            // 20, for example, the line has 21 + 6 = 27 points.
            EXPECT_EQ(layer->lineCount, bounce + 1 + 6);
            // The line was cut short before it met anything, so no cell may be reported as hit.
            EXPECT_EQ(layer->lineHitCell, grid::kNoCell);
        }
    }
}

TEST_F(AimTest, LineStopsAtTheBubblesTheShotWouldMeet) {
    // Each case puts one bubble straight above the launcher. An end at (10, 5) means that the line
    // stopped there; (0, 5) means that it went through and reached the top row.
    struct Case {
        const char* name;
        int kind;
        int sub;
        engine::Vec2 end;
    } const cases[] = {
        {"ordinary bubble", 1, -1, cellAt(10, 5)},
        {"transparent with a mark", 81, 1, cellAt(10, 5)},
        {"transparent without a mark", 81, 0, cellAt(0, 5)},
        {"collectible holder with its item", 108, 51, cellAt(0, 5)},
        {"empty holder", 108, -1, cellAt(10, 5)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Level level;
        level.cells = {{10, 5, c.kind, c.sub}};
        GameLayer* layer = build(level);
        ASSERT_NE(layer, nullptr);
        layer->get_curve_line(aimPoint(270.0f));
        EXPECT_EQ(layer->lineHitCell, c.end);
    }
}

TEST_F(AimTest, LineAppearsOnlyAboveTheLauncherAndDraggingBackDownCancelsAndSwaps) {
    GameLayer* layer = play(Level{});
    ASSERT_NE(layer, nullptr);
    const int current = layer->board.currentKind;
    const int next = layer->board.nextKind;
    const engine::Vec2 l = launch();
    touchDown(l.x, l.y + 60.0f);
    // Pressing and moving have different limits: a press 60 units above the launcher does not aim,
    // but a move at 55 does.
    EXPECT_EQ(layer->lineCount, 0) << "a touch this low does not aim";
    touchMove(l.x, l.y + 55.0f);
    EXPECT_GT(layer->lineCount, 0);
    EXPECT_GT(visibleDots(layer), 0);
    // Down beside the launcher, away from the swap control.
    touchMove(l.x + 250.0f, l.y + 20.0f);
    EXPECT_EQ(visibleDots(layer), 0);
    EXPECT_EQ(layer->lineCount, 0);
    touchUp(l.x + 250.0f, l.y + 20.0f);
    EXPECT_FALSE(layer->isScheduled("resume_game"));
    // The barrel's release animation ends in a swap of the shooter bubbles.
    step(30);
    EXPECT_EQ(layer->board.currentKind, next);
    EXPECT_EQ(layer->board.nextKind, current);
    EXPECT_EQ(layer->launcherBarrel->getRotation(), 0.0f);
}

TEST_F(AimTest, ReleasesAndTheSwapKeyWaitForTheLauncherWhileAShotFlies) {
    GameLayer* layer = play(Level{});
    ASSERT_NE(layer, nullptr);
    const engine::Vec2 p = aimPoint(260.0f);
    tap(p);
    step(6);
    // Both conditions are asserted first, because the checks below say something only while a shot
    // is in the air and touches are accepted.
    ASSERT_TRUE(layer->isScheduled("update_bubble"));
    ASSERT_TRUE(layer->isTouchEnabled()) << "touches are on again while the shot flies";
    const int shots = layer->board.shotsLeft;
    const int current = layer->board.currentKind;
    tap(p);
    key(engine::KeyCode::KEY_SWAP);
    EXPECT_FALSE(layer->isScheduled("resume_game"));
    EXPECT_EQ(layer->board.shotsLeft, shots);
    EXPECT_EQ(layer->board.currentKind, current);
    // The waiting bubble still has its normal scale, so the refused swap has not started to
    // animate it either.
    EXPECT_EQ(layer->shooterBubble->getScale(), layer->scale);
}

TEST_F(AimTest, AimingAgainWhileAShotFliesLeavesTheFlightAlone) {
    Level level;
    // A full row of eleven bubbles closes row 8, so the shot going straight up has to stop under
    // it.
    level.cells = art({"", "", "", "", "", "", "", "", "BYBYBYBYBYB"});
    GameLayer* layer = play(level);
    ASSERT_NE(layer, nullptr);
    tap(aimPoint(270.0f));
    step(6);
    ASSERT_TRUE(layer->isScheduled("update_bubble"));
    ASSERT_TRUE(layer->isTouchEnabled());
    // The line of a new aim ends at a bubble of the board.
    const engine::Vec2 p = aimPoint(250.0f);
    touchDown(p.x, p.y);
    // The small move makes the layer compute the line again in mid-flight, which must not disturb
    // the values that the flying shot uses.
    touchMove(p.x, p.y + 1.0f);
    EXPECT_GT(layer->lineCount, 0);
    EXPECT_LT(stepUntilLanded(120), 120) << "the shot must still land";
    // Rows count downwards, so row 9 is the one directly below the full row.
    EXPECT_EQ(layer->board.hitCell.x, 9.0f);
    touchUp(p.x, p.y + 1.0f);
}

TEST_F(AimTest, TutorialHintsGoWithTheFirstTouchOrTheFirstShot) {
    struct Case {
        int level;
        bool swipeGoes;  // with the first touch
        bool swapGoes;   // with the first shot
    } const cases[] = {{1, true, false}, {2, false, false}, {4, false, true}, {6, false, true}, {7, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        // The level number decides which hint goes, so it is set before the layer starts.
        TAVO_GAME_LIB::UserDataManager::g_nCurrent_level = c.level;
        GameLayer* layer = play(Level{});
        ASSERT_NE(layer, nullptr);
        // Whatever hints the layer made are replaced by plain nodes, so each case starts with both
        // present and any level can be tested.
        removeNode(layer->swipeHint);
        removeNode(layer->swapHint);
        layer->swipeHint = engine::Node::create();
        layer->swapHint = engine::Node::create();
        layer->addChild(layer->swipeHint);
        layer->addChild(layer->swapHint);
        const engine::Vec2 low = launch() + engine::Vec2(250.0f, 20.0f);
        tap(low);
        // The layer has to clear its pointer along with the node, which is why null is the test
        // for a hint that has gone.
        EXPECT_EQ(layer->swipeHint == nullptr, c.swipeGoes);
        EXPECT_NE(layer->swapHint, nullptr) << "a touch that does not fire keeps the swap hint";
        tap(aimPoint(270.0f));
        EXPECT_EQ(layer->swapHint == nullptr, c.swapGoes);
    }
}

TEST_F(AimTest, ReleaseOnTheSwapControlSwapsOnlyWithMoreThanOneShot) {
    // The layer starts with kind 1 loaded and kind 0 next. With a single shot left the two must
    // stay as they are and no swap sound may play.
    struct Case {
        int shots;
        bool swaps;
    } const cases[] = {{30, true}, {1, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shots);
        Level level;
        level.shots = c.shots;
        GameLayer* layer = play(level);
        ASSERT_NE(layer, nullptr);
        const engine::Node* control = layer->getChildByTag(GameLayer::kSwapControlTag);
        ASSERT_NE(control, nullptr);
        tap(control->getPosition());
        step(30);
        EXPECT_EQ(layer->board.currentKind, c.swaps ? 0 : 1);
        EXPECT_EQ(layer->board.nextKind, c.swaps ? 1 : 0);
        EXPECT_EQ(layer->board.shotsLeft, c.shots) << "no shot from a tap on the control";
        const std::vector<std::string> played = sounds();
        const bool swapSound = std::find(played.begin(), played.end(), "sounds/BubbleSwitch.ogg") != played.end();
        EXPECT_EQ(swapSound, c.swaps);
    }
}

}  // namespace
}  // namespace shoot_test

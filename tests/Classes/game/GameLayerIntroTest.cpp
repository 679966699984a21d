/*
 * Steps the entrance frame by frame and checks what stands where after each stage. curtainHasReady
 * starts it: the board rises to the origin, then the grass, launcher, character and sign follow,
 * and touches come on before the sign has settled. Extended mode swaps launchers and holds touches
 * back longer, switch mode adds a third bubble, and a tap can speed up the rise. The times add up
 * from one step call to the next, so the order of the steps within a test matters.
 */
#include <gtest/gtest.h>

#include "GameLayerTestFixture.h"
#include "engine/sprite/Sprite.h"
#include "game/GirlSpineNode.h"

namespace {

using engine::Vec2;

class GameLayerIntroTest : public GameLayerTestFixture {
protected:
    GameLayer* level(const bool ext = false, const bool swap = false) {
        // The switches have to be set before the layer is built, since the board holds its modes
        // from then on. Both are written each time, so a second level in one test doesn't inherit
        // them.
        g_isExt_code = ext;
        g_bswitch = swap;
        LevelSpec design;
        design.cells = {at(design, 0, 0, 1, 51)};
        return buildLayer(design);
    }
    // Steps until the board stands at the visible origin; the frame count.
    int riseBoard(GameLayer* layer) {
        int frames = 0;
        // The cap ends the loop if the board doesn't arrive. The result is then 600 and no check
        // fails here, so it is the caller's expectation that notices.
        while (frames < 600 && layer->bubbleLayer->getPosition() != Vec2(0, 0)) {
            step();
            ++frames;
        }
        return frames;
    }
    static bool shootersShown(const GameLayer* layer) {
        return layer->shooterBubble->isVisible() && layer->nextBubble->isVisible();
    }
};

TEST_F(GameLayerIntroTest, NormalEntranceEndsWithTouchesOn) {
    GameLayer* layer = level();
    ASSERT_NE(layer, nullptr);
    step(5);
    EXPECT_EQ(layer->bubbleLayer->getPositionY(), -53.0f * 26);  // nothing moves before the curtain opens
    layer->curtainHasReady();
    const int rise = riseBoard(layer);
    // The board has 11 rows and waits 15 more below: 53 * 26 = 1378 units at 1219 per second take
    // about 1.13 s.
    EXPECT_NEAR(rise * kFrameSec, 53.0 * 26 / 1219, 2 * kFrameSec);
    // A board at rest isn't enough for play; touches stay off until the character stands.
    EXPECT_FALSE(layer->isTouchEnabled());

    step(framesFor(0.3f));  // the grass has risen
    EXPECT_EQ(layer->grassNode->getPosition(), Vec2(0, -40));
    EXPECT_FALSE(shootersShown(layer));
    EXPECT_FALSE(layer->isTouchEnabled());
    step(framesFor(0.3f));  // the launcher has slid in
    EXPECT_EQ(layer->launcherBase->getPosition(), Vec2(360, 206));
    EXPECT_EQ(layer->launcherBarrel->getPosition(), Vec2(360, 206));
    EXPECT_TRUE(shootersShown(layer));
    EXPECT_FALSE(layer->thirdBubble->isVisible());
    step(framesFor(0.1f));  // the character has arrived
    EXPECT_EQ(layer->girl->getPosition(), Vec2(370, -55));
    EXPECT_TRUE(layer->isTouchEnabled());
    EXPECT_NE(layer->getChildByTag(GameLayer::kSwapControlTag), nullptr);
    step(framesFor(0.1f));  // the sign, and with it the shots label
    EXPECT_EQ(layer->signSprite->getPosition(), Vec2(180, 0.145f * 1280 - 35));
    EXPECT_TRUE(layer->shotsLabel->isVisible());
    EXPECT_EQ(layer->getrunningtouchAction(), 0);
}

TEST_F(GameLayerIntroTest, ExtendedModeTouchesWaitForTheCrystalLauncher) {
    GameLayer* layer = level(true, false);
    ASSERT_NE(layer, nullptr);
    layer->curtainHasReady();
    riseBoard(layer);
    step(framesFor(0.3f));  // grass up: 1.5 s until the crystal launcher stands
    // Together with the grass time this is 1.5 s after the board's arrival, short of the 0.3 + 1.5
    // = 1.8 s needed. The next 0.35 s go past that moment, so the two steps enclose it.
    step(framesFor(1.2f));
    EXPECT_FALSE(layer->isTouchEnabled());
    EXPECT_FALSE(shootersShown(layer));
    step(framesFor(0.35f));
    EXPECT_TRUE(layer->isTouchEnabled());
    EXPECT_TRUE(shootersShown(layer));
    // The launcher that came in first is gone and its pointers are cleared; launcherBase, which
    // waited below the screen, now has the usual place.
    EXPECT_EQ(layer->introLauncherBase, nullptr);
    EXPECT_EQ(layer->introLauncherBarrel, nullptr);
    EXPECT_EQ(layer->launcherBase->getPosition(), Vec2(360, 206));
}

TEST_F(GameLayerIntroTest, SwitchModeShowsTheThirdBubbleAndItsSign) {
    GameLayer* layer = level(false, true);
    ASSERT_NE(layer, nullptr);
    layer->curtainHasReady();
    riseBoard(layer);
    // Grass, launcher and character take 0.3 + 0.3 + 0.1 = 0.7 s, which leaves 0.5 s for the sign.
    step(framesFor(1.2f));  // the sign moves once the character has arrived
    EXPECT_TRUE(layer->thirdBubble->isVisible());
    ASSERT_NE(layer->switchSignSprite, nullptr);
    EXPECT_TRUE(layer->switchSignSprite->isVisible());
    EXPECT_EQ(layer->switchSignSprite->getPosition(), Vec2(72, 0.14f * 1280 - 29));
}

TEST_F(GameLayerIntroTest, HurryingTheRise) {
    GameLayer* plain = level();
    ASSERT_NE(plain, nullptr);
    plain->action_moveQuickly();  // before the curtain: nothing to hurry
    EXPECT_EQ(plain->bubbleLayer->getNumberOfRunningActions(), 0u);
    plain->curtainHasReady();
    const int plainFrames = riseBoard(plain);
    // The first layer has to leave the scene before level() replaces the record it was built from.
    plain->removeFromParent();

    GameLayer* hurried = level();
    ASSERT_NE(hurried, nullptr);
    hurried->curtainHasReady();
    step(10);
    // Taken just before the tap, because the faster speed applies to the distance still left and
    // not to the whole rise.
    const float from = hurried->bubbleLayer->getPositionY();
    hurried->action_moveQuickly();
    const int hurriedFrames = 10 + riseBoard(hurried);
    EXPECT_LT(hurriedFrames, plainFrames);
    // From where it was, at 2 x 1219 / 1.3 units per second.
    EXPECT_NEAR((hurriedFrames - 10) * kFrameSec, -from / (2 * 1219 / 1.3), 2 * kFrameSec);

    step(framesFor(1.0f));
    EXPECT_TRUE(hurried->isTouchEnabled());
    hurried->action_moveQuickly();  // after the arrival a tap changes nothing
    EXPECT_EQ(hurried->bubbleLayer->getNumberOfRunningActions(), 0u);
}

TEST_F(GameLayerIntroTest, ExtraShotsArriveWithTheSign) {
    // Set before the layer is built; the 4 shots join the level's 30 when the sign arrives, in the
    // board's count and in the label.
    addBubbleCount = 4;
    GameLayer* layer = level();
    ASSERT_NE(layer, nullptr);
    layer->curtainHasReady();
    riseBoard(layer);
    step(framesFor(0.3f + 0.5f));
    EXPECT_EQ(layer->board.shotsLeft, 34);
    EXPECT_EQ(layer->shotsLabel->getString(), "34");
}

TEST_F(GameLayerIntroTest, TallBoardHidesItsFarRowsWhenTheFirstBubbleArrives) {
    LevelSpec design;
    design.maxY = 59;  // 60 rows: rows 0 to 29 lie far above the screen
    design.cells = {at(design, 0, 0, 1, 51), at(design, 29, 0, 2), at(design, 30, 0, 3)};
    GameLayer* layer = buildLayer(design);
    ASSERT_NE(layer, nullptr);
    ASSERT_NE(layer->introBubble, nullptr);
    EXPECT_EQ(layer->introBubble->getLocalZOrder(), 15);
    layer->curtainHasReady();
    // 53 * 75 / 1219 is about 3.26 s, and the decorative bubble needs about 4.89 s. Between the
    // two the board already stands but its far rows are still shown.
    const float riseSec = 53.0f * (60 + 15) / 1219.0f;
    step(framesFor(riseSec));
    EXPECT_TRUE(layer->getBubbleSprite(cell(0, 0))->isVisible());
    step(framesFor(0.5f * riseSec));  // the decorative bubble takes 1.5 times the rise
    EXPECT_FALSE(layer->getBubbleSprite(cell(0, 0))->isVisible());
    // Rows 29 and 30 are the two sides of the limit: the last hidden row and the first one kept.
    EXPECT_FALSE(layer->getBubbleSprite(cell(29, 0))->isVisible());
    EXPECT_TRUE(layer->getBubbleSprite(cell(30, 0))->isVisible());
}

}  // namespace

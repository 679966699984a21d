// The level entrance on real levels inside the in-play page: when the shooter
// bubbles show and touches go on after the grass has risen, hurrying the
// rising board with a tap, the tutorial hints and hint pages, the gift boxes
// and the gift teasers, and the play layer's no-network notice.
#include <gtest/gtest.h>

#include "Classes/intro/IntroFixture.h"
#include "engine/skeleton/SkeletonAnimation.h"
#include "models/AniPlayer.h"
#include "pages/CurtainPage.h"
#include "pages/DaoJuPage.h"

using intro_test::IntroFixture;
using TAVO_GAME_LIB::UserDataManager;

namespace {

// Drives the level entrance on real levels by stepping the headless director and measuring, in
// frames, how long after the grass has risen each later event comes. A test opens an in-play page
// with open(), starts the entrance through curtainHasReady() or playIn(), and then waits with
// stepUntil(), which returns -1 on a timeout. Mode flags, the current level and the gold chance
// are globals, so they are set before the page opens. Tests that loop over levels take the old
// page down and clear held before the next one, because the fixture's state checks read the layer
// through held.
class EntranceTest : public IntroFixture {};

TEST_F(EntranceTest, ShootersAndTouchesFollowTheGrassByTheModesTimings) {
    struct Case {
        const char* name;
        int level;
        bool ext;
        bool swap;
        double shootersSec;  // after the grass has risen
        double touchesSec;
    };
    const Case cases[] = {
        {"plain level", 12, false, false, 0.3, 0.4},
        {"hint page level", 3, false, false, 0.3, 0.4},
        {"left teaser level", 30, false, false, 0.3, 0.5},
        {"right teaser level", 66, false, false, 0.3, 0.5},
        {"switch mode", 12, false, true, 0.3, 0.4},
        {"extended mode", 12, true, false, 1.5, 1.5},
        {"extended mode on a teaser level", 30, true, false, 1.5, 1.5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameLayer* play = open(c.level, c.ext, c.swap);
        ASSERT_NE(play, nullptr);
        play->curtainHasReady();
        // Both timings count from this point. stepUntil() checks its condition before stepping, so
        // no frame is lost between the grass arriving and the next wait starting.
        ASSERT_GE(stepUntil([this] { return grassArrived(); }), 0);
        const int shooters = stepUntil([this] { return shootersShown(); });
        EXPECT_NEAR(shooters, framesOf(c.shootersSec), 2);
        // The second wait starts when the shooters show, so their frames are added to get a time
        // since the grass. On the left teaser level the shooters take 0.3 s and this wait about
        // 0.2 s, giving 0.5 s. In extended mode both come at 1.5 s, so the wait may be zero.
        const int touches = shooters + stepUntil([play] { return play->isTouchEnabled(); });
        EXPECT_NEAR(touches, framesOf(c.touchesSec), 2);
        EXPECT_EQ(play->thirdBubble->isVisible(), c.swap);
        EXPECT_EQ(play->getrunningtouchAction(), 0);
        // The order matters: page() reads held, so the page has to leave its parent before the
        // reference is dropped.
        page()->removeFromParent();
        held = nullptr;
        step();
    }
}

TEST_F(EntranceTest, ATapWhileTheBoardRisesHurriesItOnce) {
    GameLayer* play = open(12);
    ASSERT_NE(play, nullptr);
    play->curtainHasReady();
    // Ten frames put the board on its way but not yet home. The assertion on its height makes sure
    // there is still a rise left to hurry.
    step(10);
    const float from = play->bubbleLayer->getPositionY();
    ASSERT_LT(from, 0.0f);
    tap(engine::Vec2(360.0f, 900.0f));
    EXPECT_FALSE(page()->isHurryIntro());
    // The expected time is the distance left divided by the hurried speed, about 1875 units per
    // second. A board caught at -938 would need about half a second. The height has to be read
    // before the tap, or the distance would be too short.
    const int frames = stepUntil([this] { return boardArrived(); });
    // From where it was, at 2 x 1219 / 1.3 units per second.
    EXPECT_NEAR(frames, framesOf(-from / (2.0 * 1219.0 / 1.3)), 2);
    // The rest of the entrance follows as usual.
    ASSERT_GE(stepUntil([this] { return grassArrived(); }), 0);
    EXPECT_NEAR(stepUntil([play] { return play->isTouchEnabled(); }), framesOf(0.4), 2);
}

TEST_F(EntranceTest, ATapAfterTheBoardHasArrivedChangesNothing) {
    GameLayer* play = open(12);
    ASSERT_NE(play, nullptr);
    play->curtainHasReady();
    ASSERT_GE(stepUntil([this] { return boardArrived(); }), 0);
    // The flag is already down before the tap, so the tap comes too late to hurry anything.
    EXPECT_FALSE(page()->isHurryIntro());
    tap(engine::Vec2(360.0f, 900.0f));
    // A position check alone could miss a newly started move that has not shifted the board yet,
    // so the running actions are counted as well.
    EXPECT_EQ(play->bubbleLayer->getNumberOfRunningActions(), 0u);
    EXPECT_EQ(play->bubbleLayer->getPosition(), engine::Vec2(0.0f, 0.0f));
    ASSERT_GE(stepUntil([this] { return grassArrived(); }), 0);
    EXPECT_NEAR(stepUntil([play] { return play->isTouchEnabled(); }), framesOf(0.4), 2);
}

TEST_F(EntranceTest, TutorialHintsAndHintPagesBelongToTheirLevels) {
    struct Case {
        int level;
        bool swipeHint;
        bool swapHint;
        int hintPage;  // CurtainPage kind, 0 for none
    };
    // Levels 2 and 7 expect no hint at all, which catches a hint that spills over from the levels
    // next to them.
    const Case cases[] = {{1, true, false, 0}, {2, false, false, 0}, {3, false, false, 1}, {4, false, true, 0},
                          {6, false, true, 0}, {7, false, false, 0}, {36, false, false, 2}, {69, false, false, 3},
                          {79, false, false, 4}};
    for (const Case& c : cases) {
        SCOPED_TRACE("level " + std::to_string(c.level));
        UserDataManager::g_nCurrent_level = c.level;
        GameLayer* play = open(c.level);
        ASSERT_NE(play, nullptr);
        playIn();
        // These two checks stop the test on a mismatch because the hints are dereferenced below.
        ASSERT_EQ(play->swipeHint != nullptr, c.swipeHint);
        ASSERT_EQ(play->swapHint != nullptr, c.swapHint);
        if (c.swipeHint) {
            EXPECT_EQ(play->swipeHint->getPosition(), engine::Vec2(360.0f, 640.0f));
            EXPECT_EQ(play->swipeHint->getLocalZOrder(), 1000);
        }
        if (c.swapHint) {
            // The height works out as 0.2 x 1280 - 90 = 166.
            EXPECT_EQ(play->swapHint->getPosition(), engine::Vec2(315.0f, 0.2f * 1280.0f - 90.0f));
            EXPECT_EQ(play->swapHint->getLocalZOrder(), 25);
        }
        EXPECT_NE(play->getChildByTag(GameLayer::kSwapControlTag), nullptr);
        const auto hints = pagesOf<TAVO_GAME_LIB::CurtainPage>();
        ASSERT_EQ(hints.size(), c.hintPage ? 1u : 0u);
        if (c.hintPage) {
            EXPECT_EQ(hints.front()->getKind(), c.hintPage);
            EXPECT_EQ(hints.front()->getLocalZOrder(), 100);
            EXPECT_NE(TAVO_GAME_LIB::UILayer::getCurrent()->findBackdrop(TAVO_GAME_LIB::UILayer::kBackdropTag, 100),
                      nullptr);
        }
        // Clears the whole page root, not just the in-play page, since a hint page may be open too
        // and could be counted in the next case.
        TAVO_GAME_LIB::UILayer::getCurrent()->getPageRoot()->removeAllChildren();
        held = nullptr;
        step();
    }
}

TEST_F(EntranceTest, TheHintPageOpensWhenTheCharacterArrivesAndTheMovesFinishBehindIt) {
    UserDataManager::g_nCurrent_level = 3;
    // Extended mode turns touches on only 1.5 s after the grass, which leaves a clear gap after
    // the hint page opens at 0.4 s.
    GameLayer* play = open(3, true);
    ASSERT_NE(play, nullptr);
    play->curtainHasReady();
    ASSERT_GE(stepUntil([this] { return grassArrived(); }), 0);
    EXPECT_NEAR(stepUntil([this] { return countPages<TAVO_GAME_LIB::CurtainPage>() == 1; }), framesOf(0.4), 2);
    // The crystal launcher still comes up under the page.
    ASSERT_GE(stepUntil([play] { return play->isTouchEnabled(); }), 0);
    EXPECT_EQ(play->launcherBase->getPosition(), engine::Vec2(360.0f, 206.0f));
    EXPECT_EQ(play->introLauncherBase, nullptr);
}

TEST_F(EntranceTest, GiftBoxesSlideInAboveLevels35And70WithTheGoldChance) {
    struct Case {
        int level;
        int chanceBefore;  // the level start adds 10
        bool left;
        bool right;
        bool gold;
    };
    // With the 10 added at level start, 90 becomes 100 and the boxes are gold, while -10 becomes 0
    // and they are plain. Level 20 shows that a full chance brings no box by itself.
    const Case cases[] = {{20, 90, false, false, false},
                          {36, 90, true, false, true},
                          {71, -10, true, true, false},
                          {71, 90, true, true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE("level " + std::to_string(c.level) + " chance " + std::to_string(c.chanceBefore));
        UserDataManager::g_nCurrent_level = c.level;
        UserDataManager::gameGoldPresentChance = c.chanceBefore;
        GameLayer* play = open(c.level);
        ASSERT_NE(play, nullptr);
        play->curtainHasReady();
        ASSERT_GE(stepUntil([this] { return grassArrived(); }), 0);
        // The boxes are checked in the very frame touches go on, while they are still at their
        // starting points. A step in between would move them.
        ASSERT_GE(stepUntil([play] { return play->isTouchEnabled(); }), 0);
        EXPECT_EQ(UserDataManager::gameGoldPresentChance, c.chanceBefore + 10);
        ASSERT_EQ(play->leftGift != nullptr, c.left);
        ASSERT_EQ(play->rightGift != nullptr, c.right);
        if (c.left) {
            EXPECT_EQ(play->leftGift->getPosition(), engine::Vec2(-150.0f, 330.0f));
            EXPECT_EQ(play->leftGift->getLocalZOrder(), 100);
            EXPECT_EQ(play->leftGiftGold, c.gold);
        }
        if (c.right) {
            EXPECT_EQ(play->rightGift->getPosition(), engine::Vec2(870.0f, 330.0f));
            EXPECT_EQ(play->rightGiftGold, c.gold);
        }
        // One frame beyond the half-second slide lets the boxes settle, as the positions are
        // compared exactly. The left box travels from -150 to 60 and the right one from 870 to
        // 660, mirrored about x = 360.
        step(framesOf(0.5) + 1);
        if (c.left) {
            EXPECT_EQ(play->leftGift->getPosition(), engine::Vec2(60.0f, 330.0f));
        }
        if (c.right) {
            EXPECT_EQ(play->rightGift->getPosition(), engine::Vec2(660.0f, 330.0f));
        }
        page()->removeFromParent();
        held = nullptr;
        step();
    }
}

TEST_F(EntranceTest, TeasersRestOnTheirStageAndTheLastBecomesAGiftBox) {
    struct Case {
        int level;
        bool left;
        int stage;
    };
    // The stage is the level's distance from the first teaser level on its side: 34 - 29 = 5 on
    // the left and 69 - 64 = 5 on the right.
    const Case cases[] = {{29, true, 0}, {34, true, 5}, {64, false, 0}, {69, false, 5}};
    for (const Case& c : cases) {
        SCOPED_TRACE("level " + std::to_string(c.level));
        UserDataManager::g_nCurrent_level = c.level;
        GameLayer* play = open(c.level);
        ASSERT_NE(play, nullptr);
        playIn();
        // The cast gives null both for a missing teaser and for a node of another type, so one
        // assertion covers both.
        auto* teaser = dynamic_cast<TAVO_GAME_LIB::AniPlayer*>(play->giftTeaser);
        ASSERT_NE(teaser, nullptr);
        EXPECT_EQ(teaser->getActionId(), c.stage);
        EXPECT_EQ(teaser->getLocalZOrder(), 20);
        // Six seconds is long enough to show that these stages stop on their last frame instead of
        // looping or turning into a box.
        step(framesOf(6.0));
        EXPECT_EQ(play->giftTeaser, teaser);
        EXPECT_TRUE(teaser->isLastFrame());
        EXPECT_EQ(teaser->getPosition(), engine::Vec2(c.left ? 60.0f : 660.0f, 330.0f));
        EXPECT_EQ(c.left ? play->leftGift : play->rightGift, nullptr) << "a frozen teaser is no gift box";
        page()->removeFromParent();
        held = nullptr;
        step();
    }
}

TEST_F(EntranceTest, TheTeaserOfLevel35HopsOnceAndTurnsIntoAPlainGiftBox) {
    UserDataManager::g_nCurrent_level = 35;
    UserDataManager::gameGoldPresentChance = 200;  // the teaser's box is never the gold one
    GameLayer* play = open(35);
    ASSERT_NE(play, nullptr);
    playIn();
    auto* teaser = dynamic_cast<TAVO_GAME_LIB::AniPlayer*>(play->giftTeaser);
    ASSERT_NE(teaser, nullptr);
    // Level 35 continues the left-hand count, 35 - 29 = 6, and this is the stage that ends in a
    // box.
    EXPECT_EQ(teaser->getActionId(), 6);
    EXPECT_EQ(play->leftGift, nullptr);
    // Zero frames would mean the teaser had gone before the wait began, so the result must be
    // above zero. The local teaser pointer may dangle afterwards, which is why the children are
    // searched by type below.
    ASSERT_GT(stepUntil([play] { return play->giftTeaser == nullptr; }), 0);
    ASSERT_NE(play->leftGift, nullptr);
    EXPECT_EQ(play->leftGift->getParent(), play);
    EXPECT_EQ(play->leftGift->getPosition(), engine::Vec2(60.0f, 330.0f));
    EXPECT_EQ(play->leftGift->getScaleX(), 0.5f);
    EXPECT_EQ(play->leftGift->getLocalZOrder(), 100);
    EXPECT_FALSE(play->leftGiftGold);
    for (engine::Node* child : play->getChildren())
        EXPECT_EQ(dynamic_cast<TAVO_GAME_LIB::AniPlayer*>(child), nullptr) << "the teaser is gone";
    // Keeping the pointer lets the last check tell the same box from a replacement in the same
    // place.
    engine::SkeletonAnimation* box = play->leftGift;
    step(framesOf(3.0));
    EXPECT_EQ(play->leftGift, box) << "it turns into a box once";
}

TEST_F(EntranceTest, WithoutANetworkAGiftBoxTapShowsOneNoticeForTwoSeconds) {
    // The bridge reads this flag through a pointer each time it is asked, so the setting also
    // holds for the later taps.
    network = false;
    GameLayer* play = open(40);  // past the hint page of level 36, which would take the taps
    ASSERT_NE(play, nullptr);
    playIn();
    // The box position is read only after the slide, so that every tap lands on the resting box.
    step(framesOf(0.5) + 1);  // the gift box has slid in
    ASSERT_NE(play->leftGift, nullptr);
    const engine::Vec2 box = play->leftGift->getPosition();
    tap(box);
    ASSERT_NE(play->noWifiNode, nullptr);
    step(30);
    tap(box);  // a second tap while it shows
    // Counting children by tag finds a second notice that the single noWifiNode pointer would
    // hide.
    int notices = 0;
    for (engine::Node* child : play->getChildren())
        if (child->getTag() == GameLayer::kNoWifiTag) ++notices;
    EXPECT_EQ(notices, 1);
    EXPECT_EQ(play->noWifiNode->getLocalZOrder(), 9999);
    EXPECT_EQ(play->noWifiNode->getChildrenCount(), 1u) << "the no-network picture";
    EXPECT_EQ(countPages<TAVO_GAME_LIB::DaoJuPage>(), 0);
    EXPECT_TRUE(play->isTouchEnabled());
    // The time runs from the first tap: the 30 frames above and these 1.5 s make up the two
    // seconds. If the second tap restarted the clock, the notice would still be showing here.
    step(framesOf(1.5) + 2);  // two seconds after the first tap
    EXPECT_EQ(play->noWifiNode, nullptr);
    EXPECT_EQ(play->getChildByTag(GameLayer::kNoWifiTag), nullptr);
    tap(box);  // a later tap shows it again
    EXPECT_NE(play->getChildByTag(GameLayer::kNoWifiTag), nullptr);
}

}  // namespace

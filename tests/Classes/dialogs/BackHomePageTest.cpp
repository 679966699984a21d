// The quit-level confirmation over a level in play: the hearts for the lives
// left, cancel back to the pause dialog, and confirm spending a life and
// leaving for the map, which reopens the level only for a replay with lives.
#include <gtest/gtest.h>

#include <algorithm>

#include "DialogFixture.h"
#include "engine/skeleton/AnimationState.h"
#include "engine/skeleton/SkeletonAnimation.h"
#include "engine/skeleton/Timeline.h"
#include "game/GameLayer.h"
#include "pages/BackHomePage.h"
#include "pages/GameLayerPage.h"
#include "pages/GameMainPage.h"
#include "pages/LoadingSwitchPage.h"
#include "pages/PausePage.h"

using namespace TAVO_GAME_LIB;

namespace {

// Used both as the highest unlocked level and as the current one, so the level started is one the
// player may play.
constexpr int kLevel = 3;

// Opens the dialog with or without a level behind it. A level is held by reference in `host`, so a
// test can still look into it after the dialog has removed it from the screen.
class BackHomePageTest : public DialogFixture {
protected:
    void TearDown() override {
        // Lets go of the level before the base fixture takes down the engine and the level data it
        // belongs to.
        host = nullptr;
        DialogFixture::TearDown();
    }
    // The level being left, shown as the map's preview would start it.
    GameLayerPage* startLevel() {
        UserDataManager::g_nAvailable_Level = kLevel;
        UserDataManager::g_nCurrent_level = kLevel;
        GameLayerPage* page = GameLayerPage::create(kLevel);
        EXPECT_NE(page, nullptr);
        if (!page) return nullptr;
        host = page;
        UILayer::getCurrent()->popup(page, 0, false, false);
        // Runs frames until the page reports its opening as done. The limit of 120 turns a page
        // that never gets ready into a failed check instead of an endless loop.
        for (int i = 0; i < 120 && !page->getIsOpShowReady(); ++i) step();
        EXPECT_NE(page->getGameLayer(), nullptr);
        return page;
    }
    BackHomePage* open(GameLayerPage* page, const bool replay) {
        // A replay opens at z-order 1000 and leaving for home at 1020. The backdrop list is told
        // apart by these numbers.
        return show(BackHomePage::create(page, replay), replay ? 1000 : 1020, false);
    }
    static std::string animationOf(const engine::SkeletonAnimation* heart) {
        // Track 0 carries the heart's animation; an idle track gives an empty string, which
        // matches neither expected name.
        const engine::skeleton::TrackEntry* entry = heart->getCurrent(0);
        return entry && entry->getAnimation() ? entry->getAnimation()->getName() : std::string();
    }
    static engine::Vec2 at(const int block) { return centreOf(BackHomePage::kForm, block); }
    // The z-orders of the first kind of backdrop on the page root.
    static std::vector<int> backdrops() {
        std::vector<int> out;
        for (engine::Node* n : UILayer::getCurrent()->getPageRoot()->getChildren())
            if (n->getTag() == UILayer::kBackdropTag) out.push_back(n->getLocalZOrder());
        return out;
    }

    engine::RefPtr<GameLayerPage> host;
};

TEST_F(BackHomePageTest, HeartsShowTheLivesLeftWithTheOneAtStakeBreaking) {
    // Runs one step past both ends of 0 to 5. With -1 or 6 lives no skeleton is made and the five
    // plain hearts stay visible.
    for (int lives = -1; lives <= 6; ++lives) {
        SCOPED_TRACE(lives);
        UserDataManager::g_nlive = lives;
        BackHomePage* page = open(nullptr, false);
        const bool known = lives >= 0 && lives <= 5;
        // With 3 lives, slots 0 and 1 are empty, slot 2 is breaking and slots 3 and 4 keep their
        // plain hearts. With 0 lives all five are empty and none breaks.
        const int empty = known ? 5 - lives : 0;
        const int broken = known && lives >= 1 ? 1 : 0;
        const std::vector<engine::SkeletonAnimation*>& hearts = page->getHeartSkeletons();
        ASSERT_EQ(static_cast<int>(hearts.size()), empty + broken);
        for (int slot = 0; slot < 5; ++slot) {
            const int block = BackHomePage::kHeartBlocks[slot];
            engine::Node* node = page->getNodeIn(block);
            // A skeleton takes the place of the plain heart, so that node must be hidden or both
            // would be drawn at the same spot.
            EXPECT_EQ(node->isVisible(), slot >= empty + broken) << "slot " << slot;
            if (slot >= empty + broken) continue;
            EXPECT_EQ(hearts[slot]->getPosition(), node->getPosition());
            EXPECT_FLOAT_EQ(hearts[slot]->getScale(), BackHomePage::kHeartScale);
            EXPECT_EQ(animationOf(hearts[slot]), slot < empty ? "xinsui3" : "xinsui2") << "slot " << slot;
        }
        if (broken) {
            // The breaking heart is the last skeleton made. Once its animation has run out it must
            // go over to the looping empty one, so that it ends up like the slots before it.
            engine::SkeletonAnimation* breaking = hearts.back();
            step(180);
            EXPECT_EQ(animationOf(breaking), "xinsui3");
            EXPECT_TRUE(breaking->getCurrent(0)->getLoop());
        }
        // No button closes the dialog here, so it is taken off by hand and the next life count
        // starts without an old page or backdrop.
        page->removeBlackNode();
        page->removeFromParent();
    }
}

TEST_F(BackHomePageTest, ShowsItselfWithTheQuestionAndCancelBringsThePauseDialogBack) {
    GameLayerPage* page = startLevel();
    UserDataManager::g_nlive = 3;
    for (const bool byKey : {false, true}) {
        SCOPED_TRACE(byKey ? "back key" : "cancel button");
        // Emptied for each pass, or the event from the first opening would satisfy the check in
        // the second.
        hostCalls.clear();
        BackHomePage* dialog = open(page, false);
        EXPECT_TRUE(called("UM_onEvent uiclick backhome"));
        EXPECT_TRUE(UserDataManager::hasSubPage);
        EXPECT_TRUE(hasText(dialog, BackHomePage::kTextBlock));
        if (byKey) {
            key(engine::KeyCode::KEY_BACK);
        } else {
            tap(at(BackHomePage::kCancelBlock));
        }
        EXPECT_TRUE(pagesOf<BackHomePage>().empty());
        ASSERT_EQ(pagesOf<PausePage>().size(), 1u);
        EXPECT_EQ(pagesOf<PausePage>()[0]->getLocalZOrder(), BackHomePage::kPauseZOrder);
        // Comparing the whole list shows two things: the pause dialog has its backdrop, and the
        // one at 1020 is already gone without waiting for a frame.
        EXPECT_EQ(backdrops(), (std::vector<int>{BackHomePage::kPauseZOrder})) << "its own backdrop went at once";
        EXPECT_EQ(UserDataManager::g_nlive, 3);
        step(2);
        PausePage* pause = pagesOf<PausePage>()[0];
        // Clears the pause dialog and its backdrop away, so the back key in the second pass
        // reaches a fresh dialog over the same level.
        UILayer::getCurrent()->removeBackdrop(UILayer::kBackdropTag, pause->getLocalZOrder());
        pause->removeFromParent();
    }
}

TEST_F(BackHomePageTest, ConfirmingSpendsALifeAndLeavesForTheMapReopeningTheLevelOnlyForAReplayWithLivesLeft) {
    const struct {
        bool replay;
        int lives;
        bool reopens;
    } cases[] = {
        {false, 3, false},
        {true, 3, true},
        {true, 2, true},
        {true, 1, false},
        // A new player sent from the cover into level 1 has no life to spend.
        {false, 0, false},
        {true, 0, false},
    };
    // Reopening depends on the lives left after the tap: a replay with 2 keeps 1 and reopens,
    // while a replay with 1 is left with 0 and stays on the map.
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.replay ? "replay, " : "home, ") + std::to_string(c.lives) + " lives");
        UILayer::getCurrent()->getPageRoot()->removeAllChildren();
        GameLayerPage* page = startLevel();
        UserDataManager::g_nlive = c.lives;
        // The 42 seconds are progress towards the next life and must survive: 3 lives give 1842,
        // and 1242 after the tap. Without lives 42 - 600 would be negative, so the pool stops at
        // 0.
        UserDataManager::g_nTime = c.lives * 600 + 42;
        // Zeroed so that a stamp left by an earlier case cannot pass for the one made by this tap.
        UserDataManager::current_play_time = 0;
        open(page, c.replay);
        hostCalls.clear();
        // The clock may tick over during the tap: the stamp is one of its two sides.
        const int tappedFrom = UserDataManager::secondsOfYear(UserDataManager::now());
        tap(at(BackHomePage::kConfirmBlock));
        const int tappedTo = UserDataManager::secondsOfYear(UserDataManager::now());
        // Never below nothing, as the result page's retry.
        EXPECT_EQ(UserDataManager::g_nlive, std::max(c.lives - 1, 0));
        EXPECT_EQ(UserDataManager::g_nTime, std::max((c.lives - 1) * 600 + 42, 0));
        EXPECT_TRUE(UserDataManager::current_play_time == tappedFrom || UserDataManager::current_play_time == tappedTo)
            << UserDataManager::current_play_time << " is not the time of the tap";
        // The switch page is up straight after the tap, heading for the map and not into a game,
        // while the level still stands below it.
        ASSERT_EQ(pagesOf<LoadingSwitchPage>().size(), 1u);
        EXPECT_EQ(pagesOf<LoadingSwitchPage>()[0]->getLocalZOrder(), LoadingSwitchPage::kZOrder);
        EXPECT_FALSE(pagesOf<LoadingSwitchPage>()[0]->isToGame());
        EXPECT_EQ(pagesOf<GameLayerPage>().size(), 1u) << "the level stays until the dialog has risen";

        // Enough frames for the dialog to rise and for the switch to replace the level by the map.
        step(40);
        EXPECT_TRUE(pagesOf<BackHomePage>().empty());
        EXPECT_TRUE(pagesOf<GameLayerPage>().empty());
        ASSERT_EQ(pagesOf<GameMainPage>().size(), 1u);
        GameMainPage* map = pagesOf<GameMainPage>()[0];
        EXPECT_FALSE(map->isFromCover());
        EXPECT_EQ(map->isReopenLevel(), c.reopens);
        EXPECT_EQ(map->getLocalZOrder(), 0);
        // The level page is off the screen by now and can be looked into only because `host` still
        // holds it.
        for (engine::Node* n : page->getNodeIn(GameLayerPage::kPlayBlock)->getChildren())
            EXPECT_EQ(dynamic_cast<GameLayer*>(n), nullptr) << "the play layer was taken out";
        EXPECT_TRUE(backdrops().empty());
        // Releases the old level, then lets the map run on for a while before the next case clears
        // the page root.
        host = nullptr;
        step(120);
    }
}

}  // namespace

// The lives gift dialog: how many lives a gift grants, the gift from the map's
// lives button, without a network, closed early, and opened for a level.
#include <gtest/gtest.h>

#include "DialogFixture.h"
#include "engine/skeleton/SkeletonAnimation.h"
#include "engine/sprite/DrawNode.h"
#include "pages/LifePage.h"
#include "pages/SelectLevelPage.h"

using namespace TAVO_GAME_LIB;

namespace {

// The size of a gift is checked as plain arithmetic first, then the dialog is driven through taps,
// the back key and counted frames. A test sets lives and time in the statics of UserDataManager
// before it opens the page, since the page's state depends on them. The usual path is a tap on the
// box, a skeleton animation, the reveal, and a tap on collect, which is the point where lives are
// added. Time is kept in seconds at 600 to a life, so lives and time have to move together. Opened
// for a level, the dialog skips the box and hands over to that level's preview.
TEST(LifePageGrant, NeverZeroAndNeverPastFiveLives) {
    for (long r = 0; r < 50; ++r) EXPECT_EQ(LifePage::grantFor(4, r), 1) << r;
    // With none left: r mod 5, 0 counting as 1, so 1 comes twice as often.
    int seen[6] = {};
    // 500 values in a row hold each remainder 100 times. Remainders 0 and 1 both count as one
    // life, which makes 200 in seen[1].
    for (long r = 0; r < 500; ++r) ++seen[LifePage::grantFor(0, r)];
    EXPECT_EQ(seen[0], 0);
    EXPECT_EQ(seen[1], 200);
    for (int n = 2; n <= 4; ++n) EXPECT_EQ(seen[n], 100) << n;
    EXPECT_EQ(seen[5], 0);
    for (long r = 0; r < 50; ++r) EXPECT_LE(2 + LifePage::grantFor(2, r), 5) << r;
    // A full or damaged count gets the one life instead of a division by zero
    // or a pool past five.
    for (const int lives : {5, 7, -3}) {
        SCOPED_TRACE(lives);
        for (long r = 0; r < 20; ++r) {
            const int granted = LifePage::grantFor(lives, r);
            EXPECT_GE(granted, 1);
            // The count of -3 is what tests this bound: eight lives are missing to five, so a bare
            // remainder could reach 7.
            EXPECT_LE(granted, 4);
        }
    }
}

class LifePageTest : public DialogFixture {
protected:
    // The level matters to the checks only when the dialog is opened for one, so the other tests
    // leave it at 1.
    LifePage* open(const bool forLevel, const int level = 1) {
        return show(LifePage::create(nullptr, forLevel, level), LifePage::kZOrder, false);
    }
    // Runs until the gift has burst open (the skeleton plays about a second).
    void runToReveal(LifePage* page) {
        // Stops at the reveal or after 600 frames, so an animation that never completes fails the
        // test and does not hang it.
        for (int i = 0; i < 600 && !page->isRevealed(); ++i) step();
        // A failed ASSERT leaves only this helper; the calling test carries on after it.
        ASSERT_TRUE(page->isRevealed());
        // Lets the revealed nodes reach their final scale before a test compares it or taps
        // collect.
        step(30);
    }
    engine::Vec2 at(const int block) const { return centreOf(LifePage::kForm, block); }
};

TEST_F(LifePageTest, TheGiftBoxGrantsOneLifeWithFourAndCollectingAddsIt) {
    UserDataManager::g_nlive = 4;
    // Four full lives and 123 seconds towards the fifth. The odd remainder shows later whether
    // collecting keeps the progress already made.
    UserDataManager::g_nTime = 4 * 600 + 123;
    UserDataManager::g_nCurrent_level = 12;
    LifePage* page = open(false);
    EXPECT_TRUE(called("UM_onEvent uiclick life"));
    EXPECT_TRUE(UserDataManager::hasSubPage);
    // Collect is not among the touch areas yet, so it cannot be tapped before the box has been
    // opened.
    EXPECT_EQ(page->getTouchAreas(), (std::vector<int>{LifePage::kCloseBlock, LifePage::kInfoBlock, LifePage::kBoxBlock}));

    // Drops the sounds of the opening, so the list checked below holds just what the tap on the
    // box played.
    audio->clearCalls();
    tap(at(LifePage::kBoxBlock));
    EXPECT_FALSE(page->getNodeIn(LifePage::kBoxBlock)->isVisible());
    ASSERT_NE(page->getGiftSkeleton(), nullptr);
    EXPECT_EQ(page->getGiftSkeleton()->getPosition(), page->getNodeIn(LifePage::kBoxBlock)->getPosition());
    EXPECT_EQ(audio->playedEffects(), (std::vector<std::string>{"audio/libao.ogg"}));
    EXPECT_FALSE(page->isRevealed());

    runToReveal(page);
    EXPECT_FALSE(page->getGiftSkeleton()->isVisible());
    EXPECT_EQ(page->getGranted(), 1);
    for (const int block : {LifePage::kCollectBlock, LifePage::kHeartBlock, LifePage::kTimesBlock, LifePage::kGrantedBlock})
        EXPECT_TRUE(page->getNodeIn(block)->isVisible()) << block;
    EXPECT_FLOAT_EQ(page->getNodeIn(LifePage::kHeartBlock)->getScale(), LifePage::kHeartScale);
    EXPECT_FLOAT_EQ(page->getNodeIn(LifePage::kTimesBlock)->getScale(), LifePage::kTimesScale);
    EXPECT_TRUE(hasText(page, LifePage::kGrantedBlock));
    EXPECT_TRUE(called("showFullAd homecustom")) << "past level 5 the gift comes with an ad";
    EXPECT_EQ(UserDataManager::g_nlive, 4) << "nothing is added before collecting";

    tap(at(LifePage::kCollectBlock));
    EXPECT_EQ(UserDataManager::g_nlive, 5);
    // One life adds 600 seconds, from 2523 to 3123, and the 123 seconds of progress stay.
    EXPECT_EQ(UserDataManager::g_nTime, 5 * 600 + 123);
    // The page and its backdrop go only when the closing has played out, so the checks on them
    // have to wait for it.
    runOut();
    EXPECT_TRUE(pagesOf<LifePage>().empty());
    EXPECT_EQ(backdrop(UILayer::kBackdropTag, LifePage::kZOrder), nullptr);
    EXPECT_FALSE(UserDataManager::hasSubPage);
}

TEST_F(LifePageTest, NoAdWithTheGiftInTheFirstLevelsOrWithAdsSwitchedOff) {
    // Each pair switches off one condition: level 5 is the last without an ad although ads are on,
    // and level 40 would get one if ads were not switched off.
    for (const auto& [level, closed] : {std::pair{5, false}, std::pair{40, true}}) {
        SCOPED_TRACE(level);
        // Calls from the round before would otherwise still be found by the ad check.
        hostCalls.clear();
        UserDataManager::g_nlive = 2;
        UserDataManager::g_nCurrent_level = level;
        UserDataManager::isCloseAD = closed;
        LifePage* page = open(false);
        tap(at(LifePage::kBoxBlock));
        runToReveal(page);
        EXPECT_FALSE(called("showFullAd homecustom"));
        tap(at(LifePage::kCollectBlock));
        runOut();
    }
}

TEST_F(LifePageTest, WithoutANetworkTheBoxStaysShutBehindTheNoticeForTwoSeconds) {
    network = false;
    UserDataManager::g_nlive = 1;
    LifePage* page = open(false);
    tap(at(LifePage::kBoxBlock));
    ASSERT_NE(page->getNoNetworkNode(), nullptr);
    EXPECT_EQ(page->getChildByTag(LifePage::kNoNetworkTag), static_cast<engine::Node*>(page->getNoNetworkNode()));
    EXPECT_EQ(page->getNoNetworkNode()->getLocalZOrder(), LifePage::kNoNetworkZOrder);
    // Touches are off while the notice is up, so the box cannot be tapped a second time behind it.
    EXPECT_FALSE(page->isTouchEnable());
    EXPECT_TRUE(page->getNodeIn(LifePage::kBoxBlock)->isVisible());
    EXPECT_EQ(page->getGiftSkeleton(), nullptr);
    // Two seconds are 120 frames. The notice must still stand after 119 and be gone after 121,
    // which leaves one frame of slack on either side.
    step(119);
    EXPECT_NE(page->getNoNetworkNode(), nullptr);
    step(2);
    EXPECT_EQ(page->getNoNetworkNode(), nullptr);
    EXPECT_TRUE(page->isTouchEnable());

    network = true;
    tap(at(LifePage::kBoxBlock));
    EXPECT_NE(page->getGiftSkeleton(), nullptr) << "the box opens once the network is back";
}

TEST_F(LifePageTest, TheBackKeyOrTheCloseButtonBeforeTheRevealAddsNoLife) {
    for (const bool closeButton : {false, true})
    for (const bool opening : {false, true}) {
        SCOPED_TRACE(opening ? "while the box opens" : "box still shut");
        SCOPED_TRACE(closeButton ? "close button" : "back key");
        UserDataManager::g_nlive = 0;
        // Less than one life's 600 seconds, so a close that rounded or reset the time would show
        // up.
        UserDataManager::g_nTime = 250;
        LifePage* page = open(false);
        if (opening) tap(at(LifePage::kBoxBlock));
        if (closeButton)
            tap(at(LifePage::kCloseBlock));
        else
            key(engine::KeyCode::KEY_BACK);
        // Asked before more frames run, because the page is removed once its closing ends and the
        // pointer must not be used after that.
        EXPECT_TRUE(page->isDialogClosing());
        step(120);  // past the skeleton's end: a late completion reveals nothing
        EXPECT_EQ(UserDataManager::g_nlive, 0);
        EXPECT_EQ(UserDataManager::g_nTime, 250);
        EXPECT_TRUE(pagesOf<LifePage>().empty());
        EXPECT_FALSE(UserDataManager::hasSubPage);
    }
}

TEST_F(LifePageTest, TheTimeToTheNextLifeCountsDownEachSecond) {
    UserDataManager::g_nlive = 2;
    UserDataManager::g_nTime = 2 * 600 + 123;  // 477 s to the third life
    LifePage* page = open(false);
    EXPECT_FALSE(page->isFullLives());
    EXPECT_EQ(textIn(page, LifePage::kNextLifeBlock), "Next life in 07:57");
    // The test adds the second itself, because the dialog only displays the time. Now 476 seconds
    // are left, which is 07:56.
    UserDataManager::g_nTime += 1;  // the map's tick
    // One frame more than a second, so the dialog's once-a-second refresh has surely come round.
    step(61);
    EXPECT_EQ(textIn(page, LifePage::kNextLifeBlock), "Next life in 07:56");
    EXPECT_TRUE(page->getNodeIn(LifePage::kBoxBlock)->isVisible());
}

TEST_F(LifePageTest, WithFullLivesThereIsNoGiftAndClosingAddsNothing) {
    UserDataManager::g_nlive = 5;
    // Five lives at 600 seconds each, the time that belongs to a full count.
    UserDataManager::g_nTime = 3000;
    LifePage* page = open(false);
    EXPECT_TRUE(page->isFullLives());
    EXPECT_EQ(textIn(page, LifePage::kNextLifeBlock), "Your lives are full!");
    EXPECT_EQ(textIn(page, LifePage::kFullCountBlock), "5");
    EXPECT_TRUE(page->getNodeIn(LifePage::kFullHeartBlock)->isVisible());
    EXPECT_FALSE(page->getNodeIn(LifePage::kBoxBlock)->isVisible());
    EXPECT_EQ(page->getTouchAreas(), (std::vector<int>{LifePage::kCloseBlock}));
    tap(at(LifePage::kCloseBlock));
    step(60);
    EXPECT_TRUE(pagesOf<LifePage>().empty());
    EXPECT_EQ(UserDataManager::g_nlive, 5);
    EXPECT_EQ(UserDataManager::g_nTime, 3000);
}

TEST_F(LifePageTest, ForALevelTheGiftOpensByItselfAndLeadsToTheLevelsPreview) {
    for (const bool early : {false, true}) {
        SCOPED_TRACE(early ? "back key before the reveal" : "collected");
        // Takes away the preview the first round left open; otherwise the second round would count
        // two previews and two backdrops.
        UILayer::getCurrent()->getPageRoot()->removeAllChildren();
        network = false;  // the map asked already
        UserDataManager::g_nlive = 0;
        UserDataManager::g_nTime = 0;
        LifePage* page = open(true, 37);
        EXPECT_FALSE(page->getNodeIn(LifePage::kBoxBlock)->isVisible());
        EXPECT_NE(page->getGiftSkeleton(), nullptr);
        // Stays 0 when the back key comes first, so the same checks below also prove that an early
        // close adds neither lives nor time.
        int granted = 0;
        if (early) {
            key(engine::KeyCode::KEY_BACK);
        } else {
            runToReveal(page);
            granted = page->getGranted();
            EXPECT_GE(granted, 1);
            EXPECT_LE(granted, 4);
            tap(at(LifePage::kCollectBlock));
        }
        EXPECT_EQ(UserDataManager::g_nlive, granted);
        // The round starts from zero, so a gift of three has to give three lives and 1800 seconds.
        EXPECT_EQ(UserDataManager::g_nTime, granted * 600);
        runOut();
        EXPECT_TRUE(pagesOf<LifePage>().empty());
        // An ASSERT, because the next line takes the first element and an empty list has none.
        ASSERT_EQ(pagesOf<SelectLevelPage>().size(), 1u);
        SelectLevelPage* preview = pagesOf<SelectLevelPage>()[0];
        EXPECT_EQ(preview->getLevel(), 37);
        EXPECT_EQ(preview->getLocalZOrder(), LifePage::kZOrder);
        // One backdrop, the preview's, and the dialog level stays marked open.
        int dims = 0;
        for (engine::Node* n : UILayer::getCurrent()->getPageRoot()->getChildren()) dims += n->getTag() == UILayer::kBackdropTag;
        EXPECT_EQ(dims, 1);
        EXPECT_TRUE(UserDataManager::hasSubPage);
    }
}

}  // namespace

// The level preview on the generated assets: the level's number and stars,
// which gift each level offers, the gift's items and network rule, the
// level-8 tutorial, and the play and close buttons.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "Classes/settle/SettleFixture.h"
#include "base/Tools.h"
#include "engine/skeleton/SkeletonAnimation.h"
#include "engine/sprite/DrawNode.h"
#include "engine/text/Label.h"
#include "pages/LoadingSwitchPage.h"

namespace {

using TAVO_GAME_LIB::GameLayerPage;
using TAVO_GAME_LIB::SelectLevelPage;
using TAVO_GAME_LIB::UserDataManager;

constexpr int kForm = SelectLevelPage::kForm;

class SelectLevelPageTest : public SettleFixture {
protected:
    // Drops the pages directly instead of closing them, so one case's preview can't be mistaken
    // for the next one's. The host calls are emptied last, after the step, so that nothing
    // recorded during the removal is left for the next case.
    void clearPages() {
        ui->getPageRoot()->removeAllChildren();
        step();
        hostCalls.clear();
    }
    // Taps the offered gift and runs its opening to the reveal.
    void openGift(SelectLevelPage* page, const int block) {
        // Waits at most 300 steps and reports nothing on a timeout, so callers check
        // isGiftRevealed themselves.
        tapBlock(kForm, block);
        for (int i = 0; i < 300 && !page->isGiftRevealed(); ++i) step();
    }
};

TEST_F(SelectLevelPageTest, ShowsTheLevelAndItsStarsAndMakesItCurrent) {
    for (const int stars : {0, 1, 2, 3}) {
        SCOPED_TRACE(stars);
        // The star list starts at index 0, so level 12 is entry 11.
        UserDataManager::g_nlevel_star[11] = stars;
        SelectLevelPage* page = openPreview(12);
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(UserDataManager::g_nCurrent_level, 12);
        EXPECT_EQ(textIn(page, SelectLevelPage::kLevelNumberBlock), "12");
        // The star blocks follow one another and fill from the first: with 2 stars, blocks 0 and 1
        // show and block 2 is hidden.
        for (int i = 0; i < 3; ++i) EXPECT_EQ(isShown(page, SelectLevelPage::kFirstStarBlock + i), i < stars) << i;
        EXPECT_TRUE(UserDataManager::hasSubPage);
        EXPECT_TRUE(called("UM_onEvent uiclick selectlevel"));
        clearPages();
    }
}

TEST_F(SelectLevelPageTest, StatesTheGoalOfTheLevelAndHidesItWithoutALevelFile) {
    // A level of one target, if the generated set has one in its first
    // hundred, reads in the singular.
    int single = 0;
    // Stops at the first level with exactly one target. If there is none, single stays 0 and the
    // singular wording goes unchecked, without failing the test.
    for (int level = 1; level <= 100 && single == 0; ++level)
        if (SelectLevelPage::readTargetCount(level) == 1) single = level;
    std::vector<int> levels = {12, 4000};  // 4000: no level file
    if (single) levels.push_back(single);
    for (const int level : levels) {
        SCOPED_TRACE(level);
        const int targets = SelectLevelPage::readTargetCount(level);
        SelectLevelPage* page = openPreview(level);
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(page->getGoalTargets(), targets);
        // A negative count means that the level has no readable goal, and then all four goal
        // blocks must be hidden together. A count of 0 would still show them.
        for (const int block : {SelectLevelPage::kGoalWellBlock, SelectLevelPage::kGoalTargetBlock,
                                SelectLevelPage::kGoalCountBlock, SelectLevelPage::kGoalLineBlock})
            EXPECT_EQ(isShown(page, block), targets >= 0) << block;
        if (targets >= 0) {
            // The count is a label appended to its block at run time, so it is fetched by the
            // appended tag and not through textIn.
            auto* count = dynamic_cast<engine::Label*>(
                page->getAppendNodeIn(SelectLevelPage::kGoalCountBlock, TAVO_GAME_LIB::UIPage::kAppendedTag));
            ASSERT_NE(count, nullptr);
            EXPECT_EQ(count->getString(), "0/" + std::to_string(targets));
            EXPECT_EQ(textIn(page, SelectLevelPage::kGoalLineBlock),
                      targets == 1 ? std::string("Free the pine cone!")
                                   : "Free all " + std::to_string(targets) + " pine cones!");
        }
        EXPECT_TRUE(isShown(page, SelectLevelPage::kPlayBlock)) << "the level can still be started";
        clearPages();
    }
}

TEST_F(SelectLevelPageTest, EachLevelOffersItsGift) {
    struct Case {
        int level, goldChance;
        bool plain, gold, toCome;
    };
    // Chances of 0 and 100 leave nothing to luck. Level 1 with a chance of 100 shows that the
    // level bound outweighs the chance, and level 9 is tried with both to get each kind of gift.
    const Case cases[] = {
        {1, 100, false, false, true}, {7, 0, false, false, true},  // no gift before level 8
        {9, 0, true, false, false},   {9, 100, false, true, false}, {300, 100, false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.level) + " gold chance " + std::to_string(c.goldChance));
        UserDataManager::goldPresentChance = c.goldChance;
        SelectLevelPage* page = openPreview(c.level);
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(isTouchArea(page, SelectLevelPage::kGiftBlock), c.plain);
        EXPECT_EQ(isShown(page, SelectLevelPage::kGiftBlock), c.plain);
        EXPECT_EQ(isTouchArea(page, SelectLevelPage::kGoldGiftBlock), c.gold);
        EXPECT_EQ(isShown(page, SelectLevelPage::kGoldGiftBlock), c.gold);
        EXPECT_EQ(isShown(page, SelectLevelPage::kGiftToComeBlock), c.toCome);
        // The info button is there to go with a gift, so it can be touched only when one is
        // offered, while the play button works in every case here.
        EXPECT_EQ(isTouchArea(page, SelectLevelPage::kInfoBlock), c.plain || c.gold);
        EXPECT_TRUE(isTouchArea(page, SelectLevelPage::kPlayBlock));
        clearPages();
    }
}

TEST_F(SelectLevelPageTest, TheGoldChanceIsAPercentage) {
    UserDataManager::goldPresentChance = 30;
    int gold = 0;
    constexpr int kRuns = 40;
    for (int i = 0; i < kRuns; ++i) {
        // Both random sources are seeded with the run's number, which makes the 40 draws the same
        // each time the test runs.
        TAVO_GAME_LIB::Tools::playRandom().setSeed(i);
        srand48(i);
        SelectLevelPage* page = openPreview(20, 40);
        ASSERT_NE(page, nullptr);
        if (isTouchArea(page, SelectLevelPage::kGoldGiftBlock)) ++gold;
        // Exactly one of the two gifts can be touched, never both and never neither.
        EXPECT_NE(isTouchArea(page, SelectLevelPage::kGoldGiftBlock), isTouchArea(page, SelectLevelPage::kGiftBlock));
        clearPages();
    }
    // A chance of 30 over 40 runs gives about 12 gold gifts. The limits accept 3 to 29, wide
    // enough for ordinary spread, yet they rule out a chance that is ignored, which would give 0
    // or 40.
    EXPECT_GT(gold, 2);
    EXPECT_LT(gold, kRuns - 10);
}

TEST_F(SelectLevelPageTest, LevelEightTeachesTheGiftWhichNeedsNoNetwork) {
    // Switched off before the preview opens, so the whole tutorial and the gift's opening run
    // offline. On other levels the same tap would bring up the notice.
    network = false;
    SelectLevelPage* page = openPreview(8, 20);
    ASSERT_NE(page, nullptr);
    // At first nothing of these four can be touched. The gift is released when the tutorial has
    // played, and the play button only once the gift has been revealed.
    for (const int block : {SelectLevelPage::kPlayBlock, SelectLevelPage::kGiftBlock, SelectLevelPage::kGoldGiftBlock,
                            SelectLevelPage::kInfoBlock})
        EXPECT_FALSE(isTouchArea(page, block)) << block;
    step(30);
    EXPECT_FALSE(isTouchArea(page, SelectLevelPage::kGiftBlock)) << "the tutorial plays first";
    // The tutorial's length isn't fixed here: the loop ends as soon as the gift can be touched, or
    // after 600 steps, in which case the next check fails.
    for (int i = 0; i < 600 && !isTouchArea(page, SelectLevelPage::kGiftBlock); ++i) step();
    EXPECT_TRUE(isTouchArea(page, SelectLevelPage::kGiftBlock)) << "the tutorial ends with the gift open";
    EXPECT_FALSE(logged("PREVIEW:")) << "the tutorial animation and the gift icons are all there";
    EXPECT_FALSE(isShown(page, SelectLevelPage::kGiftToComeBlock));
    EXPECT_FALSE(isTouchArea(page, SelectLevelPage::kPlayBlock)) << "the gift comes first";
    openGift(page, SelectLevelPage::kGiftBlock);
    EXPECT_TRUE(page->isGiftRevealed());
    EXPECT_EQ(page->getNoNetworkNode(), nullptr);
    EXPECT_TRUE(isTouchArea(page, SelectLevelPage::kPlayBlock));
    EXPECT_EQ(countCalls("showFullAd"), 0) << "the tutorial gift asks for no ad";
}

TEST_F(SelectLevelPageTest, WithoutANetworkTheGiftsStayClosedBehindTheNotice) {
    network = false;
    // A chance of 0 brings the plain gift and 100 the gold one, so the notice is checked for both.
    for (const int chance : {0, 100}) {
        SCOPED_TRACE(chance);
        UserDataManager::goldPresentChance = chance;
        SelectLevelPage* page = openPreview(15);
        ASSERT_NE(page, nullptr);
        const int block = chance ? SelectLevelPage::kGoldGiftBlock : SelectLevelPage::kGiftBlock;
        tapBlock(kForm, block);
        ASSERT_NE(page->getNoNetworkNode(), nullptr);
        EXPECT_EQ(page->getNoNetworkNode()->getTag(), SelectLevelPage::kNoNetworkTag);
        // While the notice is up the page takes no touches, so the gift can't be tapped a second
        // time behind it.
        EXPECT_FALSE(page->isTouchEnable());
        EXPECT_FALSE(page->isGiftOpened());
        EXPECT_EQ(UserDataManager::goldPresentChance, chance) << "a closed gold gift keeps its chance";
        // After 130 steps the notice has removed itself, and the same gift can be tried again.
        step(130);
        EXPECT_EQ(page->getNoNetworkNode(), nullptr);
        EXPECT_TRUE(page->isTouchEnable());
        EXPECT_TRUE(isTouchArea(page, block));
        clearPages();
    }
}

// Over many draws: one or two items, never the same kind twice, the extra
// shots 1-5, and the flags the play button hands on match what was shown.
TEST_F(SelectLevelPageTest, AGiftGivesOneOrTwoDifferentItemsAndPlayHandsThemOn) {
    // Collect what turned up over all seeds. The checks after the loop then prove that gifts of
    // one and of two items both occur, and that each of the three kinds can come alone.
    std::set<int> counts;
    std::set<int> singleKinds;
    for (int seed = 0; seed < 40; ++seed) {
        SCOPED_TRACE(seed);
        TAVO_GAME_LIB::Tools::playRandom().setSeed(seed);
        srand48(seed);
        // Odd seeds get a gold gift and even ones a plain gift, 20 of each.
        UserDataManager::goldPresentChance = seed % 2 ? 100 : 0;
        SelectLevelPage* page = openPreview(10, 40);
        ASSERT_NE(page, nullptr);
        // Read before the gift is opened, because neither gift block can be touched afterwards.
        const bool gold = isTouchArea(page, SelectLevelPage::kGoldGiftBlock);
        openGift(page, gold ? SelectLevelPage::kGoldGiftBlock : SelectLevelPage::kGiftBlock);
        ASSERT_TRUE(page->isGiftRevealed());
        if (gold) {
            // Opening a gold gift uses its chance up, in contrast to the offline case, where the
            // gift stays closed and the chance is kept.
            EXPECT_EQ(UserDataManager::goldPresentChance, 0);
        }
        const std::vector<int>& kinds = page->getItemKinds();
        ASSERT_EQ(static_cast<int>(kinds.size()), page->getItemCount());
        counts.insert(page->getItemCount());
        if (kinds.size() == 1) singleKinds.insert(kinds[0]);
        if (kinds.size() == 2) {
            EXPECT_NE(kinds[0], kinds[1]);
        }
        // The number of extra shots is above 0 exactly when that kind was drawn, so a gift without
        // it has to report 0.
        const bool extra = std::count(kinds.begin(), kinds.end(), SelectLevelPage::kExtraBubbles) == 1;
        EXPECT_EQ(page->getExtraBubbles() > 0, extra);
        if (extra) {
            EXPECT_GE(page->getExtraBubbles(), 1);
            EXPECT_LE(page->getExtraBubbles(), 5);
            // One item and two items are laid out on different blocks, so the count, the icon and
            // the panel are each looked up according to the number of items.
            const int countBlock = kinds.size() == 1 ? SelectLevelPage::kSingleCountBlock : SelectLevelPage::kPairCountBlock;
            EXPECT_EQ(textIn(page, countBlock), std::to_string(page->getExtraBubbles()));
        }
        EXPECT_EQ(page->hasSwapSlot(), std::count(kinds.begin(), kinds.end(), SelectLevelPage::kSwapSlot) == 1);
        EXPECT_EQ(page->hasLongAim(), std::count(kinds.begin(), kinds.end(), SelectLevelPage::kLongAim) == 1);
        const int firstIcon = kinds.size() == 1 ? SelectLevelPage::kSingleIconBlock : SelectLevelPage::kFirstIconBlock;
        EXPECT_NE(page->getAppendNodeIn(firstIcon, TAVO_GAME_LIB::UIPage::kAppendedTag), nullptr) << "the icon shows";
        const int panel = kinds.size() == 1 ? SelectLevelPage::kSingleItemBlock : SelectLevelPage::kFirstItemBlock;
        EXPECT_TRUE(isShown(page, panel));
        EXPECT_FALSE(isTouchArea(page, SelectLevelPage::kGiftBlock));
        EXPECT_FALSE(isTouchArea(page, SelectLevelPage::kGoldGiftBlock));
        // The ad is requested some time after the reveal, so it gets 30 steps before the check.
        step(30);
        EXPECT_TRUE(called("showFullAd custom")) << "the reveal asks for its ad";

        tapBlock(kForm, SelectLevelPage::kPlayBlock);
        // The play button passes the gift on through globals, which have to agree with what the
        // page reported.
        EXPECT_EQ(addBubbleCount, page->getExtraBubbles());
        EXPECT_EQ(g_bswitch, page->hasSwapSlot());
        EXPECT_EQ(g_isExt_code, page->hasLongAim());
        EXPECT_EQ(UserDataManager::currentAttackLevel, 10);
        // These globals outlive the page, so they are put back before the next seed. The ad time
        // is cleared too, since every reveal is expected to ask for an ad and the gap after the
        // previous one could hold it back.
        addBubbleCount = 0;
        g_bswitch = false;
        g_isExt_code = false;
        UserDataManager::foreShowADTime = 0;
        clearPages();
    }
    EXPECT_EQ(counts, (std::set<int>{1, 2}));
    EXPECT_EQ(singleKinds, (std::set<int>{0, 1, 2}));
}

TEST_F(SelectLevelPageTest, PlayWithoutTheGiftStartsTheLevelPlainThroughTheTransition) {
    // Leftovers from an earlier gift are set on purpose: playing without opening the gift has to
    // overwrite all three, not just leave them as they are.
    addBubbleCount = 4;
    g_bswitch = true;
    g_isExt_code = true;
    UserDataManager::g_nAvailable_Level = 12;
    SelectLevelPage* page = openPreview(12);
    ASSERT_NE(page, nullptr);
    tapBlock(kForm, SelectLevelPage::kPlayBlock);
    EXPECT_EQ(addBubbleCount, 0);
    EXPECT_FALSE(g_bswitch);
    EXPECT_FALSE(g_isExt_code);
    EXPECT_EQ(UserDataManager::currentAttackLevel, 12);
    // The transition page is there right after the tap, and the swap happens behind it: 60 steps
    // later the preview and its backdrop are gone and a single game page for level 12 is open.
    EXPECT_EQ(pagesOf<TAVO_GAME_LIB::LoadingSwitchPage>().size(), 1u);
    step(60);
    EXPECT_TRUE(pagesOf<SelectLevelPage>().empty());
    const auto games = pagesOf<GameLayerPage>();
    ASSERT_EQ(games.size(), 1u);
    EXPECT_EQ(games[0]->getLevel(), 12);
    EXPECT_FALSE(UserDataManager::hasSubPage);
    EXPECT_EQ(ui->findBackdrop(TAVO_GAME_LIB::UILayer::kBackdropTag, SelectLevelPage::kZOrder), nullptr);
}

TEST_F(SelectLevelPageTest, CloseAndTheBackKeyLeaveTheMapAsItWas) {
    // Both ways out must end the same: no preview, no game page, no backdrop, and hasSubPage
    // cleared so that the map no longer counts as covered.
    for (const bool byKey : {false, true}) {
        SCOPED_TRACE(byKey ? "back key" : "close");
        SelectLevelPage* page = openPreview(12);
        ASSERT_NE(page, nullptr);
        if (byKey)
            key(engine::KeyCode::KEY_BACK);
        else
            tapBlock(kForm, SelectLevelPage::kCloseBlock);
        step(60);
        EXPECT_TRUE(pagesOf<SelectLevelPage>().empty());
        EXPECT_TRUE(pagesOf<GameLayerPage>().empty());
        EXPECT_FALSE(UserDataManager::hasSubPage);
        EXPECT_EQ(ui->findBackdrop(TAVO_GAME_LIB::UILayer::kBackdropTag, SelectLevelPage::kZOrder), nullptr);
        clearPages();
    }
    // A dialog over the dialog owns the key.
    SelectLevelPage* page = openPreview(12);
    ASSERT_NE(page, nullptr);
    // The flag alone stands in for the upper dialog; no such page is opened. The preview has to
    // ignore the back key while it is set, so it is still there after the 60 steps that were
    // enough to close it above.
    UserDataManager::hasThirdPage = true;
    key(engine::KeyCode::KEY_BACK);
    step(60);
    EXPECT_EQ(pagesOf<SelectLevelPage>().size(), 1u);
}

}  // namespace

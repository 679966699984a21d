// The lives counter and its refill timer, the time away added once, and the
// dialogs the map opens: locked level, lives, settings.
#include <gtest/gtest.h>

#include <algorithm>
#include <ctime>
#include <string>
#include <vector>

#include "MapFixture.h"
#include "data/UserDataManager.h"
#include "engine/sprite/ProgressTimer.h"
#include "pages/GameMainPage.h"
#include "pages/LifePage.h"
#include "pages/LockedPage.h"
#include "pages/SettingPage.h"

using namespace TAVO_GAME_LIB;

namespace {

// Steps are counted in frames: 60 frames are one second, and one frame more makes sure that the
// tick due at the end of that second has run.
constexpr int kFrame = 1;
constexpr int kSecond = 60;

class MapLivesTest : public MapFixture {
protected:
    // Level 40 is the highest open one, so 39 and 38 can be played and 41 is locked. The other two
    // values equal it, so the map has no walk or cloud lift to stage and touch is on within a
    // second.
    void SetUp() override {
        MapFixture::SetUp();
        UserDataManager::g_nAvailable_Level = 40;
        UserDataManager::g_nPre_Level = 40;
        UserDataManager::g_nPreYun_Level = 40;
    }
    static bool livesButtonTouchable(const GameMainPage* page) {
        const std::vector<int>& areas = page->getTouchAreas();
        return std::find(areas.begin(), areas.end(), GameMainPage::kLivesButtonBlock) != areas.end();
    }
    // Taps a level of the shown map.
    void tapLevel(GameMainPage* page, const int level) {
        // Down and up land on the same point, so the map gets a tap with no movement in it.
        const engine::Vec2 p = screenPointOf(page, level);
        touchDown(p.x, p.y);
        touchUp(p.x, p.y);
    }
    // The second of waiting matters: the tests tap right after this, and taps need touch to be on.
    GameMainPage* shownMap() {
        GameMainPage* page = openMap();
        step(kSecond);
        EXPECT_TRUE(page->isTouchEnable());
        return page;
    }
};

TEST_F(MapLivesTest, CounterTimerAndBarTickUpToFull) {
    UserDataManager::g_nlive = 4;
    // One second short of the full pool of 3000: 2999 / 600 gives 4 lives with 599 seconds over,
    // so the timer has one second left.
    UserDataManager::g_nTime = 2999;
    GameMainPage* page = openMap();
    EXPECT_EQ(textIn(page, GameMainPage::kLivesCountBlock), "") << "nothing before the first tick";
    step(kSecond + kFrame);
    EXPECT_EQ(textIn(page, GameMainPage::kLivesCountBlock), "4");
    EXPECT_EQ(textIn(page, GameMainPage::kRefillTimerBlock), "00:01");
    ASSERT_NE(page->getLivesBar(), nullptr);
    // The bar is the part of the ten minutes already waited: 599 of 600 seconds, or about 99.83
    // percent.
    EXPECT_NEAR(page->getLivesBar()->getPercentage(), 599.0f / 6.0f, 0.01f) << "a second short of the next life";
    EXPECT_EQ(page->getTouchAreas().front(), GameMainPage::kLivesButtonBlock);
    step(kSecond);
    // Full: five on the heart, "Full" on a full bar, and the "+" still answers.
    EXPECT_EQ(textIn(page, GameMainPage::kLivesCountBlock), "5");
    EXPECT_EQ(textIn(page, GameMainPage::kRefillTimerBlock), "Full");
    EXPECT_FLOAT_EQ(page->getLivesBar()->getPercentage(), 100.0f);
    EXPECT_EQ(UserDataManager::g_nlive, 5);
    EXPECT_EQ(UserDataManager::g_nTime, 3000);
    EXPECT_TRUE(livesButtonTouchable(page));
}

TEST_F(MapLivesTest, LivesAreThePoolInWholeTenMinutes) {
    // Lives are pool / 600 and the timer is 600 minus the remainder: 1799 gives 2 lives and 1
    // second. A tick shows the pool first and adds its second afterwards, so 599 still reads "0"
    // while 600 is stored. Below zero counts as 0, and above 3000 is cut to 3000 with nothing
    // added.
    const struct {
        int pool;
        const char* count;
        const char* timer;
        int poolAfter;
    } cases[] = {{0, "0", "10:00", 1}, {599, "0", "00:01", 600}, {600, "1", "10:00", 601},
                 {1799, "2", "00:01", 1800}, {-40, "0", "10:00", 1}, {9000, "5", "Full", 3000}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pool);
        UserDataManager::g_nTime = c.pool;
        GameMainPage* page = openMap();
        step(kSecond + kFrame);
        EXPECT_EQ(textIn(page, GameMainPage::kLivesCountBlock), c.count);
        EXPECT_EQ(textIn(page, GameMainPage::kRefillTimerBlock), c.timer);
        EXPECT_EQ(UserDataManager::g_nTime, c.poolAfter);
        held = nullptr;
        page->removeFromParent();
    }
}

// A clock that stands still, so the time away is exactly what the test sets and no real seconds
// slip in between two visits.
std::time_t fixedNow() { return 1700000000; }

TEST_F(MapLivesTest, TimeAwaySinceALifeWasSpentIsAddedOnce) {
    UserDataManager::setTimeSource(fixedNow);
    UserDataManager::g_nTime = 1000;
    // The stored moment is in seconds of the year and lies 100 seconds back. The pool becomes
    // 1100: one life, 500 seconds over, 100 to go, hence "01:40".
    UserDataManager::current_play_time = UserDataManager::secondsOfYear(fixedNow()) - 100;
    GameMainPage* page = openMap();
    step(kSecond + kFrame);
    EXPECT_EQ(textIn(page, GameMainPage::kLivesCountBlock), "1");
    EXPECT_EQ(textIn(page, GameMainPage::kRefillTimerBlock), "01:40");
    step(kSecond);
    EXPECT_EQ(UserDataManager::g_nTime, 1102) << "one second a tick after the time away";
    // The next visit (no time passes on this clock) adds nothing twice.
    held = nullptr;
    page->removeFromParent();
    page = openMap();
    step(kSecond + kFrame);
    // Only the one tick of this visit is added to 1102; counting the 100 seconds again would give
    // 1203.
    EXPECT_EQ(UserDataManager::g_nTime, 1103);
}

TEST_F(MapLivesTest, OpenLevelsShowTheirPreviewLockedOnesTheNoticeAndWithoutLivesTheLivesDialog) {
    GameMainPage* page = shownMap();
    tapLevel(page, 39);
    EXPECT_EQ(previews(), (std::vector<int>{39}));
    ASSERT_EQ(dialogs<SelectLevelPage>().size(), 1u);
    EXPECT_EQ(dialogs<SelectLevelPage>()[0]->getLocalZOrder(), GameMainPage::kDialogZOrder);
    // Each dialog is removed before the next tap, so the counts below belong to that tap alone.
    dialogs<SelectLevelPage>()[0]->removeFromParent();

    tapLevel(page, 41);
    ASSERT_EQ(dialogs<LockedPage>().size(), 1u);
    EXPECT_EQ(dialogs<LockedPage>()[0]->getLocalZOrder(), GameMainPage::kDialogZOrder);
    EXPECT_NE(ui->findBackdrop(UILayer::kBackdropTag, GameMainPage::kDialogZOrder), nullptr);
    dialogs<LockedPage>()[0]->removeFromParent();

    UserDataManager::g_nlive = 0;
    // Ten seconds are far below the 600 a life takes, so the pool agrees with the zero count.
    UserDataManager::g_nTime = 10;
    tapLevel(page, 38);
    ASSERT_EQ(dialogs<LifePage>().size(), 1u);
    EXPECT_EQ(page->getNoNetworkNode(), nullptr);
    EXPECT_TRUE(previews().empty());
}

TEST_F(MapLivesTest, LivesButtonOpensTheDialogWithFullLivesToo) {
    // 3000 is a full pool; 2000 is three lives and 200 seconds, so the same button must open the
    // dialog in its other state.
    for (const int pool : {3000, 2000}) {
        SCOPED_TRACE(pool);
        UserDataManager::g_nTime = pool;
        shownMap();
        tap(GameMainPage::kLivesButtonBlock);
        step(kSecond);
        ASSERT_EQ(dialogs<LifePage>().size(), 1u);
        EXPECT_EQ(dialogs<LifePage>()[0]->isFullLives(), pool == 3000);
        held = nullptr;
        // Removes the map and the dialog together, so the next pool starts with no page and the
        // count of one holds again.
        ui->getPageRoot()->removeAllChildren();
        step();
    }
}

TEST_F(MapLivesTest, SettingsButtonOpensTheSettings) {
    shownMap();
    tap(GameMainPage::kSettingsBlock);
    EXPECT_EQ(dialogs<SettingPage>().size(), 1u);
}

}  // namespace

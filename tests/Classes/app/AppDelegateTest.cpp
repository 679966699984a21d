// The application object: the return-advertisement rule on the way back from
// the background, with a stepped clock.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Classes/pages/PageFixture.h"
#include "app/AppDelegate.h"
#include "data/UserDataManager.h"
#include "pages/ADLoading.h"

using namespace TAVO_GAME_LIB;

namespace {

// Supplies forms that include the advertisement's own, along with a current UI layer, so that a
// return to the foreground can really open the page.
class AppDelegateTest : public PageFixture {
protected:
    void SetUp() override {
        PageFixture::SetUp();
        writeForms(formsWith(ADLoading::kForm, plainForm(2)));
        installUILayer();
    }
};

// The page appears after more than 10 s away, unless ads are off or the departure came less than 1
// s after an ad request.
TEST_F(AppDelegateTest, ReturnAdvertisementFollowsTheAwayTimeTheAdRequestAndTheAdsOffSwitch) {
    // Each move: 'r' an ad request (showADTime = t), 'b' background, 'f'
    // foreground; `shown` counts ADLoading pages after each foreground.
    struct Move {
        char what;
        double t;
        // Pages add up within a case, so this is a running total, not the number opened by this
        // move.
        int shownAfter;
    };
    struct Case {
        const char* name;
        bool closeAD;
        std::vector<Move> moves;
    };
    const Case cases[] = {
        {"away exactly 10 s: nothing", false, {{'b', 1000, 0}, {'f', 1010, 0}}},
        {"away 10.5 s: the ad page", false, {{'b', 1000, 0}, {'f', 1010.5, 1}}},
        {"away 3 s, then 20 s", false, {{'b', 1000, 0}, {'f', 1003, 0}, {'b', 1100, 0}, {'f', 1120, 1}}},
        {"ads off: nothing however long", true, {{'b', 1000, 0}, {'f', 90000, 0}}},
        {"leaving 0.5 s after an ad request is the ad's own",
         false,
         {{'r', 999.5, 0}, {'b', 1000, 0}, {'f', 1100, 0}, {'b', 1200, 0}, {'f', 1300, 1}}},
        {"exactly 1.0 s after an ad request is an ordinary departure",
         false,
         {{'r', 999, 0}, {'b', 1000, 0}, {'f', 1011, 1}}},
        {"an ad's own return takes the earlier departure time too",
         false,
         {{'b', 1000, 0}, {'f', 1001, 0}, {'r', 1050, 0}, {'b', 1050.2, 0}, {'f', 1070, 0}}},
    };
    // In the last row the departure at 1050.2 comes 0.2 s after the request and counts as the ad's
    // own. The return at 1070 therefore shows nothing, although the last ordinary departure, at
    // 1000, lies 70 s back.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Pages and the static fields survive from case to case, so they are reset here; the armed
        // flag and departure time start afresh with the new AppDelegate.
        UILayer::getCurrent()->getPageRoot()->removeAllChildren();
        UserDataManager::showADTime = 0;
        UserDataManager::isCloseAD = c.closeAD;
        AppDelegate app;
        for (const Move& m : c.moves) {
            // The clock is set before the handlers run, because they read it for the departure and
            // return times.
            now = m.t;
            if (m.what == 'r') UserDataManager::showADTime = m.t;
            if (m.what == 'b') app.applicationDidEnterBackground();
            if (m.what == 'f') app.applicationWillEnterForeground();
            // Checked after every move, so a page opened by a request or a departure would be
            // caught as well.
            EXPECT_EQ(pagesOf<ADLoading>().size(), static_cast<size_t>(m.shownAfter)) << m.what << " at " << m.t;
        }
    }
}

TEST_F(AppDelegateTest, TheAdsOwnDepartureDisarmsOnceAndForgetsTheRequest) {
    AppDelegate app;
    now = 500;
    app.applicationDidEnterBackground();
    EXPECT_DOUBLE_EQ(app.getBackgroundTime(), 500);
    app.applicationWillEnterForeground();
    UserDataManager::showADTime = 600;
    now = 600.4;
    app.applicationDidEnterBackground();
    // The departure is 0.4 s after the request, so it is taken as the ad's own and the next return
    // is disarmed.
    EXPECT_FALSE(app.isReturnAdArmed());
    // Clearing the request makes the next departure an ordinary one again.
    EXPECT_DOUBLE_EQ(UserDataManager::showADTime, 0);
    EXPECT_DOUBLE_EQ(app.getBackgroundTime(), 500) << "not updated by the ad's departure";
    now = 700;
    app.applicationWillEnterForeground();
    // The return shows no page even though 700 - 500 is far over 10 s, but it arms the rule again
    // for the following trip.
    EXPECT_TRUE(app.isReturnAdArmed());
    EXPECT_TRUE(pagesOf<ADLoading>().empty());
}

TEST_F(AppDelegateTest, TheReturnAdPageSitsHighOverItsOwnBackdrop) {
    // The backdrop lookup below needs this picture to exist in the test's assets.
    writePicture(UILayer::kBackdropPicture);
    AppDelegate app;
    now = 1000;
    app.applicationDidEnterBackground();
    EXPECT_FALSE(director()->isAnimationRunning());
    now = 1020;
    app.applicationWillEnterForeground();
    EXPECT_TRUE(director()->isAnimationRunning());
    ASSERT_EQ(pagesOf<ADLoading>().size(), 1u);
    EXPECT_EQ(pagesOf<ADLoading>()[0]->getLocalZOrder(), AppDelegate::kReturnAdZOrder);
    EXPECT_NE(UILayer::getCurrent()->findBackdrop(UILayer::kBackdropTag, AppDelegate::kReturnAdZOrder), nullptr);
    // Showing the page doesn't use up the arming; only an ad's own departure does that.
    EXPECT_TRUE(app.isReturnAdArmed());
}

TEST_F(AppDelegateTest, CurrentTimeIsTheBridgeClock) {
    now = 4242.25;
    EXPECT_DOUBLE_EQ(AppDelegate::getCurrentTime(), 4242.25);
}

}  // namespace

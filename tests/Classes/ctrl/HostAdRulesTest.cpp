// The advertisement rules every host sees the same way: the full-screen gate,
// the ads-off switch, ad-tap counting and the callback slots.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <ctime>
#include <string>
#include <vector>

#include "ctrl/ClickedCount.h"
#include "ctrl/KeluSDK.h"
#include "ctrl/SmsHelper.h"
#include "data/UserDataManager.h"
#include "engine/base/Log.h"

using namespace TAVO_GAME_LIB;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

// Notes the calls it overrides as text in the fixture's list, in the order they arrive; other
// calls go to HostBridge's own versions and leave no entry. The list is not owned and must outlive
// the bridge, which holds as TearDown destroys SmsHelper while the fixture still exists.
class RecordingBridge : public HostBridge {
public:
    explicit RecordingBridge(std::vector<std::string>* calls) : _calls(calls) {}
    void showFullAd(const std::string& tag) override {
        // The stamp is read at the moment of the call, so the text shows what showADTime held when
        // the request reached the host.
        _calls->push_back("showFullAd " + tag + " at " + std::to_string(UserDataManager::showADTime));
    }
    void showBanner(int position) override { _calls->push_back("showBanner " + std::to_string(position)); }
    void closeBanner() override { _calls->push_back("closeBanner"); }
    void UM_startLevel(const std::string& level) override { _calls->push_back("UM_startLevel " + level); }
    void UM_failLevel(const std::string& level) override { _calls->push_back("UM_failLevel " + level); }

private:
    std::vector<std::string>* _calls;
};

class HostAdRulesTest : public ::testing::Test {
protected:
    void SetUp() override {
        UserDataManager::isCloseAD = false;
        UserDataManager::showADTime = 0;
        UserDataManager::foreShowADTime = 0;
        ClickedCount = 0;
        KeluSDK::clearCallbacks();
        SmsHelper::getInstance()->setHostBridge(std::make_unique<RecordingBridge>(&_calls));
        SmsHelper::getInstance()->setClock([this] { return _now; });
        // Log lines are dropped here, since these tests judge by the recorded calls and the ad
        // timers.
        _oldSink = engine::Log::setSink([](const std::string&) {});
    }

    void TearDown() override {
        KeluSDK::clearCallbacks();
        SmsHelper::destoryInstance();
        engine::Log::setSink(std::move(_oldSink));
    }

    double _now = 0;
    std::vector<std::string> _calls;
    engine::Log::Sink _oldSink;
};

TEST_F(HostAdRulesTest, FullAdNeedsEightWholeSecondsSinceTheLastSentOne) {
    struct Step {
        const char* name;
        double now;
        bool closeAD;
        bool sent;
        int foreAfter;
    };
    // The rows build on each other, so their order matters: foreAfter of one row is the starting
    // point of the next. The time is cut to whole seconds before subtracting: after the ad at 8,
    // 15.99 counts as 15 and 15 - 8 = 7 is refused, while 16.0 gives 8 and is sent. The clock may
    // step back from 15.99 to 15.5 because a refused request changes no timer.
    const Step steps[] = {
        {"first request right after start: 5 s since 0", 5.0, false, false, 0},
        {"8 s since 0", 8.0, false, true, 8},
        {"7.99 s later", 15.99, false, false, 8},
        {"whole seconds count: 15.5 -> 15 is 7", 15.5, false, false, 8},
        {"exactly 8 whole seconds", 16.0, false, true, 16},
        {"23.9 -> 23 is 7", 23.9, false, false, 16},
        {"24.05 -> 24", 24.05, false, true, 24},
        {"ads switched off: nothing, timers untouched", 100.0, true, false, 24},
        {"switched back on", 100.5, false, true, 100},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        _now = s.now;
        UserDataManager::isCloseAD = s.closeAD;
        // Kept so that a refused row can prove it left the earlier stamp alone.
        const double showBefore = UserDataManager::showADTime;
        _calls.clear();
        EXPECT_EQ(SmsHelper::getInstance()->showFullAd("passlevel"), s.sent);
        EXPECT_EQ(UserDataManager::foreShowADTime, s.foreAfter);
        if (s.sent) {
            // Stamped with the fraction, and before the host sees the request.
            EXPECT_DOUBLE_EQ(UserDataManager::showADTime, s.now);
            ASSERT_EQ(_calls.size(), 1u);
            EXPECT_EQ(_calls[0], "showFullAd passlevel at " + std::to_string(s.now));
        } else {
            EXPECT_DOUBLE_EQ(UserDataManager::showADTime, showBefore);
            EXPECT_THAT(_calls, IsEmpty());
        }
    }
}

TEST_F(HostAdRulesTest, AdsOffStopsBannersButNotTheirClosing) {
    EXPECT_TRUE(KeluSDK::showBanner(4));
    UserDataManager::isCloseAD = true;
    EXPECT_FALSE(KeluSDK::showBanner(4));
    // Closing ignores the switch, so a banner that was already up when ads were turned off can
    // still be taken down. The refused request before it leaves no entry.
    KeluSDK::closeBanner();
    EXPECT_THAT(_calls, ElementsAre("showBanner 4", "closeBanner"));
}

TEST_F(HostAdRulesTest, LevelNumbersGoOutInDecimal) {
    KeluSDK::UM_startLevel(1700);
    // A negative number must keep its sign on the way to the host.
    KeluSDK::UM_failLevel(-1);
    EXPECT_THAT(_calls, ElementsAre("UM_startLevel 1700", "UM_failLevel -1"));
}

TEST_F(HostAdRulesTest, WithoutAHostBridgeCallsAreSilentAndThereIsNoNetwork) {
    SmsHelper::getInstance()->setHostBridge(nullptr);
    // Setting null does not leave the helper empty: getHostBridge() still returns an object, which
    // takes the calls below and answers that there is no network.
    ASSERT_NE(SmsHelper::getInstance()->getHostBridge(), nullptr);
    _now = 50;
    EXPECT_TRUE(KeluSDK::showFullAd("custom"));  // the gate still runs
    KeluSDK::UM_onEvent("uiclick", "mainmap");
    KeluSDK::rate();
    KeluSDK::onQuit();
    EXPECT_FALSE(KeluSDK::isNetworkConnected());
    // 50 - 0 passes the 8 second gate, so the timer moves to 50 even though no host shows
    // anything.
    EXPECT_EQ(UserDataManager::foreShowADTime, 50);
}

// Both kinds of tap raise the same ClickedCount, so four full ad taps and one cross ad tap make 5.
// The offer comes at exactly 5 and not at every multiple: ten more taps bring the count to 15
// without a second one.
TEST_F(HostAdRulesTest, FullAndCrossAdTapsOfferClosingAdsOnlyOnTheFifth) {
    int offers = 0;
    KeluSDK::closeAdOfferCallback_ = [&] { ++offers; };
    for (int i = 0; i < 4; ++i) KeluSDK::onFullAdClickedCallback();
    EXPECT_EQ(offers, 0);
    KeluSDK::onCrossAdClickedCallback();
    EXPECT_EQ(ClickedCount, 5);
    EXPECT_EQ(offers, 1);
    for (int i = 0; i < 10; ++i) KeluSDK::onFullAdClickedCallback();
    EXPECT_EQ(offers, 1);

    // "Keep the ads" in the offer moves the count far away for the run.
    ClickedCount = -1000;
    // Twenty taps only raise the count from -1000 to -980, still far from 5.
    for (int i = 0; i < 20; ++i) KeluSDK::onCrossAdClickedCallback();
    EXPECT_EQ(offers, 1);
}

// Of the three values only showADTime moves, and it keeps the fraction. Banner taps do not count
// towards the offer.
TEST_F(HostAdRulesTest, BannerTapStampsTheAdTimeOnly) {
    _now = 1234.5;
    KeluSDK::onBannerAdClickedCallback();
    EXPECT_DOUBLE_EQ(UserDataManager::showADTime, 1234.5);
    EXPECT_EQ(ClickedCount, 0);
    EXPECT_EQ(UserDataManager::foreShowADTime, 0);
}

TEST_F(HostAdRulesTest, SlotMayReplaceItselfWhileRunning) {
    std::vector<std::string> got;
    std::string captured = "first handler";
    // Assigning to the slot from inside the handler replaces the very function that is running.
    // awc() therefore has to keep the running handler alive apart from the slot, or captured would
    // be gone before the push_back below.
    KeluSDK::adclickedCallback_ = [&got, captured](int type) {
        KeluSDK::adclickedCallback_ = [&got](int t) { got.push_back("second " + std::to_string(t)); };
        // The old handler's state must still be alive here.
        got.push_back(captured + " " + std::to_string(type));
    };
    KeluSDK::awc(1);
    // The replacement takes effect from the next call, so type 3 goes to the second handler.
    KeluSDK::awc(3);
    EXPECT_THAT(got, ElementsAre("first handler 1", "second 3"));
}

// SetUp has cleared the slots, and each entry point must return quietly when its slot is empty.
// Reaching the end without a crash or an exception is the whole check.
TEST_F(HostAdRulesTest, EmptySlotsDropAnswers) {
    KeluSDK::awc(1);
    KeluSDK::awd(1);
    KeluSDK::rr(true, 1);
    KeluSDK::sns(0);
    KeluSDK::lb(0);
    KeluSDK::sr("x");
    KeluSDK::url("y");
    SUCCEED();
}

TEST(HostClockTest, WallClockIsTheTimeOfDayWithAFraction) {
    const double before = static_cast<double>(std::time(nullptr));
    const double now = SmsHelper::wallClockTime();
    const double after = static_cast<double>(std::time(nullptr));
    // std::time() drops the fraction, so a clock at 100.7 lies above an after of 100. The extra
    // second allows for that.
    EXPECT_GE(now, before);
    EXPECT_LT(now, after + 1.0);
}

}  // namespace

// The desktop bridge: the analytics JSON-lines file, the offline switch, the
// host hooks and the simulated advertisements.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "ctrl/ClickedCount.h"
#include "ctrl/DesktopHostBridge.h"
#include "ctrl/KeluSDK.h"
#include "ctrl/SmsHelper.h"
#include "data/UserDataManager.h"
#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"

using namespace TAVO_GAME_LIB;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

// Binary mode keeps the bytes as they were written. A file that cannot be opened gives an empty
// list, so callers check the size before they index into it.
std::vector<std::string> readLines(const std::string& path) {
    std::vector<std::string> lines;
    std::ifstream in(path, std::ios::binary);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// Gives each test its own temporary directory, a bridge handed to SmsHelper, a clock that reads
// _now and a log sink that fills _log. The ad settings, ClickedCount, the KeluSDK callbacks and
// the sink are shared by the whole process, so SetUp resets them to keep one test from affecting
// the next.
class DesktopHostBridgeTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp writes the final name over the six X characters in place, so it needs a
        // modifiable string and not a literal.
        std::string pattern = (std::filesystem::temp_directory_path() / "desktop_host_XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        _dir = pattern;
        // Nothing in this program may fall back to the user's data directory.
        engine::FileUtils::getInstance()->setWritablePath(_dir.string());
        UserDataManager::isCloseAD = false;
        UserDataManager::showADTime = 0;
        UserDataManager::foreShowADTime = 0;
        ClickedCount = 0;
        KeluSDK::clearCallbacks();
        engine::Log::resetOnce();
        // The sink captures this fixture, so TearDown has to put the old one back before the
        // fixture is destroyed.
        _oldSink = engine::Log::setSink([this](const std::string& line) { _log.push_back(line); });
        auto bridge = std::make_unique<DesktopHostBridge>((_dir / "events.jsonl").string());
        // The raw pointer is taken before the move, since the unique_ptr is empty afterwards.
        // SmsHelper owns the bridge from then on, and _bridge must not be used after the helper is
        // destroyed or given another bridge.
        _bridge = bridge.get();
        SmsHelper::getInstance()->setHostBridge(std::move(bridge));
        // The clock reads _now on each call, so a test moves time simply by changing that field.
        SmsHelper::getInstance()->setClock([this] { return _now; });
    }

    void TearDown() override {
        KeluSDK::clearCallbacks();
        SmsHelper::destoryInstance();
        engine::Log::setSink(std::move(_oldSink));
        std::error_code ec;
        // With the error code overload a failed removal does not throw out of TearDown.
        std::filesystem::remove_all(_dir, ec);
    }

    std::filesystem::path _dir;
    DesktopHostBridge* _bridge = nullptr;
    double _now = 500.5;
    std::vector<std::string> _log;
    engine::Log::Sink _oldSink;
};

TEST_F(DesktopHostBridgeTest, AnalyticsAreOneJsonObjectPerLine) {
    KeluSDK::UM_onEvent("uiclick", "fengmian");
    // Quotes, backslashes and control characters have to be escaped: a raw newline in the label
    // would spread one event over two lines and break the count of 6 below.
    KeluSDK::UM_onEvent("say \"hi\"", "back\\slash\nnew line\ttab");
    // The length of 9 covers the two invalid bytes and the seven characters of " broken".
    KeluSDK::UM_onEvent("bad", std::string("\xFF\xFE broken", 9));  // not UTF-8
    KeluSDK::UM_startLevel(12);
    KeluSDK::UM_finishLevel(13);
    KeluSDK::UM_failLevel(14);

    const std::vector<std::string> lines = readLines(_bridge->getEventLogPath());
    ASSERT_EQ(lines.size(), 6u);
    std::vector<nlohmann::json> events;
    for (const std::string& line : lines) {
        SCOPED_TRACE(line);
        // With exceptions turned off, malformed JSON gives a discarded value, so the test fails
        // with the offending line in its trace instead of throwing.
        nlohmann::json j = nlohmann::json::parse(line, nullptr, false);
        ASSERT_FALSE(j.is_discarded());
        ASSERT_TRUE(j.is_object());
        EXPECT_DOUBLE_EQ(j.value("time", 0.0), 500.5);
        events.push_back(j);
    }
    // Comparing the whole object also proves that no further keys are written.
    EXPECT_EQ(events[0], (nlohmann::json{{"time", 500.5}, {"call", "UM_onEvent"}, {"event", "uiclick"},
                                         {"label", "fengmian"}}));
    EXPECT_EQ(events[1]["event"], "say \"hi\"");
    EXPECT_EQ(events[1]["label"], "back\\slash\nnew line\ttab");
    // Each invalid byte is replaced by U+FFFD, which is EF BF BD in UTF-8, and the valid rest of
    // the label is kept.
    EXPECT_EQ(events[2]["label"], "\xEF\xBF\xBD\xEF\xBF\xBD broken");
    EXPECT_EQ(events[3]["call"], "UM_startLevel");
    // The level goes into the file as a JSON string, not as a number.
    EXPECT_EQ(events[3]["level"], "12");
    EXPECT_EQ(events[4]["call"], "UM_finishLevel");
    EXPECT_EQ(events[5]["call"], "UM_failLevel");
}

TEST_F(DesktopHostBridgeTest, EventsAppendAcrossRunsAndDefaultToTheWritableDirectory) {
    // Two bridges built without a path stand for two runs. Both fall back to kEventLogName in the
    // writable directory, which SetUp pointed at _dir, and the second must add its line after the
    // first one's.
    DesktopHostBridge first;
    first.UM_onEvent("run", "1");
    DesktopHostBridge second;
    second.UM_onEvent("run", "2");
    EXPECT_EQ(second.getEventLogPath(), (_dir / DesktopHostBridge::kEventLogName).string());
    const std::vector<std::string> lines = readLines(second.getEventLogPath());
    ASSERT_EQ(lines.size(), 2u);
    // Searching the raw text also fixes the compact form, with no space after the colon.
    EXPECT_NE(lines[0].find("\"label\":\"1\""), std::string::npos);
    EXPECT_NE(lines[1].find("\"label\":\"2\""), std::string::npos);
}

TEST_F(DesktopHostBridgeTest, UnwritableEventLogIsReportedOnceAndIgnored) {
    // The parent directory does not exist, so neither event can be appended.
    DesktopHostBridge bridge((_dir / "missing_dir" / "events.jsonl").string());
    bridge.UM_onEvent("uiclick", "a");
    bridge.UM_onEvent("uiclick", "b");
    int reports = 0;
    // Each matching line adds 1, so two failed events with a single report give 1.
    for (const std::string& line : _log) reports += line.find("cannot append analytics events") != std::string::npos;
    EXPECT_EQ(reports, 1);
}

TEST_F(DesktopHostBridgeTest, OfflineSwitchAndHostHooks) {
    EXPECT_TRUE(KeluSDK::isNetworkConnected());
    _bridge->setOnline(false);
    EXPECT_FALSE(KeluSDK::isNetworkConnected());
    _bridge->setOnline(true);
    EXPECT_TRUE(KeluSDK::isNetworkConnected());

    KeluSDK::rate();  // no hooks yet: nothing happens
    KeluSDK::onQuit();
    std::vector<std::string> seen;
    // The hooks go by position: rate, quit, background, foreground. A null entry leaves that one
    // unset.
    _bridge->setHooks({[&] { seen.push_back("rate"); }, [&] { seen.push_back("quit"); }, nullptr, nullptr});
    KeluSDK::rate();
    KeluSDK::onQuit();
    EXPECT_THAT(seen, ElementsAre("rate", "quit"));
}

TEST_F(DesktopHostBridgeTest, AdsAreOnlyLoggedUnlessSimulated) {
    std::vector<std::string> seen;
    // All the hooks and callbacks that an ad could trigger are filled in, so the empty list below
    // means that none of them ran.
    _bridge->setHooks({nullptr, nullptr, [&] { seen.push_back("background"); }, [&] { seen.push_back("foreground"); }});
    KeluSDK::adclosedCallback_ = [&](int type) { seen.push_back("closed " + std::to_string(type)); };
    KeluSDK::adclickedCallback_ = [&](int type) { seen.push_back("clicked " + std::to_string(type)); };

    // True means that the request passed the gate and was sent, not that an ad appeared. The clock
    // stands at 500.5 and the last sent time is 0, far more than the 8 seconds needed.
    EXPECT_TRUE(KeluSDK::showFullAd("passlevel"));
    EXPECT_TRUE(KeluSDK::showBanner(4));
    EXPECT_FALSE(_bridge->isBannerShown());
    EXPECT_FALSE(_bridge->clickFullAd());
    EXPECT_FALSE(_bridge->clickBanner());
    EXPECT_THAT(seen, IsEmpty());
    bool loggedRequest = false;
    for (const std::string& line : _log) loggedRequest |= line.find("\"passlevel\" requested") != std::string::npos;
    EXPECT_TRUE(loggedRequest);
}

TEST_F(DesktopHostBridgeTest, SimulatedFullAdLeavesAndReturnsThenReportsClosed) {
    std::vector<std::string> seen;
    _bridge->setSimulateAds(true);
    _bridge->setHooks({nullptr, nullptr,
                       [&] {
                           // The background handler must see the request's own stamp.
                           seen.push_back("background at " + std::to_string(UserDataManager::showADTime));
                       },
                       [&] { seen.push_back("foreground"); }});
    KeluSDK::adclosedCallback_ = [&](int type) { seen.push_back("closed " + std::to_string(type)); };

    // The whole round trip happens inside this call: background, foreground, then closed with type
    // 1 are all recorded by the time it returns.
    EXPECT_TRUE(KeluSDK::showFullAd("homecustom"));
    EXPECT_THAT(seen, ElementsAre("background at " + std::to_string(500.5), "foreground", "closed 1"));

    // The gate applies to simulated ads as to real ones.
    seen.clear();
    _now += 3;
    // The clock is now at 503.5, and 503 - 500 is 3 whole seconds, so the gate refuses the request
    // before the bridge can run a hook.
    EXPECT_FALSE(KeluSDK::showFullAd("homecustom"));
    EXPECT_THAT(seen, IsEmpty());
}

TEST_F(DesktopHostBridgeTest, SimulatedTapsComeBackThroughTheClickSlot) {
    std::vector<int> clicks;
    KeluSDK::adclickedCallback_ = [&](int type) { clicks.push_back(type); };
    _bridge->setSimulateAds(true);

    // A full ad tap is accepted without a request before it, whereas a banner tap needs a banner
    // on show.
    EXPECT_TRUE(_bridge->clickFullAd());
    EXPECT_FALSE(_bridge->clickBanner());  // no banner showing
    KeluSDK::showBanner(4);
    EXPECT_TRUE(_bridge->isBannerShown());
    EXPECT_TRUE(_bridge->clickBanner());
    KeluSDK::closeBanner();
    EXPECT_FALSE(_bridge->clickBanner());
    // Of the four taps only two were accepted, and each reports its own ad type in the order it
    // was made.
    EXPECT_THAT(clicks, ElementsAre(KeluSDK::kAdTypeFull, KeluSDK::kAdTypeBanner));

    // Ads switched off: the banner request never reaches the bridge.
    UserDataManager::isCloseAD = true;
    KeluSDK::showBanner(4);
    EXPECT_FALSE(_bridge->isBannerShown());
}

}  // namespace

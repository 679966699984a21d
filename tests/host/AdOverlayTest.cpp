/*
 * Drives the simulated ad overlay with fixed time steps and touches, and checks what the game
 * would hear. The overlay's background and foreground callbacks and the static click and close
 * callbacks of KeluSDK all append to one list, so a test can compare both the content and the
 * order of events. The bridge is switched to simulated ads before the overlay is built on it, and
 * banners are shown and closed through that bridge.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "AdOverlay.h"
#include "ctrl/KeluSDK.h"

using desktop::AdOverlay;
using engine::Vec2;
using TAVO_GAME_LIB::KeluSDK;

namespace {

const Vec2 kOnAd(360.0f, 640.0f);
const Vec2 kOnClose(648.0f, 1208.0f);
constexpr float kFrameSec = 1.0f / 60.0f;

// Records what the game would hear, in order.
class AdOverlayTest : public ::testing::Test {
protected:
    void SetUp() override {
        _bridge.setSimulateAds(true);
        // These callbacks are static and capture this fixture, so TearDown has to clear them
        // before the object goes away.
        KeluSDK::adclickedCallback_ = [this](const int type) { heard.push_back("clicked " + std::to_string(type)); };
        KeluSDK::adclosedCallback_ = [this](const int type) { heard.push_back("closed " + std::to_string(type)); };
        AdOverlay::Callbacks callbacks;
        callbacks.enterBackground = [this] { heard.push_back("background"); };
        callbacks.enterForeground = [this] { heard.push_back("foreground"); };
        overlay = std::make_unique<AdOverlay>(&_bridge, callbacks);
    }
    void TearDown() override {
        // The overlay goes first, while the callbacks and the bridge it was given still exist.
        overlay.reset();
        KeluSDK::clearCallbacks();
    }

    void frames(const int n) {
        for (int i = 0; i < n; ++i) overlay->update(kFrameSec);
    }
    // Both halves of the tap must be taken by the overlay; a false would mean the touch went on to
    // the game.
    void tap(const Vec2& p) {
        EXPECT_TRUE(overlay->touchDown(p));
        EXPECT_TRUE(overlay->touchUp(p));
    }

    TAVO_GAME_LIB::DesktopHostBridge& bridge() { return _bridge; }

    std::unique_ptr<AdOverlay> overlay;
    std::vector<std::string> heard;

private:
    TAVO_GAME_LIB::DesktopHostBridge _bridge;
};

using Heard = std::vector<std::string>;

}  // namespace

TEST_F(AdOverlayTest, FullAdCoversTheGameForTwoSeconds) {
    overlay->openFullAd("custom");
    EXPECT_TRUE(overlay->isFullAdOpen());
    EXPECT_EQ(heard, Heard({"background"}));
    // 119 frames of 1/60 s make about 1.98 s, just short of the limit; the next frame reaches two
    // seconds and closes the ad.
    frames(119);
    EXPECT_TRUE(overlay->isFullAdOpen());
    frames(1);
    EXPECT_FALSE(overlay->isFullAdOpen());
    EXPECT_EQ(heard, Heard({"background", "foreground", "closed 1"}));
}

TEST_F(AdOverlayTest, ClicksOnTheAdCountAndTheCloseButtonCloses) {
    overlay->openFullAd("custom");
    tap(kOnAd);
    tap(kOnAd);
    EXPECT_TRUE(overlay->isFullAdOpen());
    // A press that began on the ad does not close it when lifted on the X.
    EXPECT_TRUE(overlay->touchDown(kOnAd));
    EXPECT_TRUE(overlay->touchUp(kOnClose));
    EXPECT_TRUE(overlay->isFullAdOpen());
    tap(kOnClose);
    EXPECT_FALSE(overlay->isFullAdOpen());
    // Three clicks: two taps and the press that was lifted on the X. The tap that closes the ad
    // adds none, and the game returns to the foreground before it hears of the close.
    EXPECT_EQ(heard, Heard({"background", "clicked 1", "clicked 1", "clicked 1", "foreground", "closed 1"}));
    // Closed: the game gets its touches again.
    EXPECT_FALSE(overlay->touchDown(kOnAd));
    EXPECT_FALSE(overlay->touchUp(kOnAd));
}

TEST_F(AdOverlayTest, BackClosesAndASecondRequestWhileOpenIsDropped) {
    EXPECT_FALSE(overlay->back()) << "nothing open: the game keeps its back key";
    overlay->openFullAd("custom");
    overlay->openFullAd("passlevel");
    EXPECT_TRUE(overlay->back());
    EXPECT_FALSE(overlay->isFullAdOpen());
    // 200 frames are about 3.3 s, longer than an ad lasts. Neither the dropped request nor the
    // timer of the closed ad may add another event.
    frames(200);
    EXPECT_EQ(heard, Heard({"background", "foreground", "closed 1"}));
}

TEST_F(AdOverlayTest, ShownBannerTakesTouchesOnItsStripOnly) {
    EXPECT_FALSE(overlay->touchDown(Vec2(360.0f, 50.0f))) << "no banner shown yet";
    bridge().showBanner(4);
    EXPECT_TRUE(overlay->touchDown(Vec2(360.0f, 50.0f)));
    EXPECT_FALSE(overlay->touchDown(Vec2(360.0f, AdOverlay::kBannerHeight + 1.0f)));
    bridge().closeBanner();
    EXPECT_FALSE(overlay->touchDown(Vec2(360.0f, 50.0f)));
    // Three of the four touches miss: before the banner is shown, just above its strip and after
    // it is closed. The one hit is reported as type 3, although the banner was shown with 4.
    EXPECT_EQ(heard, Heard({"clicked 3"}));
}

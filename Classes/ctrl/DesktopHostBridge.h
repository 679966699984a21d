// The host bridge of the desktop program: analytics go to a JSON-lines file in
// the writable directory, advertisements to the log.
#pragma once

#include <functional>
#include <initializer_list>
#include <string>
#include <utility>

#include "ctrl/HostBridge.h"

namespace TAVO_GAME_LIB {

class DesktopHostBridge : public HostBridge {
public:
    // What the desktop program does for the host's own services. Empty hooks
    // are skipped. enterBackground / enterForeground are the application
    // object's handlers: a simulated full-screen ad runs them the way the ad's
    // own activity would on a phone.
    struct Hooks {
        std::function<void()> rate;
        std::function<void()> quit;
        std::function<void()> enterBackground;
        std::function<void()> enterForeground;
    };

    static constexpr const char* kEventLogName = "events.jsonl";

    // An empty path means kEventLogName in the writable directory, resolved at
    // the first event so the host may set that directory after construction.
    explicit DesktopHostBridge(std::string eventLogPath = std::string());

    void setHooks(Hooks hooks) { _hooks = std::move(hooks); }
    // Online by default.
    void setOnline(bool online) { _online = online; }
    // Off by default: ads are logged and nothing is shown. On: a full-screen ad
    // counts as shown and closed at once (background, foreground, then the
    // closed answer through KeluSDK::awd), and banners can be tapped.
    void setSimulateAds(bool simulate) { _simulateAds = simulate; }
    bool isBannerShown() const { return _bannerShown; }

    // The player taps the shown ad; the tap reaches the game through
    // KeluSDK::awc, as the host's answer would. False (nothing sent) unless ads
    // are simulated and, for the banner, one is showing.
    bool clickFullAd();
    bool clickBanner();

    // Where the events go; resolves the default path on first use.
    const std::string& getEventLogPath();

    void showFullAd(const std::string& tag) override;
    void showBanner(int position) override;
    void closeBanner() override;
    void UM_onEvent(const std::string& event, const std::string& label) override;
    void UM_startLevel(const std::string& level) override;
    void UM_finishLevel(const std::string& level) override;
    void UM_failLevel(const std::string& level) override;
    bool isNetworkConnected() override { return _online; }
    void onQuit() override;
    void rate() override;

private:
    // fields: name/value pairs after the call name; values are texts.
    void appendEvent(const char* call, std::initializer_list<std::pair<const char*, std::string>> fields);

    std::string _eventLogPath;
    Hooks _hooks;
    bool _online = true;
    bool _simulateAds = false;
    bool _bannerShown = false;
};

}  // namespace TAVO_GAME_LIB

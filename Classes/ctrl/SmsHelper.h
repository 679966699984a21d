// The game's one door to the host SDK: every outbound host call goes through
// the singleton, which applies the advertisement rules before the host sees it.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "ctrl/HostBridge.h"

namespace TAVO_GAME_LIB {

class SmsHelper {
public:
    // Seconds; fractions carry the microseconds.
    using Clock = std::function<double()>;

    // Minimum gap between two full-screen advertisement requests.
    static constexpr int kFullAdGapSec = 8;

    static SmsHelper* getInstance();
    static void destoryInstance();

    // The one place the host picks its bridge (JNI on the device, the desktop
    // bridge on a computer). Null installs the silent base bridge. Owned here.
    void setHostBridge(std::unique_ptr<HostBridge> bridge);
    // Never null; owned by SmsHelper.
    HostBridge* getHostBridge() const { return _bridge.get(); }

    // Tests install a stepped clock; an empty function restores the wall clock.
    void setClock(Clock clock);
    double getCurrentTime() const;
    // Whole seconds of the time of day plus the microseconds formed in single
    // precision; the advertisement timers compare against values made this way.
    static double wallClockTime();

    // Sends the request only when ads are not switched off and at least
    // kFullAdGapSec whole seconds passed since the previous sent request; then
    // stamps UserDataManager::foreShowADTime (whole seconds) and showADTime
    // before the host is called. Returns whether the host was asked.
    bool showFullAd(const std::string& tag);
    // Skipped while ads are switched off. Returns whether the host was asked.
    bool showBanner(int position);
    // Always sent, so a banner shown before ads were switched off still goes.
    void closeBanner();

    void UM_onEvent(const std::string& event, const std::string& label);
    void UM_startLevel(int level);
    void UM_finishLevel(int level);
    void UM_failLevel(int level);

    bool isNetworkConnected();
    void onQuit();
    void rate();

private:
    SmsHelper();

    std::unique_ptr<HostBridge> _bridge;
    Clock _clock;
    static SmsHelper* instance;
};

}  // namespace TAVO_GAME_LIB

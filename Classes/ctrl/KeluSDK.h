// Callback slots the host's answers land in, the reactions to advertisement
// taps, and inline helpers for the outbound calls.
#pragma once

#include <functional>
#include <string>

#include "ctrl/SmsHelper.h"

namespace TAVO_GAME_LIB {

class KeluSDK {
public:
    // Ad types the host passes with awc / awd.
    static constexpr int kAdTypeFull = 1;
    static constexpr int kAdTypeBanner = 3;

    // Filled by the pages; an empty slot drops the host's answer. Run on the
    // game thread: the host is expected to deliver its answers there.
    static std::function<void(int type)> adclickedCallback_;
    static std::function<void(int type)> adclosedCallback_;
    static std::function<void(bool rewarded, int type)> rewardAdCallback_;
    static std::function<void(int result)> snsCallback_;
    static std::function<void(int result)> leaderBoardCallback_;
    static std::function<void(const std::string& reply)> serverCallback_;
    static std::function<void(const std::string& url)> cacheCallback_;
    // Pops up the close-ads offer (z 99999); installed by the pages because the
    // bridge knows no page. Empty: the fifth tap is only counted.
    static std::function<void()> closeAdOfferCallback_;

    // Where the native methods of the host's bridge class end up: each logs
    // the answer and hands it to its slot.
    static void awc(int type);
    static void awd(int type);
    static void rr(bool rewarded, int type);
    static void sns(int result);
    static void lb(int result);
    static void sr(const std::string& reply);
    static void url(const std::string& url);

    // The host activity's reactions to ad taps; the in-play page's ad-click
    // handlers do the same. A full-screen or cross-promotion tap adds one to
    // ClickedCount and offers to close the ads at exactly the fifth; a banner
    // tap stamps UserDataManager::showADTime so the following trip to the
    // background is taken as the ad's own.
    static void onFullAdClickedCallback();
    static void onCrossAdClickedCallback();
    static void onBannerAdClickedCallback();

    // Empties every slot (tests, teardown).
    static void clearCallbacks();

    static bool showFullAd(const std::string& tag) { return SmsHelper::getInstance()->showFullAd(tag); }
    static bool showBanner(int position) { return SmsHelper::getInstance()->showBanner(position); }
    static void closeBanner() { SmsHelper::getInstance()->closeBanner(); }
    static void UM_onEvent(const std::string& event, const std::string& label) {
        SmsHelper::getInstance()->UM_onEvent(event, label);
    }
    static void UM_startLevel(int level) { SmsHelper::getInstance()->UM_startLevel(level); }
    static void UM_finishLevel(int level) { SmsHelper::getInstance()->UM_finishLevel(level); }
    static void UM_failLevel(int level) { SmsHelper::getInstance()->UM_failLevel(level); }
    static bool isNetworkConnected() { return SmsHelper::getInstance()->isNetworkConnected(); }
    static void onQuit() { SmsHelper::getInstance()->onQuit(); }
    static void rate() { SmsHelper::getInstance()->rate(); }
};

}  // namespace TAVO_GAME_LIB

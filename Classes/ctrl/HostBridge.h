// The host SDK seen from the game: one call per host service (ads, analytics,
// rating, quitting). SmsHelper owns the one implementation in use.
#pragma once

#include <string>

namespace TAVO_GAME_LIB {

// Every call comes from the game thread and is fire-and-forget: the host answers,
// if at all, through the KeluSDK callback slots. The base class is the silent
// host: it sends nothing and reports no network, which is what the game sees
// when the host lacks a method. Implementations override what they support.
class HostBridge {
public:
    virtual ~HostBridge() = default;

    // tag is one of "passlevel", "custom1", "custom", "customleft",
    // "customright", "homecustom". SmsHelper has already applied the
    // 8-second gate and the ads-off switch.
    virtual void showFullAd(const std::string& tag) { (void)tag; }
    // position 4 is the only one the game uses (map and in-play pages).
    virtual void showBanner(int position) { (void)position; }
    virtual void closeBanner() {}

    virtual void UM_onEvent(const std::string& event, const std::string& label) {
        (void)event;
        (void)label;
    }
    // level is the level number in decimal.
    virtual void UM_startLevel(const std::string& level) { (void)level; }
    virtual void UM_finishLevel(const std::string& level) { (void)level; }
    virtual void UM_failLevel(const std::string& level) { (void)level; }

    // false also when the host cannot answer.
    virtual bool isNetworkConnected() { return false; }
    virtual void onQuit() {}
    virtual void rate() {}
};

}  // namespace TAVO_GAME_LIB

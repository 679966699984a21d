/*
 * Passes the host's answers to whichever page has filled the matching slot, and drops them when
 * the slot is empty. The slots are static and hold one handler each, so installing a new one
 * replaces the last. Ad taps have a second route: the on...ClickedCallback methods update the tap
 * count or the banner time stamp and do not touch adclickedCallback_.
 */
#include "ctrl/KeluSDK.h"

#include "ctrl/ClickedCount.h"
#include "data/UserDataManager.h"
#include "engine/base/Log.h"

namespace TAVO_GAME_LIB {

std::function<void(int)> KeluSDK::adclickedCallback_;
std::function<void(int)> KeluSDK::adclosedCallback_;
std::function<void(bool, int)> KeluSDK::rewardAdCallback_;
std::function<void(int)> KeluSDK::snsCallback_;
std::function<void(int)> KeluSDK::leaderBoardCallback_;
std::function<void(const std::string&)> KeluSDK::serverCallback_;
std::function<void(const std::string&)> KeluSDK::cacheCallback_;
std::function<void()> KeluSDK::closeAdOfferCallback_;

namespace {

// A callback may refill its own slot (a page that installs the next handler),
// so the slot is copied before the call.
template <typename Slot, typename... Args>
void deliver(const Slot& slot, Args&&... args) {
    if (!slot) return;
    // Assigning to a std::function destroys its old target; without the copy, a handler that
    // refills or clears its slot would lose its captures while still running.
    const Slot copy = slot;
    copy(std::forward<Args>(args)...);
}

void countAdClick() {
    ++ClickedCount;
    // The count is raised before the test, so going from 4 to 5 makes the offer and going from 5
    // to 6 does not. A negative count has to climb all the way back to 5 first.
    if (ClickedCount == kClickedCountForCloseAdOffer) deliver(KeluSDK::closeAdOfferCallback_);
}

}  // namespace

void KeluSDK::awc(const int type) {
    engine::log("HOST: ad clicked, type %d", type);
    // Does not count the tap; ClickedCount changes only through countAdClick() in this class.
    deliver(adclickedCallback_, type);
}

void KeluSDK::awd(const int type) {
    engine::log("HOST: ad closed, type %d", type);
    deliver(adclosedCallback_, type);
}

void KeluSDK::rr(const bool rewarded, const int type) {
    engine::log("HOST: reward ad result %d, type %d", rewarded ? 1 : 0, type);
    deliver(rewardAdCallback_, rewarded, type);
}

void KeluSDK::sns(const int result) {
    engine::log("HOST: sns result %d", result);
    deliver(snsCallback_, result);
}

void KeluSDK::lb(const int result) {
    engine::log("HOST: leader board result %d", result);
    deliver(leaderBoardCallback_, result);
}

void KeluSDK::sr(const std::string& reply) {
    // Only the size: a server reply may carry tokens that have no place in a log.
    engine::log("HOST: server reply, %zu bytes", reply.size());
    deliver(serverCallback_, reply);
}

void KeluSDK::url(const std::string& url) {
    engine::log("HOST: cache url, %zu bytes", url.size());
    deliver(cacheCallback_, url);
}

void KeluSDK::onFullAdClickedCallback() {
    engine::log("HOST: full-screen ad tapped");
    countAdClick();
}

void KeluSDK::onCrossAdClickedCallback() {
    engine::log("HOST: cross-promotion ad tapped");
    countAdClick();
}

void KeluSDK::onBannerAdClickedCallback() {
    engine::log("HOST: banner ad tapped");
    // Each tap overwrites the stamp, so only the latest banner tap is remembered. ClickedCount
    // stays as it is.
    UserDataManager::showADTime = SmsHelper::getInstance()->getCurrentTime();
}

// A handler stays in its slot until replaced or emptied, so one that captures a page must not
// outlast that page. ClickedCount and the banner stamp are not reset.
void KeluSDK::clearCallbacks() {
    adclickedCallback_ = nullptr;
    adclosedCallback_ = nullptr;
    rewardAdCallback_ = nullptr;
    snsCallback_ = nullptr;
    leaderBoardCallback_ = nullptr;
    serverCallback_ = nullptr;
    cacheCallback_ = nullptr;
    closeAdOfferCallback_ = nullptr;
}

}  // namespace TAVO_GAME_LIB

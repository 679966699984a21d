/*
 * Passes the game's host calls on to the one HostBridge in use, adding the rules that belong to
 * the game: the ads-off switch for full-screen ads and banners, and a minimum gap between
 * full-screen ads. The gap is measured with a replaceable clock and kept in UserDataManager, so it
 * outlives this object.
 */
#include "ctrl/SmsHelper.h"

#include <sys/time.h>

#include <cmath>
#include <string>

#include "data/UserDataManager.h"
#include "engine/base/Log.h"

namespace TAVO_GAME_LIB {

SmsHelper* SmsHelper::instance = nullptr;

SmsHelper::SmsHelper() : _bridge(std::make_unique<HostBridge>()) {}

SmsHelper* SmsHelper::getInstance() {
    if (!instance) instance = new SmsHelper();
    return instance;
}

// The installed bridge and clock go with the object; the next getInstance starts with the silent
// host and the wall clock.
void SmsHelper::destoryInstance() {
    delete instance;
    instance = nullptr;
}

void SmsHelper::setHostBridge(std::unique_ptr<HostBridge> bridge) {
    // Null selects the silent host, so _bridge can be called without a check.
    _bridge = bridge ? std::move(bridge) : std::make_unique<HostBridge>();
}

void SmsHelper::setClock(Clock clock) { _clock = std::move(clock); }

double SmsHelper::getCurrentTime() const { return _clock ? _clock() : wallClockTime(); }

double SmsHelper::wallClockTime() {
    timeval tv{};
    gettimeofday(&tv, nullptr);
    const float fraction = static_cast<float>(tv.tv_usec) * 0.000001f;
    // The seconds are widened to double first: near 1.7 billion a float moves in steps of 128.
    return static_cast<double>(tv.tv_sec) + static_cast<double>(fraction);
}

bool SmsHelper::showFullAd(const std::string& tag) {
    if (UserDataManager::isCloseAD) return false;
    const double now = getCurrentTime();
    // Whole seconds are compared, so with a gap of 8 an ad at 10.9 allows the next at 18.0.
    const int nowSec = static_cast<int>(std::floor(now));
    const int sinceLastSec = nowSec - UserDataManager::foreShowADTime;
    if (sinceLastSec < kFullAdGapSec) {
        engine::logInfo("HOST: full-screen ad \"%s\" skipped, %d s after the previous one", tag.c_str(),
                        sinceLastSec);
        return false;
    }
    // Both stamps are set before the bridge call, because the bridge may run the background
    // handlers inside it. A refused request leaves them alone and does not prolong the wait.
    UserDataManager::foreShowADTime = nowSec;
    UserDataManager::showADTime = now;
    _bridge->showFullAd(tag);
    return true;
}

bool SmsHelper::showBanner(const int position) {
    if (UserDataManager::isCloseAD) return false;
    _bridge->showBanner(position);
    return true;
}

void SmsHelper::closeBanner() { _bridge->closeBanner(); }

void SmsHelper::UM_onEvent(const std::string& event, const std::string& label) {
    _bridge->UM_onEvent(event, label);
}

void SmsHelper::UM_startLevel(const int level) { _bridge->UM_startLevel(std::to_string(level)); }

void SmsHelper::UM_finishLevel(const int level) { _bridge->UM_finishLevel(std::to_string(level)); }

void SmsHelper::UM_failLevel(const int level) { _bridge->UM_failLevel(std::to_string(level)); }

bool SmsHelper::isNetworkConnected() { return _bridge->isNetworkConnected(); }

void SmsHelper::onQuit() { _bridge->onQuit(); }

void SmsHelper::rate() { _bridge->rate(); }

}  // namespace TAVO_GAME_LIB

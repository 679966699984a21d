/*
 * Writes analytics calls as JSON lines and answers the host's ad, quit and rating requests with
 * log lines and optional hooks. The UM_ calls all go through appendEvent, which opens and closes
 * the file for each event. With ad simulation on, a full-screen ad runs its whole course before
 * showFullAd returns, while a banner only sets a flag that clickBanner needs; closings and taps go
 * back to the game through KeluSDK.
 */
#include "ctrl/DesktopHostBridge.h"

#include <cstdio>
#include <nlohmann/json.hpp>

#include "ctrl/KeluSDK.h"
#include "ctrl/SmsHelper.h"
#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"

namespace TAVO_GAME_LIB {

namespace {

// Calling an empty std::function throws, so an unset hook is skipped here.
void runHook(const std::function<void()>& hook) {
    if (hook) hook();
}

}  // namespace

DesktopHostBridge::DesktopHostBridge(std::string eventLogPath) : _eventLogPath(std::move(eventLogPath)) {}

const std::string& DesktopHostBridge::getEventLogPath() {
    // Once filled, the path stays fixed, even if the writable directory changes later.
    if (_eventLogPath.empty()) {
        _eventLogPath = engine::FileUtils::getInstance()->getWritablePath() + kEventLogName;
    }
    return _eventLogPath;
}

void DesktopHostBridge::appendEvent(const char* call,
                                    std::initializer_list<std::pair<const char*, std::string>> fields) {
    // The object keeps its keys sorted, so UM_startLevel with "12" gives call, level, time in that
    // order. A field named "time" or "call" would overwrite the value set here.
    nlohmann::json line = nlohmann::json::object();
    line["time"] = SmsHelper::getInstance()->getCurrentTime();
    line["call"] = call;
    for (const auto& [name, value] : fields) line[name] = value;
    // Labels come from level numbers and page names, but a stray byte must not
    // throw out of the dump: invalid UTF-8 is replaced.
    const std::string text =
        line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";

    const std::string& path = getEventLogPath();
    // Append mode creates a missing file and keeps the lines of earlier runs.
    FILE* file = std::fopen(path.c_str(), "ab");
    if (!file) {
        engine::logOnce("HOST: [%s] cannot append analytics events", path.c_str());
        return;
    }
    const bool ok = std::fwrite(text.data(), 1, text.size(), file) == text.size();
    // Buffered text may reach the disk only at fclose, so its result counts too; it is called even
    // after a short write, so the file is not left open.
    const bool closed = std::fclose(file) == 0;
    if (!ok || !closed) engine::logOnce("HOST: [%s] analytics event not written", path.c_str());
}

void DesktopHostBridge::showFullAd(const std::string& tag) {
    if (!_simulateAds) {
        engine::logInfo("HOST: full-screen ad \"%s\" requested (not shown on desktop)", tag.c_str());
        return;
    }
    engine::logInfo("HOST: full-screen ad \"%s\" shown and closed (simulated)", tag.c_str());
    // The game must be back in the foreground before it hears that the ad closed.
    runHook(_hooks.enterBackground);
    runHook(_hooks.enterForeground);
    KeluSDK::awd(KeluSDK::kAdTypeFull);
}

void DesktopHostBridge::showBanner(const int position) {
    if (!_simulateAds) {
        engine::logInfo("HOST: banner at %d requested (not shown on desktop)", position);
        return;
    }
    engine::logInfo("HOST: banner at %d shown (simulated)", position);
    _bannerShown = true;
}

void DesktopHostBridge::closeBanner() {
    if (_bannerShown) engine::logInfo("HOST: banner closed (simulated)");
    _bannerShown = false;
}

bool DesktopHostBridge::clickFullAd() {
    if (!_simulateAds) return false;
    KeluSDK::awc(KeluSDK::kAdTypeFull);
    return true;
}

bool DesktopHostBridge::clickBanner() {
    // Turning simulation off leaves _bannerShown as it was, so both flags are tested.
    if (!_simulateAds || !_bannerShown) return false;
    KeluSDK::awc(KeluSDK::kAdTypeBanner);
    return true;
}

void DesktopHostBridge::UM_onEvent(const std::string& event, const std::string& label) {
    appendEvent("UM_onEvent", {{"event", event}, {"label", label}});
}

void DesktopHostBridge::UM_startLevel(const std::string& level) {
    appendEvent("UM_startLevel", {{"level", level}});
}

void DesktopHostBridge::UM_finishLevel(const std::string& level) {
    appendEvent("UM_finishLevel", {{"level", level}});
}

void DesktopHostBridge::UM_failLevel(const std::string& level) {
    appendEvent("UM_failLevel", {{"level", level}});
}

void DesktopHostBridge::onQuit() {
    engine::logInfo("HOST: quit requested");
    runHook(_hooks.quit);
}

void DesktopHostBridge::rate() {
    engine::logInfo("HOST: rate requested");
    runHook(_hooks.rate);
}

}  // namespace TAVO_GAME_LIB

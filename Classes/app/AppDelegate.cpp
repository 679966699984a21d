#include "app/AppDelegate.h"

#include "app/BootLayer.h"
#include "app/DataManager.h"
#include "base/Tools.h"
#include "ctrl/SmsHelper.h"
#include "data/UserDataManager.h"
#include "engine/base/Log.h"
#include "engine/scene/Director.h"
#include "engine/ui/MessageBox.h"
#include "pages/ADLoading.h"
#include "ui/UILayer.h"

namespace TAVO_GAME_LIB {

namespace {

constexpr float kDesignWidth = 720.0f;
constexpr float kDesignHeight = 1280.0f;
constexpr double kFrameIntervalSec = 1.0 / 60.0;

}  // namespace

bool AppDelegate::applicationDidFinishLaunching() {
    // The output view is the host's: its window size is already the
    // Director's frame size when the host calls this.
    engine::Director* director = engine::Director::getInstance();
    director->setDesignResolutionSize(kDesignWidth, kDesignHeight, engine::ResolutionPolicy::EXACT_FIT);
    director->setAnimationInterval(kFrameIntervalSec);
    Tools::initRandomSeed();
    engine::Scene* scene = BootLayer::createScene();
    const std::vector<std::string>& damaged = DataManager::bootFailures();
    if (!damaged.empty()) {
        // Nothing of the game can be shown without these: say which and stop.
        std::string names;
        for (const std::string& file : damaged) names += (names.empty() ? "" : ", ") + file;
        engine::log("BOOT: the game data is damaged or incomplete (%s); stopping", names.c_str());
        engine::MessageBox("Some game files are missing or damaged (" + names +
                               "). Please reinstall the game.",
                           "Cannot start");
        return false;
    }
    if (scene) director->runWithScene(scene);
    return true;
}

void AppDelegate::applicationDidEnterBackground() {
    engine::Director::getInstance()->stopAnimation();
    // A backgrounded app may be ended without another word: what the player
    // has done so far is saved now. Only once the boot has read the record
    // are the values the player's.
    if (UserDataManager::hasInstance()) UserDataManager::saveGameData();
    const double now = getCurrentTime();
    if (now - UserDataManager::showADTime < kAdDepartureSec) {
        // The ad just requested opened its own activity: its return is not
        // an absence worth another ad.
        returnAdArmed = false;
        UserDataManager::showADTime = 0;
        return;
    }
    backgroundTime = now;
}

void AppDelegate::applicationWillEnterForeground() {
    engine::Director::getInstance()->startAnimation();
    const double away = getCurrentTime() - backgroundTime;
    if (!(away > kReturnAdAwaySec && returnAdArmed)) {
        returnAdArmed = true;
        return;
    }
    if (UserDataManager::isCloseAD) return;
    UILayer* ui = UILayer::getCurrent();
    if (!ui) {
        engine::log("APP: no UI layer to show the return advertisement on");
        return;
    }
    if (ADLoading* page = ADLoading::create()) ui->popup(page, kReturnAdZOrder, true, false);
}

double AppDelegate::getCurrentTime() { return SmsHelper::getInstance()->getCurrentTime(); }

}  // namespace TAVO_GAME_LIB

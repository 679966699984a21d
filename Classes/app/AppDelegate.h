// The game's application object: starts the engine on launch, and on the way
// back from the background may show the return advertisement.
#pragma once

#include "engine/app/Application.h"

namespace TAVO_GAME_LIB {

class AppDelegate : public engine::Application {
public:
    // Away longer than this (strictly) shows the return advertisement.
    static constexpr double kReturnAdAwaySec = 10.0;
    // Leaving sooner than this after an ad request is the ad's own activity.
    static constexpr double kAdDepartureSec = 1.0;
    static constexpr int kReturnAdZOrder = 10000;

    AppDelegate() = default;
    ~AppDelegate() override = default;

    // Design resolution, frame rate, random seed, then the boot scene. The host
    // sets the frame size (its window) before calling this.
    bool applicationDidFinishLaunching() override;
    void applicationDidEnterBackground() override;
    void applicationWillEnterForeground() override;

    // Seconds; from SmsHelper's clock, so tests can step it.
    static double getCurrentTime();

    double getBackgroundTime() const { return backgroundTime; }
    bool isReturnAdArmed() const { return returnAdArmed; }

private:
    double backgroundTime = 0.0;
    bool returnAdArmed = true;
};

}  // namespace TAVO_GAME_LIB

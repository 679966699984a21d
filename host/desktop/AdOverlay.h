// Simulated advertisements (--simulate-ads): a full-screen ad the player can
// close, and a banner strip, drawn by the host over the game so the game's
// background/foreground and ad-click rules can be tried on a desktop.
#pragma once

#include <functional>
#include <string>

#include "ctrl/DesktopHostBridge.h"
#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"

namespace engine {
class Node;
class Renderer;
}  // namespace engine

namespace desktop {

class AdOverlay {
public:
    static constexpr float kFullAdSec = 2.0f;
    static constexpr float kBannerHeight = 100.0f;  // design units, along the bottom

    // The host's own transitions: the ad covers the game the way the ad's
    // activity does on a phone (background on open, foreground on close).
    struct Callbacks {
        std::function<void()> enterBackground;
        std::function<void()> enterForeground;
    };

    AdOverlay(TAVO_GAME_LIB::DesktopHostBridge* bridge, Callbacks callbacks);
    ~AdOverlay();
    AdOverlay(const AdOverlay&) = delete;
    AdOverlay& operator=(const AdOverlay&) = delete;

    // A second request while one is open is logged and dropped.
    void openFullAd(const std::string& tag);
    bool isFullAdOpen() const { return _fullAdOpen; }
    // Closes the full-screen ad once it has been up kFullAdSec.
    void update(float dtSec);

    // Input in design units. True when the overlay took it (the game then
    // does not see it): any touch while the full-screen ad is up, a touch on
    // the shown banner. A press on the ad counts as an ad click; a press on
    // its close button closes it.
    bool touchDown(const engine::Vec2& point);
    bool touchMove(const engine::Vec2& point);
    bool touchUp(const engine::Vec2& point);
    // The back key closes the full-screen ad, as on a phone.
    bool back();

    // Draws what is shown (nothing when nothing is); called at the end of a
    // frame, over the game.
    void draw(engine::Renderer* renderer);
    // Frees the overlay's nodes; call before the engine goes.
    void releaseNodes();

private:
    void closeFullAd(const char* why);
    bool isBannerShown() const;
    void buildNodes();

    TAVO_GAME_LIB::DesktopHostBridge* _bridge;
    Callbacks _callbacks;
    bool _fullAdOpen = false;
    bool _touchOnAd = false;
    double _openSec = 0.0;
    std::string _tag;
    engine::RefPtr<engine::Node> _fullAd;
    engine::RefPtr<engine::Node> _banner;
};

// The desktop bridge with its full-screen ads shown by an AdOverlay.
class SimulatedAdsBridge : public TAVO_GAME_LIB::DesktopHostBridge {
public:
    // Null: nothing is shown and ads are only logged.
    void setOverlay(AdOverlay* overlay) { _overlay = overlay; }
    void showFullAd(const std::string& tag) override;

private:
    AdOverlay* _overlay = nullptr;
};

}  // namespace desktop

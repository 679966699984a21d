/*
 * Keeps one simulated full-screen ad and a banner strip over the game, and decides which touches
 * and back presses the ad takes. An ad request reaches the overlay through the bridge subclass,
 * sends the game to the background, and stays up until time, the close button or the back key ends
 * it; all three go through one closing routine that brings the game back. Whether the banner shows
 * is the bridge's state, asked for afresh at each touch and draw. The picture is built on the
 * first draw that needs it and kept until released.
 */
#include "AdOverlay.h"

#include <utility>

#include "ctrl/KeluSDK.h"
#include "engine/base/Log.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Node.h"
#include "engine/sprite/DrawNode.h"
#include "engine/text/Label.h"

namespace desktop {

namespace {

using engine::Vec2;

constexpr const char* kFont = "fonts/Banzai_Jua_Maru_011.ttf";
constexpr float kWidth = 720.0f;
constexpr float kHeight = 1280.0f;
// 72 units in from the right and top edges of the 720 by 1280 screen, with y growing upwards.
const Vec2 kCloseCentre(648.0f, 1208.0f);
constexpr float kCloseRadius = 40.0f;
// A little more than the drawn circle: a mouse near the edge still closes.
constexpr float kCloseHitRadius = 56.0f;

// Compares squared distances, so no root is needed. A press at (700, 1208) is 52 units off centre:
// 2704 is within 56 squared, 3136, so it counts although the drawn circle ends at 40.
bool onCloseButton(const Vec2& p) {
    const float dx = p.x - kCloseCentre.x;
    const float dy = p.y - kCloseCentre.y;
    return dx * dx + dy * dy <= kCloseHitRadius * kCloseHitRadius;
}

void addLabel(engine::Node* parent, const std::string& text, const float size, const Vec2& at,
              const engine::Color4B& colour) {
    engine::Label* label = engine::Label::createWithTTF(text, kFont, size, engine::Size(640.0f, 0.0f),
                                                        engine::TextHAlignment::CENTER);
    if (!label) return;  // the font logged why; the panel still shows
    label->setTextColor(colour);
    label->setAnchorPoint(Vec2(0.5f, 0.5f));
    label->setPosition(at);
    parent->addChild(label);
}

}  // namespace

AdOverlay::AdOverlay(TAVO_GAME_LIB::DesktopHostBridge* bridge, Callbacks callbacks)
    : _bridge(bridge), _callbacks(std::move(callbacks)) {}

AdOverlay::~AdOverlay() { releaseNodes(); }

void AdOverlay::openFullAd(const std::string& tag) {
    // Each open must pair with one close, otherwise the game would enter the background twice and
    // the foreground once.
    if (_fullAdOpen) {
        engine::log("HOST: full-screen ad \"%s\" dropped: \"%s\" is still open", tag.c_str(), _tag.c_str());
        return;
    }
    engine::log("HOST: full-screen ad \"%s\" shown (simulated; closes after %.0f s or on its close button)",
                tag.c_str(), static_cast<double>(kFullAdSec));
    _fullAdOpen = true;
    _touchOnAd = false;
    _openSec = 0.0;
    _tag = tag;
    if (_callbacks.enterBackground) _callbacks.enterBackground();
}

void AdOverlay::closeFullAd(const char* why) {
    if (!_fullAdOpen) return;
    engine::log("HOST: full-screen ad \"%s\" closed (%s)", _tag.c_str(), why);
    // Cleared before the callbacks run, so a nested close returns at once and a new ad requested
    // from inside them is accepted instead of dropped.
    _fullAdOpen = false;
    _touchOnAd = false;
    if (_callbacks.enterForeground) _callbacks.enterForeground();
    // Comes after the foreground callback, so the host's transition has run by the time the game
    // hears that the ad ended.
    TAVO_GAME_LIB::KeluSDK::awd(TAVO_GAME_LIB::KeluSDK::kAdTypeFull);
}

void AdOverlay::update(const float dtSec) {
    if (!_fullAdOpen) return;
    _openSec += dtSec;
    // NOTE: 120 steps of 1/60 s add up to a little less than 2 in floats;
    // the tolerance keeps the close on the 120th frame.
    if (_openSec + 1e-4 >= kFullAdSec) closeFullAd("time");
}

bool AdOverlay::isBannerShown() const { return _bridge && _bridge->isBannerShown(); }

bool AdOverlay::touchDown(const Vec2& point) {
    if (_fullAdOpen) {
        // A press on the close button only clears this flag; the closing itself waits for the
        // release in touchUp.
        _touchOnAd = !onCloseButton(point);
        if (_touchOnAd) {
            engine::log("HOST: full-screen ad \"%s\" clicked (simulated)", _tag.c_str());
            if (_bridge) _bridge->clickFullAd();
        }
        return true;
    }
    // The strip spans the full width, so only y is tested: 99.9 hits the banner, 100 goes on to
    // the game.
    if (isBannerShown() && point.y >= 0.0f && point.y < kBannerHeight) {
        engine::log("HOST: banner clicked (simulated)");
        if (_bridge) _bridge->clickBanner();
        return true;
    }
    return false;
}

bool AdOverlay::touchMove(const Vec2&) { return _fullAdOpen; }

bool AdOverlay::touchUp(const Vec2& point) {
    if (!_fullAdOpen) return false;
    // Lifting on the close button closes, unless the press began on the ad.
    if (!_touchOnAd && onCloseButton(point)) closeFullAd("close button");
    _touchOnAd = false;
    return true;
}

bool AdOverlay::back() {
    // False leaves the key to the game when no ad is up.
    if (!_fullAdOpen) return false;
    closeFullAd("back key");
    return true;
}

void AdOverlay::buildNodes() {
    // Both trees are built together and released together, so testing one covers both.
    if (_fullAd) return;
    _fullAd = engine::Node::create();
    engine::DrawNode* panel = engine::DrawNode::create();
    panel->drawSolidRect(Vec2(0.0f, 0.0f), Vec2(kWidth, kHeight), engine::Color4F(0.08f, 0.10f, 0.22f, 1.0f));
    panel->drawSolidRect(Vec2(60.0f, 440.0f), Vec2(660.0f, 840.0f), engine::Color4F(0.95f, 0.75f, 0.15f, 1.0f));
    panel->drawSolidCircle(kCloseCentre, kCloseRadius, 32, engine::Color4F(0.85f, 0.85f, 0.85f, 1.0f));
    // Half the radius, 20, puts the stroke ends about 28 units from the centre, inside the circle
    // of 40.
    const float arm = kCloseRadius * 0.5f;
    const engine::Color4F cross(0.15f, 0.15f, 0.15f, 1.0f);
    panel->drawSegment(kCloseCentre + Vec2(-arm, -arm), kCloseCentre + Vec2(arm, arm), 5.0f, cross);
    panel->drawSegment(kCloseCentre + Vec2(-arm, arm), kCloseCentre + Vec2(arm, -arm), 5.0f, cross);
    _fullAd->addChild(panel);
    addLabel(_fullAd.get(), "ADVERTISEMENT", 64.0f, Vec2(360.0f, 700.0f), engine::Color4B(40, 30, 10, 255));
    addLabel(_fullAd.get(), "(simulated on the desktop)", 32.0f, Vec2(360.0f, 600.0f),
             engine::Color4B(40, 30, 10, 255));
    addLabel(_fullAd.get(), "Click the ad to count a click. The X or the back key closes it; it closes by itself "
                            "after two seconds.",
             28.0f, Vec2(360.0f, 300.0f), engine::Color4B(230, 230, 230, 255));

    _banner = engine::Node::create();
    engine::DrawNode* strip = engine::DrawNode::create();
    strip->drawSolidRect(Vec2(0.0f, 0.0f), Vec2(kWidth, kBannerHeight), engine::Color4F(0.95f, 0.75f, 0.15f, 1.0f));
    _banner->addChild(strip);
    addLabel(_banner.get(), "BANNER AD (simulated)", 36.0f, Vec2(360.0f, kBannerHeight / 2.0f),
             engine::Color4B(40, 30, 10, 255));
}

void AdOverlay::draw(engine::Renderer* renderer) {
    if (!renderer || (!_fullAdOpen && !isBannerShown())) return;
    buildNodes();
    // The full-screen ad hides the banner, just as touchDown tests it first.
    engine::Node* shown = _fullAdOpen ? _fullAd.get() : _banner.get();
    shown->visit(renderer, engine::AffineTransform::identity(), false);
}

// A later draw would build the nodes again, so this belongs after the last one.
void AdOverlay::releaseNodes() {
    _fullAd.reset();
    _banner.reset();
}

void SimulatedAdsBridge::showFullAd(const std::string& tag) {
    // The overlay is a borrowed pointer: it must outlive its use here or be set back to null,
    // which falls back to the base bridge.
    if (!_overlay) {
        DesktopHostBridge::showFullAd(tag);
        return;
    }
    _overlay->openFullAd(tag);
}

}  // namespace desktop

// Where things stand on the play screen and how long the steps of a turn
// take, in design units and seconds: the play layer builds and animates with
// these, and the autoplayer and the simulator (which keep the game's time
// without drawing it) read the same numbers.
#pragma once

#include "engine/base/Geometry.h"

namespace play_layout {

// The launch point on a visible area starting at `origin` of `size`.
inline engine::Vec2 launchPoint(const engine::Vec2& origin, const engine::Size& size) {
    return engine::Vec2(origin.x + 0.5f * size.width - 5.0f, origin.y + 0.2f * size.height - 45.0f);
}
// A touch aims (and its release fires) only this far above the launch point;
// a moving finger keeps aiming down to the smaller margin.
constexpr float kAimMargin = 70.0f;
constexpr float kMoveAimMargin = 50.0f;
// The booster buttons, where each side's gift box comes to rest too.
const engine::Vec2 kLeftPropPlace(60.0f, 330.0f);
const engine::Vec2 kRightPropPlace(660.0f, 330.0f);

// A turn: the shot leaves this long after the release, the launcher's
// reload jump lasts this long, a landing's neighbours wobble out and back.
constexpr float kFireDelaySec = 0.05f;
constexpr float kReloadSec = 0.3f;
constexpr float kWobbleOutSec = 0.2f;
constexpr float kWobbleBackSec = 0.15f;
// Scrolling down waits this long, then moves a row in this time.
constexpr float kScrollDelaySec = 0.15f;
constexpr float kScrollRowSec = 0.1f;
// The magnifier looks down the board a row in this time and holds the view.
constexpr float kZoomRowSec = 0.15f;
constexpr float kZoomHoldSec = 0.75f;
constexpr int kZoomShownRows = 11;  // rows of the board the screen shows at once
// A gift bubble's booster flies to its button in this time.
constexpr float kGiftFlightSec = 0.6f;
// The player's swap: the bubbles change places in this time.
constexpr float kSwapFlySec = 0.2f;
// The combo goes back to nothing this long after it last grew.
constexpr float kComboResetSec = 5.0f;
// A shot left at the win pays this as its volley bubble lands.
constexpr int kVolleyPoints = 120;
// Above these levels a gift box slides in on the left and on the right, and
// each level the gold box's chance grows by this step (percent).
constexpr int kLeftGiftAbove = 35;
constexpr int kRightGiftAbove = 70;
constexpr int kGoldChanceStep = 10;
// The teasers of the gift boxes: the levels that show their first stage, and
// how many stages (the last one opens into the box).
constexpr int kLeftTeaserFirst = 29;
constexpr int kRightTeaserFirst = 64;
constexpr int kTeaserStages = 7;

}  // namespace play_layout

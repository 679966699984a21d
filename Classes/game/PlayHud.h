// What the play layer asks of the page that hosts it: the heads-up nodes it
// writes into (score, target counter, star bar), the page's own touches, and
// the pages it opens over the level (result, booster gift, hint). The in-play
// page hands itself to the layer; a layer without one (tests, tools) plays
// with no heads-up and opens nothing.
#pragma once

#include "engine/base/Geometry.h"

namespace engine {
class Node;
}  // namespace engine

class PlayHud {
public:
    virtual ~PlayHud() = default;

    // The top bar, where touches do not aim.
    virtual engine::Size topBarSize() const = 0;
    // The nodes the score and the target count are written into; null when
    // the page has none.
    virtual engine::Node* scoreTextNode() const = 0;
    virtual engine::Node* targetTextNode() const = 0;
    // The star bar's block, where its segments and the flying stars live.
    virtual engine::Node* starBarNode() = 0;
    // Where a freed target flies to, and the counter that answers its arrival.
    virtual engine::Node* targetTitleNode() const = 0;
    virtual engine::Node* targetCounterNode() const = 0;
    // The page's own touches (its pause button).
    virtual void setPlayTouches(bool on) = 0;
    // The board has risen into place: a tap no longer hurries it.
    virtual void boardArrived() = 0;
    // Why a level was lost, for its result page.
    enum class Loss { None, OutOfShots, TooFewTargets, DeathBubble };
    // The level is decided: the result page opens over the level.
    virtual void showResult(bool won, Loss why) = 0;
    // The booster gift of a gift box (gold or plain); false when it could
    // not open.
    virtual bool openGiftDialog(bool left, bool gold) = 0;
    // The hint page of kind 1-4.
    virtual void showHint(int kind) = 0;
};

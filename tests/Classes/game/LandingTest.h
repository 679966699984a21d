// The play-layer fixture for landings: a shot of any kind is put down in a
// cell as if it had flown there, and the turn is run until it has settled.
#pragma once

#include "Classes/game/ShootTest.h"

namespace shoot_test {

class LandingTest : public PlayLayerTest {
protected:
    // Lands a shot of `kind` in `cell` as if it had flown there.
    void land(const int kind, const engine::Vec2& cell) {
        _layer->board.flyKind = kind;
        _layer->condition_collinsion(cell, _layer->shooterBubble);
    }
    bool occupied(const int row, const int col) const { return model(row, col).occupied; }
    int fallingBubbles() const {
        int n = 0;
        for (engine::Node* child : _layer->getChildren())
            if (child->getTag() == GameLayer::kFallingBubbleTag) ++n;
        return n;
    }
    // Until the turn has settled and the launcher is ready again.
    void settle() {
        for (int i = 0; i < 400 && (!ready() || _layer->isScheduled("update_floating") ||
                                    _layer->isScheduled("update_checkstate") || fallingBubbles() > 0);
             ++i)
            step();
    }
};

}  // namespace shoot_test

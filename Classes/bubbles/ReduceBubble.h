// The countdown bubble: its counter drops each turn and is set back to 3 by
// the rules that reset it. It pops like an ordinary bubble.
#pragma once

#include "bubbles/MySprite.h"
#include "engine/base/Ref.h"

namespace engine {
class Label;
}  // namespace engine

class ReduceBubble : public MySprite {
public:
    static ReduceBubble* createCustom(engine::SpriteFrame* frame, int kind, int subType, int row, int col);
    static ReduceBubble* createCustom(engine::Texture2D* texture, int kind, int subType, int row, int col);

    MySprite* clone() override;

    // Shows `step` on the counter label, creating it on the first call.
    void updateStep();
    // `step` back to 3, shown at once.
    void reset();

    int step = 3;
    // Retained; see VirusBubble::stepLabel.
    engine::RefPtr<engine::Label> stepLabel;

protected:
    friend class MySprite;
    ReduceBubble() = default;
    ~ReduceBubble() override = default;
    void decorate(bool fromFrame);
};

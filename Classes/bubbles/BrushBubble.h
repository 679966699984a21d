// The brush bubble.
#pragma once

#include "bubbles/MySprite.h"

// Adds no fields and no decorate of its own, so createBubble resolves to the empty one in MySprite
// and the bubble shows just its frame.
class BrushBubble : public MySprite {
public:
    static BrushBubble* createCustom(engine::SpriteFrame* frame, int kind, int subType, int row, int col);
    static BrushBubble* createCustom(engine::Texture2D* texture, int kind, int subType, int row, int col);

    MySprite* clone() override;
    void die() override;

protected:
    friend class MySprite;
    BrushBubble() = default;
    ~BrushBubble() override = default;
};

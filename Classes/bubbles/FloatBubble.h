// The balloon bubble.
#pragma once

#include "bubbles/MySprite.h"

// The four integers and the drawing come from MySprite; this class changes just how the bubble is
// cloned, so the copy keeps its type, and how it dies.
class FloatBubble : public MySprite {
public:
    static FloatBubble* createCustom(engine::SpriteFrame* frame, int kind, int subType, int row, int col);
    static FloatBubble* createCustom(engine::Texture2D* texture, int kind, int subType, int row, int col);

    MySprite* clone() override;
    void die() override;

protected:
    friend class MySprite;
    FloatBubble() = default;
    ~FloatBubble() override = default;
};

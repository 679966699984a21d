// The rainbow shot of the launcher; it matches every colour it touches.
#pragma once

#include "bubbles/MySprite.h"

class RainbowBubble : public MySprite {
public:
    static RainbowBubble* createCustom(engine::SpriteFrame* frame, int kind, int subType, int row, int col);
    static RainbowBubble* createCustom(engine::Texture2D* texture, int kind, int subType, int row, int col);

    MySprite* clone() override;
    void die() override;

protected:
    friend class MySprite;
    RainbowBubble() = default;
    ~RainbowBubble() override = default;
};

// The stone bubble: it never matches; it crumbles when it falls or is blasted.
#pragma once

#include "bubbles/MySprite.h"

class StoneBubble : public MySprite {
public:
    static StoneBubble* createCustom(engine::SpriteFrame* frame, int kind, int subType, int row, int col);
    static StoneBubble* createCustom(engine::Texture2D* texture, int kind, int subType, int row, int col);

    MySprite* clone() override;
    void die() override;

protected:
    friend class MySprite;
    StoneBubble() = default;
    ~StoneBubble() override = default;
};

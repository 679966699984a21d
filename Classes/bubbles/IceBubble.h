// The ice bubble; it cracks while its neighbours pop and shatters when it dies.
#pragma once

#include "bubbles/MySprite.h"

class IceBubble : public MySprite {
public:
    static IceBubble* createCustom(engine::SpriteFrame* frame, int kind, int subType, int row, int col);
    static IceBubble* createCustom(engine::Texture2D* texture, int kind, int subType, int row, int col);

    MySprite* clone() override;
    void die() override;

    // Plays the crack animation on the parent at the bubble (z 8, tag 8); the
    // bubble stays.
    void changeAnimation();

protected:
    friend class MySprite;
    IceBubble() = default;
    ~IceBubble() override = default;
};

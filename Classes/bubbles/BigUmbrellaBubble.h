// The big umbrella, spread over several cells; the anchor cell (subType 15)
// carries the animation, the other cells only hold space.
#pragma once

#include "bubbles/MySprite.h"

class BigUmbrellaBubble : public MySprite {
public:
    static BigUmbrellaBubble* createCustom(engine::SpriteFrame* frame, int kind, int subType, int row, int col);
    static BigUmbrellaBubble* createCustom(engine::Texture2D* texture, int kind, int subType, int row, int col);

    MySprite* clone() override;
    void die() override;

    // The anchor's animation (child tag 10) plays its hit once.
    void hitOnce();

protected:
    friend class MySprite;
    BigUmbrellaBubble() = default;
    ~BigUmbrellaBubble() override = default;
    void decorate(bool fromFrame);
};

// The small umbrella, spread over several cells; the anchor cell (subType 15)
// carries the animation.
#pragma once

#include "bubbles/MySprite.h"

class SmallUmbrellaBubble : public MySprite {
public:
    static SmallUmbrellaBubble* createCustom(engine::SpriteFrame* frame, int kind, int subType, int row, int col);
    static SmallUmbrellaBubble* createCustom(engine::Texture2D* texture, int kind, int subType, int row, int col);

    MySprite* clone() override;
    void die() override;

    // The anchor's animation (child tag 12) plays its hit once.
    void hitOnce();

protected:
    friend class MySprite;
    SmallUmbrellaBubble() = default;
    ~SmallUmbrellaBubble() override = default;
    void decorate(bool fromFrame);
};

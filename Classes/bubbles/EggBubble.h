// The egg bubble, drawn by its egg animation; it cracks when hit and hatches
// when it dies.
#pragma once

#include "bubbles/MySprite.h"

class EggBubble : public MySprite {
public:
    static EggBubble* createCustom(engine::SpriteFrame* frame, int kind, int subType, int row, int col);
    static EggBubble* createCustom(engine::Texture2D* texture, int kind, int subType, int row, int col);

    MySprite* clone() override;
    void die() override;

    // The egg's animation (child tag 10) plays its crack once.
    void hitOnce();

protected:
    friend class MySprite;
    EggBubble() = default;
    ~EggBubble() override = default;
    void decorate(bool fromFrame);
};

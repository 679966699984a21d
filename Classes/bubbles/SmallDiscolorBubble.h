// The small colour changer, spread over several cells like the big one; its
// anchor picture is child tag 12.
#pragma once

#include "bubbles/MySprite.h"

class SmallDiscolorBubble : public MySprite {
public:
    static SmallDiscolorBubble* createCustom(engine::SpriteFrame* frame, int kind, int subType, int row, int col);
    static SmallDiscolorBubble* createCustom(engine::Texture2D* texture, int kind, int subType, int row, int col);

    MySprite* clone() override;
    void die() override;

    // Shows `colour` (0-3, 69, 70) on the anchor picture (child tag 12); any
    // other colour leaves it as it is.
    void changeAnimation(int colour);

protected:
    friend class MySprite;
    SmallDiscolorBubble() = default;
    ~SmallDiscolorBubble() override = default;
    void decorate(bool fromFrame);
};

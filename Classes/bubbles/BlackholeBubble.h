// The black hole; the board builder gives it its animation.
#pragma once

#include "bubbles/MySprite.h"

class BlackholeBubble : public MySprite {
public:
    static BlackholeBubble* createCustom(engine::SpriteFrame* frame, int kind, int subType, int row, int col);
    static BlackholeBubble* createCustom(engine::Texture2D* texture, int kind, int subType, int row, int col);

    MySprite* clone() override;
    void die() override;

protected:
    friend class MySprite;
    BlackholeBubble() = default;
    ~BlackholeBubble() override = default;
};

// The bow bubble.
#pragma once

#include "bubbles/MySprite.h"

class BowBubble : public MySprite {
public:
    static BowBubble* createCustom(engine::SpriteFrame* frame, int kind, int subType, int row, int col);
    static BowBubble* createCustom(engine::Texture2D* texture, int kind, int subType, int row, int col);

    MySprite* clone() override;
    void die() override;

protected:
    // createBubble, a member of MySprite, runs new on this class and needs friendship to reach the
    // protected constructor; outside callers go through createCustom.
    friend class MySprite;
    BowBubble() = default;
    ~BowBubble() override = default;
};

// The black bubble; it pops in black.
#pragma once

#include "bubbles/MySprite.h"

class BlackBubble : public MySprite {
public:
    static BlackBubble* createCustom(engine::SpriteFrame* frame, int kind, int subType, int row, int col);
    static BlackBubble* createCustom(engine::Texture2D* texture, int kind, int subType, int row, int col);

    MySprite* clone() override;
    // Does nothing while the bubble has no parent.
    void die() override;

protected:
    // Constructor and destructor are protected; this lets MySprite's code reach them, while other
    // callers go through createCustom.
    friend class MySprite;
    BlackBubble() = default;
    ~BlackBubble() override = default;
};

// The magnifier bubble.
#pragma once

#include "bubbles/MySprite.h"

// Adds no state to MySprite and overrides only copying and dying. The constructor is protected, so
// outside code creates it through createCustom.
class ZoomBubble : public MySprite {
public:
    static ZoomBubble* createCustom(engine::SpriteFrame* frame, int kind, int subType, int row, int col);
    static ZoomBubble* createCustom(engine::Texture2D* texture, int kind, int subType, int row, int col);

    MySprite* clone() override;
    void die() override;

protected:
    friend class MySprite;
    ZoomBubble() = default;
    ~ZoomBubble() override = default;
};

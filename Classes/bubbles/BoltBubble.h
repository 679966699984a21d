// The lightning bubble; it dies in a flash of lightning.
#pragma once

#include "bubbles/MySprite.h"

class BoltBubble : public MySprite {
public:
    static BoltBubble* createCustom(engine::SpriteFrame* frame, int kind, int subType, int row, int col);
    static BoltBubble* createCustom(engine::Texture2D* texture, int kind, int subType, int row, int col);

    MySprite* clone() override;
    void die() override;

protected:
    friend class MySprite;
    BoltBubble() = default;
    ~BoltBubble() override = default;
};

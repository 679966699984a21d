// The transparent bubble.
#pragma once

#include "bubbles/MySprite.h"

class LucencyBubble : public MySprite {
public:
    static LucencyBubble* createCustom(engine::SpriteFrame* frame, int kind, int subType, int row, int col);
    static LucencyBubble* createCustom(engine::Texture2D* texture, int kind, int subType, int row, int col);

    // Overridden so the copy is a LucencyBubble again; the inherited version would build a plain
    // MySprite, which dies with the ordinary boom and throttled sound.
    MySprite* clone() override;
    void die() override;

protected:
    friend class MySprite;
    LucencyBubble() = default;
    ~LucencyBubble() override = default;
};

// The small colour changer, spread over several cells like the big one; its
// anchor picture is child tag 12. Its dying, decorations and changeAnimation
// come from DiscolorBubble.
#pragma once

#include "bubbles/DiscolorBubble.h"

class SmallDiscolorBubble : public DiscolorBubble {
public:
    static SmallDiscolorBubble* createCustom(engine::SpriteFrame* frame, int kind, int subType, int row, int col);
    static SmallDiscolorBubble* createCustom(engine::Texture2D* texture, int kind, int subType, int row, int col);

    MySprite* clone() override;

protected:
    friend class MySprite;
    SmallDiscolorBubble();
    ~SmallDiscolorBubble() override = default;
};

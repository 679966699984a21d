// The big colour changer; its anchor picture is child tag 10. Its dying,
// decorations and changeAnimation come from DiscolorBubble.
#pragma once

#include "bubbles/DiscolorBubble.h"

class BigDiscolorBubble : public DiscolorBubble {
public:
    static BigDiscolorBubble* createCustom(engine::SpriteFrame* frame, int kind, int subType, int row, int col);
    static BigDiscolorBubble* createCustom(engine::Texture2D* texture, int kind, int subType, int row, int col);

    MySprite* clone() override;

protected:
    friend class MySprite;
    BigDiscolorBubble();
    ~BigDiscolorBubble() override = default;
};

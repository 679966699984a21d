// The big colour changer, spread over several cells: the anchor cell
// (subType 15) shows the large picture, every other cell the colour of its
// subType (1 blue, 2 red, 3 yellow, 4 green, 70 purple, 71 pink).
#pragma once

#include "bubbles/MySprite.h"

class BigDiscolorBubble : public MySprite {
public:
    static BigDiscolorBubble* createCustom(engine::SpriteFrame* frame, int kind, int subType, int row, int col);
    static BigDiscolorBubble* createCustom(engine::Texture2D* texture, int kind, int subType, int row, int col);

    MySprite* clone() override;
    void die() override;

    // Shows `colour` (0-3, 69, 70) on the anchor picture (child tag 10); any
    // other colour leaves it as it is.
    void changeAnimation(int colour);

    // Picture of a colour subType, or null for the anchor and other values;
    // the small colour changer uses the same colours.
    static const char* colourPictureForSubType(int subType);

protected:
    friend class MySprite;
    BigDiscolorBubble() = default;
    ~BigDiscolorBubble() override = default;
    void decorate(bool fromFrame);
};

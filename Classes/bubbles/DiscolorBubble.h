// The body the big and the small colour changer share. Both spread over
// several cells: the anchor cell (subType 15) shows the class's large picture,
// every other cell the colour of its subType (1 blue, 2 red, 3 yellow,
// 4 green, 70 purple, 71 pink). The classes differ only in their look.
#pragma once

#include "bubbles/MySprite.h"
#include "engine/base/Geometry.h"

class DiscolorBubble : public MySprite {
public:
    // The anchor picture of one class: its frames for colours 0, 1, 2, 3, 69
    // and 70 (the first is the one it is made with), its child tag, scale and
    // offset from the bubble's centre.
    struct AnchorLook {
        const char* frames[6];
        int tag;
        float scale;
        engine::Vec2 offset;
    };

    void die() override;

    // Shows `colour` (0-3, 69, 70) on the anchor picture; any other colour
    // leaves it as it is.
    void changeAnimation(int colour);

    // Picture of a colour subType, or null for the anchor and other values.
    static const char* colourPictureForSubType(int subType);

protected:
    explicit DiscolorBubble(const AnchorLook& look) : look_(look) {}
    ~DiscolorBubble() override = default;
    void decorate(bool fromFrame);

private:
    const AnchorLook& look_;
};

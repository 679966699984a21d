/*
 * Supplies the small variant's look to DiscolorBubble, which does the rest; only creation and
 * cloning are handled here.
 */
#include "bubbles/SmallDiscolorBubble.h"

namespace {

// The anchor picture sits 30 points below the anchor cell's centre.
constexpr DiscolorBubble::AnchorLook kLook{
    {"bubbles/xiao1.png", "bubbles/xiao2.png", "bubbles/xiao4.png", "bubbles/xiao3.png", "bubbles/xiao5.png",
     "bubbles/xiao6.png"},
    12,
    2.0f,
    engine::Vec2(0.0f, -30.0f),
};

}  // namespace

// kLook has static storage, so it outlives every bubble built from it. Its pictures are not in
// file-number order: the third entry is xiao4 and the fourth xiao3.
SmallDiscolorBubble::SmallDiscolorBubble() : DiscolorBubble(kLook) {}

SmallDiscolorBubble* SmallDiscolorBubble::createCustom(engine::SpriteFrame* frame, int kind, int subType, int row, int col) {
    return createBubble<SmallDiscolorBubble>(frame, kind, subType, row, col);
}

SmallDiscolorBubble* SmallDiscolorBubble::createCustom(engine::Texture2D* texture, int kind, int subType, int row, int col) {
    return createBubble<SmallDiscolorBubble>(texture, kind, subType, row, col);
}

MySprite* SmallDiscolorBubble::clone() {
    return createCustom(getSpriteFrame(), kind, subType, row, col);
}

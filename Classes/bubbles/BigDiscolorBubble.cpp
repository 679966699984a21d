/*
 * Hands the big variant's look to the DiscolorBubble constructor and creates instances, from a
 * frame or a texture, through the shared createBubble template.
 */
#include "bubbles/BigDiscolorBubble.h"

namespace {

constexpr DiscolorBubble::AnchorLook kLook{
    {"bubbles/da1.png", "bubbles/da2.png", "bubbles/da4.png", "bubbles/da3.png", "bubbles/da5.png", "bubbles/da6.png"},
    10,
    3.0f,
    engine::Vec2(0.0f, 0.0f),
};

}  // namespace

BigDiscolorBubble::BigDiscolorBubble() : DiscolorBubble(kLook) {}

BigDiscolorBubble* BigDiscolorBubble::createCustom(engine::SpriteFrame* frame, int kind, int subType, int row, int col) {
    return createBubble<BigDiscolorBubble>(frame, kind, subType, row, col);
}

BigDiscolorBubble* BigDiscolorBubble::createCustom(engine::Texture2D* texture, int kind, int subType, int row, int col) {
    return createBubble<BigDiscolorBubble>(texture, kind, subType, row, col);
}

MySprite* BigDiscolorBubble::clone() {
    // Only the frame and the four cell values carry over.
    return createCustom(getSpriteFrame(), kind, subType, row, col);
}

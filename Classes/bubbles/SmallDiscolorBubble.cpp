#include "bubbles/SmallDiscolorBubble.h"

#include "bubbles/BigDiscolorBubble.h"
#include "engine/sprite/Sprite.h"

namespace {

constexpr int kAnchorSubType = 15;  // the cell that carries the large picture
constexpr int kAnchorTag = 12;

}  // namespace

SmallDiscolorBubble* SmallDiscolorBubble::createCustom(engine::SpriteFrame* frame, int kind, int subType, int row, int col) {
    return createBubble<SmallDiscolorBubble>(frame, kind, subType, row, col);
}

SmallDiscolorBubble* SmallDiscolorBubble::createCustom(engine::Texture2D* texture, int kind, int subType, int row, int col) {
    return createBubble<SmallDiscolorBubble>(texture, kind, subType, row, col);
}

MySprite* SmallDiscolorBubble::clone() {
    return createCustom(getSpriteFrame(), kind, subType, row, col);
}

void SmallDiscolorBubble::decorate(bool fromFrame) {
    if (subType == kAnchorSubType) {
        if (engine::Sprite* picture = engine::Sprite::createWithSpriteFrameName("bubbles/xiao1.png")) {
            picture->setScale(2.0f);
            picture->setPosition(centre() - engine::Vec2(0.0f, 30.0f));
            addChild(picture, 8, kAnchorTag);
        }
        return;
    }
    const char* colourPicture = BigDiscolorBubble::colourPictureForSubType(subType);
    if (fromFrame && colourPicture) {
        if (engine::Sprite* picture = engine::Sprite::createWithSpriteFrameName(colourPicture)) {
            picture->setPosition(centre());
            addChild(picture);
        }
    }
}

void SmallDiscolorBubble::changeAnimation(int colour) {
    const char* frame = nullptr;
    switch (colour) {
        case 0: frame = "bubbles/xiao1.png"; break;
        case 1: frame = "bubbles/xiao2.png"; break;
        case 2: frame = "bubbles/xiao4.png"; break;
        case 3: frame = "bubbles/xiao3.png"; break;
        case 69: frame = "bubbles/xiao5.png"; break;
        case 70: frame = "bubbles/xiao6.png"; break;
        default: return;
    }
    if (auto* picture = dynamic_cast<engine::Sprite*>(getChildByTag(kAnchorTag))) {
        picture->setSpriteFrame(frame);
    }
}

void SmallDiscolorBubble::die() {
    engine::Node* parent = getParent();
    if (!parent) {
        return;
    }
    if (subType == kAnchorSubType) {
        removeChildByTag(kAnchorTag);
    }
    // The colour subTypes are the ordinary colours shifted by one, so the
    // anchor (15) pops in white.
    addBoomParticle(parent, getBubbleColor(subType - 1));
    removeSelf();
}

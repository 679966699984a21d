#include "bubbles/BigDiscolorBubble.h"

#include "engine/sprite/Sprite.h"

namespace {

constexpr int kAnchorSubType = 15;  // the cell that carries the large picture
constexpr int kAnchorTag = 10;

}  // namespace

BigDiscolorBubble* BigDiscolorBubble::createCustom(engine::SpriteFrame* frame, int kind, int subType, int row, int col) {
    return createBubble<BigDiscolorBubble>(frame, kind, subType, row, col);
}

BigDiscolorBubble* BigDiscolorBubble::createCustom(engine::Texture2D* texture, int kind, int subType, int row, int col) {
    return createBubble<BigDiscolorBubble>(texture, kind, subType, row, col);
}

MySprite* BigDiscolorBubble::clone() {
    return createCustom(getSpriteFrame(), kind, subType, row, col);
}

const char* BigDiscolorBubble::colourPictureForSubType(int subType) {
    switch (subType) {
        case 1: return "bubbles/blue_bubble.png";
        case 2: return "bubbles/red_bubble.png";
        case 3: return "bubbles/yellow_bubble.png";
        case 4: return "bubbles/green_bubble.png";
        case 70: return "bubbles/purple_bubble.png";
        case 71: return "bubbles/pink_bubble.png";
        default: return nullptr;
    }
}

void BigDiscolorBubble::decorate(bool fromFrame) {
    if (subType == kAnchorSubType) {
        if (engine::Sprite* picture = engine::Sprite::createWithSpriteFrameName("bubbles/da1.png")) {
            picture->setScale(3.0f);
            picture->setPosition(centre());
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

void BigDiscolorBubble::changeAnimation(int colour) {
    const char* frame = nullptr;
    switch (colour) {
        case 0: frame = "bubbles/da1.png"; break;
        case 1: frame = "bubbles/da2.png"; break;
        case 2: frame = "bubbles/da4.png"; break;
        case 3: frame = "bubbles/da3.png"; break;
        case 69: frame = "bubbles/da5.png"; break;
        case 70: frame = "bubbles/da6.png"; break;
        default: return;
    }
    if (auto* picture = dynamic_cast<engine::Sprite*>(getChildByTag(kAnchorTag))) {
        picture->setSpriteFrame(frame);
    }
}

void BigDiscolorBubble::die() {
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

/*
 * Draws and recolours the cells of a colour changer. The anchor cell carries one large picture
 * under the look's tag, which changeAnimation later finds again by that tag; other cells get a
 * small colour picture.
 */
#include "bubbles/DiscolorBubble.h"

#include "engine/sprite/Sprite.h"

namespace {

constexpr int kAnchorSubType = 15;  // the cell that carries the large picture
constexpr int kAnchorZ = 8;

}  // namespace

const char* DiscolorBubble::colourPictureForSubType(int subType) {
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

void DiscolorBubble::decorate(bool fromFrame) {
    if (subType == kAnchorSubType) {
        if (engine::Sprite* picture = engine::Sprite::createWithSpriteFrameName(look_.frames[0])) {
            picture->setScale(look_.scale);
            picture->setPosition(centre() + look_.offset);
            addChild(picture, kAnchorZ, look_.tag);
        }
        // The anchor ends here for both factories; the colour pictures below are added for the
        // sprite-frame factory alone.
        return;
    }
    const char* colourPicture = colourPictureForSubType(subType);
    if (fromFrame && colourPicture) {
        if (engine::Sprite* picture = engine::Sprite::createWithSpriteFrameName(colourPicture)) {
            picture->setPosition(centre());
            addChild(picture);
        }
    }
}

void DiscolorBubble::changeAnimation(int colour) {
    // Maps a colour kind to its index in look_.frames, so kind 69 reads frames[4] and kind 70
    // reads frames[5]. The order must match the frame list in AnchorLook.
    int slot = 0;
    switch (colour) {
        case 0: slot = 0; break;
        case 1: slot = 1; break;
        case 2: slot = 2; break;
        case 3: slot = 3; break;
        case 69: slot = 4; break;
        case 70: slot = 5; break;
        default: return;
    }
    // A cell with no sprite under the tag is left unchanged.
    if (auto* picture = dynamic_cast<engine::Sprite*>(getChildByTag(look_.tag))) {
        picture->setSpriteFrame(look_.frames[slot]);
    }
}

void DiscolorBubble::die() {
    engine::Node* parent = getParent();
    if (!parent) {
        return;
    }
    if (subType == kAnchorSubType) {
        removeChildByTag(look_.tag);
    }
    // The colour subTypes are the ordinary colours shifted by one, so the
    // anchor (15) pops in white.
    addBoomParticle(parent, getBubbleColor(subType - 1));
    removeSelf();
}

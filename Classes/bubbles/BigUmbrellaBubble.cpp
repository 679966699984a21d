/*
 * Gives one cell of a multi-cell umbrella the animation and leaves the others bare. decorate adds
 * the player as a tagged child, hitOnce finds it by that tag, and die plays the death animation
 * for the anchor cell alone.
 */
#include "bubbles/BigUmbrellaBubble.h"

#include "models/AniPlayer.h"

namespace {

constexpr int kAnchorSubType = 15;  // the cell that carries a multi-cell bubble's picture

}  // namespace

BigUmbrellaBubble* BigUmbrellaBubble::createCustom(engine::SpriteFrame* frame, int kind, int subType, int row, int col) {
    return createBubble<BigUmbrellaBubble>(frame, kind, subType, row, col);
}

BigUmbrellaBubble* BigUmbrellaBubble::createCustom(engine::Texture2D* texture, int kind, int subType, int row, int col) {
    return createBubble<BigUmbrellaBubble>(texture, kind, subType, row, col);
}

MySprite* BigUmbrellaBubble::clone() {
    return createCustom(getSpriteFrame(), kind, subType, row, col);
}

void BigUmbrellaBubble::decorate(bool) {
    if (subType != kAnchorSubType) {
        return;
    }
    if (TAVO_GAME_LIB::AniPlayer* umbrella = createAniPlayer("s", 16)) {
        umbrella->setScale(0.85f);
        umbrella->setPosition(centre());
        // Tag 10 is what hitOnce looks up, so the two must change together.
        addChild(umbrella, 8, 10);
    }
}

void BigUmbrellaBubble::hitOnce() {
    auto* umbrella = dynamic_cast<TAVO_GAME_LIB::AniPlayer*>(getChildByTag(10));
    // Cells other than the anchor have no such child, so a hit on them does nothing.
    if (!umbrella) {
        return;
    }
    umbrella->setActionId(4);
    umbrella->setIsLoop(false);
}

void BigUmbrellaBubble::die() {
    engine::Node* parent = getParent();
    if (!parent) {
        return;
    }
    if (subType == kAnchorSubType) {
        // The animation is given the parent, since this bubble is about to remove itself.
        addDeathAnimation(parent, "s", 5, 8, 10);
    }
    removeSelf();
}

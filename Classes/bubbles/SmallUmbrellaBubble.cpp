/*
 * Draws one umbrella for a group of cells. Only the cell with subType 15 gets the picture and the
 * death animation, while the others just occupy their places and remove themselves.
 */
#include "bubbles/SmallUmbrellaBubble.h"

#include "models/AniPlayer.h"

namespace {

constexpr int kAnchorSubType = 15;  // the cell that carries a multi-cell bubble's picture

}  // namespace

SmallUmbrellaBubble* SmallUmbrellaBubble::createCustom(engine::SpriteFrame* frame, int kind, int subType, int row, int col) {
    return createBubble<SmallUmbrellaBubble>(frame, kind, subType, row, col);
}

SmallUmbrellaBubble* SmallUmbrellaBubble::createCustom(engine::Texture2D* texture, int kind, int subType, int row, int col) {
    return createBubble<SmallUmbrellaBubble>(texture, kind, subType, row, col);
}

MySprite* SmallUmbrellaBubble::clone() {
    return createCustom(getSpriteFrame(), kind, subType, row, col);
}

void SmallUmbrellaBubble::decorate(bool) {
    if (subType != kAnchorSubType) {
        return;
    }
    // No player means no picture; hitOnce() copes with that.
    if (TAVO_GAME_LIB::AniPlayer* umbrella = createAniPlayer("s", 17)) {
        umbrella->setScale(0.85f);
        umbrella->setPosition(centre() - engine::Vec2(0.0f, 20.0f));
        // Tag 12 is how hitOnce() finds the player again, so both places must use the same number.
        addChild(umbrella, 8, 12);
    }
}

void SmallUmbrellaBubble::hitOnce() {
    auto* umbrella = dynamic_cast<TAVO_GAME_LIB::AniPlayer*>(getChildByTag(12));
    // Covers the cells without a picture as well as a child of another type under the tag.
    if (!umbrella) {
        return;
    }
    umbrella->setActionId(2);
    umbrella->setIsLoop(false);
}

void SmallUmbrellaBubble::die() {
    engine::Node* parent = getParent();
    if (!parent) {
        return;
    }
    if (subType == kAnchorSubType) {
        addDeathAnimation(parent, "s", 3, 8, 10);
    }
    removeSelf();
}

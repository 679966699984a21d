/*
 * Shows the egg as a child animation, switches that same player to its crack when hit, and plays
 * the hatching on the parent at death. decorate and hitOnce are tied together by child tag 10.
 */
#include "bubbles/EggBubble.h"

#include "models/AniPlayer.h"

EggBubble* EggBubble::createCustom(engine::SpriteFrame* frame, int kind, int subType, int row, int col) {
    return createBubble<EggBubble>(frame, kind, subType, row, col);
}

EggBubble* EggBubble::createCustom(engine::Texture2D* texture, int kind, int subType, int row, int col) {
    return createBubble<EggBubble>(texture, kind, subType, row, col);
}

MySprite* EggBubble::clone() {
    return createCustom(getSpriteFrame(), kind, subType, row, col);
}

void EggBubble::decorate(bool) {
    if (TAVO_GAME_LIB::AniPlayer* egg = createAniPlayer("s", 15)) {
        egg->setPosition(centre());
        addChild(egg, 8, 10);
    }
}

void EggBubble::hitOnce() {
    auto* egg = dynamic_cast<TAVO_GAME_LIB::AniPlayer*>(getChildByTag(10));
    if (!egg) {
        return;
    }
    egg->setActionId(10);
    // Players loop by default, so without this the crack would repeat.
    egg->setIsLoop(false);
}

void EggBubble::die() {
    engine::Node* parent = getParent();
    if (!parent) {
        return;
    }
    // Tag 10 is used here among the parent's children, apart from the egg's own child.
    addDeathAnimation(parent, "s", 11, 8, 10);
    removeSelf();
}

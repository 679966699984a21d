/*
 * Plays one ice animation on the parent in two situations: die follows it with the bubble's
 * removal, while changeAnimation leaves the bubble in place. Both need a parent and return early
 * without one.
 */
#include "bubbles/IceBubble.h"

IceBubble* IceBubble::createCustom(engine::SpriteFrame* frame, int kind, int subType, int row, int col) {
    return createBubble<IceBubble>(frame, kind, subType, row, col);
}

IceBubble* IceBubble::createCustom(engine::Texture2D* texture, int kind, int subType, int row, int col) {
    return createBubble<IceBubble>(texture, kind, subType, row, col);
}

MySprite* IceBubble::clone() {
    return createCustom(getSpriteFrame(), kind, subType, row, col);
}

void IceBubble::die() {
    engine::Node* parent = getParent();
    if (!parent) {
        return;
    }
    // Started before removal because the helper reads this bubble's position; tag 10 keeps it
    // distinct from the crack's tag 8.
    addDeathAnimation(parent, "bingqiu", 0, 8, 10);
    removeSelf();
}

void IceBubble::changeAnimation() {
    engine::Node* parent = getParent();
    if (!parent) {
        return;
    }
    // The same self-removing animation as the death, under its own tag.
    addDeathAnimation(parent, "bingqiu", 0, 8, 8);
}

/*
 * Creates and copies the bubble, and on death plays the "stone" animation in its place before
 * removing it.
 */
#include "bubbles/StoneBubble.h"

StoneBubble* StoneBubble::createCustom(engine::SpriteFrame* frame, int kind, int subType, int row, int col) {
    return createBubble<StoneBubble>(frame, kind, subType, row, col);
}

StoneBubble* StoneBubble::createCustom(engine::Texture2D* texture, int kind, int subType, int row, int col) {
    return createBubble<StoneBubble>(texture, kind, subType, row, col);
}

MySprite* StoneBubble::clone() {
    return createCustom(getSpriteFrame(), kind, subType, row, col);
}

void StoneBubble::die() {
    engine::Node* parent = getParent();
    if (!parent) {
        return;
    }
    // The animation is handed the parent, not this bubble, which is removed on the next line.
    addDeathAnimation(parent, "stone", 0, 8, 10);
    removeSelf();
}

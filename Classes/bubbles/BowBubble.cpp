/*
 * Builds bow bubbles through the shared factory and takes them off the board with no effect or
 * sound. Without a parent, die leaves the bubble as it is.
 */
#include "bubbles/BowBubble.h"

BowBubble* BowBubble::createCustom(engine::SpriteFrame* frame, int kind, int subType, int row, int col) {
    return createBubble<BowBubble>(frame, kind, subType, row, col);
}

BowBubble* BowBubble::createCustom(engine::Texture2D* texture, int kind, int subType, int row, int col) {
    return createBubble<BowBubble>(texture, kind, subType, row, col);
}

MySprite* BowBubble::clone() {
    return createCustom(getSpriteFrame(), kind, subType, row, col);
}

void BowBubble::die() {
    if (getParent()) {
        removeSelf();
    }
}

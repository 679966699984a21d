/*
 * Builds brush bubbles through the shared factory; dying is a plain removal from the parent. A
 * second die after that removal finds no parent and does nothing.
 */
#include "bubbles/BrushBubble.h"

BrushBubble* BrushBubble::createCustom(engine::SpriteFrame* frame, int kind, int subType, int row, int col) {
    return createBubble<BrushBubble>(frame, kind, subType, row, col);
}

BrushBubble* BrushBubble::createCustom(engine::Texture2D* texture, int kind, int subType, int row, int col) {
    return createBubble<BrushBubble>(texture, kind, subType, row, col);
}

MySprite* BrushBubble::clone() {
    return createCustom(getSpriteFrame(), kind, subType, row, col);
}

void BrushBubble::die() {
    if (getParent()) {
        removeSelf();
    }
}

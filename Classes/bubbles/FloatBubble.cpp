/*
 * Builds balloon bubbles through the shared factory and removes them silently when they die. The
 * parent check makes die a no-op for a bubble that is not attached to anything.
 */
#include "bubbles/FloatBubble.h"

FloatBubble* FloatBubble::createCustom(engine::SpriteFrame* frame, int kind, int subType, int row, int col) {
    return createBubble<FloatBubble>(frame, kind, subType, row, col);
}

FloatBubble* FloatBubble::createCustom(engine::Texture2D* texture, int kind, int subType, int row, int col) {
    return createBubble<FloatBubble>(texture, kind, subType, row, col);
}

MySprite* FloatBubble::clone() {
    return createCustom(getSpriteFrame(), kind, subType, row, col);
}

void FloatBubble::die() {
    if (getParent()) {
        removeSelf();
    }
}

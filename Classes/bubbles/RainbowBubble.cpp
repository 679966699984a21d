/*
 * Builds the bubble from a frame or a texture and takes it off its parent when it dies, adding no
 * effect of its own.
 */
#include "bubbles/RainbowBubble.h"

RainbowBubble* RainbowBubble::createCustom(engine::SpriteFrame* frame, int kind, int subType, int row, int col) {
    return createBubble<RainbowBubble>(frame, kind, subType, row, col);
}

RainbowBubble* RainbowBubble::createCustom(engine::Texture2D* texture, int kind, int subType, int row, int col) {
    return createBubble<RainbowBubble>(texture, kind, subType, row, col);
}

MySprite* RainbowBubble::clone() {
    return createCustom(getSpriteFrame(), kind, subType, row, col);
}

void RainbowBubble::die() {
    // Without a parent there is nothing to leave, so the call does nothing.
    if (getParent()) {
        removeSelf();
    }
}

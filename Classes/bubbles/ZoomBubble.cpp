/*
 * Creates and copies the bubble through the shared factory and, on death, removes it from its
 * parent without an effect.
 */
#include "bubbles/ZoomBubble.h"

ZoomBubble* ZoomBubble::createCustom(engine::SpriteFrame* frame, int kind, int subType, int row, int col) {
    return createBubble<ZoomBubble>(frame, kind, subType, row, col);
}

ZoomBubble* ZoomBubble::createCustom(engine::Texture2D* texture, int kind, int subType, int row, int col) {
    return createBubble<ZoomBubble>(texture, kind, subType, row, col);
}

MySprite* ZoomBubble::clone() {
    return createCustom(getSpriteFrame(), kind, subType, row, col);
}

void ZoomBubble::die() {
    // A bubble that has no parent is left as it is.
    if (getParent()) {
        removeSelf();
    }
}

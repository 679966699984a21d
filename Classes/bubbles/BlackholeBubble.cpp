/*
 * Builds black hole bubbles through the shared MySprite factory and removes them without any death
 * effect. Cloning goes back through the frame factory, so a copy takes the picture shown at that
 * moment.
 */
#include "bubbles/BlackholeBubble.h"

BlackholeBubble* BlackholeBubble::createCustom(engine::SpriteFrame* frame, int kind, int subType, int row, int col) {
    return createBubble<BlackholeBubble>(frame, kind, subType, row, col);
}

BlackholeBubble* BlackholeBubble::createCustom(engine::Texture2D* texture, int kind, int subType, int row, int col) {
    return createBubble<BlackholeBubble>(texture, kind, subType, row, col);
}

MySprite* BlackholeBubble::clone() {
    return createCustom(getSpriteFrame(), kind, subType, row, col);
}

void BlackholeBubble::die() {
    if (getParent()) {
        removeSelf();
    }
}

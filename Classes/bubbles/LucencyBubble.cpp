/*
 * Builds transparent bubbles and pops them with their own particle file and the pop sound.
 */
#include "bubbles/LucencyBubble.h"

LucencyBubble* LucencyBubble::createCustom(engine::SpriteFrame* frame, int kind, int subType, int row, int col) {
    return createBubble<LucencyBubble>(frame, kind, subType, row, col);
}

LucencyBubble* LucencyBubble::createCustom(engine::Texture2D* texture, int kind, int subType, int row, int col) {
    return createBubble<LucencyBubble>(texture, kind, subType, row, col);
}

MySprite* LucencyBubble::clone() {
    return createCustom(getSpriteFrame(), kind, subType, row, col);
}

void LucencyBubble::die() {
    engine::Node* parent = getParent();
    if (!parent) {
        return;
    }
    // The null colour keeps the colours stored in the particle file.
    addDeathParticle(parent, "lizi/touming_bubble.plist", nullptr);
    // Skips the isTimeOK gap that MySprite::die applies, so several deaths at once each request
    // the sound.
    playPopSound();
    removeSelf();
}

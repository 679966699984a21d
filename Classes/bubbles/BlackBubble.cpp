/*
 * Creates and clones black bubbles, and lets them die with a black particle burst and the pop
 * sound.
 */
#include "bubbles/BlackBubble.h"

BlackBubble* BlackBubble::createCustom(engine::SpriteFrame* frame, int kind, int subType, int row, int col) {
    return createBubble<BlackBubble>(frame, kind, subType, row, col);
}

BlackBubble* BlackBubble::createCustom(engine::Texture2D* texture, int kind, int subType, int row, int col) {
    return createBubble<BlackBubble>(texture, kind, subType, row, col);
}

MySprite* BlackBubble::clone() {
    return createCustom(getSpriteFrame(), kind, subType, row, col);
}

void BlackBubble::die() {
    engine::Node* parent = getParent();
    // A bubble outside the scene tree has nowhere to put the burst, so it is left untouched.
    if (!parent) {
        return;
    }
    addBoomParticle(parent, engine::Color4F(0.0f, 0.0f, 0.0f, 1.0f));
    playPopSound();
    removeSelf();
}

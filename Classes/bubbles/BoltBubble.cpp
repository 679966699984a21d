/*
 * Builds bolt bubbles through the shared factory and ends them with a one-shot flash placed on the
 * parent. The flash cannot be a child of the bubble, because it has to play on after the bubble is
 * gone.
 */
#include "bubbles/BoltBubble.h"

#include "engine/skeleton/SkeletonAnimation.h"
#include "models/CacheHelper.h"

BoltBubble* BoltBubble::createCustom(engine::SpriteFrame* frame, int kind, int subType, int row, int col) {
    return createBubble<BoltBubble>(frame, kind, subType, row, col);
}

BoltBubble* BoltBubble::createCustom(engine::Texture2D* texture, int kind, int subType, int row, int col) {
    return createBubble<BoltBubble>(texture, kind, subType, row, col);
}

MySprite* BoltBubble::clone() {
    return createCustom(getSpriteFrame(), kind, subType, row, col);
}

void BoltBubble::die() {
    engine::Node* parent = getParent();
    if (!parent) {
        return;
    }
    // Position and parent are read before removeSelf, which may drop the last reference to this
    // bubble.
    engine::SkeletonAnimation* flash = TAVO_GAME_LIB::CacheHelper::createShowOnceSpineEffect("flash", "ge3");
    flash->setPosition(getPosition());
    parent->addChild(flash, 8, 10);
    removeSelf();
}

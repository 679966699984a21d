/*
 * Draws the cloud as a looping child animation and, on death, plays another action of the same
 * animation class on the parent. The child goes away with the bubble, so the death player has to
 * be a separate node.
 */
#include "bubbles/CloudBubble.h"

#include "models/AniPlayer.h"

CloudBubble* CloudBubble::createCustom(engine::SpriteFrame* frame, int kind, int subType, int row, int col) {
    return createBubble<CloudBubble>(frame, kind, subType, row, col);
}

CloudBubble* CloudBubble::createCustom(engine::Texture2D* texture, int kind, int subType, int row, int col) {
    return createBubble<CloudBubble>(texture, kind, subType, row, col);
}

MySprite* CloudBubble::clone() {
    return createCustom(getSpriteFrame(), kind, subType, row, col);
}

void CloudBubble::decorate(bool) {
    // A null player means the animation class is unavailable; the bubble then exists without its
    // cloud.
    if (TAVO_GAME_LIB::AniPlayer* cloud = createAniPlayer("s", 13)) {
        cloud->setPosition(centre());
        addChild(cloud, 8, 14);
    }
}

void CloudBubble::die() {
    engine::Node* parent = getParent();
    if (!parent) {
        return;
    }
    addDeathAnimation(parent, "s", 14, 8, 14);
    removeSelf();
}

/*
 * Shows a looping virus skeleton with a turn counter, and can switch both to the stopped state.
 * The counter is drawn from `step`; the counting down and the infecting are done by callers. Death
 * leaves a particle effect on the parent.
 */
#include "bubbles/VirusBubble.h"

#include "engine/skeleton/SkeletonAnimation.h"
#include "engine/text/Label.h"
#include "models/CacheHelper.h"

VirusBubble* VirusBubble::createCustom(engine::SpriteFrame* frame, int kind, int subType, int row, int col) {
    return createBubble<VirusBubble>(frame, kind, subType, row, col);
}

VirusBubble* VirusBubble::createCustom(engine::Texture2D* texture, int kind, int subType, int row, int col) {
    return createBubble<VirusBubble>(texture, kind, subType, row, col);
}

MySprite* VirusBubble::clone() {
    return createCustom(getSpriteFrame(), kind, subType, row, col);
}

void VirusBubble::decorate(bool) {
    // A repeated call keeps the existing skeleton and only refreshes the counter.
    if (!spine) {
        spine = TAVO_GAME_LIB::CacheHelper::createSpineEffect("yaunsuqiu", "bingduqiu01", true);
        spine->setPosition(centre());
        addChild(spine.get(), 0, 8);
    }
    updateStep();
}

void VirusBubble::updateStep() {
    showCounter(stepLabel, step);
}

void VirusBubble::stopInfect() {
    if (spine) {
        // Resetting the pose first keeps bones or slots that the new animation does not key from
        // staying where the old one left them.
        spine->setToSetupPose();
        spine->setAnimation(0, "bingduqiu02", true);
        spine->setCompleteListener(nullptr);
    }
    stopped = true;
    if (stepLabel) {
        stepLabel->removeFromParentAndCleanup(true);
        // Drops the retained reference too; removal from the parent alone would keep the label
        // alive.
        stepLabel = nullptr;
    }
}

void VirusBubble::die() {
    engine::Node* parent = getParent();
    if (!parent) {
        return;
    }
    addDeathParticle(parent, "lizi/bingdu.plist", nullptr);
    playPopSound();
    removeSelf();
}

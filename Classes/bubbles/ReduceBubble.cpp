/*
 * Puts a looping skeleton and a step counter on the bubble. The number lives in `step`, and the
 * label only mirrors it, so code that changes `step` directly must call updateStep() afterwards.
 */
#include "bubbles/ReduceBubble.h"

#include "engine/skeleton/SkeletonAnimation.h"
#include "engine/text/Label.h"
#include "models/CacheHelper.h"

namespace {

constexpr int kStartStep = 3;

}  // namespace

ReduceBubble* ReduceBubble::createCustom(engine::SpriteFrame* frame, int kind, int subType, int row, int col) {
    return createBubble<ReduceBubble>(frame, kind, subType, row, col);
}

ReduceBubble* ReduceBubble::createCustom(engine::Texture2D* texture, int kind, int subType, int row, int col) {
    return createBubble<ReduceBubble>(texture, kind, subType, row, col);
}

MySprite* ReduceBubble::clone() {
    return createCustom(getSpriteFrame(), kind, subType, row, col);
}

void ReduceBubble::decorate(bool) {
    engine::SkeletonAnimation* skeleton = TAVO_GAME_LIB::CacheHelper::createSpineEffect("yaunsuqiu", "jianbuqiu", true);
    skeleton->setPosition(centre());
    addChild(skeleton, 0, 8);
    // Shows the starting number at once; otherwise the label would wait for the first later
    // updateStep() or reset().
    updateStep();
}

void ReduceBubble::updateStep() {
    showCounter(stepLabel, step);
}

void ReduceBubble::reset() {
    step = kStartStep;
    updateStep();
}

#include "bubbles/VirusBubble.h"

#include <cstdio>

#include "engine/skeleton/SkeletonAnimation.h"
#include "engine/text/Label.h"
#include "models/CacheHelper.h"

namespace {

constexpr const char* kCounterFont = "fonts/Banzai_Jua_Maru_011.ttf";
constexpr float kCounterFontSize = 36.0f;
constexpr int kCounterTag = 1111;

// The turn counter both counting bubbles show over their skeleton.
engine::Label* showStep(MySprite* bubble, engine::RefPtr<engine::Label>& label, int step, const engine::Vec2& centre) {
    char text[16];
    std::snprintf(text, sizeof text, "%d", step);
    if (label && label->getParent() == bubble) {
        label->setString(text);
        return label.get();
    }
    label = engine::Label::createWithTTF(text, kCounterFont, kCounterFontSize);
    if (label) {
        label->setPosition(centre);
        bubble->addChild(label.get(), 1, kCounterTag);
    }
    return label.get();
}

}  // namespace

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
    if (!spine) {
        spine = TAVO_GAME_LIB::CacheHelper::createSpineEffect("yaunsuqiu", "bingduqiu01", true);
        spine->setPosition(centre());
        addChild(spine.get(), 0, 8);
    }
    updateStep();
}

void VirusBubble::updateStep() {
    showStep(this, stepLabel, step, centre());
}

void VirusBubble::stopInfect() {
    if (spine) {
        spine->setToSetupPose();
        spine->setAnimation(0, "bingduqiu02", true);
        spine->setCompleteListener(nullptr);
    }
    stopped = true;
    if (stepLabel) {
        stepLabel->removeFromParentAndCleanup(true);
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

#include "bubbles/ReduceBubble.h"

#include <cstdio>

#include "engine/skeleton/SkeletonAnimation.h"
#include "engine/text/Label.h"
#include "models/CacheHelper.h"

namespace {

constexpr const char* kCounterFont = "fonts/Banzai_Jua_Maru_011.ttf";
constexpr float kCounterFontSize = 36.0f;
constexpr int kCounterTag = 1111;
constexpr int kStartStep = 3;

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
    updateStep();
}

void ReduceBubble::updateStep() {
    showStep(this, stepLabel, step, centre());
}

void ReduceBubble::reset() {
    step = kStartStep;
    updateStep();
}

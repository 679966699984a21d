/*
 * Opens a hint dialog whose kind, fixed at creation, picks the animation laid over the form. The
 * animation is added when the page is ready, and the close button and the back key both end in the
 * same dialog exit.
 */
#include "pages/CurtainPage.h"

#include "ctrl/KeluSDK.h"
#include "engine/scene/Director.h"
#include "models/AniPlayer.h"
#include "pages/DialogSteps.h"
#include "ui/ScenesHelper.h"
#include "ui/UIData.h"
#include "ui/UILayer.h"

namespace TAVO_GAME_LIB {

CurtainPage* CurtainPage::create(const int kind) {
    return createdDialog(new CurtainPage(kind));
}

CurtainPage::CurtainPage(const int kind) : UIPage(kForm, false), kind(kind) {
    // Kind 0 registers no touch area here, which leaves the back key as its way out.
    if (kind != 0) setTouchArea(1, kCloseBlock);
}

const char* CurtainPage::getHintClassName(const int kind) {
    switch (kind) {
        // Kind 1 maps to class 5 while kinds 2 to 4 map to their own numbers, so the name cannot
        // be built from the kind.
        case 1: return "5";
        case 2: return "2";
        case 3: return "3";
        case 4: return "4";
        default: return nullptr;
    }
}

void CurtainPage::onOpShowReady() {
    UIPage::onOpShowReady();
    KeluSDK::UM_onEvent("uiclick", "curtain");
    const char* name = getHintClassName(kind);
    if (!name) return;
    Animation* animation = ScenesHelper::getInstance()->getAniByClassName(name);
    hintNode = AniPlayer::create(animation, 0, UIData::kPlayerEffectMask);
    if (!hintNode) return;
    hintNode->setPosition(engine::Director::getInstance()->getVisibleOrigin());
    addChild(hintNode, kHintZOrder);
}

void CurtainPage::onReleaseEventHappen(const engine::Vec2&, const int block) {
    if (block != kCloseBlock) return;
    setTouchEnable(false);
    close();
}

void CurtainPage::onKeyEvenReleased(const engine::KeyCode key, engine::Event*) {
    if (key == engine::KeyCode::KEY_BACK) close();
}

void CurtainPage::close() { runDialogExit(UILayer::kBackdropTag); }

}  // namespace TAVO_GAME_LIB

/*
 * Shows a wrapped text from I18NEngine and closes on either button or the back key, all through
 * close. Opening sets hasSubPage, and removeBlackNode is the counterpart that gives the dialog
 * level back.
 */
#include "pages/LockedPage.h"

#include "ctrl/KeluSDK.h"
#include "data/UserDataManager.h"
#include "pages/DialogSteps.h"
#include "text/I18NEngine.h"
#include "text/String.h"
#include "ui/UILayer.h"

namespace TAVO_GAME_LIB {

LockedPage* LockedPage::create() {
    return createdDialog(new LockedPage());
}

LockedPage::LockedPage() : UIPage(kForm, false) { setTouchArea(2, kOkBlock, kCloseBlock); }

void LockedPage::onOpShowReady() {
    UIPage::onOpShowReady();
    UserDataManager::hasSubPage = true;
    KeluSDK::UM_onEvent("uiclick", "locked");
    DialogSteps::addWrappedText(this, kTextBlock, I18NEngine::getInstance()->getStr(kTextId), kTextSize);
}

void LockedPage::onReleaseEventHappen(const engine::Vec2&, const int block) {
    // A touch that arrives during the exit must not start another one.
    if (isDialogClosing()) return;
    if (block == kOkBlock || block == kCloseBlock) {
        setTouchEnable(false);
        close();
    }
}

void LockedPage::onKeyEvenReleased(const engine::KeyCode key, engine::Event*) {
    if (key == engine::KeyCode::KEY_BACK) close();
}

// The tag has to name the backdrop this dialog was shown with, here the first one.
void LockedPage::close() { DialogSteps::closeWithBackdrop(this, UILayer::kBackdropTag); }

void LockedPage::removeBlackNode() { DialogSteps::giveBackDialogLevel(this, backdropRemoved, UILayer::kBackdropTag); }

}  // namespace TAVO_GAME_LIB

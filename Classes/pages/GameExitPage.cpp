/*
 * Asks before leaving and holds the shared hasSubPage flag while it is up. The flag is set in
 * onOpShowReady and cleared in removeBlackNode, which close() reaches only after the exit has run.
 */
#include "pages/GameExitPage.h"

#include "ctrl/KeluSDK.h"
#include "data/UserDataManager.h"
#include "pages/DialogSteps.h"
#include "text/I18NEngine.h"
#include "text/String.h"
#include "ui/UILayer.h"

namespace TAVO_GAME_LIB {

GameExitPage* GameExitPage::create() {
    return createdDialog(new GameExitPage());
}

GameExitPage::GameExitPage() : UIPage(kForm, false) { setTouchArea(2, kCloseBlock, kQuitBlock); }

void GameExitPage::onOpShowReady() {
    UIPage::onOpShowReady();
    UserDataManager::hasSubPage = true;
    KeluSDK::UM_onEvent("uiclick", "gameexit");
    DialogSteps::addWrappedText(this, kTextBlock, I18NEngine::getInstance()->getStr(kTextId), kTextSize);
}

void GameExitPage::onReleaseEventHappen(const engine::Vec2&, const int block) {
    if (isDialogClosing()) return;
    if (block == kCloseBlock) {
        // Touch goes off before the exit starts, and isDialogClosing() above drops taps that still
        // arrive during it.
        setTouchEnable(false);
        close();
    } else if (block == kQuitBlock) {
        setTouchEnable(false);
        // The exit is started first, then the quit request is made, so the dialog goes away even
        // if the game keeps running.
        close();
        KeluSDK::onQuit();
    }
}

void GameExitPage::onKeyEvenReleased(const engine::KeyCode key, engine::Event*) {
    if (key == engine::KeyCode::KEY_BACK) close();
}

void GameExitPage::close() { DialogSteps::closeWithBackdrop(this, UILayer::kBackdropTag); }

void GameExitPage::removeBlackNode() { DialogSteps::giveBackDialogLevel(this, backdropRemoved, UILayer::kBackdropTag); }

}  // namespace TAVO_GAME_LIB

#include "pages/SettingPage.h"

#include "ctrl/KeluSDK.h"
#include "data/UserDataManager.h"
#include "pages/DialogSteps.h"
#include "ui/UILayer.h"

namespace TAVO_GAME_LIB {

SettingPage* SettingPage::create() {
    return createdDialog(new SettingPage());
}

SettingPage::SettingPage() : UIPage(kForm, false) { setSequntialTouchArea(kCloseBlock, kSoundOffBlock - kCloseBlock + 1); }

void SettingPage::onOpShowReady() {
    UIPage::onOpShowReady();
    UserDataManager::hasSubPage = true;
    KeluSDK::UM_onEvent("uiclick", "setting");
    initCurrentStatic();
}

void SettingPage::initCurrentStatic() {
    DialogSteps::showSoundSwitches(this, kMusicOnBlock, kMusicOffBlock, kSoundOnBlock, kSoundOffBlock);
}

void SettingPage::onReleaseEventHappen(const engine::Vec2&, const int block) {
    if (isDialogClosing()) return;
    switch (block) {
        case kMusicOnBlock: setMusic(true); break;
        case kMusicOffBlock: setMusic(false); break;
        case kSoundOnBlock: setSound(true); break;
        case kSoundOffBlock: setSound(false); break;
        case kCloseBlock: close(); break;
        default: break;
    }
}

void SettingPage::onKeyEvenReleased(const engine::KeyCode key, engine::Event*) {
    if (key == engine::KeyCode::KEY_BACK) close();
}

void SettingPage::setMusic(const bool on) {
    DialogSteps::switchMusic(on, nullptr);
    initCurrentStatic();
}

void SettingPage::setSound(const bool on) {
    DialogSteps::switchSound(on);
    initCurrentStatic();
}

void SettingPage::close() { DialogSteps::closeWithBackdrop(this, UILayer::kBackdropTag); }

void SettingPage::removeBlackNode() { DialogSteps::giveBackDialogLevel(this, backdropRemoved, UILayer::kBackdropTag); }

}  // namespace TAVO_GAME_LIB

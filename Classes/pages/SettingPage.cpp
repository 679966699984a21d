/*
 * Turns player settings on and off through pairs of blocks, keeping one block of the aim helper's
 * pair open at a time. The shared kSwitches helper handles music and sound, while the aim helper
 * goes through PlayOptions here. The pairs are set when the dialog is ready, and the aim pair
 * again after its own change.
 */
#include "pages/SettingPage.h"

#include "ctrl/KeluSDK.h"
#include "data/UserDataManager.h"
#include "pages/DialogSteps.h"
#include "ui/PlayOptions.h"
#include "ui/UILayer.h"

namespace TAVO_GAME_LIB {

namespace {

constexpr DialogSteps::SoundSwitches kSwitches{SettingPage::kMusicOnBlock, SettingPage::kMusicOffBlock,
                                               SettingPage::kSoundOnBlock, SettingPage::kSoundOffBlock, nullptr};

}  // namespace

SettingPage* SettingPage::create() {
    return createdDialog(new SettingPage());
}

SettingPage::SettingPage() : UIPage(kForm, false) {
    // The leading 7 is the number of block ids that follow and must change with the list.
    setTouchArea(7, kCloseBlock, kMusicOnBlock, kSoundOnBlock, kMusicOffBlock, kSoundOffBlock, kAimOnBlock,
                 kAimOffBlock);
}

void SettingPage::onOpShowReady() {
    UIPage::onOpShowReady();
    UserDataManager::hasSubPage = true;
    KeluSDK::UM_onEvent("uiclick", "setting");
    initCurrentStatic();
}

void SettingPage::initCurrentStatic() {
    kSwitches.show(this);
    showAimSwitch();
}

void SettingPage::showAimSwitch() {
    const bool on = PlayOptions::aimHelper();
    // With the helper on, kAimOffBlock opens and kAimOnBlock closes; with it off, the reverse.
    setIsFunctionOpen(kAimOffBlock, on);
    setIsFunctionOpen(kAimOnBlock, !on);
}

void SettingPage::onReleaseEventHappen(const engine::Vec2&, const int block) {
    // A release during the exit is dropped first, so it can't change a setting.
    if (isDialogClosing() || kSwitches.toggle(this, block)) return;
    if (block == kAimOnBlock || block == kAimOffBlock) {
        // Saved at once in its own file: the player record is not involved.
        PlayOptions::setAimHelper(block == kAimOnBlock);
        showAimSwitch();
        return;
    }
    if (block == kCloseBlock) close();
}

void SettingPage::onKeyEvenReleased(const engine::KeyCode key, engine::Event*) {
    if (key == engine::KeyCode::KEY_BACK) close();
}

void SettingPage::close() { DialogSteps::closeWithBackdrop(this, UILayer::kBackdropTag); }

void SettingPage::removeBlackNode() { DialogSteps::giveBackDialogLevel(this, backdropRemoved, UILayer::kBackdropTag); }

}  // namespace TAVO_GAME_LIB

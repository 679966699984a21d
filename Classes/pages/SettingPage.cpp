#include "pages/SettingPage.h"

#include "ctrl/KeluSDK.h"
#include "data/UserDataManager.h"
#include "engine/audio/AudioEngine.h"
#include "media/SoundEffectManager.h"
#include "ui/UILayer.h"

namespace TAVO_GAME_LIB {

SettingPage* SettingPage::create() {
    auto* page = new SettingPage();
    if (!page->init()) {
        delete page;
        return nullptr;
    }
    page->autorelease();
    page->runDialogEntrance();
    return page;
}

SettingPage::SettingPage() : UIPage(kForm, false) { setSequntialTouchArea(kCloseBlock, kSoundOffBlock - kCloseBlock + 1); }

void SettingPage::onOpShowReady() {
    UIPage::onOpShowReady();
    UserDataManager::hasSubPage = true;
    KeluSDK::UM_onEvent("uiclick", "setting");
    initCurrentStatic();
}

void SettingPage::initCurrentStatic() {
    const bool music = UserDataManager::g_bmusic_flag;
    const bool sound = UserDataManager::g_bsound_flag;
    setIsFunctionOpen(kMusicOffBlock, music);
    setIsFunctionOpen(kMusicOnBlock, !music);
    setIsFunctionOpen(kSoundOffBlock, sound);
    setIsFunctionOpen(kSoundOnBlock, !sound);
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

// The switches are fields of the player record, which is written on its
// usual way (the transition to the map, the end of the run); they save
// nothing themselves.
void SettingPage::setMusic(const bool on) {
    UserDataManager::g_bmusic_flag = on;
    engine::AudioEngine* audio = engine::AudioEngine::getInstance();
    if (on) {
        audio->resumeBackgroundMusic();
    } else if (audio->isBackgroundMusicPlaying()) {
        audio->pauseBackgroundMusic();
    }
    initCurrentStatic();
}

void SettingPage::setSound(const bool on) {
    UserDataManager::g_bsound_flag = on;
    SoundEffectManager::getInstance()->setSoundClosed(!on);
    initCurrentStatic();
}

void SettingPage::close() {
    runDialogExit(UILayer::kBackdropTag, [self = engine::RefPtr<SettingPage>(this)] { self->removeBlackNode(); });
}

void SettingPage::removeBlackNode() {
    if (backdropRemoved) return;
    backdropRemoved = true;
    if (UILayer* ui = UILayer::getCurrent()) ui->removeBackdrop(UILayer::kBackdropTag, getLocalZOrder());
    UserDataManager::hasSubPage = false;
}

}  // namespace TAVO_GAME_LIB

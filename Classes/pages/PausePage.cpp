#include "pages/PausePage.h"

#include "ctrl/KeluSDK.h"
#include "data/UserDataManager.h"
#include "game/GameLayer.h"
#include "pages/BackHomePage.h"
#include "pages/DialogSteps.h"
#include "pages/GameLayerPage.h"
#include "pages/GameMainPage.h"
#include "pages/LoadingSwitchPage.h"
#include "text/I18NEngine.h"
#include "ui/UILayer.h"

namespace TAVO_GAME_LIB {

namespace {

constexpr const char* kLevelMusic = "audio/gamemusic.mp3";
// A level started with music off has nothing to resume: switching music on
// starts the level's.
constexpr DialogSteps::SoundSwitches kSwitches{PausePage::kMusicOnBlock, PausePage::kMusicOffBlock,
                                               PausePage::kSoundOnBlock, PausePage::kSoundOffBlock, kLevelMusic};

// Touches come back only once the entrance has switched them on: a level
// paused while its launcher is still sliding in must not take a shot early.
void giveBackPlayTouch(GameLayerPage* page) {
    GameLayer* layer = page ? page->getGameLayer() : nullptr;
    if (layer && layer->introTouchesOn) layer->setTouchEnabled(true);
}

}  // namespace

PausePage* PausePage::create(GameLayerPage* page) {
    return createdDialog(new PausePage(page));
}

PausePage::PausePage(GameLayerPage* page) : UIPage(kForm, false), page(page) {
    setSequntialTouchArea(kMusicOnBlock, kReplayBlock - kMusicOnBlock + 1);
}

void PausePage::onOpShowReady() {
    UIPage::onOpShowReady();
    initCurrentStatic();
    const I18NEngine* texts = I18NEngine::getInstance();
    addString(kHomeLabelBlock, texts->getStr(kHomeTextId), kLabelColour, 4, kLabelSize);
    addString(kReplayLabelBlock, texts->getStr(kReplayTextId), kLabelColour, 4, kLabelSize);
    KeluSDK::UM_onEvent("uiclick", "pause");
}

void PausePage::initCurrentStatic() { kSwitches.show(this); }

void PausePage::onReleaseEventHappen(const engine::Vec2&, const int block) {
    if (isDialogClosing()) return;
    if (!DialogSteps::livePage(page)) {
        // The level is gone underneath: nothing left to pause.
        runDialogExit(UILayer::kBackdropTag);
        return;
    }
    if (kSwitches.toggle(this, block)) return;
    switch (block) {
        case kResumeBlock:
            setTouchEnable(false);
            resume();
            break;
        case kHomeBlock: leave(false); break;
        case kReplayBlock: leave(true); break;
        default: break;
    }
}

void PausePage::onKeyEvenReleased(const engine::KeyCode key, engine::Event*) {
    if (key != engine::KeyCode::KEY_BACK || isDialogClosing()) return;
    if (!DialogSteps::livePage(page)) {
        runDialogExit(UILayer::kBackdropTag);
        return;
    }
    resume();
}

void PausePage::resume() {
    GameLayerPage* host = page;
    runDialogExit(UILayer::kBackdropTag);
    giveBackPlayTouch(DialogSteps::livePage(host));
}

void PausePage::leave(const bool replay) {
    setTouchEnable(false);
    GameLayerPage* host = DialogSteps::livePage(page);
    GameLayer* layer = host ? host->getGameLayer() : nullptr;
    if (layer && layer->hasFiredShot()) {
        askBeforeLeaving(replay);
        return;
    }
    if (UILayer* ui = UILayer::getCurrent())
        ui->popup(LoadingSwitchPage::create(false), LoadingSwitchPage::kZOrder, false, false);
    runDialogExit(UILayer::kBackdropTag, nullptr, [self = engine::RefPtr<PausePage>(this), replay] {
        if (replay) {
            self->resumeGameLogic();
        } else {
            self->goBackMainPage();
        }
    });
}

void PausePage::askBeforeLeaving(const bool replay) {
    // Leaving now costs a life, so the player is asked first; the
    // confirmation brings its own backdrop.
    BackHomePage* confirmation = BackHomePage::create(page, replay);
    if (!confirmation) {
        // Without its form the player cannot be asked; the dialog stays.
        setTouchEnable(true);
        return;
    }
    if (UILayer* ui = UILayer::getCurrent()) ui->removeBackdrop(UILayer::kBackdropTag, getLocalZOrder());
    replaceBy(confirmation, replay ? kReplayConfirmZOrder : kHomeConfirmZOrder, true, false);
}

void PausePage::leaveToMap(const bool reopenLevel) {
    const engine::RefPtr<PausePage> hold(this);
    GameLayerPage* host = DialogSteps::livePage(page);
    removeFromParent();
    if (!host) return;
    KeluSDK::UM_finishLevel(host->getLevel());
    host->removeGameLayer();
    host->replaceBy(GameMainPage::create(false, reopenLevel), 0, false, false);
}

void PausePage::goBackMainPage() { leaveToMap(false); }

void PausePage::resumeGameLogic() {
    if (!DialogSteps::livePage(page)) return;
    leaveToMap(true);
}

}  // namespace TAVO_GAME_LIB

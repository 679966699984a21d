#include "pages/LoadingSwitchPage.h"

#include "ctrl/KeluSDK.h"
#include "data/UserDataManager.h"
#include "engine/action/ActionInstant.h"
#include "engine/action/ActionInterval.h"
#include "engine/base/Log.h"
#include "ui/UILayer.h"

namespace TAVO_GAME_LIB {

LoadingSwitchPage* LoadingSwitchPage::create(const bool toGame) {
    auto* page = new LoadingSwitchPage(toGame);
    if (!page->init()) {
        delete page;
        return nullptr;
    }
    page->autorelease();
    return page;
}

LoadingSwitchPage::LoadingSwitchPage(const bool toGame) : UIPage(kForm, false), toGame(toGame) {}

void LoadingSwitchPage::onOpShowReady() {
    UIPage::onOpShowReady();
    KeluSDK::UM_onEvent("uiclick", "loadingswitch");
    if (!toGame) UserDataManager::saveGameData();
    runAction(engine::Sequence::create(engine::DelayTime::create(kShowSec),
                                       engine::CallFunc::create([this] { finish(); })));
}

void LoadingSwitchPage::finish() {
    const engine::RefPtr<LoadingSwitchPage> hold(this);
    removeFromParent();
    if (toGame) notifyCurtainReady();
}

void LoadingSwitchPage::notifyCurtainReady() {
    UILayer* ui = UILayer::getCurrent();
    if (!ui || !ui->getGameLayerPage()) return;
    // TODO: call curtainHasReady() on the in-play page's play layer once that page exists.
    engine::logOnce("SWITCH: the in-play page has no play layer to start yet");
}

}  // namespace TAVO_GAME_LIB

/*
 * Shows a curtain for kShowSec, then takes itself away and, on the way into a level, tells the
 * running game layer that it may begin.
 */
#include "pages/LoadingSwitchPage.h"

#include "ctrl/KeluSDK.h"
#include "data/UserDataManager.h"
#include "engine/action/ActionInstant.h"
#include "engine/action/ActionInterval.h"
#include "engine/base/Log.h"
#include "game/GameLayer.h"
#include "pages/GameLayerPage.h"
#include "ui/UILayer.h"

namespace TAVO_GAME_LIB {

LoadingSwitchPage* LoadingSwitchPage::create(const bool toGame) {
    return createdPage(new LoadingSwitchPage(toGame));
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
    // Removal may drop the last reference to the page, and toGame is still read afterwards.
    const engine::RefPtr<LoadingSwitchPage> hold(this);
    removeFromParent();
    if (toGame) notifyCurtainReady();
}

void LoadingSwitchPage::notifyCurtainReady() {
    GameLayer* layer = GameLayerPage::runningGameLayer();
    // The level may not have been built or may be gone again; then there is nothing to start and
    // the curtain simply goes.
    if (!layer) {
        engine::log("SWITCH: no play layer behind the curtain to start");
        return;
    }
    layer->curtainHasReady();
}

}  // namespace TAVO_GAME_LIB

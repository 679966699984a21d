/*
 * Asks for a rating: the rate button calls KeluSDK::rate and then closes, while the close button
 * and the back key only close. Whatever comes of the rating, the dialog leaves and nothing is
 * recorded here.
 */
#include "pages/RatePage.h"

#include "ctrl/KeluSDK.h"
#include "data/UserDataManager.h"
#include "pages/DialogSteps.h"
#include "text/String.h"
#include "ui/UILayer.h"

namespace TAVO_GAME_LIB {

RatePage* RatePage::create() {
    return createdDialog(new RatePage());
}

RatePage::RatePage() : UIPage(kForm, false) { setTouchArea(2, kCloseBlock, kRateBlock); }

void RatePage::onOpShowReady() {
    UIPage::onOpShowReady();
    UserDataManager::hasSubPage = true;
    KeluSDK::UM_onEvent("uiclick", "rate");
    DialogSteps::addWrappedText(this, kTextBlock, String(kText), kTextSize);
}

void RatePage::onReleaseEventHappen(const engine::Vec2&, const int block) {
    if (isDialogClosing()) return;
    if (block == kRateBlock) {
        // Switched off before the call, so a second tap does not request the rating twice.
        setTouchEnable(false);
        KeluSDK::rate();
        close();
    } else if (block == kCloseBlock) {
        setTouchEnable(false);
        close();
    }
}

void RatePage::onKeyEvenReleased(const engine::KeyCode key, engine::Event*) {
    if (key == engine::KeyCode::KEY_BACK) close();
}

// The close names the second backdrop, so one under the first tag is not the one asked to go.
void RatePage::close() { DialogSteps::closeWithBackdrop(this, UILayer::kSecondBackdropTag); }

void RatePage::removeBlackNode() { DialogSteps::giveBackDialogLevel(this, backdropRemoved, UILayer::kSecondBackdropTag); }

}  // namespace TAVO_GAME_LIB

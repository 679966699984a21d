/*
 * Offers to switch the ads off, possibly on top of another open dialog. Opening claims a dialog
 * level and remembers whether it was the third, so that closing can free the right one. Either
 * button turns touch off, records the choice and closes through the shared dialog helper: keeping
 * the ads overwrites the tap count, while closing them sets the flag that DaoJuPage checks before
 * it asks for an ad.
 */
#include "pages/CloseAdPage.h"

#include "ctrl/ClickedCount.h"
#include "ctrl/KeluSDK.h"
#include "data/UserDataManager.h"
#include "pages/DialogSteps.h"
#include "text/I18NEngine.h"
#include "text/String.h"
#include "ui/UILayer.h"

namespace TAVO_GAME_LIB {

namespace {

constexpr int kCentreAlign = 4;

}  // namespace

CloseAdPage* CloseAdPage::create() {
    return createdDialog(new CloseAdPage());
}

void CloseAdPage::popUpOffer() {
    UILayer* ui = UILayer::getCurrent();
    if (!ui) return;
    // A form that cannot be built gives null, and then nothing pops up.
    if (CloseAdPage* page = create()) ui->popup(page, kZOrder, true, true);
}

CloseAdPage::CloseAdPage() : UIPage(kForm, false) { setTouchArea(2, kKeepBlock, kCloseAdsBlock); }

void CloseAdPage::onOpShowReady() {
    UIPage::onOpShowReady();
    // A dialog already open below has set hasSubPage, so this one marks hasThirdPage instead and
    // leaves the lower dialog's mark alone.
    if (UserDataManager::hasSubPage) {
        UserDataManager::hasThirdPage = true;
        tookThirdLevel = true;
    } else {
        UserDataManager::hasSubPage = true;
    }
    KeluSDK::UM_onEvent("uiclick", "closead");
    const I18NEngine* texts = I18NEngine::getInstance();
    const int white = static_cast<int>(kWhite);
    DialogSteps::addWrappedText(this, kTextBlock, texts->getStr(kTextId), kTextSize);
    addString(kCloseAdsBlock, texts->getStr(kCloseAdsTextId), white, kCentreAlign, kCloseAdsTextSize);
    addString(kKeepBlock, texts->getStr(kKeepTextId), white, kCentreAlign, kKeepTextSize);
}

void CloseAdPage::onReleaseEventHappen(const engine::Vec2&, const int block) {
    if (isDialogClosing()) return;
    if (block == kKeepBlock) {
        KeluSDK::UM_onEvent("uiclick", "closead_helpus");
        setTouchEnable(false);
        ClickedCount = kKeptClickedCount;
        close();
    } else if (block == kCloseAdsBlock) {
        KeluSDK::UM_onEvent("uiclick", "closead_close");
        setTouchEnable(false);
        // Stops every banner and full-screen request until the next calendar
        // day; the record carries the switch and its day.
        UserDataManager::isCloseAD = true;
        close();
    }
}

void CloseAdPage::onKeyEvenReleased(engine::KeyCode, engine::Event*) {}

void CloseAdPage::close() { DialogSteps::closeWithBackdrop(this, UILayer::kSecondBackdropTag); }

void CloseAdPage::removeBlackNode() {
    // The marks below change only when the helper reports true; freeing a level twice could clear
    // a mark that another dialog has set since.
    if (!DialogSteps::removeBackdropOnce(this, backdropRemoved, UILayer::kSecondBackdropTag)) return;
    // The dialog below may have closed first (the back key reaches it
    // through this offer); the level this offer took is still its own.
    if (tookThirdLevel || (UserDataManager::hasSubPage && UserDataManager::hasThirdPage)) {
        UserDataManager::hasThirdPage = false;
    } else {
        UserDataManager::hasSubPage = false;
    }
}

}  // namespace TAVO_GAME_LIB

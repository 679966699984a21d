/*
 * Runs the dialog that charges a life for leaving a level. Opening it draws the hearts; a released
 * touch or the back key then leads either to a new pause dialog, or through the charge and the
 * exit to the map. Both ways give back the backdrop and ask DialogSteps whether the level page
 * still lives before using it. Lives and time are static in UserDataManager, so the charge is made
 * there directly.
 */
#include "pages/BackHomePage.h"

#include <algorithm>

#include "ctrl/KeluSDK.h"
#include "data/UserDataManager.h"
#include "engine/skeleton/SkeletonAnimation.h"
#include "models/CacheHelper.h"
#include "pages/DialogSteps.h"
#include "pages/GameLayerPage.h"
#include "pages/GameMainPage.h"
#include "pages/LoadingSwitchPage.h"
#include "pages/PausePage.h"
#include "text/I18NEngine.h"
#include "text/String.h"
#include "ui/UILayer.h"

namespace TAVO_GAME_LIB {

BackHomePage* BackHomePage::create(GameLayerPage* page, const bool replay) {
    return createdDialog(new BackHomePage(page, replay));
}

BackHomePage::BackHomePage(GameLayerPage* page, const bool replay) : UIPage(kForm, false), page(page), replay(replay) {
    // The first argument counts the blocks that follow it and has to change with them.
    setTouchArea(2, kCancelBlock, kConfirmBlock);
}

void BackHomePage::onOpShowReady() {
    UIPage::onOpShowReady();
    UserDataManager::hasSubPage = true;
    KeluSDK::UM_onEvent("uiclick", "backhome");
    showHearts(UserDataManager::g_nlive);
    DialogSteps::addWrappedText(this, kTextBlock, I18NEngine::getInstance()->getStr(kTextId), kTextSize);
}

// With 3 lives, empty is 2: the first two slots (blocks 10 and 9) turn empty, the third (block 8)
// breaks, and blocks 7 and 6 keep the form's own picture. With 0 lives all slots are empty and
// none breaks. kMaxLives must not exceed the length of kHeartBlocks.
void BackHomePage::showHearts(const int lives) {
    if (lives < 0 || lives > UserDataManager::kMaxLives) return;
    const int empty = UserDataManager::kMaxLives - lives;
    for (int slot = 0; slot < empty; ++slot) heartInSlot(kHeartBlocks[slot], kEmptyHeart);
    if (lives < 1) return;
    engine::SkeletonAnimation* breaking = heartInSlot(kHeartBlocks[empty], kBreakingHeart);
    if (engine::skeleton::TrackEntry* entry = breaking ? breaking->getCurrent(0) : nullptr) {
        breaking->setTrackCompleteListener(entry, [breaking](engine::skeleton::TrackEntry*) {
            // Runs inside the skeleton's update: the next animation takes over
            // from the following frame.
            breaking->setAnimation(0, kEmptyHeart, true);
        });
    }
}

// The form's block only lends its position and is hidden; the skeleton becomes a child of the
// page, so heartSkeletons holds plain pointers without ownership.
engine::SkeletonAnimation* BackHomePage::heartInSlot(const int block, const char* animation) {
    engine::Node* slot = getNodeIn(block, false);
    if (!slot) return nullptr;
    setIsBlockVisible(block, false);
    engine::SkeletonAnimation* heart = CacheHelper::createSpineEffect(kHeartSkeleton, animation, false);
    if (!heart) return nullptr;
    heart->setPosition(slot->getPosition());
    heart->setScale(kHeartScale);
    addChild(heart, kHeartZ);
    heartSkeletons.push_back(heart);
    return heart;
}

void BackHomePage::onReleaseEventHappen(const engine::Vec2&, const int block) {
    // Releases during closing are dropped, and confirming switches touch off first, so a second
    // tap does not charge another life.
    if (isDialogClosing()) return;
    if (block == kCancelBlock) {
        backToPause();
    } else if (block == kConfirmBlock) {
        setTouchEnable(false);
        confirm();
    }
}

void BackHomePage::onKeyEvenReleased(const engine::KeyCode key, engine::Event*) {
    if (key == engine::KeyCode::KEY_BACK && !isDialogClosing()) backToPause();
}

void BackHomePage::backToPause() {
    removeBlackNode();
    GameLayerPage* host = DialogSteps::livePage(page);
    if (!host) {
        // The level is gone underneath: there is nothing to pause any more.
        removeFromParent();
        return;
    }
    replaceBy(PausePage::create(host), kPauseZOrder, true, false);
}

void BackHomePage::confirm() {
    UserDataManager::current_play_time = UserDataManager::secondsOfYear(UserDataManager::now());
    // A player with no life left (a new player sent into level 1 from the
    // cover) loses nothing more: the record never holds fewer than none.
    UserDataManager::g_nlive = std::max(UserDataManager::g_nlive - 1, 0);
    // The time total falls by one life's worth together with the life count, and stops at 0 as
    // well.
    UserDataManager::g_nTime = std::max(UserDataManager::g_nTime - UserDataManager::kSecondsPerLife, 0);
    if (UILayer* ui = UILayer::getCurrent())
        ui->popup(LoadingSwitchPage::create(false), LoadingSwitchPage::kZOrder, false, false);
    // The callbacks may run after the page has left its parent; the captured reference keeps it
    // alive for them.
    const engine::RefPtr<BackHomePage> self(this);
    runDialogExit(UILayer::kBackdropTag, [self] { self->removeBlackNode(); },
                  [self] {
                      // Without a life left there is no replay to offer.
                      if (UserDataManager::g_nlive < 1 || !self->replay) {
                          self->goMainPage();
                      } else {
                          self->resumeGameLogic();
                      }
                  });
}

void BackHomePage::goMainPage() { leaveToMap(false); }

void BackHomePage::resumeGameLogic() { leaveToMap(true); }

void BackHomePage::leaveToMap(const bool reopenLevel) {
    // Removal from the parent may drop the last other reference, yet page is read afterwards. The
    // host is held below for the same reason while it is being replaced.
    const engine::RefPtr<BackHomePage> hold(this);
    removeFromParent();
    GameLayerPage* host = DialogSteps::livePage(page);
    if (!host) return;
    const engine::RefPtr<GameLayerPage> holdHost(host);
    host->removeGameLayer();
    host->replaceBy(GameMainPage::create(false, reopenLevel), 0, false, false);
}

void BackHomePage::removeBlackNode() { DialogSteps::giveBackDialogLevel(this, backdropRemoved, UILayer::kBackdropTag); }

}  // namespace TAVO_GAME_LIB

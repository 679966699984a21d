/*
 * Runs the gift box from tap to payout. onOpShowReady() picks one of three starts: full lives
 * without a box, a box waiting for a tap, or a box that opens by itself for a level. startGift()
 * plays the opening, reveal() draws the number of lives and shows it, and collect() adds them to
 * the player data and leaves. The flags giftStarted, revealed and collected let each step happen
 * once, whatever the order of taps, back key and animation callbacks.
 */
#include "pages/LifePage.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "base/Tools.h"
#include "ctrl/KeluSDK.h"
#include "data/UserDataManager.h"
#include "engine/action/ActionEase.h"
#include "engine/action/ActionInstant.h"
#include "engine/action/ActionInterval.h"
#include "engine/ui/MessageBox.h"
#include "pages/DialogSteps.h"
#include "pages/SelectLevelPage.h"
#include "text/I18NEngine.h"
#include "ui/UILayer.h"

namespace TAVO_GAME_LIB {

namespace {

constexpr int kCentreAlign = 4;

}  // namespace

LifePage* LifePage::create(GameMainPage* map, const bool forLevel, const int level) {
    return createdDialog(new LifePage(map, forLevel, level));
}

LifePage::LifePage(GameMainPage* map, const bool forLevel, const int level)
    : UIPage(kForm, false), map(map), forLevel(forLevel), level(level) {
    // The 3 counts the blocks that follow. The collect button is left out, because reveal() opens
    // it.
    setTouchArea(3, kCloseBlock, kInfoBlock, kBoxBlock);
}

// The pool is counted in seconds, so its remainder tells how far the next life has come. With 452
// seconds left the text is "07:32". A negative pool is read as 0, and a pool at an exact multiple
// gives the whole kSecondsPerLife, never "00:00".
std::string LifePage::nextLifeTime() {
    const int pool = UserDataManager::g_nTime;
    if (pool >= UserDataManager::kFullLifePool && UserDataManager::g_nlive >= UserDataManager::kMaxLives) return std::string();
    const int left = UserDataManager::kSecondsPerLife - std::max(pool, 0) % UserDataManager::kSecondsPerLife;
    char text[16];
    std::snprintf(text, sizeof text, "%02d:%02d", left / 60, left % 60);
    return text;
}

void LifePage::showNextLife() {
    // An empty time means full lives and selects the fixed text; otherwise the time is filled into
    // the "next life" text.
    const std::string time = nextLifeTime();
    const I18NEngine* texts = I18NEngine::getInstance();
    const std::string line = time.empty() ? texts->getStr(kFullTextId).toUTF8() : texts->getStrWith(kNextLifeTextId, time);
    addString(kNextLifeBlock, String(line), kNextLifeColour, kCentreAlign, kNextLifeTextSize);
}

// With 2 lives, missing is 3: a draw of 8 grants 2, a draw of 9 leaves 0 and so grants 1. A
// negative draw counts by its size. With 4 lives or more, missing is 1 and the grant is 1.
int LifePage::grantFor(const int lives, const long r) {
    // A damaged or full pool still gets the one life the "0 counts as 1"
    // rule promises, and never a divisor of zero.
    const int missing = UserDataManager::kMaxLives - std::clamp(lives, 0, UserDataManager::kMaxLives - 1);
    const int granted = static_cast<int>((r < 0 ? -r : r) % missing);
    return granted == 0 ? 1 : granted;
}

void LifePage::onOpShowReady() {
    UIPage::onOpShowReady();
    UserDataManager::hasSubPage = true;
    KeluSDK::UM_onEvent("uiclick", "life");
    showNextLife();
    // The line was already written once above, so the player does not wait a second for the first
    // text.
    schedule([this](float) { showNextLife(); }, 1.0f, "nextLife");
    // With full lives there is nothing to grant: the box would only push the
    // pool past five.
    // Both the count and the pool: the map turns the pool into the count
    // only on its next tick, so either may lag behind the other for a second.
    fullLives = !forLevel && UserDataManager::g_nlive >= UserDataManager::kMaxLives &&
                UserDataManager::g_nTime >= UserDataManager::kFullLifePool;
    // The close button stays open. granted is still 0 here, so leaving through collect() adds
    // nothing.
    if (fullLives) {
        for (const int block : {kBoxBlock, kInfoBlock}) setIsFunctionOpen(block, false);
        setIsBlockVisible(kCaptionBlock, false);
        setIsBlockVisible(kFullHeartBlock, true);
        setIsBlockVisible(kFullCountBlock, true);
        addString(kFullCountBlock, UserDataManager::kMaxLives, static_cast<int>(kWhite), kCentreAlign, kFullCountSize);
        return;
    }
    if (forLevel) {
        // The map checked the network before opening the dialog for a level.
        setIsFunctionOpen(kBoxBlock, false);
        startGift();
    }
}

void LifePage::onReleaseEventHappen(const engine::Vec2&, const int block) {
    if (isDialogClosing()) return;
    if (block == kBoxBlock) {
        // The check comes before the box is closed to touches, so a player without a network can
        // tap it again later.
        if (!KeluSDK::isNetworkConnected()) {
            showNoNetworkNotice();
            return;
        }
        setIsFunctionOpen(kBoxBlock, false);
        startGift();
    } else if (block == kCloseBlock) {
        // Closing also goes through collect(): lives already revealed are kept, and before the
        // reveal granted is 0.
        collect();
    } else if (block == kCollectBlock) {
        setTouchEnable(false);
        collect();
    } else if (block == kInfoBlock) {
        const I18NEngine* texts = I18NEngine::getInstance();
        engine::MessageBox(texts->getStr(kInfoTextId).toUTF8(), texts->getStr(kInfoTitleId).toUTF8());
    }
}

void LifePage::onKeyEvenReleased(const engine::KeyCode key, engine::Event*) {
    // The back key takes the same way out as the close button, so it cannot lose a revealed gift.
    if (key == engine::KeyCode::KEY_BACK) collect();
}

void LifePage::startGift() {
    // One page gives one gift, even if a second request to open the box arrives.
    if (giftStarted) return;
    giftStarted = true;
    giftSkeleton = DialogSteps::playGiftOpening(this, kGiftSkeleton, kGiftAnimation, kBoxBlock, kGiftSkeletonZ,
                                                kOpenSound, [this] { reveal(); });
}

void LifePage::reveal() {
    // Closed with the back key while the box was opening: nothing to show.
    if (revealed || collected) return;
    revealed = true;
    DialogSteps::burstGiftOpen(this, kBoxBlock, giftSkeleton, kRevealParticle, kParticleZ);
    DialogSteps::playSound(kRevealSound);
    setIsFunctionOpen(kCollectBlock, true);
    for (const int block : {kHeartBlock, kTimesBlock, kGrantedBlock}) setIsBlockVisible(block, true);
    // Drawn from the lives held at this moment, not at opening time, because the count may have
    // grown while the dialog was up. The player data stays unchanged until collect().
    granted = grantFor(UserDataManager::g_nlive, Tools::playRandom().next());
    addString(kGrantedBlock, granted, static_cast<int>(kWhite), kCentreAlign, kGrantedTextSize);

    const struct {
        int block;
        float scale;
    } grows[] = {{kHeartBlock, kHeartScale}, {kTimesBlock, kTimesScale}, {kCollectBlock, kCollectScale}};
    // Each block starts at scale zero and grows slightly past its final size before settling. A
    // block missing from the form is skipped.
    for (const auto& grow : grows) {
        engine::Node* node = getNodeIn(grow.block, false);
        if (!node) continue;
        node->setScale(0.0f);
        engine::FiniteTimeAction* scale = engine::EaseBackOut::create(engine::ScaleTo::create(kRevealSec, grow.scale));
        // The ad is tied to the collect button alone, so it is asked for once, after the button
        // has finished growing.
        if (grow.block == kCollectBlock) {
            node->runAction(engine::Sequence::create(scale, engine::CallFunc::create([this] { showCustomAD(); })));
        } else {
            node->runAction(scale);
        }
    }
}

void LifePage::showCustomAD() {
    // The player may collect while the button is still growing; the ad must not come up over the
    // exit.
    if (collected) return;
    if (UserDataManager::g_nCurrent_level >= kFirstAdLevel && !UserDataManager::isCloseAD) KeluSDK::showFullAd(kAdTag);
}

void LifePage::showNoNetworkNotice() {
    // Repeated taps while the notice shows do not stack further notices; the pointer is cleared
    // when it ends.
    if (noNetworkNode) return;
    noNetworkNode = DialogSteps::showNoNetworkNotice(this, kNoNetworkPicture, kNoNetworkTag, kNoNetworkZOrder, kNoNetworkSec,
                                                     [this] {
                                                         noNetworkNode = nullptr;
                                                         // A dialog already on its way out must not take
                                                         // touches again.
                                                         if (!isDialogClosing()) setTouchEnable(true);
                                                     });
}

void LifePage::collect() {
    // Close, collect and the back key all end here, so this guard keeps the lives from being added
    // twice.
    if (collected || isDialogClosing()) return;
    collected = true;
    // Count and pool rise together: a grant of 2 adds 2 lives and twice kSecondsPerLife seconds.
    // Raising just one would leave the map's count and timer disagreeing.
    UserDataManager::g_nlive += granted;
    UserDataManager::g_nTime += granted * UserDataManager::kSecondsPerLife;
    // The exit callbacks may run after the page has left its parent, so they hold a reference to
    // it.
    const engine::RefPtr<LifePage> self(this);
    std::function<void()> afterUp;
    if (forLevel) {
        afterUp = [self] {
            // The preview brings its own backdrop and marks the dialog level
            // open again, so this one's goes now rather than after its fade.
            self->removeBlackNode();
            self->replaceBy(SelectLevelPage::create(self->level, self->map), kZOrder, true, false);
        };
    }
    runDialogExit(UILayer::kBackdropTag, [self] { self->removeBlackNode(); }, std::move(afterUp));
}

// For a level, both exit callbacks of collect() lead here; backdropRemoved is passed along on each
// call.
void LifePage::removeBlackNode() { DialogSteps::giveBackDialogLevel(this, backdropRemoved, UILayer::kBackdropTag); }

}  // namespace TAVO_GAME_LIB

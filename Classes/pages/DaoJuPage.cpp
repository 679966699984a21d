/*
 * Plays a gift box opening, draws a random prize and hands it to the running game layer when the
 * player takes it. Touch goes off as the page shows and comes back in showCustomAD, so the take
 * button appears before it answers. The game layer is looked up at each use and may be missing.
 */
#include "pages/DaoJuPage.h"

#include "base/Tools.h"
#include "ctrl/KeluSDK.h"
#include "data/UserDataManager.h"
#include "engine/ui/MessageBox.h"
#include "game/GameLayer.h"
#include "pages/DialogSteps.h"
#include "pages/GameLayerPage.h"
#include "text/I18NEngine.h"
#include "ui/UILayer.h"

namespace TAVO_GAME_LIB {

namespace {

constexpr int kGiftSkeletonZ = 10000;
constexpr int kParticleZ = 1100;
constexpr int kCentreAlign = 4;

GameLayer* currentGameLayer() { return GameLayerPage::runningGameLayer(); }

// Failures on the current level, 0 outside the record's level range.
int currentFailures() {
    // Levels count from 1 and the array from 0: level 3 reads index 2.
    const int level = UserDataManager::g_nCurrent_level;
    if (level < 1 || level > UserDataManager::kLevelCount) return 0;
    return UserDataManager::g_nlevel_failcount[level - 1];
}

}  // namespace

DaoJuPage* DaoJuPage::create(const bool left, const bool gold) {
    return createdDialog(new DaoJuPage(left, gold));
}

DaoJuPage::DaoJuPage(const bool left, const bool gold) : UIPage(kForm, false), left(left), gold(gold) {
    setTouchArea(1, kInfoBlock);
}

void DaoJuPage::onOpShowReady() {
    UIPage::onOpShowReady();
    KeluSDK::UM_onEvent("uiclick", "daoju");
    setTouchEnable(false);
    setIsFunctionOpen(kBoxBlock, false);
    playOpening();
}

void DaoJuPage::playOpening() {
    giftSkeleton = DialogSteps::playGiftOpening(this, kGiftSkeleton, gold ? kGoldOpening : kPlainOpening, kBoxBlock,
                                                kGiftSkeletonZ, kOpenSound, [this] {
                                                    // Only the first completion passes; another would
                                                    // draw a new prize and schedule the advertisement
                                                    // again.
                                                    if (!opened) onOpeningComplete();
                                                });
}

void DaoJuPage::onOpeningComplete() {
    opened = true;
    DialogSteps::burstGiftOpen(this, kBoxBlock, giftSkeleton, kRevealParticle, kParticleZ);
    DialogSteps::playSound(kRevealSound);
    setIsFunctionOpen(kTakeBlock, true);
    setIsBlockVisible(kLightBlock, true);
    initPropType();
    scheduleOnce([this](float) { showCustomAD(); }, kAdDelaySec, "showCustomAD");
}

void DaoJuPage::initPropType() {
    GameLayer* layer = currentGameLayer();
    kind = Tools::nextValue(kKindCount);
    // The first gift on a layer records its kind there, a negative value meaning none yet. A later
    // gift redraws until it differs, which can end only if kKindCount is above 1.
    if (layer && layer->lastGiftKind < 0) {
        layer->lastGiftKind = kind;
    } else if (layer) {
        while (kind == layer->lastGiftKind) kind = Tools::nextValue(kKindCount);
    }
    // Integer division: 5 failures give 2, plus 0 or 1, plus 1, so 3 or 4 pieces. Without failures
    // it is 1 or 2.
    count = currentFailures() / 2 + Tools::nextValue(2) + 1;
    // Relies on the icon blocks being numbered consecutively in kind order.
    for (int k = 0; k < kKindCount; ++k) setIsBlockVisible(kFirstIconBlock + k, k == kind);
    setIsBlockVisible(kCountBlock, true);
    addString(kCountBlock, count, static_cast<int>(kWhite), kCentreAlign, kCountTextSize);
}

void DaoJuPage::showCustomAD() {
    // Comes before the advertisement check, so the dialog can be used with ads switched off too.
    setTouchEnable(true);
    if (!UserDataManager::isCloseAD) KeluSDK::showFullAd(left ? "customleft" : "customright");
}

void DaoJuPage::onReleaseEventHappen(const engine::Vec2&, const int block) {
    if (block == kTakeBlock) {
        take();
    } else if (block == kInfoBlock) {
        const I18NEngine* texts = I18NEngine::getInstance();
        engine::MessageBox(texts->getStr(kInfoTextId).toUTF8(), texts->getStr(kInfoTitleId).toUTF8());
    }
}

// Touch goes off first so that a second tap cannot hand the prize over again. Without a game layer
// the prize is dropped and the dialog still closes.
void DaoJuPage::take() {
    setTouchEnable(false);
    if (GameLayer* layer = currentGameLayer()) layer->setPropType(kind, count, left);
    runDialogExit(UILayer::kSecondBackdropTag);
}

}  // namespace TAVO_GAME_LIB

/*
 * Previews a level before play: its number, stars and goal, plus a gift box whose items help in
 * the level. A tap on a box runs openGift(), whose animation ends in onGiftOpened() and
 * revealGift(), and showItems() draws the items into extraBubbles, swapSlot and longAim.
 * startLevel() copies those into the globals of the game and swaps the map for the play page under
 * a curtain. The flags leaving, giftOpened and giftRevealed keep each of these steps from running
 * twice.
 */
#include "pages/SelectLevelPage.h"

#include <memory>
#include <string>

#include "base/Tools.h"
#include "ctrl/KeluSDK.h"
#include "data/UserDataManager.h"
#include "engine/action/ActionEase.h"
#include "engine/action/ActionInstant.h"
#include "engine/action/ActionInterval.h"
#include "engine/base/Log.h"
#include "engine/skeleton/SkeletonAnimation.h"
#include "engine/sprite/Sprite.h"
#include "engine/text/Label.h"
#include "engine/ui/MessageBox.h"
#include "game/GameLayer.h"
#include "game/LevelInfoData.h"
#include "models/AniPlayer.h"
#include "models/CacheHelper.h"
#include "pages/DialogSteps.h"
#include "pages/GameLayerPage.h"
#include "pages/GameMainPage.h"
#include "pages/LoadingSwitchPage.h"
#include "text/I18NEngine.h"
#include "ui/ScenesHelper.h"
#include "ui/UIData.h"
#include "ui/UILayer.h"

namespace TAVO_GAME_LIB {

namespace {

constexpr int kCentreAlign = 4;
constexpr int kGiftSkeletonZ = 1000;
constexpr int kRevealParticleZ = 1100;
constexpr int kTutorialZ = 20;
constexpr int kFingerZ = 10;
constexpr int kFingerTag = 77;
constexpr int kMiddleLeftAlign = 3;
// The goal counter looks like the play page's target counter: white with a
// dark red stroke, smaller from two digits on.
constexpr const char* kCounterFont = "fonts/Banzai_Jua_Maru_011.ttf";
// Size for goals below 10; from 10 on the counter uses kCounterSizeLong.
constexpr float kCounterSize = 48.0f;
constexpr float kCounterSizeLong = 36.0f;
constexpr int kCounterStroke = 2;
// Offset in the coordinates of the button that carries the finger, not of the page.
const engine::Vec2 kFingerAt(90.0f, -75.0f);

// The icon of each gift kind in the sprite-frame cache.
constexpr const char* kItemIcons[3] = {"bubbles/c.png", "bubbles/d.png", "bubbles/e.png"};
// The two kinds of a two-item gift, picked by a draw of 0-2.
constexpr int kItemPairs[3][2] = {{1, 2}, {0, 2}, {0, 1}};

// The dialog's backdrop went: no dialog is open over the map any more.
void removeBackdrop(const int zOrder) {
    if (UILayer* ui = UILayer::getCurrent()) ui->removeBackdrop(UILayer::kBackdropTag, zOrder);
    // Cleared even without a current UI layer, or the flag would go on reporting an open dialog.
    UserDataManager::hasSubPage = false;
}

}  // namespace

SelectLevelPage* SelectLevelPage::create(const int level, GameMainPage* mapPage) {
    return createdDialog(new SelectLevelPage(level, mapPage));
}

SelectLevelPage::SelectLevelPage(const int level, GameMainPage* mapPage)
    : UIPage(kForm, false), level(level), mapPage(mapPage) {
    // The 5 counts the blocks that follow; onOpShowReady() then closes those that do not suit the
    // level.
    setTouchArea(5, kInfoBlock, kCloseBlock, kPlayBlock, kGiftBlock, kGoldGiftBlock);
}

void SelectLevelPage::initLevelInfo() {
    // Opening the preview already makes this the current level; startLevel() reads it back from
    // there.
    UserDataManager::g_nCurrent_level = level;
    addString(kLevelNumberBlock, level, kLevelTextColour, kCentreAlign, kLevelTextSize);
    // The star table starts at index 0, so level 1 reads entry 0. A level outside 1 to kLevelCount
    // shows no stars instead of reading past the table.
    const int stars = level >= 1 && level <= UserDataManager::kLevelCount ? UserDataManager::g_nlevel_star[level - 1] : 0;
    // With 2 stars the first two star blocks show and the third is hidden.
    for (int i = 0; i < 3; ++i) setIsBlockVisible(kFirstStarBlock + i, i < stars);
}

int SelectLevelPage::readTargetCount(const int level) {
    // A record of its own: g_LevelInfoData belongs to the level being played.
    const auto record = std::make_unique<LevelInfoData>(level);
    // -1 marks a level whose data cannot be loaded, which keeps it apart from a real count of 0.
    if (!record->load_data(level)) return -1;
    return record->targetCount;
}

void SelectLevelPage::showGoal() {
    goalTargets = readTargetCount(level);
    const bool known = goalTargets >= 0;
    // The four goal blocks show or hide together, so an unreadable level leaves no empty frame
    // behind.
    for (const int block : {kGoalWellBlock, kGoalTargetBlock, kGoalCountBlock, kGoalLineBlock})
        setIsBlockVisible(block, known);
    if (!known) return;
    const std::string count = "0/" + std::to_string(goalTargets);
    // A goal of 9 reads "0/9" at size 48, a goal of 12 reads "0/12" at size 36, so that the longer
    // text still fits.
    engine::Label* counter = engine::Label::createWithTTF(
        engine::TTFConfig(kCounterFont, goalTargets < 10 ? kCounterSize : kCounterSizeLong, kCounterStroke), count,
        engine::TextHAlignment::LEFT);
    if (counter) {
        counter->setTextColor(engine::Color4B(255, 255, 255, 255));
        counter->enableOutline(engine::Color4B(168, 0, 0, 255), kCounterStroke);
        // Clears an earlier counter first, so that a repeated call does not stack labels.
        removeAppendedNodes(kGoalCountBlock);
        appendNode(kGoalCountBlock, counter, kMiddleLeftAlign);
    }
    const I18NEngine* texts = I18NEngine::getInstance();
    // A goal of exactly 1 has its own text without a number; other goals are filled into the
    // plural text.
    const std::string line = goalTargets == 1 ? texts->getStr(kGoalOneTextId).toUTF8()
                                              : texts->getStrWith(kGoalManyTextId, std::to_string(goalTargets));
    addString(kGoalLineBlock, String(line), static_cast<int>(kWhite), kCentreAlign, kGoalLineSize);
}

void SelectLevelPage::onOpShowReady() {
    UIPage::onOpShowReady();
    UserDataManager::hasSubPage = true;
    KeluSDK::UM_onEvent("uiclick", "selectlevel");
    initLevelInfo();
    showGoal();
    // Before the tutorial level there are no gifts yet: play is the one step to take, and the
    // finger points to it.
    if (level < kTutorialLevel) {
        putFinger(kPlayBlock, kFingerAt);
        for (const int block : {kGiftBlock, kGoldGiftBlock, kInfoBlock}) setIsFunctionOpen(block, false);
    } else if (level == kTutorialLevel) {
        // Play stays closed too, so the player has to open the gift first. runGiftTutorial() opens
        // the gift box and revealGift() opens play; the close button works throughout.
        for (const int block : {kPlayBlock, kGiftBlock, kGoldGiftBlock, kInfoBlock}) setIsFunctionOpen(block, false);
        runAction(engine::Sequence::create(engine::DelayTime::create(kTutorialDelaySec),
                                           engine::CallFunc::create([this] { runGiftTutorial(); })));
    } else {
        setIsBlockVisible(kGiftToComeBlock, false);
        // The draw is made against goldPresentChance out of 100. Whichever way it falls, the other
        // box is closed, so a preview offers one box.
        if (Tools::canHappen(UserDataManager::goldPresentChance, 100))
            setIsFunctionOpen(kGiftBlock, false);
        else
            setIsFunctionOpen(kGoldGiftBlock, false);
    }
}

void SelectLevelPage::onReleaseEventHappen(const engine::Vec2&, const int block) {
    // Once the dialog is leaving, a late tap must not start a second exit or a second level.
    if (leaving) return;
    switch (block) {
        case kCloseBlock: close(); break;
        case kPlayBlock: startLevel(); break;
        case kGiftBlock:
            // The tutorial gift opens without a network, since play stays closed until it has been
            // opened and the player would be stuck.
            if (level != kTutorialLevel && !KeluSDK::isNetworkConnected()) {
                showNoNetworkNotice();
                return;
            }
            openGift(false);
            break;
        case kGoldGiftBlock:
            if (!KeluSDK::isNetworkConnected()) {
                showNoNetworkNotice();
                return;
            }
            // Taking the gold box uses up its chance. This comes after the network check, so a
            // failed try costs nothing.
            UserDataManager::goldPresentChance = 0;
            openGift(true);
            break;
        case kInfoBlock: {
            const I18NEngine* texts = I18NEngine::getInstance();
            engine::MessageBox(texts->getStr(kInfoTextId).toUTF8(), texts->getStr(kInfoTitleId).toUTF8());
            break;
        }
        default: break;
    }
}

void SelectLevelPage::onKeyEvenReleased(const engine::KeyCode key, engine::Event*) {
    // While hasThirdPage is set, the back key is left alone and this dialog stays.
    if (key != engine::KeyCode::KEY_BACK || UserDataManager::hasThirdPage || leaving) return;
    close();
}

void SelectLevelPage::close() {
    // Set before the exit begins, so that taps and the back key are ignored while the dialog moves
    // out.
    leaving = true;
    setTouchEnable(false);
    // The backdrop may outlast the dialog's own exit; the dialog stays alive for it.
    runDialogExit(UILayer::kBackdropTag,
                  [self = engine::RefPtr<SelectLevelPage>(this)] { removeBackdrop(self->getLocalZOrder()); });
}

void SelectLevelPage::startLevel() {
    leaving = true;
    setTouchEnable(false);
    // The hand-over to the game: the level and the gift results must be in the globals before the
    // play page is created below. They are written without a gift as well, which overwrites what
    // an earlier level left there.
    UserDataManager::currentAttackLevel = UserDataManager::g_nCurrent_level;
    addBubbleCount = extraBubbles;
    g_bswitch = swapSlot;
    g_isExt_code = longAim;
    UILayer* ui = UILayer::getCurrent();
    // The curtain goes up first, so the change from map to play page happens behind it.
    if (ui) ui->popup(LoadingSwitchPage::create(true), LoadingSwitchPage::kZOrder, false, false);
    const int playLevel = level;
    runDialogExit(
        UILayer::kBackdropTag,
        [self = engine::RefPtr<SelectLevelPage>(this)] { removeBackdrop(self->getLocalZOrder()); },
        [this, playLevel] {
            // Removal may drop the last reference to the dialog, yet mapPage is read after it.
            const engine::RefPtr<SelectLevelPage> hold(this);
            removeFromParent();
            GameLayerPage* game = GameLayerPage::create(playLevel);
            // The map page that opened the dialog, while it is still the live one.
            GameMainPage* map = mapPage && mapPage == GameMainPage::instance ? mapPage : nullptr;
            // mapPage was only compared with the live instance, not followed, so a map page that
            // has since gone does no harm. Without a live map the play page goes straight onto the
            // UI layer.
            if (map) {
                map->replaceBy(game, 0, false, false);
            } else if (UILayer* root = UILayer::getCurrent()) {
                root->popup(game, 0, false, false);
            }
        });
}

void SelectLevelPage::openGift(const bool goldGift) {
    // Both boxes share this flag: one preview gives one gift.
    if (giftOpened) return;
    giftOpened = true;
    gold = goldGift;
    const int block = goldGift ? kGoldGiftBlock : kGiftBlock;
    setIsFunctionOpen(kInfoBlock, false);
    setIsFunctionOpen(block, false);
    // In the tutorial the finger hangs on the gift button and has done its job. A finger on
    // another button is left in place.
    if (finger && finger->getParent() == getNodeIn(kGiftBlock, false)) {
        finger->removeFromParent();
        finger = nullptr;
    }
    // The number of items is settled here, their kinds only in showItems() when the box has burst.
    itemCount = Tools::canHappen(kSingleItemChance, 100) ? 1 : 2;
    giftSkeleton = DialogSteps::playGiftOpening(this, kGiftSkeleton, goldGift ? kGoldOpening : kPlainOpening, block,
                                                kGiftSkeletonZ, kOpenSound, [this] { onGiftOpened(); });
}

void SelectLevelPage::onGiftOpened() {
    revealGift();
    if (gold) DialogSteps::playSound(kGoldRevealSound);
}

void SelectLevelPage::revealGift() {
    // The items must be drawn once; a second pass would draw new kinds on top of the first.
    if (giftRevealed) return;
    giftRevealed = true;
    showItems();
    DialogSteps::burstGiftOpen(this, gold ? kGoldGiftBlock : kGiftBlock, giftSkeleton, kRevealParticle, kRevealParticleZ);
    // The tutorial ends here: play, closed since the dialog opened, becomes available, and the
    // return skips the ad.
    if (level == kTutorialLevel) {
        setIsFunctionOpen(kPlayBlock, true);
        popIn(kPlayBlock);
        putFinger(kPlayBlock, kFingerAt);
        return;
    }
    putFinger(kPlayBlock, kFingerAt);
    // The delay lets the player see the items first. The ad switch is read when the delay ends,
    // not when it starts.
    runAction(engine::Sequence::create(engine::DelayTime::create(kAdDelaySec), engine::CallFunc::create([] {
                                           if (!UserDataManager::isCloseAD) KeluSDK::showFullAd("custom");
                                       })));
}

void SelectLevelPage::showItems() {
    itemKinds.clear();
    if (itemCount == 1) {
        // A draw of 0-2 is the kind itself and also the index of its icon.
        const int kind = Tools::nextValue(3);
        popIn(kSingleItemBlock);
        showItem(kind, kSingleIconBlock, kSingleCountBlock);
        return;
    }
    // The draw picks a row of the table: 1 gives kinds 0 and 2. The rows hold two different kinds,
    // so a pair never repeats an item.
    const int pair = Tools::nextValue(3);
    popIn(kFirstItemBlock);
    popIn(kSecondItemBlock);
    showItem(kItemPairs[pair][0], kFirstIconBlock, kPairCountBlock);
    // The -1 tells showItem() that this item has no count block.
    showItem(kItemPairs[pair][1], kSecondIconBlock, -1);
}

void SelectLevelPage::showItem(const int kind, const int iconBlock, const int countBlock) {
    itemKinds.push_back(kind);
    if (kind == kExtraBubbles) {
        // The draw starts at 0, so adding 1 gives 1 to kMaxExtraBubbles and the gift is never
        // empty.
        extraBubbles = 1 + Tools::nextValue(kMaxExtraBubbles);
        if (countBlock >= 0) {
            setIsBlockVisible(countBlock, true);
            addString(countBlock, extraBubbles, static_cast<int>(kWhite), kCentreAlign, kCountTextSize);
        }
    } else if (kind == kSwapSlot) {
        swapSlot = true;
    } else {
        longAim = true;
    }
    engine::Sprite* icon = engine::Sprite::createWithSpriteFrameName(kItemIcons[kind]);
    // The item is already granted above; a missing icon is logged and costs the player nothing but
    // the picture.
    if (icon) {
        removeAppendedNodes(iconBlock);
        appendNode(iconBlock, icon, kCentreAlign);
    } else {
        engine::log("PREVIEW: no gift icon [%s]", kItemIcons[kind]);
    }
    popIn(iconBlock);
}

void SelectLevelPage::popIn(const int block) {
    setIsBlockVisible(block, true);
    engine::Node* node = getNodeIn(block, false);
    if (!node) return;
    // An earlier growth still running would work against the new one, so it is stopped before the
    // scale returns to zero.
    node->stopAllActions();
    node->setScale(0.0f);
    node->runAction(engine::EaseBackOut::create(engine::ScaleTo::create(kPopInSec, 1.0f)));
}

void SelectLevelPage::putFinger(const int block, const engine::Vec2& at) {
    // One finger exists at a time: pointing elsewhere removes the old one and builds a new one. If
    // the button or the skeleton is missing, no finger shows and the pointer stays null.
    if (finger) {
        finger->removeFromParent();
        finger = nullptr;
    }
    engine::Node* button = getNodeIn(block, false);
    if (!button) return;
    finger = CacheHelper::createSpineEffect(kFingerSkeleton, kFingerAnimation, true);
    if (!finger) return;
    finger->setPosition(at);
    // As a child of the button, the finger moves and hides with it.
    button->addChild(finger, kFingerZ, kFingerTag);
}

void SelectLevelPage::runGiftTutorial() {
    setIsBlockVisible(kGiftToComeBlock, false);
    // Shared by both ways out of the tutorial: the animation running to its end and the animation
    // missing.
    auto finish = [this] {
        setIsFunctionOpen(kGiftBlock, true);
        putFinger(kGiftBlock, kFingerAt);
    };
    Animation* animation = ScenesHelper::getInstance()->getAniByClassName(kTutorialClass);
    tutorial = animation ? AniPlayer::create(animation, 0, UIData::kPlayerEffectMask) : nullptr;
    if (!tutorial) {
        engine::log("PREVIEW: no gift tutorial animation [%s]", kTutorialClass);
        // Without the animation the gift box must still open, or play would stay closed for good.
        finish();
        return;
    }
    // The animation takes the place of the block hidden above; without that block it stays at its
    // default position.
    if (engine::Node* slot = getNodeIn(kGiftToComeBlock, false)) tutorial->setPosition(slot->getPosition());
    addChild(tutorial, kTutorialZ);
    // The gift box opens only when the animation is over, so it cannot be tapped early.
    tutorial->actionOverCallback = [this, finish] {
        // The player keeps itself alive to the end of this frame.
        tutorial->actionOverCallback = nullptr;
        tutorial->removeFromParent();
        tutorial = nullptr;
        finish();
    };
}

void SelectLevelPage::showNoNetworkNotice() {
    // One notice at a time; the pointer is cleared when the notice ends, so a later tap can show
    // it again.
    if (noNetworkNode) return;
    noNetworkNode = DialogSteps::showNoNetworkNotice(this, kNoNetworkPicture, kNoNetworkTag, kNoNetworkZOrder, kNoNetworkSec,
                                                     [this] {
                                                         noNetworkNode = nullptr;
                                                         setTouchEnable(true);
                                                     });
}

}  // namespace TAVO_GAME_LIB

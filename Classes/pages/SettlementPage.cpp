/*
 * Shows the result of a finished level, records it and leads back to the map. A win counts its
 * stars before the page enters, then a chain of delayed steps reveals the stars and after them the
 * buttons, each step starting the next. A loss skips that chain and goes from filling in the texts
 * straight to the hearts and the retry button. Score, best score, open level and fail count are
 * written to UserDataManager before the save. Every way out passes through leave, whose flag also
 * stops the button steps still waiting.
 */
#include "pages/SettlementPage.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "actions/FrameDelay.h"
#include "actions/KeluActionManager.h"
#include "actions/MyNumFromTo.h"
#include "ctrl/KeluSDK.h"
#include "data/UserDataManager.h"
#include "engine/action/ActionEase.h"
#include "engine/action/ActionInstant.h"
#include "engine/action/ActionInterval.h"
#include "engine/base/Log.h"
#include "engine/particle/ParticleSystem.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/skeleton/SkeletonAnimation.h"
#include "engine/text/Label.h"
#include "game/GameLayer.h"
#include "game/LevelInfoData.h"
#include "media/SoundEffectManager.h"
#include "models/CacheHelper.h"
#include "pages/GameLayerPage.h"
#include "pages/GameMainPage.h"
#include "pages/LoadingSwitchPage.h"
#include "pages/RatePage.h"
#include "text/I18NEngine.h"
#include "ui/UILayer.h"

namespace TAVO_GAME_LIB {

namespace {

constexpr int kCentreAlign = 4;
constexpr int kStarBlinkZ = 100;
constexpr int kFingerZ = 10;
constexpr float kStarBlinkRaise1 = 39.0f;
constexpr float kStarBlinkRaise2 = 40.0f;
constexpr float kStarBlinkRaise3 = 39.0f;
constexpr const char* kScoreFont = "fonts/Banzai_Jua_Maru_011.ttf";
constexpr int kScoreStroke = 2;
// The result jingles' lengths (the win's two sounds overlap), and the music
// that follows them.
constexpr float kWinJingleSec = 1.6f;
constexpr float kFailJingleSec = 1.3f;
constexpr const char* kResultMusic = "audio/map.mp3";

void playSound(const char* path) {
    if (UserDataManager::g_bsound_flag) SoundEffectManager::getInstance()->playSoundEffect(path);
}

// Levels count from 1 while the record arrays are indexed by level - 1, so this check must come
// before any access to them.
bool isRecordLevel(const int level) { return level >= 1 && level <= UserDataManager::kLevelCount; }

// The full-screen ad after a won level; the page may be gone by then.
void requestPassLevelAd(const int kind) {
    // Read when the delayed call runs, not when the button is pressed, so a flag set in between
    // still suppresses the ad.
    if (UserDataManager::isCloseAD) return;
    if (kind == 1) KeluSDK::showFullAd("passlevel");
    if (kind == 2) KeluSDK::showFullAd("custom1");
}

// Which pass-level ad a won level earns: 0 none.
int passLevelAdKind(const int level) {
    // The first match decides: below kRateLevel the kind is 2, and kRateLevel itself earns none,
    // as its page brings up the rate dialog. Above it, level 30 still gives 1 without a condition,
    // while level 31 gives 1 only when isShowPassAD is set.
    if (level < SettlementPage::kRateLevel) return 2;
    if (level == SettlementPage::kRateLevel) return 0;
    if (level <= 30) return 1;
    return isShowPassAD ? 1 : 0;
}

// A page above this one (the rate dialog) owns the back key.
bool isCovered(const engine::Node* page) {
    // Only sibling pages with a strictly higher z-order count; other nodes and pages at the same
    // order do not. A page without a parent is not covered.
    const engine::Node* root = page->getParent();
    if (!root) return false;
    for (const engine::Node* node : root->getChildren()) {
        if (node != page && dynamic_cast<const UIPage*>(node) && node->getLocalZOrder() > page->getLocalZOrder())
            return true;
    }
    return false;
}

}  // namespace

// Looping over and indexing the array need it to exist in memory, so before C++17 this definition
// outside the class is required to link.
constexpr int SettlementPage::kHeartSlots[5];

SettlementPage* SettlementPage::create(const bool win) { return create(win, kFailUnknown); }

SettlementPage* SettlementPage::create(const bool win, const int failReason) {
    auto* page = createdPage(new SettlementPage(win, failReason));
    if (!page) return nullptr;
    // Must come before doComeinLogic, which starts the star steps at once when the entrance action
    // is missing, and those steps read the count.
    if (win) page->initStarCount();
    page->doComeinLogic();
    return page;
}

// A reason is kept only for a loss and only within the known range; everything else becomes
// kFailUnknown. showTexts relies on this when it computes a text id from the reason. The level is
// copied here, so the page keeps its own number if the global one changes later.
SettlementPage::SettlementPage(const bool win, const int reason)
    : UIPage(kForm, false),
      win(win),
      failReason(!win && reason >= kFailOutOfShots && reason <= kFailDeathBubble ? reason : kFailUnknown),
      level(UserDataManager::g_nCurrent_level) {
    setTouchArea(1, kHomeBlock);
}

// Tests the highest threshold first: with thresholds of 1000, 2000 and 3000, a score of 2500 gives
// two stars. A score below star1, or absent level data, leaves zero. The stored count only rises,
// so two stars now do not replace three earned before, while the page itself shows the two.
void SettlementPage::initStarCount() {
    stars = 0;
    if (g_LevelInfoData) {
        if (g_nscore >= g_LevelInfoData->star3)
            stars = 3;
        else if (g_nscore >= g_LevelInfoData->star2)
            stars = 2;
        else if (g_nscore >= g_LevelInfoData->star1)
            stars = 1;
    }
    if (isRecordLevel(level)) {
        int& kept = UserDataManager::g_nlevel_star[level - 1];
        kept = std::max(kept, stars);
    }
}

// Starts the page kDialogRaise away from the centre of the visible area and lets the template
// action bring it in, with the stars waiting until that ends. Without the template the page is
// centred directly and the stars start immediately.
void SettlementPage::doComeinLogic() {
    const engine::Director* director = engine::Director::getInstance();
    const engine::Size visible = director->getVisibleSize();
    const engine::Vec2 centre = director->getVisibleOrigin() + engine::Vec2(visible.width / 2.0f, visible.height / 2.0f);
    setPosition(centre + engine::Vec2(0.0f, kDialogRaise));
    playSound(kDialogInSound);
    engine::FiniteTimeAction* drop = KeluActionManager::getInstance()->createActionWithName(kDialogInTemplate);
    if (!drop) {
        setPosition(centre);
        showStar1();
        return;
    }
    runAction(engine::Sequence::create(drop, engine::CallFunc::create([this] { showStar1(); })));
}

void SettlementPage::onOpShowReady() {
    UIPage::onOpShowReady();
    KeluSDK::UM_onEvent("uiclick", "settlement");
    // Updates the best score, the open level and the fail count, so it has to run before the save.
    fillBlockInfo();
    UserDataManager::saveGameData();  // the result just recorded survives a run that ends here
    // The longest text built here is "level_", an int of up to 11 characters and "_fail", 22 in
    // all, so 32 bytes hold any level.
    char label[32];
    char value[32];
    if (win) {
        if (level > kReportedFromLevel) {
            std::snprintf(value, sizeof value, "level_%d_win", level);
            KeluSDK::UM_onEvent("level_total", value);
        }
        KeluSDK::UM_finishLevel(level);
        std::snprintf(label, sizeof label, "level_%d", level);
        std::snprintf(value, sizeof value, "star_%d", stars);
        KeluSDK::UM_onEvent(label, value);
        playSound("audio/choujiangwin.mp3");
        playSound("audio/ShengLi.wav");
        startMusicAfter(kWinJingleSec);
    } else {
        if (level > kReportedFromLevel) {
            std::snprintf(value, sizeof value, "level_%d_fail", level);
            KeluSDK::UM_onEvent("level_total", value);
        }
        KeluSDK::UM_failLevel(level);
        playSound("audio/fail.wav");
        startMusicAfter(kFailJingleSec);
    }
}

void SettlementPage::startMusicAfter(const float delaySec) {
    // The level's music stopped with its end; once the jingle is over the
    // map's piece comes in, and goes on through the map the page leads to.
    runAction(engine::Sequence::create(engine::DelayTime::create(delaySec), engine::CallFunc::create([] {
        // The music switch is read when the delay is over, so a change made during the jingle
        // counts.
        if (UserDataManager::g_bmusic_flag) SoundEffectManager::getInstance()->playBackGroundMusic(kResultMusic);
    })));
}

// Returns null when the label cannot be created; the rolling of the numbers is then left out.
engine::Label* SettlementPage::createScoreLabel(const int value) const {
    engine::Label* label =
        engine::Label::createWithTTF(engine::TTFConfig(kScoreFont, static_cast<float>(kScoreTextSize), kScoreStroke),
                                     std::to_string(value), engine::TextHAlignment::CENTER);
    if (!label) return nullptr;
    label->setTextColor(engine::Color4B(255, 255, 255, 255));
    label->enableOutline(engine::Color4B(168, 0, 0, 255), kScoreStroke);
    return label;
}

void SettlementPage::showTexts() {
    const I18NEngine* texts = I18NEngine::getInstance();
    addString(kLevelNumberBlock, String(texts->getStrWith(win ? kWonTextId : kLostTextId, std::to_string(level))),
              kLevelTextColour, kCentreAlign, kLevelTextSize);
    if (!win) {
        // Reason n uses text kFirstReasonTextId + n - 1, so the reason values and their texts must
        // stay consecutive and in the same order.
        setIsBlockVisible(kFailReasonBlock, failReason != kFailUnknown);
        if (failReason != kFailUnknown)
            addString(kFailReasonBlock, texts->getStr(kFirstReasonTextId + failReason - 1), kReasonTextColour, kCentreAlign,
                      kReasonTextSize);
        return;
    }
    addString(kHomeLabelBlock, texts->getStr(kHomeTextId), kButtonLabelColour, kCentreAlign, kButtonLabelSize);
    // Only the text is set here; showResumeAction makes this label visible together with its
    // button.
    addString(kReplayLabelBlock, texts->getStr(kReplayTextId), kButtonLabelColour, kCentreAlign, kButtonLabelSize);
    setIsBlockVisible(kHomeLabelBlock, true);
}

// Keeps the old best in previousBest before overwriting the record, because the best label starts
// from it. With a best of 1200 and a score of 1500, the record becomes 1500 at once, while the
// label shows 1200 until the score has rolled up and then rolls to 1500. A first result starts
// from 0. This happens for a loss as well as a win.
void SettlementPage::fillBlockInfo() {
    showTexts();

    const int score = g_nscore;
    if (isRecordLevel(level)) {
        int& best = UserDataManager::g_nlevel_score[level - 1];
        if (best > 0) {
            previousBest = best;
            if (score > best) best = score;
        } else {
            best = score;
            previousBest = 0;
        }
    }

    // Takes away labels from an earlier call, which would otherwise remain beneath the new ones.
    removeAppendedNodes(kScoreBlock);
    removeAppendedNodes(kBestBlock);
    scoreLabel = createScoreLabel(0);
    bestLabel = createScoreLabel(previousBest);
    appendNode(kScoreBlock, scoreLabel, kCentreAlign);
    appendNode(kBestBlock, bestLabel, kCentreAlign);
    if (scoreLabel) scoreLabel->runAction(MyNumFromTo::create(kRollFrames, 0, score));
    // Waits as many frames as the score's roll takes, so the two numbers move one after the other.
    // The comparison is strict: equalling the best starts no second roll.
    runAction(FrameDelay::create(kRollFrames, [this, score] { showForeMaxScore(bestLabel, previousBest < score); }));

    if (!win) {
        setIsFunctionOpen(kHomeBlock, false);
        // Shows the full set first; showFailBlock then hides the slots it replaces with skeletons.
        for (const int slot : kHeartSlots) setIsBlockVisible(slot, true);
        showFailBlock();
        if (isRecordLevel(level)) UserDataManager::g_nlevel_failcount[level - 1] += 1;
        return;
    }
    int& available = UserDataManager::g_nAvailable_Level;
    // Winning the highest open level opens the next one: with 12 open, winning 12 opens 13, while
    // winning 9 again changes nothing. kLastLevel is the ceiling.
    if (available == level && available < kLastLevel) {
        available += 1;
    } else if (level > available && level < kLastLevel) {
        available = level;
    }
}

void SettlementPage::showForeMaxScore(engine::Node* node, const bool newBest) {
    if (!newBest || !node) return;
    node->runAction(MyNumFromTo::create(kRollFrames, previousBest, g_nscore));
}

void SettlementPage::showStar1() {
    // The entrance leads here after a loss too, where there are no stars to reveal and
    // showFailBlock brings the button.
    if (!win) return;
    showStarStep(0, "audio/star1.wav", &SettlementPage::showStar2);
}

void SettlementPage::showStar2() { showStarStep(1, "audio/star2.wav", &SettlementPage::showStar3); }

void SettlementPage::showStar3() { showStarStep(2, "audio/star3.wav", &SettlementPage::showZangAction); }

// Shows the star at the zero-based index, waits kStarStepSec and calls next; once the earned stars
// run out, it goes to the buttons instead. With two stars, steps 0 and 1 show theirs and step 2
// moves on at once. With three, the last step names showZangAction as its next, so the buttons
// follow for any count.
void SettlementPage::showStarStep(const int index, const char* sound, void (SettlementPage::*next)()) {
    if (stars <= index) {
        showZangAction();
        return;
    }
    setIsBlockVisible(kFirstStarBlock + index, true);
    playSound(sound);
    runAction(engine::Sequence::create(engine::DelayTime::create(kStarStepSec),
                                       engine::CallFunc::create([this, next] { (this->*next)(); })));
}

void SettlementPage::addStarBlink(const int block, const float raise) {
    engine::Node* star = getNodeIn(block, false);
    engine::ParticleSystem* blink = CacheHelper::createParticleEffect(kStarParticle);
    if (!star || !blink) return;
    blink->setPosition(star->getPosition() + engine::Vec2(0.0f, raise));
    // Lets the effect leave the page by itself once it has played.
    blink->setAutoRemoveOnFinish(true);
    addChild(blink, kStarBlinkZ);
}

void SettlementPage::popIn(const int block, const float seconds) {
    if (engine::Node* node = getNodeIn(block, false)) {
        // Ends actions still running on the node, so that an earlier scaling cannot compete with
        // this one. The ease overshoots full size slightly before settling at 1.
        node->stopAllActions();
        node->setScale(0.0f);
        node->runAction(engine::EaseBackOut::create(engine::ScaleTo::create(seconds, 1.0f)));
    }
}

void SettlementPage::putFinger(const int block, const engine::Vec2& at) {
    engine::Node* button = getNodeIn(block, false);
    engine::SkeletonAnimation* finger =
        button ? CacheHelper::createSpineEffect(kFingerSkeleton, kFingerAnimation, true) : nullptr;
    if (!finger) return;
    finger->setPosition(at);
    // As a child of the button, the finger grows with it during the pop-in, and its position is in
    // the button's own coordinates.
    button->addChild(finger, kFingerZ);
}

// First of three button steps, which also spread out the star effects: the first star's comes
// here, the second's in showResumeAction and the third's in showStartAction. Below kRateLevel the
// rate button is left out and the next step runs without a delay.
void SettlementPage::showZangAction() {
    if (leaving) return;  // the player left before the buttons came
    if (stars > 0) addStarBlink(kFirstStarBlock, kStarBlinkRaise1);
    if (level < kRateLevel) {
        showResumeAction();
        return;
    }
    setIsFunctionOpen(kRateBlock, true);
    popIn(kRateBlock, kRatePopSec);
    runAction(engine::Sequence::create(engine::DelayTime::create(kRatePopSec),
                                       engine::CallFunc::create([this] { showResumeAction(); })));
}

void SettlementPage::showResumeAction() {
    if (leaving) return;  // the player left before the buttons came
    if (stars > 1) addStarBlink(kFirstStarBlock + 1, kStarBlinkRaise2);
    setIsFunctionOpen(kReplayBlock, true);
    popIn(kReplayBlock, kReplayPopSec);
    setIsBlockVisible(kReplayLabelBlock, true);
    popIn(kReplayLabelBlock, kReplayPopSec);
    runAction(engine::Sequence::create(engine::DelayTime::create(kReplayPopSec),
                                       engine::CallFunc::create([this] { showStartAction(); })));
}

void SettlementPage::showStartAction() {
    if (leaving) return;  // the player left before the buttons came
    if (stars == 3) addStarBlink(kFirstStarBlock + 2, kStarBlinkRaise3);
    setIsFunctionOpen(kContinueBlock, true);
    popIn(kContinueBlock, kContinuePopSec);
    putFinger(kContinueBlock, engine::Vec2(120.0f, -55.0f));
    // The dialog comes up unasked only on this one level; on later levels the player opens it with
    // the rate button.
    if (level == kRateLevel) showRatePage();
}

// Slots empty from the left. With a maximum of 5 and 3 lives, slots 0 and 1 get the empty heart,
// slot 2 the breaking one, and slots 3 and 4 keep their normal picture. With no life left, all are
// empty and none breaks. Above the maximum nothing is replaced, but the retry button still comes.
void SettlementPage::showFailBlock() {
    const int lives = UserDataManager::g_nlive;
    if (lives <= UserDataManager::kMaxLives) {
        const int empty = UserDataManager::kMaxLives - std::max(lives, 0);
        for (int i = 0; i < UserDataManager::kMaxLives; ++i) {
            const bool isEmpty = i < empty;
            const bool isBreaking = i == empty && lives >= 1;
            if (!isEmpty && !isBreaking) continue;
            engine::Node* slot = getNodeIn(kHeartSlots[i], false);
            setIsBlockVisible(kHeartSlots[i], false);
            engine::SkeletonAnimation* heart =
                CacheHelper::createSpineEffect(kHeartSkeleton, isEmpty ? kHeartEmpty : kHeartBreaking, isEmpty);
            if (!heart) continue;
            if (slot) heart->setPosition(slot->getPosition());
            heart->setScale(kHeartScale);
            addChild(heart, kHeartZOrder);
            hearts[i] = heart;
            if (isBreaking) {
                if (engine::skeleton::TrackEntry* entry = heart->getCurrent(0)) {
                    // When the breaking animation completes, the heart changes to the looping
                    // empty one and so matches its neighbours.
                    heart->setTrackCompleteListener(entry, [heart](engine::skeleton::TrackEntry*) {
                        heart->setTrackCompleteListener(heart->getCurrent(0), nullptr);
                        heart->setAnimation(0, kHeartEmpty, true);
                    });
                }
            }
        }
    }
    showFailResumeAction();
}

void SettlementPage::showFailResumeAction() {
    setIsFunctionOpen(kRetryBlock, true);
    popIn(kRetryBlock, kRetryPopSec);
    putFinger(kRetryBlock, engine::Vec2(60.0f, -55.0f));
}

engine::SkeletonAnimation* SettlementPage::getHeart(const int slot) const {
    // Also null for a slot that kept its normal picture, since only replaced hearts are stored.
    return slot >= 0 && slot < UserDataManager::kMaxLives ? hearts[slot] : nullptr;
}

void SettlementPage::showRatePage() {
    UILayer* ui = UILayer::getCurrent();
    if (RatePage* rate = ui ? RatePage::create() : nullptr) ui->popup(rate, kRateZOrder, true, true);
}

void SettlementPage::showPassLevelAD(const int kind) { requestPassLevelAd(kind); }

void SettlementPage::onReleaseEventHappen(const engine::Vec2&, const int block) {
    if (leaving) return;
    switch (block) {
        case kContinueBlock: {
            const int kind = passLevelAdKind(level);
            if (kind != 0) {
                if (engine::Scene* scene = engine::Director::getInstance()->getRunningScene()) {
                    // Runs on the scene because the page may be removed before the delay is over.
                    // For the same reason the callback holds a copy of the kind and no pointer to
                    // the page.
                    scene->runAction(engine::Sequence::create(engine::DelayTime::create(kPassAdDelaySec),
                                                              engine::CallFunc::create([kind] { requestPassLevelAd(kind); })));
                }
            }
            leave(false, false);
            break;
        }
        case kReplayBlock: leave(false, true); break;
        case kHomeBlock: leave(true, false); break;
        case kRetryBlock: {
            UserDataManager::current_play_time = UserDataManager::secondsOfYear(UserDataManager::now());
            // A loss with no life left has none to spend.
            UserDataManager::g_nlive = std::max(UserDataManager::g_nlive - 1, 0);
            // The time store falls by one life's worth along with the life count, and stops at
            // zero.
            UserDataManager::g_nTime = std::max(UserDataManager::g_nTime - UserDataManager::kSecondsPerLife, 0);
            // The level is asked to reopen only if a life remains after paying: 2 lives become 1
            // and it reopens, 1 becomes 0 and the player gets the map alone.
            leave(false, UserDataManager::g_nlive >= 1);
            break;
        }
        case kRateBlock: showRatePage(); break;
        default: break;
    }
}

void SettlementPage::onKeyEvenReleased(const engine::KeyCode key, engine::Event*) {
    if (key != engine::KeyCode::KEY_BACK || leaving || isCovered(this)) return;
    leave(false, false);
}

void SettlementPage::leave(const bool fromCover, const bool reopenLevel) {
    // Set before anything else, since the touch and key handlers and the waiting button steps all
    // test it. This keeps a second press from starting another exit.
    leaving = true;
    setTouchEnable(false);
    if (UILayer* ui = UILayer::getCurrent()) ui->popup(LoadingSwitchPage::create(false), LoadingSwitchPage::kZOrder, false, false);
    // The map is built only after the exit has run, with both choices carried along in the
    // callback.
    runDialogExit(UILayer::kBackdropTag, nullptr,
                  [this, fromCover, reopenLevel] { goBackMainPage(this, fromCover, reopenLevel); });
}

void SettlementPage::goBackMainPage(engine::Node*, const bool fromCover, const bool reopenLevel) {
    // Removing the page from its parent may drop the last other reference to it; this one keeps it
    // alive until the function returns.
    const engine::RefPtr<SettlementPage> hold(this);
    removeFromParent();
    UILayer* ui = UILayer::getCurrent();
    GameLayerPage* host = ui ? ui->getGameLayerPage() : nullptr;
    GameMainPage* map = GameMainPage::create(fromCover, reopenLevel);
    if (!host) {
        if (ui) ui->popup(map, 0, false, false);
        return;
    }
    // The finished game layer is removed before the map takes the host page's place. Without a
    // host, the map is popped up on the UI layer instead.
    host->removeGameLayer();
    host->replaceBy(map, 0, false, false);
}

}  // namespace TAVO_GAME_LIB

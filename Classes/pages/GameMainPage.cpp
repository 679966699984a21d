// The map page's life, its touches and keys, the lives counter, the
// no-network notice and the drifting clouds. The map itself (segments,
// icon, cloud cover, gift box) is in GameMainPage_map.cpp.
#include "pages/GameMainPage.h"

#include <cstdio>
#include <cmath>

#include "ctrl/KeluSDK.h"
#include "data/UserDataManager.h"
#include "engine/action/ActionInstant.h"
#include "engine/action/ActionInterval.h"
#include "engine/event/Touch.h"
#include "engine/sprite/ProgressTimer.h"
#include "engine/sprite/Sprite.h"
#include "media/SoundEffectManager.h"
#include "pages/DialogSteps.h"
#include "pages/LevelItem.h"
#include "pages/LifePage.h"
#include "pages/LockedPage.h"
#include "pages/SelectLevelPage.h"
#include "pages/SettingPage.h"
#include "text/String.h"
#include "ui/UIData.h"
#include "ui/UILayer.h"

namespace TAVO_GAME_LIB {

// Maps a level number to its rectangle in map coordinates, that is, without the scroll offset. It
// is static, so its entries are shared between map pages and outlive each of them.
std::map<int, engine::Rect> GameMainPage::touchBlock;
// The map page constructed last; it owns nothing and is null when that page is gone.
GameMainPage* GameMainPage::instance = nullptr;

namespace {

constexpr float kHeaderRise = 200.0f;
constexpr float kHeaderSlideSec = 0.6f;
constexpr float kReopenDelaySec = 1.0f;
constexpr float kLivesTickSec = 1.0f;
constexpr float kNoNetworkSec = 2.0f;
constexpr int kDriftZOrder = 10;
constexpr float kDriftSec = 13.0f;
constexpr const char* kLivesKey = "map_lives";

// One crossing of one cloud. The partner is an index into both kDrifts and driftClouds, so it must
// stay within 0 to 3.
struct Drift {
    const char* picture;
    engine::Vec2 from;
    engine::Vec2 to;
    int partner;
};

// An endless relay: each move starts its partner when it ends.
constexpr Drift kDrifts[4] = {
    {"img/cloud_l.png", {-550.0f, -500.0f}, {600.0f, 150.0f}, 1},
    {"img/cloud_r.png", {600.0f, -270.0f}, {-750.0f, 180.0f}, 0},
    {"img/cloud_sl.png", {-750.0f, 50.0f}, {600.0f, 300.0f}, 3},
    {"img/cloud_sr.png", {900.0f, 180.0f}, {-450.0f, 480.0f}, 2},
};

}  // namespace

GameMainPage* GameMainPage::create(const bool fromCover, const bool reopenLevel) {
    return createdPage(new GameMainPage(fromCover, reopenLevel));
}

GameMainPage::GameMainPage(const bool cover, const bool reopen)
    : UIPage(kForm, false), fromCover(cover), reopenLevel(reopen) {
    instance = this;
    setTouchArea(2, kMapBlock, kSettingsBlock);
    // The lives button (its "+") always opens the lives dialog, which tells
    // full lives from missing ones; it is hit before the map under it.
    setHighPriorityTouchArea(1, kLivesButtonBlock);
}

GameMainPage::~GameMainPage() {
    // When one map page replaces another, the new one may be constructed before the old one dies;
    // the test keeps the old destructor from wiping the new pointer.
    if (instance == this) instance = nullptr;
}

void GameMainPage::onEnter() {
    UIPage::onEnter();
    // The page can enter the scene more than once, but the header slides in only the first time.
    if (headerSlid) return;
    headerSlid = true;
    slideInHeader();
}

void GameMainPage::slideInHeader() {
    const UIData* data = UIData::getInstance();
    for (const int block : {kLivesButtonBlock, kLivesCountBlock, kRefillTimerBlock, kSettingsBlock}) {
        engine::Node* node = getNodeIn(block);
        if (!node) continue;
        // The target comes from the form data and not from the node's present position, so the
        // blocks end in their proper places wherever they stood before.
        const engine::Vec2 home = data->getBlockCenter(kForm, block);
        node->setPosition(home + engine::Vec2(0.0f, kHeaderRise));
        node->runAction(engine::MoveTo::create(kHeaderSlideSec, home));
    }
}

// The time stamp is renewed only if a tick has already added the time away to the pool. If the
// page is left before that, the old stamp must stay, or that time would be lost to the player. A
// stamp of 0 means none is set and is left alone.
void GameMainPage::onExit() {
    UIPage::onExit();
    KeluSDK::closeBanner();
    // The ticks counted the pool while the map was open; the next map adds
    // only the time from here, not the time since the life was spent again.
    if (!firstTick && UserDataManager::current_play_time != 0)
        UserDataManager::current_play_time = UserDataManager::secondsOfYear(UserDataManager::now());
}

void GameMainPage::onOpShowReady() {
    UIPage::onOpShowReady();
    if (!UserDataManager::isCloseAD) KeluSDK::showBanner(kBannerPosition);
    KeluSDK::UM_onEvent("uiclick", "mainmap");
    initTileMap();
    startCloudDrift();
    if (reopenLevel) {
        // Touch stays off for the one-second wait so that no other dialog can be opened first;
        // popSelectLevelPage turns it on again.
        setTouchEnable(false);
        runAction(engine::Sequence::create(engine::DelayTime::create(kReopenDelaySec),
                                           engine::CallFunc::create([this] { popSelectLevelPage(false); })));
    }
    schedule([this](const float dt) { Update11(dt); }, kLivesTickSec, kLivesKey);
    if (UserDataManager::g_bmusic_flag) SoundEffectManager::getInstance()->playBackGroundMusic(kMusic);
}

// The scroll view takes touches by itself, so switching off the page alone would leave the map
// scrolling. Before the scroll view exists only the page is switched.
void GameMainPage::setTouchEnable(const bool enable) {
    UIPage::setTouchEnable(enable);
    // The map does not scroll under a veil or while the progress plays.
    if (scrollView) scrollView->setTouchEnabled(enable);
}

bool GameMainPage::onTouchBegan(engine::Touch* touch, engine::Event* event) {
    // Kept for onMapReleased, which compares the release height with it to tell a tap from a drag.
    if (touch) touchDownY = touch->getLocation().y;
    return UIPage::onTouchBegan(touch, event);
}

void GameMainPage::onReleaseEventHappen(const engine::Vec2& point, const int block) {
    if (block == kMapBlock) {
        onMapReleased(point);
    } else if (block == kLivesButtonBlock) {
        popUpDialog(LifePage::create(this, false, 1));
    } else if (block == kSettingsBlock) {
        popUpDialog(SettingPage::create());
    }
}

// Turns a release into a level and then picks one dialog. The order of the checks matters: a
// locked level is reported before lives are looked at, so a player without lives is not sent to
// the lives dialog for a level that is closed anyway.
void GameMainPage::onMapReleased(const engine::Vec2& point) {
    // A drag that ends over a button is no tap.
    if (std::fabs(point.y - touchDownY) > kTapSlop) return;
    const float offsetY = scrollView ? scrollView->getContentOffset().y : 0.0f;
    // Taking the scroll offset away brings the point into the coordinates of touchBlock: a tap at
    // y 300 with the map scrolled to -1000 is at 1300 on the map.
    const engine::Vec2 onMap(point.x, point.y - offsetY);
    int level = 0;
    // The map is walked in rising level order, so where rectangles overlap the lowest level wins.
    for (const auto& [n, rect] : touchBlock) {
        if (rect.containsPoint(onMap)) {
            level = n;
            break;
        }
    }
    // 0 means that no rectangle was hit; numbers past the last level are ignored without a dialog.
    if (level == 0 || level > kLastLevel) return;
    if (level > UserDataManager::g_nAvailable_Level) {
        popUpDialog(LockedPage::create());
        return;
    }
    // Without a life, the lives dialog opens only when there is a network, otherwise the notice
    // shows. The lives button in the header makes no such check.
    if (UserDataManager::g_nlive < 1) {
        if (!KeluSDK::isNetworkConnected()) {
            showNoNetworkNotice();
            return;
        }
        popUpDialog(LifePage::create(this, true, level));
        return;
    }
    popUpDialog(SelectLevelPage::create(level, this));
}

// Accepts null, so the result of a create() can be passed straight in; a dialog that could not be
// built then simply does not appear.
void GameMainPage::popUpDialog(UIPage* dialog) {
    UILayer* ui = UILayer::getCurrent();
    if (ui && dialog) ui->popup(dialog, kDialogZOrder, true, false);
}

void GameMainPage::onKeyEvenReleased(const engine::KeyCode key, engine::Event*) {
    // With a dialog open the key is the dialog's.
    if (key == engine::KeyCode::KEY_BACK && !UserDataManager::hasSubPage) KeluSDK::onQuit();
}

void GameMainPage::popSelectLevelPage(const bool newLevel) {
    setTouchEnable(true);
    // Picks either the highest open level or the level played last, which the in-play page stored
    // when it loaded its record.
    const int level = newLevel ? UserDataManager::g_nAvailable_Level : UserDataManager::g_nCurrent_level;
    popUpDialog(SelectLevelPage::create(level, this));
}

// Runs once a second and treats g_nTime as a pool of seconds from which the number of lives is
// derived. Lives are therefore never counted up directly here: code that gives or takes a life
// must change the pool, or the next tick overwrites g_nlive.
void GameMainPage::Update11(float) {
    // Adds the time spent away from the map once per page. While no stamp is set, firstTick stays
    // true and later ticks look again.
    if (firstTick && UserDataManager::current_play_time != 0) {
        firstTick = false;
        const int now = UserDataManager::secondsOfYear(UserDataManager::now());
        const int away = now - UserDataManager::current_play_time;
        // A negative difference, as after the clock was set back, adds nothing and takes nothing.
        if (away > 0) UserDataManager::g_nTime += away;
    }
    if (UserDataManager::g_nTime < UserDataManager::kFullLifePool) {
        // A negative pool would give negative lives and a wrong remainder below.
        if (UserDataManager::g_nTime < 0) UserDataManager::g_nTime = 0;
        UserDataManager::g_nlive = UserDataManager::g_nTime / UserDataManager::kSecondsPerLife;
        // If a life took 600 seconds, a pool of 1250 would give 2 lives and 600 - 50 = 550 seconds
        // left, shown as 09:10. The result runs from a full life's seconds down to 1 and is never
        // 0.
        const int left = UserDataManager::kSecondsPerLife - UserDataManager::g_nTime % UserDataManager::kSecondsPerLife;
        char count[16];
        char timer[16];
        std::snprintf(count, sizeof count, "%d", UserDataManager::g_nlive);
        std::snprintf(timer, sizeof timer, "%02d:%02d", left / 60, left % 60);
        showLivesText(count, timer);
        // Counted after the texts are drawn, so count, timer and bar all show the same pool value.
        UserDataManager::g_nTime += 1;
        return;
    }
    // Cutting the pool back to its limit keeps surplus time from being saved up; otherwise a life
    // spent later would be refilled at once from the excess.
    UserDataManager::g_nTime = UserDataManager::kFullLifePool;
    UserDataManager::g_nlive = UserDataManager::kMaxLives;
    // The heart counts five and the bar reads "Full" over a full fill; the
    // "+" stays a button, and the lives dialog says the lives are full.
    char count[16];
    std::snprintf(count, sizeof count, "%d", UserDataManager::kMaxLives);
    showLivesText(count, kFullText);
}

// Gives the share of the next life already gathered, from 0 to 1. The full pool is handled first
// because the remainder alone falls back to 0 at each whole life and would show an empty bar. With
// 600 seconds a life, a pool of 1250 gives 50 / 600, about 0.08.
float GameMainPage::livesBarFill() {
    const int pool = UserDataManager::g_nTime;
    if (pool >= UserDataManager::kFullLifePool) return 1.0f;
    if (pool <= 0) return 0.0f;
    return static_cast<float>(pool % UserDataManager::kSecondsPerLife) / static_cast<float>(UserDataManager::kSecondsPerLife);
}

void GameMainPage::showLivesBar() {
    engine::Node* bar = getNodeIn(kRefillTimerBlock, false);
    if (!bar) return;
    // Built on first use and then only updated. If the block or the picture is missing, nothing is
    // stored and the next tick tries again.
    if (!livesBar) {
        engine::Sprite* fill = engine::Sprite::create(kLivesBarPicture);
        if (!fill) return;
        livesBar = engine::ProgressTimer::create(fill);
        livesBar->setType(engine::ProgressTimer::Type::Bar);
        livesBar->setMidpoint(engine::Vec2(0.0f, 1.0f));
        // Only the width changes, starting from the left edge given by the midpoint's x of 0; the
        // full height always shows.
        livesBar->setBarChangeRate(engine::Vec2(1.0f, 0.0f));
        const engine::Size size = fill->getContentSize();
        // Stretches the picture to the wanted bar size; the test avoids a division by zero for an
        // empty picture.
        if (size.width > 0.0f && size.height > 0.0f)
            livesBar->setScale(kLivesBarWidth / size.width, kLivesBarHeight / size.height);
        // The negative z order draws the bar beneath the timer text of the same block.
        bar->addChild(livesBar, -1, kLivesBarTag);
    }
    livesBar->setPercentage(livesBarFill() * 100.0f);
}

// Refreshes bar, count and timer together so that they cannot disagree; the bar reads the pool
// itself, so g_nTime must be up to date before this call.
void GameMainPage::showLivesText(const std::string& count, const std::string& timer) {
    showLivesBar();
    addString(kLivesCountBlock, String(count), static_cast<int>(kWhite), 4, kTextSize);
    if (timer.empty())
        removeAppendedNodes(kRefillTimerBlock);
    else
        addString(kRefillTimerBlock, String(timer), static_cast<int>(kWhite), 4, kTextSize);
}

void GameMainPage::showNoNetworkNotice() {
    // One notice at a time: further taps are ignored while the pointer is set.
    if (noNetworkNode) return;
    noNetworkNode = DialogSteps::showNoNetworkNotice(this, kNoNetworkPicture, kNoNetworkTag, kNoNetworkZOrder, kNoNetworkSec,
                                                     [this] {
                                                         // The notice node has been removed by now, so the
                                                         // pointer must be dropped, or no later notice would
                                                         // ever show. The notice had touch switched off,
                                                         // hence the next line.
                                                         noNetworkNode = nullptr;
                                                         setTouchEnable(true);
                                                     });
}

void GameMainPage::startCloudDrift() {
    for (int i = 0; i < 4; ++i) {
        driftClouds[i] = engine::Sprite::create(kDrifts[i].picture);
        // A cloud without a picture stays null, and runDrift checks for that.
        if (!driftClouds[i]) continue;
        driftClouds[i]->setPosition(kDrifts[i].from);
        addChild(driftClouds[i], kDriftZOrder);
    }
    // Starts one cloud of each pair: 0 and 1 take turns, as do 3 and 2, so two clouds are under
    // way at a time. Starting both of one pair would run two relays over the same sprites.
    runDrift(0);
    runDrift(3);
}

void GameMainPage::runDrift(const int index) {
    engine::Sprite* sprite = driftClouds[index];
    // A missing cloud ends the relay of its pair, because only a finished move starts the partner.
    if (!sprite) return;
    const Drift& drift = kDrifts[index];
    // The last crossing left the sprite at its end point, so it jumps back to the start first.
    // With 13 seconds a crossing, each cloud of a complete pair sets off again every 26 seconds.
    sprite->setPosition(drift.from);
    sprite->runAction(engine::Sequence::create(engine::MoveTo::create(kDriftSec, drift.to),
                                               engine::CallFunc::create([this, partner = drift.partner] {
                                                   runDrift(partner);
                                               })));
}

}  // namespace TAVO_GAME_LIB

/*
 * Registers itself with the UI layer on construction, then does the real work once it has been
 * shown: the level record goes into the global g_LevelInfoData first, and only after that is the
 * GameLayer built and placed in the play block. The gameLayer pointer stays null until that
 * succeeds, so the handlers that use it test it first. What the play layer asks for in return
 * (result, gift, hint) becomes a popup on the current UI layer. hurryIntro links the two during
 * the intro: a touch may speed it up once.
 */
#include "pages/GameLayerPage.h"

#include <sys/time.h>

#include "ctrl/KeluSDK.h"
#include "data/UserDataManager.h"
#include "engine/base/Log.h"
#include "engine/event/Touch.h"
#include "engine/sprite/ProgressTimer.h"
#include "engine/sprite/Sprite.h"
#include "game/GameLayer.h"
#include "game/LevelInfoData.h"
#include "pages/CurtainPage.h"
#include "pages/DaoJuPage.h"
#include "pages/GameMainPage.h"
#include "pages/PausePage.h"
#include "pages/SettlementPage.h"
#include "ui/UIData.h"
#include "ui/UILayer.h"

namespace TAVO_GAME_LIB {

namespace {

constexpr int kBannerPosition = 4;
constexpr int kFirstGameLevel = 1;
constexpr int kGoldChanceFromLevel = 8;
constexpr int kGoldChanceStep = 10;
constexpr int kHintPageZOrder = 100;

}  // namespace

GameLayerPage* GameLayerPage::create(const int level) {
    return createdPage(new GameLayerPage(level));
}

// Goes through the page that the constructor registered on the UI layer, so callers need no page
// pointer; each missing link on the way (UI layer, page, play layer) gives null.
GameLayer* GameLayerPage::runningGameLayer() {
    UILayer* ui = UILayer::getCurrent();
    GameLayerPage* page = ui ? ui->getGameLayerPage() : nullptr;
    return page ? page->getGameLayer() : nullptr;
}

void GameLayerPage::showResult(const bool won, const Loss why) {
    UILayer* ui = UILayer::getCurrent();
    // Loss::None keeps this value, so a call without a loss reason still passes a defined one to
    // the settlement page.
    int reason = SettlementPage::kFailUnknown;
    switch (why) {
        case Loss::OutOfShots: reason = SettlementPage::kFailOutOfShots; break;
        case Loss::TooFewTargets: reason = SettlementPage::kFailTooFewTargets; break;
        case Loss::DeathBubble: reason = SettlementPage::kFailDeathBubble; break;
        case Loss::None: break;
    }
    SettlementPage* page = ui ? SettlementPage::create(won, reason) : nullptr;
    if (!page) return;
    ui->popup(page, SettlementPage::kZOrder, true, false);
}

// False means that no dialog was opened, because there is no UI layer or the form could not be
// built; the caller must then not wait for one.
bool GameLayerPage::openGiftDialog(const bool left, const bool gold) {
    UILayer* ui = UILayer::getCurrent();
    DaoJuPage* dialog = ui ? DaoJuPage::create(left, gold) : nullptr;
    if (!dialog) return false;
    ui->popup(dialog, DaoJuPage::kZOrder, true, true);
    return true;
}

void GameLayerPage::showHint(const int kind) {
    UILayer* ui = UILayer::getCurrent();
    if (!ui) return;
    ui->popup(CurtainPage::create(kind), kHintPageZOrder, true, false);
}

// Registration happens here and not on showing, so the page can be found before its play layer
// exists. The first argument of setTouchArea counts the blocks after it and must change with the
// list.
GameLayerPage::GameLayerPage(const int level) : UIPage(kForm, false), level(level) {
    if (UILayer* ui = UILayer::getCurrent()) ui->setGameLayerPage(this);
    setTouchArea(1, kPauseBlock);
}

GameLayerPage::~GameLayerPage() { unregister(); }

// A newer in-play page may have registered before this one is destroyed, so the entry is cleared
// only while it still points here; clearing it regardless would unhook the newer page.
void GameLayerPage::unregister() {
    UILayer* ui = UILayer::getCurrent();
    if (ui && ui->getGameLayerPage() == this) ui->setGameLayerPage(nullptr);
}

void GameLayerPage::onOpShowReady() {
    UIPage::onOpShowReady();
    if (!UserDataManager::isCloseAD) KeluSDK::showBanner(kBannerPosition);
    KeluSDK::UM_onEvent("uiclick", "gamelayer");
    KeluSDK::UM_startLevel(level);
    if (!initLevelInfo()) {
        // No level without its record: back to the map rather than an empty board.
        replaceBy(GameMainPage::create(false, false), 0, false, false);
        return;
    }
    addGameLayer();
    // With only level 1 open, the play layer is told at once that the curtain is ready, and
    // hurryIntro is dropped first so that a touch cannot hurry this intro.
    if (gameLayer && UserDataManager::g_nAvailable_Level == kFirstGameLevel) {
        hurryIntro = false;
        gameLayer->curtainHasReady();
    }
    // The comparison is strict: with level 8 as the highest open level nothing is added, from
    // level 9 on each started level adds 10, so three starts add 30. A level whose record failed
    // to load returned above and does not count.
    if (UserDataManager::g_nAvailable_Level > kGoldChanceFromLevel) UserDataManager::goldPresentChance += kGoldChanceStep;
}

// Replaces the global record of the previous level, so pointers into the old record are invalid
// after this call. The current level is set even when loading fails.
bool GameLayerPage::initLevelInfo() {
    UserDataManager::g_nCurrent_level = level;
    delete g_LevelInfoData;
    g_LevelInfoData = new LevelInfoData(level);
    if (g_LevelInfoData->load_data(level)) return true;
    engine::log("GAME: level %d has no readable level file [%s]; not started", level,
                level_file::fileName(level).c_str());
    // The half-loaded record is freed and the global set to null, so that the next call's delete
    // does not hit a dangling pointer.
    delete g_LevelInfoData;
    g_LevelInfoData = nullptr;
    return false;
}

void GameLayerPage::addGameLayer() {
    auto* layer = new GameLayer(this);
    if (!layer->init()) {
        // Nothing else holds the layer yet, so this gives back the reference from new; gameLayer
        // stays null and the page runs on without a play layer.
        layer->release();
        engine::log("GAME: the play layer of level %d could not be built", level);
        return;
    }
    // From here the parent's reference keeps the layer alive; gameLayer is a plain pointer that
    // owns nothing, which is why removeGameLayer must null it.
    layer->autorelease();
    appendNode(kPlayBlock, layer, 4);
    if (!layer->getParent()) {
        // A form without a play block: the layer sits on the page itself.
        addChild(layer);
    }
    // The layer works in screen coordinates: its centre goes on the block's
    // centre, which the page keeps on the screen's centre.
    layer->setIgnoreAnchorPointForPosition(false);
    layer->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    layer->setPosition(0.0f, 0.0f);
    gameLayer = layer;
}

void GameLayerPage::onExit() {
    KeluSDK::closeBanner();
    UIPage::onExit();
}

void GameLayerPage::onTouchEnded(engine::Touch* touch, engine::Event* event) {
    UIPage::onTouchEnded(touch, event);
    // At most one touch hurries the intro: the flag is cleared before the call, and boardArrived
    // clears it too once the board is in place.
    if (!hurryIntro || UserDataManager::g_nAvailable_Level == kFirstGameLevel || !gameLayer) return;
    hurryIntro = false;
    gameLayer->action_moveQuickly();
}

void GameLayerPage::onReleaseEventHappen(const engine::Vec2&, const int block) {
    if (block == kPauseBlock) openPause();
}

void GameLayerPage::onKeyEvenReleased(const engine::KeyCode key, engine::Event*) {
    // A dialog above handles the key itself (the pause dialog resumes on it).
    if (key == engine::KeyCode::KEY_BACK && !isCovered()) openPause();
}

bool GameLayerPage::isCovered() const {
    UILayer* ui = UILayer::getCurrent();
    // Only siblings under the page root are compared, so a page that is not hosted there counts as
    // uncovered.
    if (!ui || getParent() != ui->getPageRoot()) return false;
    for (const engine::Node* node : ui->getPageRoot()->getChildren()) {
        if (node == this) continue;
        // An equal z order counts as covering, whatever the order of adding; nodes that are not a
        // UIPage are skipped.
        if (dynamic_cast<const UIPage*>(node) && node->getLocalZOrder() >= getLocalZOrder()) return true;
    }
    return false;
}

bool GameLayerPage::openPause() {
    // Refuses without a play layer, once the level has a result, and while a touch action still
    // runs, so a pause cannot cut into a shot in progress.
    if (!gameLayer || gameLayer->board.levelResult != 0 || gameLayer->getrunningtouchAction() >= 1) return false;
    const engine::Node* button = getNodeIn(kPauseBlock, false);
    // A hidden pause button also blocks the back key, which comes through here as well; a form
    // without the button does not block it.
    if (button && !button->isVisible()) return false;
    UILayer* ui = UILayer::getCurrent();
    PausePage* dialog = ui ? PausePage::create(this) : nullptr;
    if (!dialog) return false;
    // Touches go off only once the dialog exists; done earlier, a failed create would leave the
    // board dead with no dialog to resume from.
    gameLayer->setTouchEnabled(false);
    ui->popup(dialog, PausePage::kZOrder, true, false);
    return true;
}

// Cleanup stops the layer's actions and timers. With the pointer null, openPause and the intro
// touch do nothing afterwards, and a second call is harmless.
void GameLayerPage::removeGameLayer() {
    if (!gameLayer) return;
    gameLayer->removeFromParentAndCleanup(true);
    gameLayer = nullptr;
}

engine::Node* GameLayerPage::getPandanTitle() const { return getNodeIn(kTargetBlock, false); }

engine::Node* GameLayerPage::getPandanNode() const { return getNodeBaseIn(kTargetBlock); }

engine::Vec2 GameLayerPage::getPandanTitlePos() const {
    return UIData::getInstance()->getBlockCenterOpenGL(kForm, kTargetBlock);
}

engine::Node* GameLayerPage::getPandanTextNode() const { return getNodeIn(kTargetTextBlock, false); }

engine::Node* GameLayerPage::getPandanScoreTextNode() const { return getNodeIn(kScoreTextBlock, false); }

engine::ProgressTimer* GameLayerPage::getPandanProgressTimerNode() {
    // Only a finished timer is remembered; when the block is missing the next call tries again.
    if (progressTimer) return progressTimer;
    engine::Node* block = getNodeIn(kProgressBlock, false);
    if (!block) return nullptr;
    // The bar's picture is the block's base node when it is a plain picture;
    // the timer draws its own copy of it in its place.
    auto* bar = dynamic_cast<engine::Sprite*>(getNodeBaseIn(kProgressBlock));
    // The rectangle and rotation are copied along with the texture, since the picture may be one
    // frame of a larger sheet. Without a picture an empty sprite still gives a working timer, so
    // callers can set percentages.
    engine::Sprite* fill = bar && bar->getTexture()
                               ? engine::Sprite::createWithTexture(bar->getTexture(), bar->getTextureRect(),
                                                                   bar->isTextureRectRotated())
                               : engine::Sprite::create();
    engine::ProgressTimer* timer = engine::ProgressTimer::create(fill);
    if (!timer) return nullptr;
    timer->setType(engine::ProgressTimer::Type::Bar);
    // The midpoint at the left edge and a change rate in x only make the bar grow rightwards: at
    // 25 percent the left quarter shows.
    timer->setMidpoint(engine::Vec2(0.0f, 0.5f));
    timer->setBarChangeRate(engine::Vec2(1.0f, 0.0f));
    timer->setPercentage(0.0f);
    if (bar) {
        timer->setPosition(bar->getPosition());
        // The original would otherwise show as a full bar behind the timer.
        bar->setVisible(false);
    }
    block->addChild(timer, 1);
    progressTimer = timer;
    return progressTimer;
}

engine::Size GameLayerPage::getTopSize() const { return UIData::getInstance()->getBlockSize(kForm, kTopBarBlock); }

void GameLayerPage::hideUI() {
    for (const int block : {kPauseBlock, kTopBarBlock, kTargetBlock, kScoreTextBlock, kTargetTextBlock, kProgressBlock})
        setIsBlockVisible(block, false);
}

// Follows the system clock, so a difference between two calls can jump or turn negative when the
// clock is set. 10 s and 250000 microseconds give 10.25.
double GameLayerPage::getCurrentTime() {
    timeval now{};
    gettimeofday(&now, nullptr);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_usec) * 1e-6;
}

}  // namespace TAVO_GAME_LIB

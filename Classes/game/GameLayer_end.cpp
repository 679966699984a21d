// Board scrolling and the level end: the board moves down when bottom rows are
// cleared and up when it grows, far rows hide and reveal, freed targets fly to
// the counter, the level result is tested after every turn, and the win (with
// its bonus volley) and the loss hand the result to the settlement page.
#include "game/GameLayer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "actions/KeluActionManager.h"
#include "base/Tools.h"
#include "bubbles/MySprite.h"
#include "ctrl/KeluSDK.h"
#include "data/UserDataManager.h"
#include "engine/action/ActionInstant.h"
#include "engine/action/ActionInterval.h"
#include "engine/audio/AudioEngine.h"
#include "engine/base/Log.h"
#include "engine/particle/ParticleSystem.h"
#include "engine/sprite/Sprite.h"
#include "game/BubbleKinds.h"
#include "game/GirlSpineNode.h"
#include "game/LevelInfoData.h"
#include "media/SoundEffectManager.h"
#include "models/CacheHelper.h"
#include "pages/GameLayerPage.h"
#include "pages/SettlementPage.h"
#include "ui/UILayer.h"

using TAVO_GAME_LIB::Tools;
using TAVO_GAME_LIB::UserDataManager;

namespace {

using namespace bubble_kind;
using grid::cellPoint;

constexpr int kTargetPoints = 510;
constexpr float kScrollStepSec = 0.016f;
constexpr float kBoardUpSec = 0.07f;
constexpr float kScrollDelaySec = 0.15f;
constexpr float kScrollRowSec = 0.1f;
constexpr float kVolleyGapSec = 0.04f;
constexpr float kResultDelaySec = 1.0f;
constexpr float kFailPageDelaySec = 1.3f;
constexpr int kRopeToLimit = 15 + 583;  // rope height + 15 + boardOffsetY + 583 is the scroll limit
constexpr int kHiddenRowsFrom = 49;     // boards taller than this hide their far rows
constexpr int kVisibleRows = 31;
constexpr const char* kTargetPicture = "bubbles/songguo.png";
constexpr const char* kAirHolderParticle = "lizi/touming_bubble.plist";

void stopMusic() {
    if (engine::AudioEngine::getInstance()->isBackgroundMusicPlaying())
        TAVO_GAME_LIB::SoundEffectManager::getInstance()->stopBackgroundMusic();
}

// Draws that only shape how the end looks: flight paths, waits, the cheer.
int randomBelow(const int n) { return Tools::nextCosmeticValue(n); }

// The hand-over to the settlement page, which records stars, scores and
// unlocks from g_nscore, g_nCurrent_level and the level record.
void openSettlementPage(const bool win) {
    engine::log("PLAY: level %d %s with score %d; the settlement page opens in its %s mode",
                UserDataManager::g_nCurrent_level, win ? "won" : "lost", g_nscore, win ? "success" : "failure");
    TAVO_GAME_LIB::UILayer* ui = TAVO_GAME_LIB::UILayer::getCurrent();
    TAVO_GAME_LIB::SettlementPage* page = ui ? TAVO_GAME_LIB::SettlementPage::create(win) : nullptr;
    if (!page) return;
    ui->popup(page, TAVO_GAME_LIB::SettlementPage::kZOrder, true, false);
}

// How many rows to scroll down when the board's lowest rows went from
// `before` to `after`: the smallest k that brings the rope below the limit,
// else all the cleared rows; 0 while the rope is at or below the limit.
int rowsToScrollDown(const int before, const int after, const int ropeY, const int ropeHeight, const int limit,
                     const float rowHeight) {
    if (limit >= ropeY) return 0;
    for (int k = 1; k <= before - after; ++k) {
        const int lowered = static_cast<int>(static_cast<float>(ropeY) - rowHeight * static_cast<float>(k) -
                                             static_cast<float>(ropeHeight));
        if (lowered < limit) return k;
    }
    return before - after;
}

}  // namespace

// --- Board scrolling ------------------------------------------------------------------

int GameLayer::measureUsedRows() const {
    const LevelInfoData* level = g_LevelInfoData;
    if (!level) return 0;
    const auto rowOccupied = [level](const int row) {
        if (row < 0 || row >= level_file::kRows) return false;
        for (int column = 0; column < grid::kBoardColumns; ++column)
            if (level->cells[row][column].occupied) return true;
        return false;
    };
    const int first = usedRows + 2;
    if (rowOccupied(first)) return 0;
    for (int row = first - 1; row >= 0; --row)
        if (rowOccupied(row)) return row + 1;
    return 0;
}

void GameLayer::update_bottomlineDown() {
    const int rows = measureUsedRows();
    if (rows == 0) return;
    if (rows < usedRows && ropeSprite && bubbleLayer) {
        const int ropeY = static_cast<int>(ropeSprite->getPositionY() * scale + bubbleLayer->getPositionY());
        const int ropeHeight = static_cast<int>(ropeSprite->getContentSize().height);
        const int limit = static_cast<int>(static_cast<float>(ropeHeight) + boardOffsetY + kRopeToLimit);
        const int k = rowsToScrollDown(usedRows, rows, ropeY, ropeHeight, limit, grid::kRowPitch * scale);
        if (k > 0) {
            scrollRows -= k;
            bub_index = k;
            schedule([this](float dt) { update_bLayer(dt); }, kScrollStepSec, "update_bLayer");
        }
    }
    usedRows = rows;
}

void GameLayer::update_bottomlineUp() {
    const int rows = measureUsedRows();
    if (rows != 0 && rows - scrollRows > rowLimit) {
        move_bubblelayer(1);
        ++scrollRows;
    }
}

void GameLayer::move_bubblelayer(int) {
    if (bubbleLayer)
        bubbleLayer->runAction(engine::MoveBy::create(kBoardUpSec, engine::Vec2(0.0f, grid::kRowPitch * scale)));
}

void GameLayer::update_bLayer(float) {
    if (!bubbleLayer || !g_LevelInfoData) {
        unschedule("update_bLayer");
        return;
    }
    if (bubbleLayer->getNumberOfRunningActions() == 0) bubbleLayer->runAction(engine::FadeTo::create(0.5f, 255));
    const int pending = bub_index;
    const int lastRow = std::min(usedRows + 1, level_file::kRows - 1);
    int hiddenRow = -1;
    bool busy = false;
    for (int row = 0; row <= lastRow && !busy; ++row) {
        for (int column = 0; column < grid::kBoardColumns; ++column) {
            const MySprite* sprite = getBubbleSprite(cellPoint(row, column));
            if (!sprite) continue;
            if (sprite->getNumberOfRunningActions() > 0) {
                busy = true;
                break;
            }
            if (!sprite->isVisible() && g_LevelInfoData->cells[row][column].occupied) hiddenRow = row;
        }
    }
    // The rows about to come into view show again.
    if (hiddenRow >= 0) {
        for (int row = std::max(0, hiddenRow - pending); row <= hiddenRow; ++row) {
            for (int column = 0; column < grid::kBoardColumns; ++column) {
                MySprite* sprite = getBubbleSprite(cellPoint(row, column));
                if (sprite && !sprite->isVisible()) sprite->setVisible(true);
            }
        }
    }
    setTouchEnabled(true);
    if (busy) return;
    const float rows = static_cast<float>(pending);
    bubbleLayer->runAction(engine::Sequence::create(
        engine::DelayTime::create(kScrollDelaySec),
        engine::MoveBy::create(rows * kScrollRowSec, engine::Vec2(0.0f, -rows * grid::kRowPitch * scale))));
    unschedule("update_bLayer");
}

void GameLayer::invisible_bubble_lot() {
    if (usedRows <= kHiddenRowsFrom || !g_LevelInfoData) return;
    for (int row = 0; row <= std::min(usedRows - kVisibleRows, level_file::kRows - 1); ++row) {
        for (int column = 0; column < grid::kBoardColumns; ++column) {
            if (!g_LevelInfoData->cells[row][column].occupied) continue;
            if (MySprite* sprite = getBubbleSprite(cellPoint(row, column))) sprite->setVisible(false);
        }
    }
}

void GameLayer::object_visible(engine::Node* node) {
    if (node) node->setVisible(!node->isVisible());
}

// --- Targets -----------------------------------------------------------------------------

void GameLayer::init_babyheaderUp(const engine::Vec2& cell) {
    const int row = static_cast<int>(cell.x);
    const int column = static_cast<int>(cell.y);
    const LevelInfoData* level = g_LevelInfoData;
    if (!level || !grid::isInGrid(row, column)) return;
    const int kind = level->cells[row][column].typeID;
    const engine::Vec2 onBoard = getBubblePosition(row, column);
    if (kind == 103 || kind == 104) {
        if (bubbleLayer) {
            if (engine::ParticleSystem* particle = TAVO_GAME_LIB::CacheHelper::createParticleEffect(kAirHolderParticle)) {
                particle->setPosition(onBoard);
                particle->setScale(3.0f);
                particle->setAutoRemoveOnFinish(true);
                bubbleLayer->addChild(particle, 20);
            }
        }
        // The rest of the air holder goes with its target, without points.
        for (const int holder : {103, 104}) {
            const engine::Vec2* table = grid::isOddRow(row) ? oddNeighbours : evenNeighbours;
            for (int n = 0; n < grid::kNeighbourCount; ++n) {
                const int r = row + static_cast<int>(table[n].x);
                const int c = column + static_cast<int>(table[n].y);
                if (grid::isOccupiedCell(*level, r, c) && level->cells[r][c].typeID == holder)
                    remove_bubble(cellPoint(r, c));
            }
        }
    }
    flyTargetToCounter(gettiledmapcoordinate(row, column));

    freedTargets = std::min(freedTargets + 1, level->targetCount);
    if (targetLabel) {
        char text[32];
        std::snprintf(text, sizeof text, "%d/%d", freedTargets, level->targetCount);
        targetLabel->setString(text);
    }
    showFloatingScore(bubbleLayer, onBoard, std::to_string(kTargetPoints), engine::Color3B::WHITE);
    g_nscore += kTargetPoints;
    refreshScore();
}

void GameLayer::flyTargetToCounter(const engine::Vec2& screen) {
    TAVO_GAME_LIB::GameLayerPage* page = hostPage();
    engine::Node* title = page ? page->getPandanTitle() : nullptr;
    if (!title) return;
    engine::Sprite* target = engine::Sprite::createWithSpriteFrameName(kTargetPicture);
    if (!target) return;
    const engine::Vec2 start = title->convertToNodeSpace(convertToWorldSpace(screen));
    target->setPosition(start);
    title->addChild(target, 20);
    const float x = start.x;
    const float y = start.y;
    engine::BezierConfig path;
    if (x <= -0.75f * visibleSize.width) {
        path.controlPoint1 = engine::Vec2(x + 100.0f + static_cast<float>(randomBelow(50)),
                                          y - 400.0f - static_cast<float>(randomBelow(100)));
    } else {
        path.controlPoint1 = engine::Vec2(x - 100.0f - static_cast<float>(randomBelow(50)),
                                          y - 200.0f - static_cast<float>(randomBelow(100)));
    }
    path.controlPoint2 = engine::Vec2(-static_cast<float>(randomBelow(100)), -static_cast<float>(randomBelow(50)));
    path.endPosition = engine::Vec2(0.0f, 0.0f);
    const float distance = std::sqrt(x * x + y * y);
    const float flightSec = distance / 64.0f * 0.4f * scale * 0.1f;
    const float waitSec = static_cast<float>(randomBelow(3)) * 0.1f;
    engine::FiniteTimeAction* flight = engine::BezierTo::create(flightSec, path);
    if (engine::FiniteTimeAction* swing = TAVO_GAME_LIB::KeluActionManager::getInstance()->createActionWithName("songguofly"))
        flight = engine::Spawn::create(swing, flight);
    target->runAction(engine::Sequence::create(
        engine::DelayTime::create(waitSec), flight,
        engine::CallFuncN::create([this](engine::Node* node) { scorebabyheaderanimation(node); })));
}

void GameLayer::scorebabyheaderanimation(engine::Node* node) {
    playSound("audio/songguo.wav");
    if (TAVO_GAME_LIB::GameLayerPage* page = hostPage()) {
        engine::Node* counter = page->getPandanNode();
        engine::FiniteTimeAction* arrive =
            counter ? TAVO_GAME_LIB::KeluActionManager::getInstance()->createActionWithName("songguoArrive") : nullptr;
        if (arrive) counter->runAction(arrive);
    }
    if (node) node->removeFromParentAndCleanup(true);
}

// --- Level result ------------------------------------------------------------------------

int GameLayer::check_gameisover() {
    const LevelInfoData* level = g_LevelInfoData;
    if (!level) return 0;
    int targets = 0;
    for (int row = 0; row <= std::min(usedRows + 4, level_file::kRows - 1); ++row)
        for (int column = 0; column < grid::kBoardColumns; ++column)
            if (level->cells[row][column].occupied && level->cells[row][column].normalBubbleSubType == kTargetSubType)
                ++targets;
    if (targets == 0) return 1;
    // Fewer targets on the board than still needed: the goal is out of reach.
    if (targets < level->targetCount - freedTargets) return -1;
    return shotsLeft > 0 ? 0 : -1;
}

void GameLayer::affterTimeToSucess() {
    schedule([this](float dt) { update_sucess_actionisover(dt); }, "update_sucess_actionisover");
}

void GameLayer::update_sucess_actionisover(float) {
    // The falling bubbles score as they land; the volley waits for them.
    if (getChildByTag(kFallingBubbleTag)) return;
    unschedule("update_sucess_actionisover");
    game_success();
    if (shooterBubble) shooterBubble->setVisible(false);
    if (nextBubble) nextBubble->setVisible(false);
}

void GameLayer::game_success() {
    if (successStarted) return;
    successStarted = true;
    char level[32];
    char shots[32];
    std::snprintf(level, sizeof level, "level_%d", UserDataManager::g_nCurrent_level);
    std::snprintf(shots, sizeof shots, "bubble_%d", shotsLeft);
    TAVO_GAME_LIB::KeluSDK::UM_onEvent(level, shots);

    if (TAVO_GAME_LIB::GameLayerPage* page = hostPage()) page->setTouchEnable(false);
    // NOTE: the play layer stops taking shots too: a shot fired during the
    // volley would spend the shots the volley is paying out.
    setTouchEnabled(false);
    if (girl) girl->setForeSpine(1);
    if (ropeSprite) ropeSprite->setVisible(false);

    const int volley = shotsLeft;
    for (int i = 0; i < volley; ++i) {
        // The volley's colours only decorate the win: cosmetic draws, so the
        // play stream is left as the last shot left it.
        MySprite* bubble = startColours.empty()
                               ? nullptr
                               : MySprite::createForKind(
                                     startColours[static_cast<size_t>(randomBelow(static_cast<int>(startColours.size())))],
                                     -1, -1, -1);
        if (!bubble) bubble = MySprite::createForKind(0, -1, -1, -1);
        if (!bubble) continue;
        const bool isLast = i == volley - 1;
        const int shotsAfter = volley - i - 1;
        bubble->setPosition(nextBubblePlace());
        bubble->setScale(scale);
        bubble->setVisible(false);
        addChild(bubble, 15);
        ++volleyInFlight;
        bubble->runAction(engine::Sequence::create(
            engine::DelayTime::create(kVolleyGapSec * static_cast<float>(i)), engine::Show::create(),
            engine::CallFuncN::create([this, isLast](engine::Node* node) { shootBubble(node, isLast); }),
            engine::CallFuncN::create(
                [this, shotsAfter](engine::Node* node) { effect_success_linefire(node, shotsAfter); })));
    }
    if (volley > 0) playSound(randomBelow(2) == 0 ? "audio/mermaidhappy.wav" : "audio/unbelievable.wav");
    if (volley < 1) scheduleOnce([this](float) { goto_completelayer(); }, kResultDelaySec, "goto_completelayer");
}

void GameLayer::shootBubble(engine::Node* node, const bool isLast) {
    if (!node) return;
    for (MySprite* sprite : {thirdBubble, shooterBubble, nextBubble})
        if (sprite) sprite->setVisible(false);
    const float dx = randomBelow(6) == 0 ? -static_cast<float>(randomBelow(50)) : static_cast<float>(randomBelow(250));
    const float h = static_cast<float>(randomBelow(580) + 450);
    const float y1 = static_cast<float>(randomBelow(300) + 250);
    const float durationSec = 0.1f * h / 100.0f + 0.1f * (h - y1) / 100.0f;
    const float spin = static_cast<float>(randomBelow(720) + 360) * (randomBelow(2) == 0 ? 1.0f : -1.0f);
    const engine::Vec2 p = node->getPosition();
    engine::BezierConfig path;
    path.controlPoint1 = engine::Vec2(p.x + 2 * dx, y1);
    path.controlPoint2 = engine::Vec2(p.x + 0.5f * dx, p.y + h);
    path.endPosition = engine::Vec2(p.x + 1.5f * dx, h + 100.0f);
    node->runAction(engine::Sequence::create(
        engine::Spawn::create(engine::BezierTo::create(durationSec, path), engine::RotateBy::create(durationSec, spin)),
        engine::CallFuncN::create([this, isLast](engine::Node* done) { do_bubbleVisible_logic(done, isLast); })));
}

// NOTE: the flights have random lengths, so the last bubble fired is not
// always the last to land; the page waits for the last landing instead.
void GameLayer::do_bubbleVisible_logic(engine::Node* node, bool) {
    if (auto* bubble = dynamic_cast<MySprite*>(node)) {
        effect_cluster_score2(bubble);
        bubble->die();
    }
    if (volleyInFlight > 0) --volleyInFlight;
    if (volleyInFlight == 0)
        scheduleOnce([this](float) { goto_completelayer(); }, kResultDelaySec, "goto_completelayer");
}

void GameLayer::goto_completelayer() {
    if (resultShown) return;
    resultShown = true;
    stopMusic();
    setTouchEnabled(false);
    openSettlementPage(true);
    refreshScore();
}

void GameLayer::game_level_failed(float) {
    setTouchEnabled(false);
    if (g_LevelInfoData) {
        const int lastRow = std::min(usedRows + 1, level_file::kRows - 1);
        for (int row = 0; row <= lastRow; ++row)
            for (int column = 0; column < grid::kBoardColumns; ++column)
                if (const MySprite* sprite = getBubbleSprite(cellPoint(row, column));
                    sprite && sprite->getNumberOfRunningActions() > 0)
                    return;  // the board's last animations finish first
    }
    if (girl) girl->setConnectSpine(2, 5);
    failScheduled = true;
    unschedule("game_level_failed");
    for (MySprite* sprite : {shooterBubble, nextBubble, thirdBubble})
        if (sprite) sprite->setVisible(false);
    scheduleOnce([this](float) { goto_gamefaillayer(); }, kFailPageDelaySec, "goto_gamefaillayer");
}

void GameLayer::goto_gamefaillayer() {
    if (failPageShown) return;
    failPageShown = true;
    stopMusic();
    openSettlementPage(false);
    stopAllActions();
}

// Board rules: colour groups and falling clusters, scores and combos, board
// scrolling and the level result. The bodies here keep the turn cycle
// correct (cells are emptied, the result is tested, the end callbacks run);
// the group search, the falls and the end sequences are still to come.
#include "game/GameLayer.h"

#include <algorithm>
#include <cstdio>

#include "bubbles/MySprite.h"
#include "data/UserDataManager.h"
#include "engine/action/ActionInterval.h"
#include "engine/audio/AudioEngine.h"
#include "engine/sprite/Sprite.h"
#include "game/GirlSpineNode.h"
#include "game/LevelInfoData.h"
#include "media/SoundEffectManager.h"

using TAVO_GAME_LIB::UserDataManager;

namespace {

constexpr int kTargetSubType = 51;
constexpr float kComboResetSec = 5.0f;
constexpr int kMaxComboSound = 13;

bool isUmbrella(const int kind) { return kind == 105 || kind == 106; }

int lastStoredRow(const int row) { return std::min(row, level_file::kRows - 1); }

}  // namespace

// --- Matching and falling --------------------------------------------------------

void GameLayer::find_bubbleset(const engine::Vec2&, int, const bool clearFirst, bool, bool) {
    if (clearFirst) matchList.clear();
    // TODO: the breadth-first colour group search.
}

void GameLayer::find_bubbleset(const engine::Vec2&, int, bool, CellList&) {
    // TODO: the group search into a caller's list.
}

void GameLayer::find_around(int, int, int, bool, bool) {
    // TODO: one expansion step of the group search.
}

void GameLayer::find_oneAround(int, int) {
    // TODO: the fire shot's area.
}

void GameLayer::find_twoAround(int, int) {
    // TODO: the bomb and hammer shots' area.
}

void GameLayer::process_findingbubble(const engine::Vec2&) {
    // TODO: pop the group with its delays, clones and points.
    matchList.clear();
}

void GameLayer::clear_bubble(const int row, const int column) {
    if (!g_LevelInfoData || !grid::isInGrid(row, column)) return;
    // TODO: the modifier's action (targets, shot marks, cherries) and the decorations.
    LevelCell& cell = g_LevelInfoData->cells[row][column];
    cell.visitMark = false;
    cell.occupied = false;
    cell.typeID = -1;
    cell.normalBubbleSubType = -1;
    cell.dataValue = -1;
}

void GameLayer::remove_bubble(const engine::Vec2& cell) {
    MySprite* sprite = getBubbleSprite(cell);
    if (!sprite) return;
    clear_bubble(static_cast<int>(cell.x), static_cast<int>(cell.y));
    sprite->removeFromParentAndCleanup(true);
}

void GameLayer::reset_bubble_state1() {
    if (g_LevelInfoData) {
        for (int row = lastStoredRow(usedRows); row >= 0; --row) {
            for (int column = 0; column < grid::kBoardColumns; ++column) {
                LevelCell& cell = g_LevelInfoData->cells[row][column];
                cell.visitMark = false;
                // A sprite left on a cell the model has emptied: the cell is stale.
                if (!cell.occupied && getBubbleSprite(engine::Vec2(static_cast<float>(row), static_cast<float>(column)))) {
                    cell.occupied = false;
                    cell.visitMark = false;
                    cell.floatMark = false;
                    cell.typeID = -1;
                }
            }
        }
    }
    workList.clear();
    matchList.clear();
    floatList.clear();
}

void GameLayer::find_floatingbubble() {
    reset_bubble_state1();
    // TODO: the anchored components and the floating list.
}

void GameLayer::do_floatingbubble() {
    // TODO: the fall of the floating list.
    floatList.clear();
}

void GameLayer::process_floating_bubble() {
    find_floatingbubble();
    do_floatingbubble();
}

void GameLayer::add_floating_bubble() {
    // TODO: the final drop once no target is left.
}

void GameLayer::effect_floating_cluster(MySprite* sprite, int, int) {
    // TODO: the falling clone's path and points; until then the bubble just goes.
    if (sprite) sprite->removeFromParentAndCleanup(true);
}

// --- Scoring ---------------------------------------------------------------------

void GameLayer::addComboCount() {
    ++comboCount;
    resetComboCount();
    if (!UserDataManager::g_bsound_flag) return;
    char sound[32];
    std::snprintf(sound, sizeof sound, "sounds/bomb%d.wav", std::min(comboCount, kMaxComboSound));
    TAVO_GAME_LIB::SoundEffectManager::getInstance()->playSoundEffect(sound);
}

void GameLayer::resetComboCount() {
    unschedule("update_comboCount");
    schedule([this](float dt) { update_comboCount(dt); }, kComboResetSec, "update_comboCount");
}

void GameLayer::update_comboCount(float) { comboCount = 0; }

void GameLayer::effect_cluster_score(MySprite*) {
    // TODO: points and the floating score text of a popped bubble.
}

void GameLayer::effect_clusteringsuccess(engine::Node* node) {
    auto* bubble = dynamic_cast<MySprite*>(node);
    if (!bubble || isUmbrella(bubble->kind)) return;
    effect_cluster_score(bubble);
    bubble->die();
}

void GameLayer::remove_bubbleWithEffect(engine::Node*, const engine::Vec2& cell) {
    MySprite* sprite = getBubbleSprite(cell);
    if (!sprite) return;
    sprite->setVisible(!sprite->isVisible());
    effect_clusteringsuccess(sprite);
}

void GameLayer::effect_cluster_score2(MySprite*) {
    // TODO: the 120 points of a fallen or volley bubble.
}

void GameLayer::effect_combo_shooting1(const int points) {
    g_nscore += points;
    // TODO: refresh the score label.
    init_score_progress1(g_nscore);
}

void GameLayer::effect_success_linefire(engine::Node*, const int count) {
    if (shotsLabel) {
        char text[16];
        std::snprintf(text, sizeof text, "%d", count);
        shotsLabel->setString(text);
    }
    init_score_progress1(g_nscore);
}

void GameLayer::init_score_progress1(int) {
    // TODO: the star bar's segments and star sequences.
}

void GameLayer::remove_score(engine::Node* node) {
    if (!node) return;
    node->stopAllActions();
    node->removeFromParentAndCleanup(true);
}

void GameLayer::callBack_ShowStar1() {
    // TODO: the first lit star.
}

void GameLayer::callBack_ShowStar2() {
    // TODO: the second lit star.
}

void GameLayer::callBack_ShowStar3() {
    // TODO: the third lit star.
}

// --- Scrolling and level end -------------------------------------------------------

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

int GameLayer::check_gameisover() {
    const LevelInfoData* level = g_LevelInfoData;
    if (!level) return 0;
    int targets = 0;
    for (int row = 0; row <= lastStoredRow(usedRows + 4); ++row)
        for (int column = 0; column < grid::kBoardColumns; ++column)
            if (level->cells[row][column].occupied && level->cells[row][column].normalBubbleSubType == kTargetSubType)
                ++targets;
    if (targets == 0) return 1;
    if (targets < level->targetCount - freedTargets) return -1;
    return shotsLeft > 0 ? 0 : -1;
}

void GameLayer::update_bottomlineDown() {
    const int rows = measureUsedRows();
    if (rows == 0) return;
    // TODO: scroll the board down when bottom rows were cleared.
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
        bubbleLayer->runAction(engine::MoveBy::create(0.07f, engine::Vec2(0.0f, grid::kRowPitch * scale)));
}

void GameLayer::update_bLayer(float) {
    // TODO: the down-scroll step.
    unschedule("update_bLayer");
}

void GameLayer::invisible_bubble_lot() {
    if (usedRows <= 49 || !g_LevelInfoData) return;
    for (int row = 0; row <= lastStoredRow(usedRows - 31); ++row) {
        for (int column = 0; column < grid::kBoardColumns; ++column) {
            if (!g_LevelInfoData->cells[row][column].occupied) continue;
            if (MySprite* sprite = getBubbleSprite(engine::Vec2(static_cast<float>(row), static_cast<float>(column))))
                sprite->setVisible(false);
        }
    }
}

void GameLayer::object_visible(engine::Node* node) {
    if (node) node->setVisible(!node->isVisible());
}

void GameLayer::affterTimeToSucess() {
    schedule([this](float dt) { update_sucess_actionisover(dt); }, "update_sucess_actionisover");
}

void GameLayer::update_sucess_actionisover(float) {
    if (getChildByTag(kFallingBubbleTag)) return;
    game_success();
    if (shooterBubble) shooterBubble->setVisible(false);
    if (nextBubble) nextBubble->setVisible(false);
    unschedule("update_sucess_actionisover");
}

void GameLayer::game_success() {
    // TODO: the analytics event, the rope, and the bonus volley of the shots left.
    if (girl) girl->setForeSpine(1);
    scheduleOnce([this](float) { goto_completelayer(); }, 1.0f, "goto_completelayer");
}

void GameLayer::goto_completelayer() {
    if (resultShown) return;
    resultShown = true;
    engine::AudioEngine* audio = engine::AudioEngine::getInstance();
    if (audio->isBackgroundMusicPlaying()) TAVO_GAME_LIB::SoundEffectManager::getInstance()->stopBackgroundMusic();
    setTouchEnabled(false);
    // TODO: open the result page in its success mode.
}

void GameLayer::game_level_failed(float) {
    setTouchEnabled(false);
    // TODO: wait while board bubbles still run actions.
    if (girl) girl->setConnectSpine(2, 5);
    failScheduled = true;
    unschedule("game_level_failed");
    for (MySprite* sprite : {shooterBubble, nextBubble, thirdBubble})
        if (sprite) sprite->setVisible(false);
    scheduleOnce([this](float) { goto_gamefaillayer(); }, 1.3f, "goto_gamefaillayer");
}

void GameLayer::goto_gamefaillayer() {
    engine::AudioEngine* audio = engine::AudioEngine::getInstance();
    if (audio->isBackgroundMusicPlaying()) TAVO_GAME_LIB::SoundEffectManager::getInstance()->stopBackgroundMusic();
    // TODO: open the result page in its failure mode.
    stopAllActions();
}

void GameLayer::shootBubble(engine::Node*, bool) {
    // TODO: one bonus volley bubble's flight.
}

void GameLayer::do_bubbleVisible_logic(engine::Node*, bool) {
    // TODO: the end of one volley bubble's flight.
}

void GameLayer::init_babyheaderUp(const engine::Vec2&) {
    // TODO: the target's flight to the counter and the floating "510".
    const int targets = g_LevelInfoData ? g_LevelInfoData->targetCount : 0;
    freedTargets = std::min(freedTargets + 1, targets);
    if (targetLabel) {
        char text[32];
        std::snprintf(text, sizeof text, "%d/%d", freedTargets, targets);
        targetLabel->setString(text);
    }
    g_nscore += 510;
    init_score_progress1(g_nscore);
}

void GameLayer::scorebabyheaderanimation(engine::Node* node) {
    if (node) node->removeFromParentAndCleanup(true);
}

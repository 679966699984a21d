// Matching and falling: the breadth-first colour group, the area selections of
// the special shots, popping a group, emptying a cell with its modifier's
// action, the floating search with its anchoring rules, the fall of floating
// bubbles and the final drop once nothing is left to free.
#include "game/GameLayer.h"

#include <algorithm>
#include <cmath>

#include "base/Tools.h"
#include "bubbles/MySprite.h"
#include "engine/action/ActionInstant.h"
#include "engine/action/ActionInterval.h"
#include "engine/skeleton/SkeletonAnimation.h"
#include "engine/sprite/Sprite.h"
#include "game/BubbleKinds.h"
#include "game/LevelInfoData.h"
#include "models/AniPlayer.h"
#include "models/CacheHelper.h"
#include "ui/ScenesHelper.h"

namespace {

using namespace bubble_kind;
using grid::cellPoint;
using grid::columnOf;
using grid::rowOf;

constexpr int kBigUmbrellaAnchorTag = 10;
constexpr int kSmallUmbrellaAnchorTag = 12;
constexpr int kKeyFrameEffects = 7926;
constexpr float kPopStepSec = 0.045f;
constexpr float kFallStepSec = 0.06f;
constexpr float kFallStartSec = 0.1f;
constexpr float kFallBottomY = 250.0f;
constexpr int kAnchorDepth = 20;      // rows above usedRows that still hold the board
constexpr int kFinalDropRows = 30;    // the final drop only runs on boards shorter than this
constexpr int kNoStartRow = 100;

bool isAreaShot(const int kind) { return kind == kBombShot || kind == kFireShot || kind == kHammerShot; }

// The group test of the colour search: the same kind, any kind when colours
// do not matter, or (with the changer rule) a colour-changer showing the kind.
bool matchesKind(const LevelCell& cell, const int kind, const bool matchColour, const bool changerRule) {
    if (cell.typeID == kind || !matchColour) return true;
    return changerRule && isChanger(cell.typeID) && cell.dataValue == kind;
}

bool occupiedAt(const LevelInfoData& level, const int row, const int column) {
    return grid::isInGrid(row, column) && level.cells[row][column].occupied;
}

// One expansion step: the unmarked, matching, occupied neighbours of a cell
// are marked and queued; `noteNeighbour` first sees every occupied
// in-bounds neighbour.
template <class NoteNeighbour>
void expandCell(LevelInfoData& level, const engine::Vec2* table, const int row, const int column, const int kind,
                const bool matchColour, const bool changerRule, CellList& queue, NoteNeighbour noteNeighbour) {
    for (int n = 0; n < grid::kNeighbourCount; ++n) {
        const int r = row + static_cast<int>(table[n].x);
        const int c = column + static_cast<int>(table[n].y);
        if (!grid::isInGrid(r, c)) continue;
        LevelCell& next = level.cells[r][c];
        if (!next.occupied) continue;
        noteNeighbour(r, c);
        if (next.visitMark || !matchesKind(next, kind, matchColour, changerRule)) continue;
        next.visitMark = true;
        queue.push_back(cellPoint(r, c));
    }
}

// Seconds a floating bubble waits before it falls: the cluster comes loose
// from its top-left corner outwards.
float fallDelaySec(const int row, const int column, const int minRow, const int minColumn) {
    return static_cast<float>(row - minRow + column - minColumn) * kFallStepSec;
}

// Seconds of the fall from screen height `y` to the bottom line: longer falls
// get a smaller factor per bubble height, so they speed up.
float fallDurationSec(const float y, const float scale) {
    const float d = std::fabs(kFallBottomY - y) / (56.0f * scale);
    float t = 0.07f * d;
    if (d < 3.0f) {
        t = 0.12f * d;
    } else if (d < 5.0f) {
        t = 0.1f * d;
    } else if (d < 7.0f) {
        t = 0.08f * d;
    }
    return t * 1.5f;
}

// Sideways drift of a fall: the edge columns fall inwards.
float fallDrift(const int column) {
    if (column == 0 || column == 1) return 50.0f;
    if (column == 10) return -50.0f;
    const float h = static_cast<float>(1 + TAVO_GAME_LIB::Tools::nextCosmeticValue(100));
    return TAVO_GAME_LIB::Tools::nextCosmeticValue(2) == 0 ? h : -h;
}

engine::Vec2 centreOf(const engine::Node* node) {
    const engine::Size& size = node->getContentSize();
    return engine::Vec2(size.width / 2, size.height / 2);
}

void addPictureChild(MySprite* bubble, const char* frameName) {
    engine::Sprite* picture = engine::Sprite::createWithSpriteFrameName(frameName);
    if (!picture) return;
    picture->setPosition(centreOf(bubble));
    bubble->addChild(picture, 1);
}

void addSkeletonChild(MySprite* bubble, const char* name, const char* animation, const float skeletonScale) {
    engine::SkeletonAnimation* effect = TAVO_GAME_LIB::CacheHelper::createSpineEffect(name, animation, true);
    if (!effect) return;
    effect->setPosition(centreOf(bubble));
    effect->setScale(skeletonScale);
    bubble->addChild(effect, 1);
}

// A falling bubble shows a still picture in place of its live decorations.
void dressFallingBubble(MySprite* bubble) {
    switch (bubble->kind) {
        case 82:
            bubble->removeAllChildren();
            addSkeletonChild(bubble, "UFO", "fangdasuxiao_01", 0.4f);
            break;
        case 88:
            bubble->removeAllChildren();
            addSkeletonChild(bubble, "UFO", "feibiaoqiu_06", 1.0f);
            break;
        case 89: bubble->removeAllChildren(); addPictureChild(bubble, "bubbles/bingduqiu.png"); break;
        case 100: bubble->removeAllChildren(); addPictureChild(bubble, "bubbles/jianbuqiu.png"); break;
        case 101: bubble->removeAllChildren(); addPictureChild(bubble, "bubbles/heidongguagn.png"); break;
        case 102: bubble->removeAllChildren(); addPictureChild(bubble, "bubbles/dan.png"); break;
        case 111: bubble->removeAllChildren(); addPictureChild(bubble, "bubbles/qiqiu.png"); break;
        case 105:
        case 106:
        case 120:
        case 121:
            bubble->removeAllChildren();
            bubble->subType = -2;
            bubble->setSpriteFrame("bubbles/lucency.png");
            break;
        default: break;
    }
}

// The shell of a double bubble cracks: its animation plays on the board and
// the bubble keeps its place without decorations.
void breakShell(engine::Node* board, MySprite* bubble, LevelCell& cell) {
    TAVO_GAME_LIB::Animation* animation = TAVO_GAME_LIB::ScenesHelper::getInstance()->getAniByClassName("s");
    if (animation && board) {
        if (TAVO_GAME_LIB::AniPlayer* player = TAVO_GAME_LIB::AniPlayer::create(animation, 0, kKeyFrameEffects)) {
            player->setPosition(bubble->getPosition());
            player->actionOverCallback = [player] { player->removeFromParentAndCleanup(true); };
            board->addChild(player, 2);
        }
    }
    bubble->removeAllChildren();
    bubble->subType = -1;
    cell.normalBubbleSubType = -1;
}

void freeCell(LevelCell& cell) {
    cell.visitMark = false;
    cell.typeID = -1;
    cell.occupied = false;
    cell.normalBubbleSubType = -1;
}

}  // namespace

// --- Group search -------------------------------------------------------------------

void GameLayer::find_bubbleset(const engine::Vec2& start, const int kind, const bool clearFirst,
                               const bool matchColour, const bool noSpecial) {
    if (clearFirst) matchList.clear();
    if (!g_LevelInfoData) return;
    // The start cell is marked when it is taken, every other cell when it is
    // queued, so no cell is queued twice and matchList is in breadth-first order.
    workList.push_back(start);
    while (!workList.empty()) {
        const engine::Vec2 c = workList.front();
        workList.pop_front();
        if (!occupiedAt(*g_LevelInfoData, rowOf(c), columnOf(c))) continue;
        LevelCell& cell = g_LevelInfoData->cells[rowOf(c)][columnOf(c)];
        if (matchesKind(cell, kind, matchColour, true)) {
            if (isChanger(cell.typeID)) {
                colourChangerFound = true;
                colourChangerList.push_back(c);
            }
            cell.visitMark = true;
            matchList.push_back(c);
        }
        // Non-matching cells spread the search too, so the special bubbles
        // next to them are noted.
        find_around(rowOf(c), columnOf(c), kind, matchColour, noSpecial);
    }
}

void GameLayer::find_bubbleset(const engine::Vec2& start, const int kind, const bool matchColour, CellList& out) {
    if (!g_LevelInfoData) return;
    workList.push_back(start);
    while (!workList.empty()) {
        const engine::Vec2 c = workList.front();
        workList.pop_front();
        const int row = rowOf(c);
        const int column = columnOf(c);
        if (!occupiedAt(*g_LevelInfoData, row, column)) continue;
        LevelCell& cell = g_LevelInfoData->cells[row][column];
        if (matchesKind(cell, kind, matchColour, false)) {
            cell.visitMark = true;
            out.push_back(c);
        }
        expandCell(*g_LevelInfoData, grid::isOddRow(row) ? oddNeighbours : evenNeighbours, row, column, kind,
                   matchColour, false, workList, [this](int r, int c) { find_functionalBubble(r, c); });
        neighbourNotesClosed = true;
    }
}

void GameLayer::find_around(const int row, const int column, const int kind, const bool matchColour,
                            const bool noSpecial) {
    if (!g_LevelInfoData) return;
    expandCell(*g_LevelInfoData, grid::isOddRow(row) ? oddNeighbours : evenNeighbours, row, column, kind, matchColour,
               true, workList, [this, noSpecial](int r, int c) {
                   if (!noSpecial) find_functionalBubble(r, c);
               });
    // The notes looked for only next to the landed cell close after its own step.
    neighbourNotesClosed = true;
}

void GameLayer::find_oneAround(const int row, const int column) {
    if (g_LevelInfoData) {
        const engine::Vec2* table = grid::isOddRow(row) ? oddNeighbours : evenNeighbours;
        for (int n = 0; n < grid::kNeighbourCount; ++n) {
            const int r = row + static_cast<int>(table[n].x);
            const int c = column + static_cast<int>(table[n].y);
            if (!occupiedAt(*g_LevelInfoData, r, c) || isPlaceholderBubble(r, c)) continue;
            find_functionalBubble(r, c);
            // A colour-changer is too big for the fire shot's ring.
            if (!isChanger(g_LevelInfoData->cells[r][c].typeID)) matchList.push_back(cellPoint(r, c));
        }
    }
    neighbourNotesClosed = true;
}

void GameLayer::find_twoAround(const int row, const int column) {
    if (g_LevelInfoData) {
        const engine::Vec2* ring = grid::ringTable(row);
        for (int n = 0; n < grid::kRingCount; ++n) {
            const int r = row + static_cast<int>(ring[n].x);
            const int c = column + static_cast<int>(ring[n].y);
            if (!occupiedAt(*g_LevelInfoData, r, c) || isPlaceholderBubble(r, c)) continue;
            find_functionalBubble(r, c);
            matchList.push_back(cellPoint(r, c));
        }
    }
    neighbourNotesClosed = true;
}

// --- Popping ----------------------------------------------------------------------------

void GameLayer::process_findingbubble(const engine::Vec2&) {
    for (int i = 0; !matchList.empty() && g_LevelInfoData && bubbleLayer; ++i) {
        const engine::Vec2 c = matchList.front();
        MySprite* sprite = getBubbleSprite(c);
        if (!sprite) {
            matchList.pop_front();
            continue;
        }
        // An umbrella shields what lies behind it: the rest of the group stays.
        if (isUmbrella(sprite->kind)) break;
        matchList.pop_front();
        LevelCell& cell = g_LevelInfoData->cells[rowOf(c)][columnOf(c)];
        if (cell.normalBubbleSubType == kDoubleShellSubType) {
            breakShell(bubbleLayer, sprite, cell);
            if (!isAreaShot(flyKind)) continue;
        }
        if (isChanger(sprite->kind)) sprite->subType = cell.dataValue + 1;
        clear_bubble(rowOf(c), columnOf(c));
        if (MySprite* copy = sprite->clone()) {
            copy->setPosition(sprite->getPosition());
            copy->setScale(sprite->getScaleX(), sprite->getScaleY());
            bubbleLayer->addChild(copy);
            copy->runAction(engine::Sequence::create(
                engine::DelayTime::create(static_cast<float>(i) * kPopStepSec), engine::ToggleVisibility::create(),
                engine::CallFuncN::create([this](engine::Node* node) { effect_clusteringsuccess(node); })));
        }
        sprite->removeFromParentAndCleanup(true);
    }
    addComboCount();
}

void GameLayer::clear_bubble(const int row, const int column) {
    if (!g_LevelInfoData || !grid::isInGrid(row, column)) return;
    LevelCell& cell = g_LevelInfoData->cells[row][column];
    const engine::Vec2 at = cellPoint(row, column);
    switch (cell.normalBubbleSubType) {
        case kTargetSubType:
            // Cleared first, so nothing reached from the freeing frees it again.
            cell.normalBubbleSubType = -1;
            init_babyheaderUp(at);
            break;
        case 14: init_minusbubble(at, 0); break;
        case kAnchorSubType: cell.normalBubbleSubType = -1; break;
        case 62: init_addbubble(at, 0); break;
        case 76: init_minusbubble(at, 1); break;
        case 77: init_addbubble(at, 1); break;
        case kCherrySubType:
            ++cherryCount;
            cherryCells.push_back(at);
            break;
        default: break;
    }
    if (cell.dataValue != -1) {
        if (MySprite* sprite = getBubbleSprite(at)) sprite->removeAllChildren();
    }
    cell.visitMark = false;
    cell.occupied = false;
    cell.typeID = -1;
    cell.normalBubbleSubType = -1;
    cell.dataValue = -1;
}

void GameLayer::remove_bubble(const engine::Vec2& cell) {
    MySprite* sprite = getBubbleSprite(cell);
    if (!sprite) return;
    clear_bubble(rowOf(cell), columnOf(cell));
    sprite->removeFromParentAndCleanup(true);
}

void GameLayer::reset_bubble_state1() {
    if (g_LevelInfoData) {
        for (int row = std::min(usedRows, level_file::kRows - 1); row >= 0; --row) {
            for (int column = 0; column < grid::kBoardColumns; ++column) {
                LevelCell& cell = g_LevelInfoData->cells[row][column];
                cell.visitMark = false;
                // A sprite left on a cell the model has emptied (a bubble
                // still waiting to fall): the cell is stale.
                if (!cell.occupied && getBubbleSprite(cellPoint(row, column))) {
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

// --- Floating clusters -----------------------------------------------------------------

void GameLayer::find_floatingbubble() {
    reset_bubble_state1();
    LevelInfoData* level = g_LevelInfoData;
    if (!level) return;
    // Only the rows from the anchor row down are searched: whatever reaches
    // the anchor row counts as hanging, even on a tall board with empty rows above.
    const int anchorRow = usedRows > kAnchorDepth ? usedRows - kAnchorDepth : 0;
    for (int row = std::min(usedRows + 1, level_file::kRows - 1); row >= anchorRow; --row) {
        for (int column = 0; column < grid::kBoardColumns; ++column) {
            const LevelCell& cell = level->cells[row][column];
            if (!cell.occupied || cell.visitMark) continue;
            find_bubbleset(cellPoint(row, column), cell.typeID, false, false, false);
            bool anchored = false;
            for (const engine::Vec2& c : matchList)
                anchored = anchored || rowOf(c) == anchorRow || holdsOn(level->cells[rowOf(c)][columnOf(c)].typeID);
            const auto holds = [level](const engine::Vec2& c) {
                return holdsOn(level->cells[rowOf(c)][columnOf(c)].typeID);
            };
            if (!anchored) {
                floatList.insert(floatList.end(), matchList.begin(), matchList.end());
            } else if ((matchList.size() == 1 || matchList.size() == 2) && holds(matchList.front())) {
                // A lone cloud, egg or balloon (or one holding a single
                // bubble) is listed first for its own rule.
                floatList.insert(floatList.begin(), matchList.begin(), matchList.end());
            }
            matchList.clear();
        }
    }
}

void GameLayer::do_floatingbubble() {
    LevelInfoData* level = g_LevelInfoData;
    if (!level || floatList.empty()) return;
    int minRow = kNoStartRow;
    int minColumn = kNoStartRow;
    for (const engine::Vec2& c : floatList) {
        if (!occupiedAt(*level, rowOf(c), columnOf(c))) continue;
        const MySprite* sprite = getBubbleSprite(c);
        if (!sprite || sprite->subType == kTargetSubType) continue;
        minRow = std::min(minRow, rowOf(c));
        minColumn = std::min(minColumn, columnOf(c));
    }
    const int count = static_cast<int>(floatList.size());
    // The list is copied: freeing a target may run rules that touch floatList.
    const CellList cells = floatList;
    int k = 0;
    for (const engine::Vec2& c : cells) {
        ++k;
        const int row = rowOf(c);
        const int column = columnOf(c);
        if (!occupiedAt(*level, row, column) || isPlaceholderBubble(row, column)) continue;
        MySprite* sprite = getBubbleSprite(c);
        if (!sprite) continue;
        LevelCell& cell = level->cells[row][column];
        const int kind = cell.typeID;
        // An egg the hammer's area noted falls with the area.
        const bool eggFalls = kind == kEggKind && eggFound;
        if (holdsOn(kind) && !eggFalls && !(kind == kBalloonKind && hammerShot)) {
            // They float away or stay by their own rules.
            if (kind == kBalloonKind) {
                balloonList.push_front(c);
            } else {
                cloudList.push_front(c);
                doCloudLogic(grid::kNoCell);
            }
            continue;
        }
        if (cell.normalBubbleSubType == kTargetSubType) {
            cell.normalBubbleSubType = -1;
            init_babyheaderUp(c);
            sprite->setVisible(false);
            sprite->removeFromParentAndCleanup(true);
        } else {
            const int index = k;
            // The bubble leaves its cell now, though it falls a moment later:
            // a shot may take the cell meanwhile, and the launcher's colours
            // must not count a bubble that is already coming down.
            sprite->setTag(engine::Node::kInvalidTag);
            sprite->runAction(engine::Sequence::create(
                engine::DelayTime::create(fallDelaySec(row, column, minRow, minColumn)),
                engine::CallFuncN::create([this, count, index](engine::Node* node) {
                    effect_floating_cluster(static_cast<MySprite*>(node), count, index);
                })));
        }
        freeCell(cell);
    }
    if (usedRows < kFinalDropRows) add_floating_bubble();
}

void GameLayer::process_floating_bubble() {
    find_floatingbubble();
    do_floatingbubble();
}

void GameLayer::add_floating_bubble() {
    LevelInfoData* level = g_LevelInfoData;
    if (!level || usedRows >= kFinalDropRows) return;
    floatList.clear();
    const int rows = std::min(usedRows, level_file::kRows);
    int normal = 0;
    bool targetLeft = false;
    for (int row = 0; row < rows; ++row) {
        for (int column = 0; column < grid::kBoardColumns; ++column) {
            const LevelCell& cell = level->cells[row][column];
            if (!cell.occupied) continue;
            if (isNormalBubble(row, column)) ++normal;
            if (cell.normalBubbleSubType == kTargetSubType) targetLeft = true;
        }
    }
    // Targets still to free with bubbles that can free them: play goes on.
    if (targetLeft && normal > 0) return;
    for (int row = 0; row < rows; ++row)
        for (int column = 0; column < grid::kBoardColumns; ++column)
            if (level->cells[row][column].occupied) floatList.push_back(cellPoint(row, column));
    if (floatList.empty()) return;
    // Rows then columns, ascending: the scan above already gives that order.
    const int lastRow = rowOf(floatList.back());
    const CellList cells = floatList;
    int k = 0;
    for (const engine::Vec2& c : cells) {
        LevelCell& cell = level->cells[rowOf(c)][columnOf(c)];
        MySprite* sprite = getBubbleSprite(c);
        if (cell.normalBubbleSubType == kTargetSubType) {
            cell.normalBubbleSubType = -1;
            init_babyheaderUp(c);
            if (sprite) sprite->removeFromParentAndCleanup(true);
            cell.typeID = -1;
            cell.visitMark = false;
            cell.occupied = false;
        } else {
            // Freed first: the fall then takes an umbrella anchor along too.
            cell.typeID = -1;
            cell.visitMark = false;
            cell.occupied = false;
            if (sprite) effect_floating_cluster(sprite, lastRow - rowOf(c), k);
        }
        ++k;
    }
}

void GameLayer::effect_floating_cluster(MySprite* sprite, int, int) {
    if (!sprite) return;
    const engine::RefPtr<MySprite> hold(sprite);
    engine::Node* board = sprite->getParent();
    MySprite* copy = sprite->clone();
    if (copy) {
        const engine::Vec2 screen = board ? convertToNodeSpace(board->convertToWorldSpace(sprite->getPosition()))
                                          : sprite->getPosition();
        const float boardScale = board ? board->getScaleX() : 1.0f;
        copy->setPosition(screen);
        copy->setScale(sprite->getScaleX() * boardScale, sprite->getScaleY() * boardScale);
        dressFallingBubble(copy);
        if (levelResult == 1) {
            if (engine::Sprite* big = engine::Sprite::createWithSpriteFrameName("bubbles/bigbubble.png")) {
                big->setPosition(centreOf(copy));
                copy->addChild(big, -1);
            }
        }
        addChild(copy, 0, kFallingBubbleTag);
    }
    // An umbrella anchor still showing its big animation stays for its own
    // break, which follows while its cell still holds it; an anchor that
    // falls with a loose cluster goes like any bubble.
    const bool anchorHeld = g_LevelInfoData && grid::isInGrid(sprite->row, sprite->col) &&
                            g_LevelInfoData->cells[sprite->row][sprite->col].occupied;
    const bool anchorStays = anchorHeld && isUmbrella(sprite->kind) &&
                             (sprite->getChildByTag(kBigUmbrellaAnchorTag) || sprite->getChildByTag(kSmallUmbrellaAnchorTag));
    if (!anchorStays) sprite->removeFromParentAndCleanup(true);
    if (!copy) return;

    const engine::Vec2 p = copy->getPosition();
    const float durationSec = fallDurationSec(p.y, scale);
    const float h = fallDrift(sprite->col);
    const float hop = static_cast<float>(TAVO_GAME_LIB::Tools::nextCosmeticValue(180));
    const float endY = kFallBottomY + static_cast<float>(TAVO_GAME_LIB::Tools::nextCosmeticValue(120));
    engine::BezierConfig path;
    path.controlPoint1 = engine::Vec2(p.x + h / 2, p.y + hop);
    path.controlPoint2 = engine::Vec2(p.x + 1.5f * h, p.y + hop);
    path.endPosition = engine::Vec2(p.x + 2 * h, endY);
    copy->runAction(engine::Sequence::create(
        engine::DelayTime::create(kFallStartSec), engine::BezierTo::create(durationSec, path),
        engine::CallFuncN::create([this](engine::Node* node) {
            auto* fallen = static_cast<MySprite*>(node);
            effect_cluster_score2(fallen);
            fallen->die();
        })));
}

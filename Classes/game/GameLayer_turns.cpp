// Board-changing bubbles over turns: ice and eggs next to a popping group,
// and after every landing the cherries, countdown bubbles, viruses, producers
// and colour-changers of the active window.
#include "game/GameLayer.h"

#include <algorithm>
#include <vector>

#include "base/Tools.h"
#include "bubbles/DiscolorBubble.h"
#include "bubbles/EggBubble.h"
#include "bubbles/IceBubble.h"
#include "bubbles/MySprite.h"
#include "bubbles/ReduceBubble.h"
#include "bubbles/VirusBubble.h"
#include "engine/action/ActionInstant.h"
#include "engine/action/ActionInterval.h"
#include "engine/skeleton/SkeletonAnimation.h"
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

constexpr int kModifierTagBase = 30000;
constexpr int kWarningTag = 8;
constexpr int kArrowsExtraTag = 1001;
constexpr int kKeyFrameEffects = 7926;
constexpr int kWarningAction = 80;
constexpr int kWarningZ = 20;
constexpr int kWindowRows = 11;  // rows above usedRows that still take part
constexpr int kCherryThrows = 2;
// Draws of a changer's colour that must differ from its old colour.
constexpr int kDifferentColourDraws = 9;
constexpr float kCherryFlySec = 0.6f;
constexpr float kProduceGrowSec = 0.3f;
constexpr float kProduceMoveSec = 0.4f;
constexpr float kProduceSettleSec = 0.7f;
constexpr int kLowerLeft = 4;  // neighbour-table slots of the two cells below
constexpr int kLowerRight = 5;

bool isOrdinaryColour(const int kind) {
    switch (kind) {
        case 0: case 1: case 2: case 3: case 69: case 70: case 86: case 87: return true;
        default: return false;
    }
}
// Kinds whose own decoration is child tag 8: that child is not a target warning.
bool ownsTag8(const int kind) {
    return kind == 82 || kind == 88 || kind == kVirusKind || kind == kCountdownKind || kind == 101;
}
bool isChangerColour(const int colour) { return colour != kBrownKind && colour != kDarkBlueKind; }

// The rows the turn rules look at, lowest first in the scans.
struct Window {
    int top = 0;
    int bottom = -1;
};

Window activeWindow(const int usedRows) {
    Window window;
    window.bottom = std::min(usedRows, level_file::kRows - 1);
    window.top = usedRows <= kWindowRows - 1 ? 0 : usedRows - kWindowRows;
    return window;
}

engine::Vec2 neighbourOf(const int row, const int column, const int slot) {
    const engine::Vec2& offset = grid::neighbourTable(row)[slot];
    return cellPoint(row + static_cast<int>(offset.x), column + static_cast<int>(offset.y));
}

// Every cell of the rows the turn rules look at, from the lowest row up,
// with its live model: `visit(row, column, cell)`.
template <class Visit>
void forEachWindowCell(const int usedRows, Visit visit) {
    LevelInfoData* level = g_LevelInfoData;
    if (!level) return;
    const Window window = activeWindow(usedRows);
    for (int row = window.bottom; row >= window.top; --row)
        for (int column = 0; column < grid::kBoardColumns; ++column) visit(row, column, level->cells[row][column]);
}

// Once the new bubbles have arrived, a board still in play drops what hangs free.
void settleFloatingAfter(GameLayer& layer, const float delaySec) {
    GameLayer* owner = &layer;
    layer.runAction(engine::Sequence::create(engine::DelayTime::create(delaySec), engine::CallFunc::create([owner] {
                                                 if (owner->levelResult == 1) owner->process_floating_bubble();
                                             })));
}

// A bubble of `kind` newly placed in the model: nothing visited, no sub-type, no data.
void placeFreshCell(LevelCell& cell, const int kind) {
    cell.occupied = true;
    cell.visitMark = false;
    cell.typeID = kind;
    cell.normalBubbleSubType = -1;
    cell.dataValue = -1;
}

bool inGrid(const engine::Vec2& cell) { return grid::isInGrid(rowOf(cell), columnOf(cell)); }

engine::Vec2 centreOf(const engine::Node* node) {
    const engine::Size& size = node->getContentSize();
    return engine::Vec2(size.width / 2, size.height / 2);
}

// A changer's next colour. Brown and dark blue are never taken; the old
// colour is avoided for nine draws, after which any other colour will do,
// so a drawn colour from then on is a uniform pick among the allowed ones.
int drawChangerColour(const std::vector<int>& colours, const int old) {
    if (colours.empty()) return 0;
    std::vector<int> allowed;
    for (const int colour : colours)
        if (isChangerColour(colour)) allowed.push_back(colour);
    // NOTE: with only brown and dark blue in play no colour can be drawn; the
    // changer keeps the one it shows.
    if (allowed.empty()) return old;
    if (colours.size() == 1) return colours.front();
    const int count = static_cast<int>(colours.size());
    for (int draw = 0; draw < kDifferentColourDraws; ++draw) {
        const int colour = colours[static_cast<size_t>(TAVO_GAME_LIB::Tools::nextValue(count))];
        if (isChangerColour(colour) && colour != old) return colour;
    }
    return allowed[static_cast<size_t>(TAVO_GAME_LIB::Tools::nextValue(static_cast<int>(allowed.size())))];
}

}  // namespace

void GameLayer::runPopTurnRules() {
    if (hasIce) change_icebubble11();
    if (hasEgg) change_eggBubble();
}

void GameLayer::runTurnRules() {
    if (hasCherries && cherryCount > 0 && levelResult != 1) update_CherryBubble();
    update_ReduceBubble();
    update_VirusBubble();
    if (hasProducer) updateProduceBubble();
    if (hasChanger) {
        find_discolorBubble();
        const CellList anchors = discolorList;
        for (const engine::Vec2& anchor : anchors) doDiscolorLogic(anchor);
    }
}

// --- Before a pop -------------------------------------------------------------------

void GameLayer::change_icebubble11() {
    LevelInfoData* level = g_LevelInfoData;
    if (!level || matchList.empty() || !inGrid(matchList.front())) return;
    const int kind = level->cells[rowOf(matchList.front())][columnOf(matchList.front())].typeID;
    const CellList group = matchList;
    for (const engine::Vec2& member : group) {
        for (int n = 0; n < grid::kNeighbourCount; ++n) {
            const engine::Vec2 at = neighbourOf(rowOf(member), columnOf(member), n);
            if (!inGrid(at)) continue;
            LevelCell& cell = level->cells[rowOf(at)][columnOf(at)];
            if (!cell.occupied || cell.typeID != kIceKind) continue;
            auto* ice = dynamic_cast<IceBubble*>(getBubbleSprite(at));
            if (!ice) continue;
            ice->changeAnimation();
            if (isOrdinaryColour(kind)) {
                swap_texture(kind, ice);
            } else {
                ice->kind = kind;
            }
            cell.typeID = kind;
            if (cell.normalBubbleSubType == kArrowsSubType) {
                ice->removeAllChildren();
                cell.normalBubbleSubType = kMinusThreeSubType;
                ice->subType = kMinusThreeSubType;
            }
            // The re-skin took the modifier's picture with the other
            // decorations; a modifier that still acts shows it again.
            if (!ice->getChildByTag(kModifierTagBase + ice->row * 11 + ice->col))
                addModifierPicture(ice, cell.normalBubbleSubType);
            ice->removeChildByTag(kArrowsExtraTag);
        }
    }
}

void GameLayer::change_eggBubble() {
    LevelInfoData* level = g_LevelInfoData;
    if (!level) return;
    // An egg next to several cells of one group cracks once for that group.
    std::vector<bool> done(static_cast<size_t>(level_file::kRows * level_file::kColumns), false);
    const CellList group = matchList;
    for (const engine::Vec2& member : group) {
        for (int n = 0; n < grid::kNeighbourCount; ++n) {
            const engine::Vec2 at = neighbourOf(rowOf(member), columnOf(member), n);
            if (!inGrid(at)) continue;
            const size_t index = static_cast<size_t>(rowOf(at) * level_file::kColumns + columnOf(at));
            LevelCell& cell = level->cells[rowOf(at)][columnOf(at)];
            if (done[index] || !cell.occupied || cell.typeID != kEggKind) continue;
            auto* egg = dynamic_cast<EggBubble*>(getBubbleSprite(at));
            if (!egg) continue;
            done[index] = true;
            --cell.extraValue;
            if (cell.extraValue == 1) {
                egg->hitOnce();
            } else if (cell.extraValue <= 0) {
                clear_bubble(rowOf(at), columnOf(at));
                egg->die();
            }
        }
    }
}

// --- Cherries -------------------------------------------------------------------------

bool GameLayer::hasBubbleAround(const engine::Vec2& cell) const {
    const LevelInfoData* level = g_LevelInfoData;
    if (!level) return false;
    for (int n = 0; n < grid::kNeighbourCount; ++n) {
        const engine::Vec2 at = neighbourOf(rowOf(cell), columnOf(cell), n);
        if (inGrid(at) && level->cells[rowOf(at)][columnOf(at)].occupied) return true;
    }
    return false;
}

void GameLayer::find_emptyPlace() {
    emptyPlaces.clear();
    forEachWindowCell(usedRows, [this](const int row, const int column, const LevelCell& cell) {
        const engine::Vec2 at = cellPoint(row, column);
        if (!cell.occupied && hasBubbleAround(at)) emptyPlaces.push_back(at);
    });
}

void GameLayer::update_CherryBubble() {
    LevelInfoData* level = g_LevelInfoData;
    find_emptyPlace();
    const int cherries = cherryCount;
    cherryCount = 0;
    for (int i = 0; i < cherries && level && bubbleLayer; ++i) {
        // Thrown from where the cherry was; an uncounted cherry throws from its landing place.
        const bool known = i < static_cast<int>(cherryCells.size());
        for (int t = 0; t < kCherryThrows && !emptyPlaces.empty(); ++t) {
            const int pick = TAVO_GAME_LIB::Tools::nextValue(static_cast<int>(emptyPlaces.size()));
            const engine::Vec2 place = emptyPlaces[static_cast<size_t>(pick)];
            emptyPlaces.erase(emptyPlaces.begin() + pick);
            MySprite* bubble = createRandomBubblue();
            if (!bubble) bubble = produceRandomBubble();
            if (!bubble) continue;
            const engine::Vec2 from = known ? cherryCells[static_cast<size_t>(i)] : place;
            bubble->setPosition(grid::kCellPitch * static_cast<float>(columnOf(from)) + 67.0f,
                                grid::kRowPitch * static_cast<float>(boardRows - rowOf(from)) + boardOffsetY);
            bubble->row = rowOf(place);
            bubble->col = columnOf(place);
            bubbleLayer->addChild(bubble, 0, grid::getBubbleTag(place));
            bubble->runAction(
                engine::MoveTo::create(kCherryFlySec, getBubblePosition(rowOf(place), columnOf(place))));
            placeFreshCell(level->cells[rowOf(place)][columnOf(place)], bubble->kind);
        }
    }
    cherryCells.clear();
    settleFloatingAfter(*this, kCherryFlySec);
}

// --- Countdown bubbles ------------------------------------------------------------------

void GameLayer::update_ReduceBubble() {
    forEachWindowCell(usedRows, [this](const int row, const int column, const LevelCell& cell) {
        if (!cell.occupied || cell.typeID != kCountdownKind) return;
        auto* countdown = dynamic_cast<ReduceBubble*>(getBubbleSprite(cellPoint(row, column)));
        if (!countdown) return;
        --countdown->step;
        if (countdown->step <= 0) {
            init_minusbubble(cellPoint(row, column), 0);
            countdown->reset();
        } else {
            countdown->updateStep();
        }
    });
}

// --- Viruses ----------------------------------------------------------------------------

void GameLayer::update_VirusBubble() {
    // From the lowest row up: a virus infects downwards, so the fresh virus
    // lies in a row already passed and first counts next turn.
    forEachWindowCell(usedRows, [this](const int row, const int column, const LevelCell& cell) {
        if (!cell.occupied) return;
        const engine::Vec2 at = cellPoint(row, column);
        MySprite* sprite = getBubbleSprite(at);
        // The warnings are drawn afresh by the viruses still above a target.
        if (sprite && cell.normalBubbleSubType == kTargetSubType && !ownsTag8(sprite->kind))
            sprite->removeChildByTag(kWarningTag);
        if (cell.typeID != kVirusKind) return;
        auto* virus = dynamic_cast<VirusBubble*>(sprite);
        if (!virus || virus->stopped) return;
        --virus->step;
        if (isPandaAround(row, column)) {
            TAVO_GAME_LIB::Animation* animation =
                TAVO_GAME_LIB::ScenesHelper::getInstance()->getAniByClassName("ui");
            if (TAVO_GAME_LIB::AniPlayer* player =
                    animation ? TAVO_GAME_LIB::AniPlayer::create(animation, kWarningAction, kKeyFrameEffects)
                              : nullptr) {
                player->setPosition(visibleOrigin.x + visibleSize.width / 2,
                                    visibleOrigin.y + visibleSize.height / 2);
                player->actionOverCallback = [player] { player->removeFromParentAndCleanup(true); };
                addChild(player, kWarningZ);
            }
        }
        if (virus->step > 0) {
            virus->updateStep();
            return;
        }
        const engine::Vec2 target = find_InfectBubble(row, column);
        if (inGrid(target)) {
            InfectBubble(at, target);
        } else {
            virus->stopInfect();
        }
    });
}

bool GameLayer::isPandaAround(const int row, const int col) {
    const LevelInfoData* level = g_LevelInfoData;
    if (!level) return false;
    bool found = false;
    for (const int slot : {kLowerLeft, kLowerRight}) {
        const engine::Vec2 at = neighbourOf(row, col, slot);
        if (!inGrid(at)) continue;
        const LevelCell& cell = level->cells[rowOf(at)][columnOf(at)];
        if (!cell.occupied || cell.normalBubbleSubType != kTargetSubType) continue;
        found = true;
        MySprite* sprite = getBubbleSprite(at);
        if (!sprite || sprite->getChildByTag(kWarningTag)) continue;
        if (engine::SkeletonAnimation* warning =
                TAVO_GAME_LIB::CacheHelper::createSpineEffect("yaunsuqiu", "jinggao", true)) {
            warning->setPosition(centreOf(sprite));
            sprite->addChild(warning, 0, kWarningTag);
        }
    }
    return found;
}

engine::Vec2 GameLayer::find_InfectBubble(const int row, const int col) {
    const LevelInfoData* level = g_LevelInfoData;
    if (!level) return grid::kNoCell;
    const engine::Vec2 lower[2] = {neighbourOf(row, col, kLowerLeft), neighbourOf(row, col, kLowerRight)};
    engine::Vec2 chosen = grid::kNoCell;
    const engine::Vec2 drawn = lower[TAVO_GAME_LIB::Tools::nextValue(2)];
    if (inGrid(drawn)) {
        const LevelCell& cell = level->cells[rowOf(drawn)][columnOf(drawn)];
        if (cell.occupied && cell.typeID != kVirusKind) chosen = drawn;
    }
    // A target below always wins over the drawn cell.
    for (const engine::Vec2& at : lower) {
        if (!inGrid(at)) continue;
        const LevelCell& cell = level->cells[rowOf(at)][columnOf(at)];
        if (!cell.occupied || cell.normalBubbleSubType != kTargetSubType) continue;
        chosen = at;
        if (!grid::isOddRow(row)) break;
    }
    return chosen;
}

void GameLayer::InfectBubble(const engine::Vec2& virusCell, const engine::Vec2& cell) {
    LevelInfoData* level = g_LevelInfoData;
    if (!level || !inGrid(cell)) return;
    const int row = rowOf(cell);
    const int column = columnOf(cell);
    LevelCell& model = level->cells[row][column];
    model.occupied = true;
    model.typeID = kVirusKind;
    // A target caught by the virus is lost, not freed.
    model.normalBubbleSubType = -1;
    model.dataValue = -1;
    auto* virus = dynamic_cast<VirusBubble*>(getBubbleSprite(virusCell));
    MySprite* fresh = virus ? virus->clone() : MySprite::createForKind(kVirusKind, -1, row, column);
    if (virus) virus->stopInfect();
    if (bubbleLayer) {
        if (MySprite* old = getBubbleSprite(cell)) old->removeFromParentAndCleanup(true);
        if (fresh) {
            fresh->subType = -1;
            fresh->row = row;
            fresh->col = column;
            fresh->setPosition(getBubblePosition(row, column));
            bubbleLayer->addChild(fresh, 0, grid::getBubbleTag(row, column));
        }
    }
    isPandaAround(row, column);
}

// --- Producers --------------------------------------------------------------------------

void GameLayer::updateProduceBubble() {
    CellList producers;
    forEachWindowCell(usedRows, [&producers](const int row, const int column, const LevelCell& cell) {
        if (cell.occupied && cell.typeID == kProducerKind) producers.push_back(cellPoint(row, column));
    });
    for (const engine::Vec2& producer : producers) doProduceBubbleLogic(producer);
}

void GameLayer::doProduceBubbleLogic(const engine::Vec2& cell) {
    const engine::Vec2 place = find_producePlace(cell);
    if (!inGrid(place) || levelResult == 1) return;
    produceBubbleToTarget(cell, place);
}

engine::Vec2 GameLayer::find_producePlace(const engine::Vec2& cell) const {
    const LevelInfoData* level = g_LevelInfoData;
    if (!level || !inGrid(cell)) return grid::kNoCell;
    // Local marks: the cell grid's visit marks belong to the group search.
    std::vector<bool> visited(static_cast<size_t>(level_file::kRows * level_file::kColumns), false);
    const auto mark = [&visited](const engine::Vec2& at) {
        const size_t index = static_cast<size_t>(rowOf(at) * level_file::kColumns + columnOf(at));
        const bool seen = visited[index];
        visited[index] = true;
        return seen;
    };
    mark(cell);
    CellList ring{cell};
    // Breadth first: every cell of one ring is tried before the next ring.
    while (!ring.empty()) {
        const engine::Vec2 from = ring.front();
        ring.pop_front();
        for (int n = 0; n < grid::kNeighbourCount; ++n) {
            const engine::Vec2 at = neighbourOf(rowOf(from), columnOf(from), n);
            if (!inGrid(at) || mark(at)) continue;
            if (!level->cells[rowOf(at)][columnOf(at)].occupied) return at;
            ring.push_back(at);
        }
    }
    return grid::kNoCell;
}

void GameLayer::produceBubbleToTarget(const engine::Vec2& from, const engine::Vec2& to) {
    LevelInfoData* level = g_LevelInfoData;
    if (!level || !bubbleLayer || !inGrid(to)) return;
    MySprite* bubble = produceRandomBubble();
    if (!bubble) return;
    bubble->setPosition(getBubblePosition(rowOf(from), columnOf(from)));
    bubble->setScale(0.0f);
    bubble->row = rowOf(to);
    bubble->col = columnOf(to);
    bubbleLayer->addChild(bubble, 0, grid::getBubbleTag(to));
    bubble->runAction(engine::Sequence::create(
        engine::ScaleTo::create(kProduceGrowSec, 1.0f),
        engine::MoveTo::create(kProduceMoveSec, getBubblePosition(rowOf(to), columnOf(to)))));
    placeFreshCell(level->cells[rowOf(to)][columnOf(to)], bubble->kind);
    settleFloatingAfter(*this, kProduceSettleSec);
}

// --- Colour-changers ----------------------------------------------------------------------

void GameLayer::find_discolorBubble() {
    discolorList.clear();
    forEachWindowCell(usedRows, [this](const int row, const int column, const LevelCell& cell) {
        if (cell.occupied && isChanger(cell.typeID) && cell.normalBubbleSubType == kAnchorSubType)
            discolorList.push_back(cellPoint(row, column));
    });
}

void GameLayer::doDiscolorLogic(const engine::Vec2& cell) {
    LevelInfoData* level = g_LevelInfoData;
    if (!level || !inGrid(cell)) return;
    LevelCell& anchor = level->cells[rowOf(cell)][columnOf(cell)];
    const int colour = drawChangerColour(boardColours, anchor.dataValue);
    anchor.dataValue = colour;
    if (auto* changer = dynamic_cast<DiscolorBubble*>(getBubbleSprite(cell))) changer->changeAnimation(colour);
    for (int n = 0; n < grid::kNeighbourCount; ++n) {
        const engine::Vec2 at = neighbourOf(rowOf(cell), columnOf(cell), n);
        if (!inGrid(at)) continue;
        LevelCell& part = level->cells[rowOf(at)][columnOf(at)];
        if (part.occupied && isChanger(part.typeID)) part.dataValue = colour;
    }
}

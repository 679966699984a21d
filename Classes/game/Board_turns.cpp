// Board-changing bubbles over turns, on the board model: ice and eggs next to
// a popping group, and after every landing the cherries, countdown bubbles,
// viruses, producers and colour-changers of the active window.
#include <algorithm>
#include <vector>

#include "game/Board.h"
#include "game/BubbleKinds.h"

namespace {

using namespace bubble_kind;
using board_outcome::Step;
using grid::cellPoint;
using grid::columnOf;
using grid::rowOf;

constexpr int kWindowRows = 11;  // rows above usedRows that still take part
constexpr int kCherryThrows = 2;
// Draws of a changer's colour that must differ from its old colour.
constexpr int kDifferentColourDraws = 9;
constexpr float kCherryFlySec = 0.6f;
constexpr float kProduceSettleSec = 0.7f;
constexpr int kLowerLeft = 4;  // neighbour-table slots of the two cells below
constexpr int kLowerRight = 5;
constexpr int kCountdownStart = 3;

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
void forEachWindowCell(LevelInfoData& level, const int usedRows, Visit visit) {
    const Window window = activeWindow(usedRows);
    for (int row = window.bottom; row >= window.top; --row)
        for (int column = 0; column < grid::kBoardColumns; ++column) visit(row, column, level.cells[row][column]);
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

// A changer's next colour. Brown and dark blue are never taken; the old
// colour is avoided for nine draws, after which any other colour will do,
// so a drawn colour from then on is a uniform pick among the allowed ones.
int drawChangerColour(TAVO_GAME_LIB::Rand48& random, const std::vector<int>& colours, const int old) {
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
        const int colour = colours[static_cast<size_t>(random.nextValue(count))];
        if (isChangerColour(colour) && colour != old) return colour;
    }
    return allowed[static_cast<size_t>(random.nextValue(static_cast<int>(allowed.size())))];
}

}  // namespace

void Board::runPopTurnRules() {
    if (hasIce) change_icebubble11();
    if (hasEgg) change_eggBubble();
}

void Board::runTurnRules() {
    // The rules that draw colours draw from the board as it is now, after
    // this landing's pops and the rules before them.
    if (hasCherries && cherryCount > 0 && levelResult != 1) {
        collectBoardColours();
        update_CherryBubble();
    }
    update_ReduceBubble();
    update_VirusBubble();
    if (hasProducer) {
        collectBoardColours();
        updateProduceBubble();
    }
    if (hasChanger) {
        collectBoardColours();
        find_discolorBubble();
        const CellList anchors = discolorList;
        for (const engine::Vec2& anchor : anchors) doDiscolorLogic(anchor);
    }
}

// --- Before a pop -------------------------------------------------------------------

void Board::change_icebubble11() {
    if (!_hasLevel || matchList.empty() || !inGrid(matchList.front())) return;
    const int kind = _level->cells[rowOf(matchList.front())][columnOf(matchList.front())].typeID;
    const CellList group = matchList;
    for (const engine::Vec2& member : group) {
        for (int n = 0; n < grid::kNeighbourCount; ++n) {
            const engine::Vec2 at = neighbourOf(rowOf(member), columnOf(member), n);
            if (!inGrid(at)) continue;
            LevelCell& cell = _level->cells[rowOf(at)][columnOf(at)];
            if (!cell.occupied || cell.typeID != kIceKind) continue;
            BubbleState& ice = _bubbles[rowOf(at)][columnOf(at)];
            if (!ice.shown || ice.createdKind != kIceKind) continue;
            board_outcome::Event& e = emit(Step::IceThaw, at);
            e.kind = kind;
            ice.kind = kind;
            if (isOrdinaryColour(kind)) ice.bare = true;
            cell.typeID = kind;
            if (cell.normalBubbleSubType == kArrowsSubType) {
                cell.normalBubbleSubType = kMinusThreeSubType;
                ice.subType = kMinusThreeSubType;
                e.value = 1;
            }
            e.subType = cell.normalBubbleSubType;
        }
    }
}

void Board::change_eggBubble() {
    if (!_hasLevel) return;
    // An egg next to several cells of one group cracks once for that group.
    std::vector<bool> done(static_cast<size_t>(level_file::kRows * level_file::kColumns), false);
    const CellList group = matchList;
    for (const engine::Vec2& member : group) {
        for (int n = 0; n < grid::kNeighbourCount; ++n) {
            const engine::Vec2 at = neighbourOf(rowOf(member), columnOf(member), n);
            if (!inGrid(at)) continue;
            const size_t index = static_cast<size_t>(rowOf(at) * level_file::kColumns + columnOf(at));
            LevelCell& cell = _level->cells[rowOf(at)][columnOf(at)];
            if (done[index] || !cell.occupied || cell.typeID != kEggKind) continue;
            BubbleState& egg = _bubbles[rowOf(at)][columnOf(at)];
            if (!egg.shown || egg.createdKind != kEggKind) continue;
            done[index] = true;
            --cell.extraValue;
            if (cell.extraValue == 1) {
                emit(Step::EggCrack, at);
            } else if (cell.extraValue <= 0) {
                clear_bubble(rowOf(at), columnOf(at));
                emit(Step::Die, at);
                egg.shown = false;
            }
        }
    }
}

// --- Cherries -------------------------------------------------------------------------

bool Board::hasBubbleAround(const engine::Vec2& cell) const {
    for (int n = 0; n < grid::kNeighbourCount; ++n) {
        const engine::Vec2 at = neighbourOf(rowOf(cell), columnOf(cell), n);
        if (inGrid(at) && _level->cells[rowOf(at)][columnOf(at)].occupied) return true;
    }
    return false;
}

void Board::find_emptyPlace() {
    emptyPlaces.clear();
    if (!_hasLevel) return;
    forEachWindowCell(*_level, usedRows, [this](const int row, const int column, const LevelCell& cell) {
        const engine::Vec2 at = cellPoint(row, column);
        if (!cell.occupied && hasBubbleAround(at)) emptyPlaces.push_back(at);
    });
}

void Board::update_CherryBubble() {
    find_emptyPlace();
    const int cherries = cherryCount;
    cherryCount = 0;
    for (int i = 0; i < cherries && _hasLevel; ++i) {
        // Thrown from where the cherry was; an uncounted cherry throws from its landing place.
        const bool known = i < static_cast<int>(cherryCells.size());
        for (int t = 0; t < kCherryThrows && !emptyPlaces.empty(); ++t) {
            const int pick = _random->nextValue(static_cast<int>(emptyPlaces.size()));
            const engine::Vec2 place = emptyPlaces[static_cast<size_t>(pick)];
            emptyPlaces.erase(emptyPlaces.begin() + pick);
            const int kind = drawStartColour();
            board_outcome::Event& e = emit(Step::CherryThrow, place);
            e.from = known ? cherryCells[static_cast<size_t>(i)] : place;
            e.kind = kind;
            placeFreshCell(_level->cells[rowOf(place)][columnOf(place)], kind);
            placeBubble(rowOf(place), columnOf(place), kind, -1);
        }
    }
    cherryCells.clear();
    newBubblesPlaced = true;
    emit(Step::SettleLater).delay = kCherryFlySec;
}

// --- Countdown bubbles ------------------------------------------------------------------

void Board::update_ReduceBubble() {
    if (!_hasLevel) return;
    forEachWindowCell(*_level, usedRows, [this](const int row, const int column, const LevelCell& cell) {
        if (!cell.occupied || cell.typeID != kCountdownKind) return;
        BubbleState& countdown = _bubbles[row][column];
        if (!countdown.shown || countdown.createdKind != kCountdownKind) return;
        --countdown.count;
        if (countdown.count <= 0) {
            init_minusbubble(cellPoint(row, column), 0);
            countdown.count = kCountdownStart;
            board_outcome::Event& e = emit(Step::Countdown, cellPoint(row, column));
            e.value = countdown.count;
            e.amount = 1;
        } else {
            emit(Step::Countdown, cellPoint(row, column)).value = countdown.count;
        }
    });
}

// --- Viruses ----------------------------------------------------------------------------

void Board::update_VirusBubble() {
    if (!_hasLevel) return;
    // From the lowest row up: a virus infects downwards, so the fresh virus
    // lies in a row already passed and first counts next turn.
    forEachWindowCell(*_level, usedRows, [this](const int row, const int column, const LevelCell& cell) {
        if (!cell.occupied) return;
        const engine::Vec2 at = cellPoint(row, column);
        BubbleState& bubble = _bubbles[row][column];
        // The warnings are drawn afresh by the viruses still above a target.
        if (bubble.shown && cell.normalBubbleSubType == kTargetSubType && !ownsTag8(bubble.kind))
            emit(Step::ClearWarning, at);
        if (cell.typeID != kVirusKind) return;
        if (!bubble.shown || bubble.createdKind != kVirusKind || bubble.stopped) return;
        --bubble.count;
        if (isPandaAround(row, column)) emit(Step::VirusAlarm, at);
        if (bubble.count > 0) {
            emit(Step::VirusCount, at).value = bubble.count;
            return;
        }
        const engine::Vec2 target = find_InfectBubble(row, column);
        if (inGrid(target)) {
            InfectBubble(at, target);
        } else {
            bubble.stopped = true;
            emit(Step::VirusStopped, at);
        }
    });
}

bool Board::isPandaAround(const int row, const int col) {
    bool found = false;
    for (const int slot : {kLowerLeft, kLowerRight}) {
        const engine::Vec2 at = neighbourOf(row, col, slot);
        if (!inGrid(at)) continue;
        const LevelCell& cell = _level->cells[rowOf(at)][columnOf(at)];
        if (!cell.occupied || cell.normalBubbleSubType != kTargetSubType) continue;
        found = true;
        if (_bubbles[rowOf(at)][columnOf(at)].shown) emit(Step::TargetWarning, at);
    }
    return found;
}

engine::Vec2 Board::find_InfectBubble(const int row, const int col) {
    const engine::Vec2 lower[2] = {neighbourOf(row, col, kLowerLeft), neighbourOf(row, col, kLowerRight)};
    engine::Vec2 chosen = grid::kNoCell;
    const engine::Vec2 drawn = lower[_random->nextValue(2)];
    if (inGrid(drawn)) {
        const LevelCell& cell = _level->cells[rowOf(drawn)][columnOf(drawn)];
        if (cell.occupied && cell.typeID != kVirusKind) chosen = drawn;
    }
    // A target below always wins over the drawn cell.
    for (const engine::Vec2& at : lower) {
        if (!inGrid(at)) continue;
        const LevelCell& cell = _level->cells[rowOf(at)][columnOf(at)];
        if (!cell.occupied || cell.normalBubbleSubType != kTargetSubType) continue;
        chosen = at;
        if (!grid::isOddRow(row)) break;
    }
    return chosen;
}

void Board::InfectBubble(const engine::Vec2& virusCell, const engine::Vec2& cell) {
    if (!_hasLevel || !inGrid(cell)) return;
    const int row = rowOf(cell);
    const int column = columnOf(cell);
    LevelCell& model = _level->cells[row][column];
    model.occupied = true;
    model.typeID = kVirusKind;
    // A target caught by the virus is lost, not freed.
    model.normalBubbleSubType = -1;
    model.dataValue = -1;
    if (inGrid(virusCell)) {
        BubbleState& virus = _bubbles[rowOf(virusCell)][columnOf(virusCell)];
        if (virus.shown && virus.createdKind == kVirusKind) virus.stopped = true;
    }
    emit(Step::Infect, cell).from = virusCell;
    placeBubble(row, column, kVirusKind, -1);
    isPandaAround(row, column);
}

// --- Producers --------------------------------------------------------------------------

void Board::updateProduceBubble() {
    if (!_hasLevel) return;
    CellList producers;
    forEachWindowCell(*_level, usedRows, [&producers](const int row, const int column, const LevelCell& cell) {
        if (cell.occupied && cell.typeID == kProducerKind) producers.push_back(cellPoint(row, column));
    });
    for (const engine::Vec2& producer : producers) doProduceBubbleLogic(producer);
}

void Board::doProduceBubbleLogic(const engine::Vec2& cell) {
    const engine::Vec2 place = find_producePlace(cell);
    if (!inGrid(place) || levelResult == 1) return;
    produceBubbleToTarget(cell, place);
}

engine::Vec2 Board::find_producePlace(const engine::Vec2& cell) const {
    if (!_hasLevel || !inGrid(cell)) return grid::kNoCell;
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
            if (!_level->cells[rowOf(at)][columnOf(at)].occupied) return at;
            ring.push_back(at);
        }
    }
    return grid::kNoCell;
}

void Board::produceBubbleToTarget(const engine::Vec2& from, const engine::Vec2& to) {
    if (!_hasLevel || !inGrid(to)) return;
    const int kind = produceRandomKind();
    board_outcome::Event& e = emit(Step::Produce, to);
    e.from = from;
    e.kind = kind;
    placeFreshCell(_level->cells[rowOf(to)][columnOf(to)], kind);
    placeBubble(rowOf(to), columnOf(to), kind, -1);
    newBubblesPlaced = true;
    emit(Step::SettleLater).delay = kProduceSettleSec;
}

// --- Colour-changers ----------------------------------------------------------------------

void Board::find_discolorBubble() {
    discolorList.clear();
    if (!_hasLevel) return;
    forEachWindowCell(*_level, usedRows, [this](const int row, const int column, const LevelCell& cell) {
        if (cell.occupied && isChanger(cell.typeID) && cell.normalBubbleSubType == kAnchorSubType)
            discolorList.push_back(cellPoint(row, column));
    });
}

void Board::doDiscolorLogic(const engine::Vec2& cell) {
    if (!_hasLevel || !inGrid(cell)) return;
    LevelCell& anchor = _level->cells[rowOf(cell)][columnOf(cell)];
    const int colour = drawChangerColour(*_random, boardColours, anchor.dataValue);
    anchor.dataValue = colour;
    emit(Step::ChangerColour, cell).value = colour;
    for (int n = 0; n < grid::kNeighbourCount; ++n) {
        const engine::Vec2 at = neighbourOf(rowOf(cell), columnOf(cell), n);
        if (!inGrid(at)) continue;
        LevelCell& part = _level->cells[rowOf(at)][columnOf(at)];
        if (part.occupied && isChanger(part.typeID)) part.dataValue = colour;
    }
}

// Matching and falling on the board model: the breadth-first colour group
// with its notes, the area selections of the booster shots, popping a group,
// emptying a cell with its modifier's action, the floating search with its
// anchoring rules, the fall of floating bubbles and the final drop once
// nothing is left to free; the targets, the level result and the scroll
// decisions.
#include <algorithm>
#include <cmath>
#include <vector>

#include "game/Board.h"
#include "game/BubbleKinds.h"

namespace {

using namespace bubble_kind;
using board_outcome::Step;
using grid::cellPoint;
using grid::columnOf;
using grid::rowOf;

constexpr float kFallStepSec = 0.06f;
constexpr int kAnchorDepth = 20;    // rows above usedRows that still hold the board
constexpr int kFinalDropRows = 30;  // the final drop only runs on boards shorter than this
constexpr int kNoStartRow = 100;
constexpr int kTargetPoints = 510;
constexpr int kFallenPoints = 120;
constexpr int kRopeToLimit = 15 + 583;  // rope height + 15 + boardOffsetY + 583 is the scroll limit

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
void expandCell(LevelInfoData& level, const int row, const int column, const int kind, const bool matchColour,
                const bool changerRule, CellList& queue, NoteNeighbour noteNeighbour) {
    const engine::Vec2* table = grid::neighbourTable(row);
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

template <class Cells>
bool contains(const Cells& cells, const engine::Vec2& cell) {
    return std::find(cells.begin(), cells.end(), cell) != cells.end();
}

bool touches(const engine::Vec2& a, const engine::Vec2& b) {
    const engine::Vec2* table = grid::neighbourTable(rowOf(a));
    for (int n = 0; n < grid::kNeighbourCount; ++n)
        if (rowOf(a) + static_cast<int>(table[n].x) == rowOf(b) &&
            columnOf(a) + static_cast<int>(table[n].y) == columnOf(b))
            return true;
    return false;
}

// A falling bubble dressed without its live decorations shows a plain copy
// that always scores.
bool fallsDressed(const int kind) { return isUmbrella(kind) || isChanger(kind); }

}  // namespace

// --- Group search -------------------------------------------------------------------

void Board::find_bubbleset(const engine::Vec2& start, const int kind, const bool clearFirst, const bool matchColour,
                           const bool noSpecial) {
    if (clearFirst) matchList.clear();
    if (!_hasLevel) return;
    // The start cell is marked when it is taken, every other cell when it is
    // queued, so no cell is queued twice and matchList is in breadth-first order.
    workList.push_back(start);
    while (!workList.empty()) {
        const engine::Vec2 c = workList.front();
        workList.pop_front();
        if (!occupiedAt(*_level, rowOf(c), columnOf(c))) continue;
        LevelCell& cell = _level->cells[rowOf(c)][columnOf(c)];
        if (matchesKind(cell, kind, matchColour, true)) {
            if (isChanger(cell.typeID)) {
                notes.colourChangerFound = true;
                notes.colourChangerList.push_back(c);
            }
            cell.visitMark = true;
            matchList.push_back(c);
        }
        // Non-matching cells spread the search too, so the special bubbles
        // next to them are noted.
        find_around(rowOf(c), columnOf(c), kind, matchColour, noSpecial);
    }
}

void Board::find_bubbleset(const engine::Vec2& start, const int kind, const bool matchColour, CellList& out) {
    if (!_hasLevel) return;
    workList.push_back(start);
    while (!workList.empty()) {
        const engine::Vec2 c = workList.front();
        workList.pop_front();
        const int row = rowOf(c);
        const int column = columnOf(c);
        if (!occupiedAt(*_level, row, column)) continue;
        LevelCell& cell = _level->cells[row][column];
        if (matchesKind(cell, kind, matchColour, false)) {
            cell.visitMark = true;
            out.push_back(c);
        }
        expandCell(*_level, row, column, kind, matchColour, false, workList,
                   [this](int r, int c) { find_functionalBubble(r, c); });
        notes.neighbourNotesClosed = true;
    }
}

void Board::find_around(const int row, const int column, const int kind, const bool matchColour, const bool noSpecial) {
    if (!_hasLevel) return;
    expandCell(*_level, row, column, kind, matchColour, true, workList, [this, noSpecial](int r, int c) {
        if (!noSpecial) find_functionalBubble(r, c);
    });
    // The notes looked for only next to the landed cell close after its own step.
    notes.neighbourNotesClosed = true;
}

void Board::find_oneAround(const int row, const int column) {
    if (_hasLevel) {
        const engine::Vec2* table = grid::neighbourTable(row);
        for (int n = 0; n < grid::kNeighbourCount; ++n) {
            const int r = row + static_cast<int>(table[n].x);
            const int c = column + static_cast<int>(table[n].y);
            if (!occupiedAt(*_level, r, c) || grid::isPlaceholderBubble(*_level, r, c)) continue;
            find_functionalBubble(r, c);
            // A colour-changer is too big for the fire shot's ring.
            if (!isChanger(_level->cells[r][c].typeID)) matchList.push_back(cellPoint(r, c));
        }
    }
    notes.neighbourNotesClosed = true;
}

void Board::find_twoAround(const int row, const int column) {
    if (_hasLevel) {
        const engine::Vec2* ring = grid::ringTable(row);
        for (int n = 0; n < grid::kRingCount; ++n) {
            const int r = row + static_cast<int>(ring[n].x);
            const int c = column + static_cast<int>(ring[n].y);
            if (!occupiedAt(*_level, r, c) || grid::isPlaceholderBubble(*_level, r, c)) continue;
            find_functionalBubble(r, c);
            matchList.push_back(cellPoint(r, c));
        }
    }
    notes.neighbourNotesClosed = true;
}

bool Board::groupPops() const {
    constexpr int kGroupSize = 3;
    if (!notes.colourChangerFound) return static_cast<int>(matchList.size()) >= kGroupSize;
    // A colour-changer joins the group as one bubble, however many cells it
    // covers: the group's changer cells are those the colour search listed.
    std::vector<engine::Vec2> changerCells;
    int bubbles = 0;
    for (const engine::Vec2& c : matchList) {
        if (contains(notes.colourChangerList, c)) {
            if (!contains(changerCells, c)) changerCells.push_back(c);
        } else {
            ++bubbles;
        }
    }
    return bubbles + countChangers(changerCells) >= kGroupSize;
}

int Board::countChangers(const std::vector<engine::Vec2>& cells) const {
    // Touching cells make one piece; a piece holds one changer per anchor it
    // still shows, and at least one (a changer whose anchor is gone).
    std::vector<bool> seen(cells.size(), false);
    int changers = 0;
    for (size_t first = 0; first < cells.size(); ++first) {
        if (seen[first]) continue;
        seen[first] = true;
        std::vector<size_t> piece{first};
        int anchors = 0;
        for (size_t i = 0; i < piece.size(); ++i) {
            const engine::Vec2& c = cells[piece[i]];
            const LevelCell& cell = _level->cells[rowOf(c)][columnOf(c)];
            if (cell.occupied && isChanger(cell.typeID) && cell.normalBubbleSubType == kAnchorSubType) ++anchors;
            for (size_t other = 0; other < cells.size(); ++other)
                if (!seen[other] && touches(c, cells[other])) {
                    seen[other] = true;
                    piece.push_back(other);
                }
        }
        changers += std::max(1, anchors);
    }
    return changers;
}

// --- Popping ----------------------------------------------------------------------------

void Board::breakShell(const int row, const int column) {
    emit(Step::ShellBreak, cellPoint(row, column));
    _bubbles[row][column].subType = -1;
    _level->cells[row][column].normalBubbleSubType = -1;
}

void Board::process_findingbubble() {
    for (int i = 0; !matchList.empty() && _hasLevel; ++i) {
        const engine::Vec2 c = matchList.front();
        BubbleState& bubble = _bubbles[rowOf(c)][columnOf(c)];
        if (!bubble.shown) {
            matchList.pop_front();
            continue;
        }
        // An umbrella shields what lies behind it: the rest of the group stays.
        if (isUmbrella(bubble.kind)) break;
        matchList.pop_front();
        LevelCell& cell = _level->cells[rowOf(c)][columnOf(c)];
        if (cell.normalBubbleSubType == kDoubleShellSubType) {
            breakShell(rowOf(c), columnOf(c));
            if (!isAreaShot(flyKind)) continue;
        }
        if (isChanger(bubble.kind)) bubble.subType = cell.dataValue + 1;
        const int kind = bubble.kind;
        const int subType = bubble.subType;
        clear_bubble(rowOf(c), columnOf(c));
        board_outcome::Event& e = emit(Step::GroupPop, c);
        e.kind = kind;
        e.subType = subType;
        e.value = i;
        scoreLate(outcome.events.size() - 1);
        ++outcome.popped;
        bubble.shown = false;
    }
    addComboCount();
}

void Board::clear_bubble(const int row, const int column) {
    if (!_hasLevel || !grid::isInGrid(row, column)) return;
    LevelCell& cell = _level->cells[row][column];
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
    if (cell.dataValue != -1 && _bubbles[row][column].shown) emit(Step::StripDecorations, at);
    cell.visitMark = false;
    cell.occupied = false;
    cell.typeID = -1;
    cell.normalBubbleSubType = -1;
    cell.dataValue = -1;
}

void Board::remove_bubble(const engine::Vec2& cell) {
    const int row = rowOf(cell);
    const int column = columnOf(cell);
    if (!grid::isInGrid(row, column) || !_bubbles[row][column].shown) return;
    clear_bubble(row, column);
    emit(Step::RemoveSprite, cell);
    _bubbles[row][column].shown = false;
}

void Board::reset_bubble_state1() {
    if (_hasLevel) {
        for (int row = std::min(usedRows, level_file::kRows - 1); row >= 0; --row) {
            for (int column = 0; column < grid::kBoardColumns; ++column) {
                LevelCell& cell = _level->cells[row][column];
                cell.visitMark = false;
                // A bubble left on a cell the model has emptied: the cell is stale.
                if (!cell.occupied && _bubbles[row][column].shown) {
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

void Board::find_floatingbubble() {
    reset_bubble_state1();
    if (!_hasLevel) return;
    LevelInfoData* level = _level;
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

void Board::noteFallPoints(board_outcome::Event& event, const int row, const int column) const {
    const BubbleState& bubble = _bubbles[row][column];
    event.kind = bubble.kind;
    event.subType = bubble.subType;
    event.points = fallsDressed(bubble.kind) || bubble.subType != kTargetSubType ? kFallenPoints : 0;
}

void Board::do_floatingbubble() {
    if (!_hasLevel || floatList.empty()) return;
    LevelInfoData& level = *_level;
    int minRow = kNoStartRow;
    int minColumn = kNoStartRow;
    for (const engine::Vec2& c : floatList) {
        if (!occupiedAt(level, rowOf(c), columnOf(c))) continue;
        const BubbleState& bubble = _bubbles[rowOf(c)][columnOf(c)];
        if (!bubble.shown || bubble.subType == kTargetSubType) continue;
        minRow = std::min(minRow, rowOf(c));
        minColumn = std::min(minColumn, columnOf(c));
    }
    const int count = static_cast<int>(floatList.size());
    // The list is copied: freeing a target may run rules that touch floatList.
    const CellList cells = floatList;
    // The balloons this step found without support, kept apart from the
    // landing's own balloon notes.
    CellList balloons;
    int k = 0;
    for (const engine::Vec2& c : cells) {
        ++k;
        const int row = rowOf(c);
        const int column = columnOf(c);
        if (!occupiedAt(level, row, column) || grid::isPlaceholderBubble(level, row, column)) continue;
        BubbleState& bubble = _bubbles[row][column];
        if (!bubble.shown) continue;
        LevelCell& cell = level.cells[row][column];
        const int kind = cell.typeID;
        // An egg the hammer's area noted falls with the area.
        const bool eggFalls = kind == kEggKind && notes.eggFound;
        if (holdsOn(kind) && !eggFalls && !(kind == kBalloonKind && notes.hammerShot)) {
            // They float away or stay by their own rules.
            if (kind == kBalloonKind) {
                balloons.push_front(c);
            } else {
                notes.cloudList.push_front(c);
                doCloudLogic(grid::kNoCell);
            }
            continue;
        }
        if (cell.normalBubbleSubType == kTargetSubType) {
            cell.normalBubbleSubType = -1;
            init_babyheaderUp(c);
            emit(Step::TargetCarrierGone, c);
        } else {
            board_outcome::Event& e = emit(Step::FallLater, c);
            noteFallPoints(e, row, column);
            e.delay = fallDelaySec(row, column, minRow, minColumn);
            e.value = count;
            e.amount = k;
            outcome.points += e.points;
            ++outcome.fallen;
        }
        bubble.shown = false;
        cell.visitMark = false;
        cell.typeID = -1;
        cell.occupied = false;
        cell.normalBubbleSubType = -1;
    }
    for (const engine::Vec2& c : balloons) floatAway(c);
    if (usedRows < kFinalDropRows) add_floating_bubble();
}

void Board::floatAway(const engine::Vec2& c) {
    const int row = rowOf(c);
    const int column = columnOf(c);
    if (!occupiedAt(*_level, row, column) || _level->cells[row][column].typeID != kBalloonKind) return;
    BubbleState& balloon = _bubbles[row][column];
    const bool shown = balloon.shown;
    // As a balloon a blast destroys: the cell is free and its target freed,
    // and the balloon itself scores nothing.
    clear_bubble(row, column);
    if (!shown) return;
    emit(Step::FloatAway, c).kind = balloon.kind;
    balloon.shown = false;
}

void Board::process_floating_bubble() {
    find_floatingbubble();
    if (!floatList.empty()) {
        do_floatingbubble();
    } else if (usedRows < kFinalDropRows) {
        // Nothing came loose, yet the last target may have gone in this
        // turn's group: the board empties itself all the same.
        add_floating_bubble();
    }
}

void Board::add_floating_bubble() {
    if (!_hasLevel || usedRows >= kFinalDropRows) return;
    LevelInfoData& level = *_level;
    floatList.clear();
    const int rows = std::min(usedRows, level_file::kRows);
    int normal = 0;
    bool targetLeft = false;
    for (int row = 0; row < rows; ++row) {
        for (int column = 0; column < grid::kBoardColumns; ++column) {
            const LevelCell& cell = level.cells[row][column];
            if (!cell.occupied) continue;
            if (grid::isNormalBubble(level, row, column)) ++normal;
            if (cell.normalBubbleSubType == kTargetSubType) targetLeft = true;
        }
    }
    // Targets still to free with bubbles that can free them: play goes on.
    if (targetLeft && normal > 0) return;
    for (int row = 0; row < rows; ++row)
        for (int column = 0; column < grid::kBoardColumns; ++column)
            if (level.cells[row][column].occupied) floatList.push_back(cellPoint(row, column));
    if (floatList.empty()) return;
    // Rows then columns, ascending: the scan above already gives that order.
    const int lastRow = rowOf(floatList.back());
    const CellList cells = floatList;
    int k = 0;
    for (const engine::Vec2& c : cells) {
        LevelCell& cell = level.cells[rowOf(c)][columnOf(c)];
        BubbleState& bubble = _bubbles[rowOf(c)][columnOf(c)];
        if (cell.normalBubbleSubType == kTargetSubType) {
            cell.normalBubbleSubType = -1;
            init_babyheaderUp(c);
            if (bubble.shown) emit(Step::TargetCarrierGone, c);
            cell.typeID = -1;
            cell.visitMark = false;
            cell.occupied = false;
        } else {
            // Freed first: the fall then takes an umbrella anchor along too.
            cell.typeID = -1;
            cell.visitMark = false;
            cell.occupied = false;
            if (bubble.shown) {
                board_outcome::Event& e = emit(Step::Fall, c);
                noteFallPoints(e, rowOf(c), columnOf(c));
                e.value = lastRow - rowOf(c);
                e.amount = k;
                outcome.points += e.points;
                ++outcome.fallen;
            }
        }
        bubble.shown = false;
        ++k;
    }
}

// --- Targets -----------------------------------------------------------------------------

void Board::init_babyheaderUp(const engine::Vec2& cell) {
    const int row = rowOf(cell);
    const int column = columnOf(cell);
    if (!_hasLevel || !grid::isInGrid(row, column)) return;
    const int kind = _level->cells[row][column].typeID;
    if (kind == 103 || kind == 104) {
        emit(Step::AirHolderBurst, cell);
        // The rest of the air holder goes with its target, without points.
        for (const int holder : {103, 104}) {
            const engine::Vec2* table = grid::neighbourTable(row);
            for (int n = 0; n < grid::kNeighbourCount; ++n) {
                const int r = row + static_cast<int>(table[n].x);
                const int c = column + static_cast<int>(table[n].y);
                if (grid::isOccupiedCell(*_level, r, c) && _level->cells[r][c].typeID == holder)
                    remove_bubble(cellPoint(r, c));
            }
        }
    }
    freedTargets = std::min(freedTargets + 1, _level->targetCount);
    board_outcome::Event& e = emit(Step::TargetFreed, cell);
    // Where the target starts its flight to the counter: the screen as it
    // is now, before the move scrolls the board.
    e.from = grid::gettiledmapcoordinate(row, column, gridFrame());
    e.kind = kind;
    e.value = freedTargets;
    e.amount = _level->targetCount;
    e.points = kTargetPoints;
    outcome.points += kTargetPoints;
    ++outcome.targetsFreed;
}

// --- Level result and scrolling -----------------------------------------------------------

int Board::check_gameisover() const {
    if (!_hasLevel) return 0;
    int targets = 0;
    for (int row = 0; row <= std::min(usedRows + 4, level_file::kRows - 1); ++row)
        for (int column = 0; column < grid::kBoardColumns; ++column)
            if (_level->cells[row][column].occupied && _level->cells[row][column].normalBubbleSubType == kTargetSubType)
                ++targets;
    if (targets == 0) return 1;
    // Fewer targets on the board than still needed: the goal is out of reach.
    if (targets < _level->targetCount - freedTargets) return -1;
    return shotsLeft > 0 ? 0 : -1;
}

int Board::lossReason() const {
    if (levelResult != -1 && !failScheduled) return 0;
    if (deathStruck) return 3;
    int targets = 0;
    for (int row = 0; row <= std::min(usedRows + 4, level_file::kRows - 1); ++row)
        for (int column = 0; column < grid::kBoardColumns; ++column)
            if (_level->cells[row][column].occupied && _level->cells[row][column].normalBubbleSubType == kTargetSubType)
                ++targets;
    return targets < _level->targetCount - freedTargets ? 2 : 1;
}

int Board::measureUsedRows() const {
    if (!_hasLevel) return 0;
    const auto rowOccupied = [this](const int row) {
        if (row < 0 || row >= level_file::kRows) return false;
        for (int column = 0; column < grid::kBoardColumns; ++column)
            if (_level->cells[row][column].occupied) return true;
        return false;
    };
    const int first = usedRows + 2;
    if (rowOccupied(first)) return 0;
    for (int row = first - 1; row >= 0; --row)
        if (rowOccupied(row)) return row + 1;
    return 0;
}

void Board::update_bottomlineDown(const float layerY) {
    const int rows = measureUsedRows();
    if (rows == 0) return;
    if (rows < usedRows && screen.hasRope) {
        const float scale = screen.scale;
        const int ropeAt = static_cast<int>(ropeY() * scale + layerY);
        const int ropeHeight = static_cast<int>(screen.ropeHeight);
        const int limit = static_cast<int>(static_cast<float>(ropeHeight) + boardOffsetY + kRopeToLimit);
        const int k = rowsToScrollDown(usedRows, rows, ropeAt, ropeHeight, limit, grid::kRowPitch * scale);
        if (k > 0) {
            scrollRows -= k;
            pendingScrollRows = k;
            emit(Step::ScrollDown).value = k;
        }
    }
    usedRows = rows;
}

void Board::update_bottomlineUp() {
    const int rows = measureUsedRows();
    if (rows != 0 && rows - scrollRows > rowLimit) {
        emit(Step::BoardUp);
        ++scrollRows;
    }
}

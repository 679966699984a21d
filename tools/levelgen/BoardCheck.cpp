/*
 * Judges a parsed level in two independent ways, and reports what it finds without changing the
 * level passed in. findProblems applies fixed rules to the header values and the cells, and ends
 * by asking findLooseCells which bubbles do not hang from the top row. measureReach instead builds
 * a real board from a copy of the level, flies a fan of shots over it and records where they land.
 * The static checks need nothing but the level data, while the flights need a built board and a
 * second one that can be damaged and restored.
 */
#include "levelgen/BoardCheck.h"

#include <algorithm>
#include <deque>
#include <map>
#include <memory>
#include <utility>

#include "base/Rand48.h"
#include "game/Board.h"
#include "game/GridGeometry.h"
#include "game/LevelInfoData.h"
#include "game/ShotFlight.h"
#include "levelgen/LevelDesign.h"

namespace levelgen {

namespace {

using level_file::kRows;

bool occupied(const LevelInfoData& level, int row, int column) {
    return grid::isOccupiedCell(level, row, column);
}

// Compares the kind number alone, so the caller has to make sure first that it is a colour.
bool hasColour(const LevelInfoData& level, int kind) {
    for (int row = 0; row < level.rowCount; ++row) {
        for (int col = 0; col < grid::kBoardColumns; ++col) {
            const LevelCell& c = level.cells[row][col];
            if (c.occupied && c.typeID == kind) return true;
        }
    }
    return false;
}

}  // namespace

// A breadth-first walk from the occupied cells of row 0 through occupied neighbours; whatever it
// never reaches is loose. A cell is marked when it is queued, not when it is taken out, so it
// enters the queue once at most.
std::vector<std::string> findLooseCells(const LevelInfoData& level) {
    bool reached[kRows][grid::kBoardColumns] = {};
    std::deque<std::pair<int, int>> queue;
    for (int col = 0; col < grid::kBoardColumns; ++col) {
        if (occupied(level, 0, col)) {
            reached[0][col] = true;
            queue.emplace_back(0, col);
        }
    }
    while (!queue.empty()) {
        const auto [row, col] = queue.front();
        queue.pop_front();
        // The neighbour offsets depend on the row, so the table is fetched for each cell. Its x is
        // the row offset and its y the column offset.
        const engine::Vec2* table = grid::neighbourTable(row);
        for (int i = 0; i < grid::kNeighbourCount; ++i) {
            const int r = row + static_cast<int>(table[i].x);
            const int c = col + static_cast<int>(table[i].y);
            // The order of the tests matters: r and c may lie off the board here, and reached has
            // no entry for such a cell, so occupied has to turn them away first.
            if (!occupied(level, r, c) || reached[r][c]) continue;
            reached[r][c] = true;
            queue.emplace_back(r, c);
        }
    }
    std::vector<std::string> loose;
    for (int row = 0; row < kRows; ++row) {
        for (int col = 0; col < grid::kBoardColumns; ++col) {
            if (occupied(level, row, col) && !reached[row][col]) {
                loose.push_back(std::to_string(row) + "," + std::to_string(col));
            }
        }
    }
    return loose;
}

// Collects every finding instead of stopping at the first, so one run shows all that has to be
// mended.
std::vector<std::string> findProblems(const LevelInfoData& level) {
    std::vector<std::string> problems;
    // The game would play with other header values than the file holds.
    if (!level.boundsNote.empty()) problems.push_back("header outside the game's bounds: " + level.boundsNote);
    if (level.targetCount < 1) problems.push_back("no targets");
    if (!(level.blueStartChance > 0 || level.redStartChance > 0 || level.yellowStartChance > 0 ||
          level.greenStartChance > 0)) {
        problems.push_back("no start colour among blue, red, yellow and green");
    }
    // Both shooter kinds are tested on their own, so one bad kind used twice gives two lines.
    for (int kind : {level.forcedFirstBubble, level.forcedSecondBubble}) {
        if (!isColourKind(kind) || !hasColour(level, kind)) {
            problems.push_back("first shooter kind " + std::to_string(kind) + " not a colour on the board");
        }
    }
    bool lowestRowUsed = false;
    for (int col = 0; col < grid::kBoardColumns; ++col) lowestRowUsed |= occupied(level, level.maxY, col);
    if (!lowestRowUsed) problems.push_back("MAXY " + std::to_string(level.maxY) + " is not the lowest row in use");
    // Goes over all stored columns, not just the playing ones, and adds one line per cell found.
    for (int row = level.rowCount; row < kRows; ++row) {
        for (int col = 0; col < level_file::kColumns; ++col) {
            if (level.cells[row][col].occupied) problems.push_back("cell below MAXY");
        }
    }
    int targets = 0;
    // Column 11 is stored but lies outside the playing columns, so a bubble there is reported and
    // left out of the target count.
    for (int row = 0; row < level.rowCount; ++row) {
        if (level.cells[row][11].occupied) problems.push_back("storage column used in row " + std::to_string(row));
        for (int col = 0; col < grid::kBoardColumns; ++col) {
            targets += level.cells[row][col].occupied &&
                               level.cells[row][col].normalBubbleSubType == level_file::kTargetSubType
                           ? 1
                           : 0;
        }
    }
    // Row 0 is what the board hangs from, so kinds 103 and 104 are refused as targets there.
    for (int col = 0; col < grid::kBoardColumns; ++col) {
        const LevelCell& c = level.cells[0][col];
        if (c.occupied && (c.typeID == 103 || c.typeID == 104) && c.normalBubbleSubType == level_file::kTargetSubType) {
            problems.push_back("air holder target in the top row can never fall");
        }
    }
    // Kind 26 keeps a target in the count but not on the board: unwinnable.
    if (targets != level.targetCount) problems.push_back("targets on the board differ from the target count");
    for (const std::string& cell : findLooseCells(level)) problems.push_back("loose cell " + cell);
    return problems;
}

// Works on copies of the input with fixed random seeds, so the seeds add no variation between two
// runs on the same level.
ReachReport measureReach(const LevelInfoData& input, const float stepDeg) {
    ReachReport report;
    // Rows are visited downwards, so the last assignment leaves the lowest occupied row; an empty
    // board keeps 0.
    for (int row = 0; row < kRows; ++row)
        for (int col = 0; col < grid::kBoardColumns; ++col)
            if (occupied(input, row, col)) report.lowestRow = row;
    // Also keeps the division by stepDeg below from meeting zero. The report then holds lowestRow
    // and no flights.
    if (stepDeg <= 0.0f) return report;
    // The board as a headless run builds it: the design screen at scale 1.
    BoardScreen screen;
    screen.ropeHeight = kRopePictureHeight;
    screen.hasRope = true;
    // The board is handed a plain pointer to this copy, so the copy is declared before it and
    // outlives it.
    auto base = std::make_unique<LevelInfoData>(input);
    TAVO_GAME_LIB::Rand48 random(1);
    Board board(base.get(), random, false, false);
    board.build(screen);
    // Each flight flies on a copy, so what one breaks the next still meets.
    auto work = std::make_unique<LevelInfoData>(input);
    TAVO_GAME_LIB::Rand48 workRandom(1);
    Board flying(board, *work, workRandom);
    std::map<std::pair<int, int>, float> high;
    constexpr float kFrameSec = 1.0f / 60.0f;
    constexpr int kMaxFrames = 600;
    // Counts the whole steps that fit in the range; the loop includes both ends and so flies steps
    // + 1 shots.
    const int steps = static_cast<int>((shot_flight::kMaxFireAngle - shot_flight::kMinFireAngle) / stepDeg);
    for (int i = 0; i <= steps; ++i) {
        // The last angle is held 0.01 degrees short of the upper limit, even where the steps would
        // land exactly on it.
        const float angle = std::min(shot_flight::kMinFireAngle + stepDeg * static_cast<float>(i),
                                     shot_flight::kMaxFireAngle - 0.01f);
        flying.startFlight(angle);
        shot_flight::FlightStep step;
        int broke = 0;
        // 600 frames of 1/60 s give a shot ten seconds; one still flying then counts as a flight
        // but has no landing.
        for (int frame = 0; frame < kMaxFrames; ++frame) {
            step = flying.flyFrame(kFrameSec);
            broke += step.brokenCells;
            if (step.status != shot_flight::FlightStatus::Flying) break;
        }
        // The copy is made just for flights that broke something, which relies on the others
        // leaving the board as it was.
        if (broke > 0) flying.copyFrom(board);
        ++report.flights;
        if (step.status != shot_flight::FlightStatus::Landed) continue;
        const int row = grid::rowOf(step.cell);
        const int col = grid::columnOf(step.cell);
        // The strict comparison keeps the first angle that reached the highest row.
        if (report.highest.row < 0 || row < report.highest.row) report.highest = FanLanding{angle, row, col};
        // With lowestRow 12 and a limit of 3, row 9 passes and row 8 is noted. emplace leaves an
        // existing entry alone, so a cell keeps its first angle.
        if (report.lowestRow - row > kMostRowsAboveBottom) high.emplace(std::make_pair(row, col), angle);
    }
    // The map is ordered by row, then column, which gives the highest landings first.
    for (const auto& [cell, angle] : high) report.tooHigh.push_back(FanLanding{angle, cell.first, cell.second});
    return report;
}

}  // namespace levelgen

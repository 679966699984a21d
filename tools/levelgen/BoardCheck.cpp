#include "levelgen/BoardCheck.h"

#include <deque>
#include <utility>

#include "game/GridGeometry.h"
#include "game/LevelInfoData.h"
#include "levelgen/LevelDesign.h"

namespace levelgen {

namespace {

using level_file::kRows;

bool occupied(const LevelInfoData& level, int row, int column) {
    return grid::isOccupiedCell(level, row, column);
}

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
        const engine::Vec2* table = grid::neighbourTable(row);
        for (int i = 0; i < grid::kNeighbourCount; ++i) {
            const int r = row + static_cast<int>(table[i].x);
            const int c = col + static_cast<int>(table[i].y);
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

std::vector<std::string> findProblems(const LevelInfoData& level) {
    std::vector<std::string> problems;
    // The game would play with other header values than the file holds.
    if (!level.boundsNote.empty()) problems.push_back("header outside the game's bounds: " + level.boundsNote);
    if (level.remainingBubble < 1) problems.push_back("no shots");
    if (!(level.star1 > 0 && level.star1 < level.star2 && level.star2 < level.star3)) {
        problems.push_back("star thresholds not rising: " + std::to_string(level.star1) + " " +
                           std::to_string(level.star2) + " " + std::to_string(level.star3));
    }
    if (level.targetCount < 1) problems.push_back("no targets");
    if (!(level.blueStartChance > 0 || level.redStartChance > 0 || level.yellowStartChance > 0 ||
          level.greenStartChance > 0)) {
        problems.push_back("no start colour among blue, red, yellow and green");
    }
    for (int kind : {level.forcedFirstBubble, level.forcedSecondBubble}) {
        if (!isColourKind(kind) || !hasColour(level, kind)) {
            problems.push_back("first shooter kind " + std::to_string(kind) + " not a colour on the board");
        }
    }
    bool lowestRowUsed = false;
    for (int col = 0; col < grid::kBoardColumns; ++col) lowestRowUsed |= occupied(level, level.maxY, col);
    if (!lowestRowUsed) problems.push_back("MAXY " + std::to_string(level.maxY) + " is not the lowest row in use");
    for (int row = level.rowCount; row < kRows; ++row) {
        for (int col = 0; col < level_file::kColumns; ++col) {
            if (level.cells[row][col].occupied) problems.push_back("cell below MAXY");
        }
    }
    int targets = 0;
    for (int row = 0; row < level.rowCount; ++row) {
        if (level.cells[row][11].occupied) problems.push_back("storage column used in row " + std::to_string(row));
        for (int col = 0; col < grid::kBoardColumns; ++col) {
            targets += level.cells[row][col].occupied &&
                               level.cells[row][col].normalBubbleSubType == level_file::kTargetSubType
                           ? 1
                           : 0;
        }
    }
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

}  // namespace levelgen

/*
 * Turns board cells into positions, sprite tags and neighbours, and picks the free cell beside a
 * given one that lies nearest to a point. Odd rows sit half a cell to the right of even ones, so
 * positions, tags and neighbour tables all depend on the row's parity. The nearest-cell search
 * joins these parts: it walks the neighbour table, drops cells that are off the board or occupied,
 * and compares the screen distances of the rest. Nothing here keeps state; the level and the
 * view's numbers come in as arguments.
 */
#include "game/GridGeometry.h"

#include "game/LevelInfoData.h"

using engine::Vec2;

const Vec2 g_pEvenHex1[18] = {
    {0, -1},  {0, 1},  {-1, -1}, {-1, 0}, {1, -1},  {1, 0}, {-2, -1}, {-2, 0}, {-2, 1},
    {2, -1},  {2, 0},  {2, 1},   {-1, -2}, {-1, 1}, {1, -2}, {1, 1},  {0, -2}, {0, 2},
};

const Vec2 g_pOddHex1[18] = {
    {0, -1}, {0, 1},  {1, 0},  {1, 1},  {-1, 0}, {-1, 1}, {-2, -1}, {-2, 0}, {-2, 1},
    {-1, -1}, {-1, 2}, {0, -2}, {0, 2}, {1, -1}, {1, 2},  {2, -1},  {2, 0},  {2, 1},
};

namespace grid {

// Above an even row the neighbours are at the column before and the same column; for an odd row,
// at the same column and the next. Cell (4, 5) touches (3, 4) and (3, 5), while (5, 5) touches (4,
// 5) and (4, 6).
const Vec2 kEvenNeighbours[kNeighbourCount + 1] = {{-1, -1}, {-1, 0}, {0, -1}, {0, 1},
                                                   {1, -1},  {1, 0},  {0, 0}};
const Vec2 kOddNeighbours[kNeighbourCount + 1] = {{-1, 0}, {-1, 1}, {0, -1}, {0, 1},
                                                  {1, 0},  {1, 1},  {0, 0}};

const Vec2* neighbourTable(int row) { return isOddRow(row) ? kOddNeighbours : kEvenNeighbours; }

const Vec2* ringTable(int row) { return isOddRow(row) ? g_pOddHex1 : g_pEvenHex1; }

Vec2 getBubblePosition(int row, int column, int boardRows, float boardOffsetY) {
    // The two offsets differ by 31, half the pitch of 62: column 3 lies at 222 in an even row and
    // at 253 in an odd one.
    const float x = kCellPitch * static_cast<float>(column) + (isOddRow(row) ? 67.0f : 36.0f);
    // Higher row numbers lie lower: with 11 board rows and an offset of 530, row 2 is at 53 * 9 +
    // 530 = 1007.
    const float y = kRowPitch * static_cast<float>(boardRows - row) + boardOffsetY;
    return {x, y};
}

Vec2 gettiledmapcoordinate(int row, int column, const GridFrame& frame) {
    return {frame.origin.x + detail::screenX(row % 2 == 1, column, frame), detail::screenY(row, frame)};
}

int getBubbleTag(int row, int column) {
    // Tags stay distinct for columns 0-10: the next row of the same parity starts 22 or 20 further
    // on, so (1, 10) gives 50020 and (3, 0) gives 50030.
    return isOddRow(row) ? 50000 + 10 * row + column : 40000 + 11 * row + column;
}

int getBubbleTag(const Vec2& cell) { return getBubbleTag(static_cast<int>(cell.x), static_cast<int>(cell.y)); }

bool isInGrid(int row, int column) {
    return row >= 0 && row < level_file::kRows && column >= 0 && column < kBoardColumns;
}

bool isOccupiedCell(const LevelInfoData& level, int row, int column) {
    // The grid test must come first, as it keeps the read inside the stored cells.
    return isInGrid(row, column) && level.cells[row][column].occupied;
}

Vec2 get_MapPosition111(const Vec2& point, int row, int column, const LevelInfoData& level,
                        const GridFrame& frame) {
    const Vec2* table = neighbourTable(row);
    // Stays "no cell" when all six neighbours are blocked, or when none lies within 9999 units of
    // the point.
    Vec2 best = kNoCell;
    float bestDistance = 9999.0f;
    for (int i = 0; i < kNeighbourCount; ++i) {
        const int r = row + static_cast<int>(table[i].x);
        const int c = column + static_cast<int>(table[i].y);
        // Rows below the stored grid have no upper bound here: they are free.
        if (r < 0 || c < 0 || c >= kBoardColumns || isOccupiedCell(level, r, c)) continue;
        const float distance = point.distance(getMapcoordinate(r, c, frame));
        if (distance <= bestDistance) {
            bestDistance = distance;
            best = Vec2(static_cast<float>(row) + table[i].x, static_cast<float>(column) + table[i].y);
        }
    }
    return best;
}

bool isNormalBubble(int typeID) {
    // NOTE: "at most 3" includes the empty cell's -1; callers check occupancy.
    switch (typeID) {
    case 69:
    case 70:
    case 86:
    case 87:
    case 63:
    case 102:
    case 111:
    case 100: return true;
    default: return typeID <= 3;
    }
}

bool isPlaceholderBubble(int typeID, int normalBubbleSubType) {
    return (typeID == 103 || typeID == 104) && normalBubbleSubType != level_file::kTargetSubType;
}

bool isNormalBubble(const LevelInfoData& level, int row, int column) {
    return isInGrid(row, column) && isNormalBubble(level.cells[row][column].typeID);
}

bool isPlaceholderBubble(const LevelInfoData& level, int row, int column) {
    if (!isInGrid(row, column)) return false;
    const LevelCell& cell = level.cells[row][column];
    return isPlaceholderBubble(cell.typeID, cell.normalBubbleSubType);
}

}  // namespace grid

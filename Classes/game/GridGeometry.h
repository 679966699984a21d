// Hex-grid math of the board: cell positions, cell tags, neighbour tables and
// the nearest free neighbour. Pure functions; the play layer forwards its
// operations of the same names to these.
#pragma once

#include "engine/base/Geometry.h"

class LevelInfoData;
struct LevelCell;

// The 18 cells at hex distance 1 and 2 as (row offset, column offset), for a
// cell in an even and in an odd row; the first six are the neighbours.
extern const engine::Vec2 g_pEvenHex1[18];
extern const engine::Vec2 g_pOddHex1[18];

namespace grid {

constexpr int kBoardColumns = 11;  // columns 0-10; the model's twelfth is storage
constexpr float kCellPitch = 62.0f;
constexpr float kRowPitch = 53.0f;
constexpr float kBoardOffsetY = 530.0f;
constexpr int kNeighbourCount = 6;
constexpr int kRingCount = 18;
// A cell travels as (row, column); this one means "no cell".
constexpr engine::Vec2 kNoCell{-1.0f, -1.0f};
constexpr engine::Vec2 cellPoint(const int row, const int column) {
    return engine::Vec2(static_cast<float>(row), static_cast<float>(column));
}
constexpr int rowOf(const engine::Vec2& cell) { return static_cast<int>(cell.x); }
constexpr int columnOf(const engine::Vec2& cell) { return static_cast<int>(cell.y); }

// Six neighbours as (row offset, column offset), followed by a (0,0) entry
// that neighbour loops never reach.
extern const engine::Vec2 kEvenNeighbours[kNeighbourCount + 1];
extern const engine::Vec2 kOddNeighbours[kNeighbourCount + 1];

// Lowest bit of the row, so row -1 counts as odd (the board layer's rule).
constexpr bool isOddRow(int row) { return (row & 1) != 0; }
const engine::Vec2* neighbourTable(int row);
const engine::Vec2* ringTable(int row);

// The numbers of the play layer that place the board on the screen.
struct GridFrame {
    int boardRows = 11;
    int scrollRows = 0;
    float boardOffsetY = kBoardOffsetY;
    float scale = 1.0f;
    engine::Vec2 origin;  // the visible-area origin
};

// Centre of a cell inside the board layer (before the layer's scale).
engine::Vec2 getBubblePosition(int row, int column, int boardRows, float boardOffsetY);
namespace detail {
inline float screenY(const int row, const GridFrame& f) {
    return f.scale * (kRowPitch * static_cast<float>(f.boardRows - row) + f.boardOffsetY) + f.origin.y +
           f.scale * kRowPitch * static_cast<float>(f.scrollRows);
}
inline float screenX(const bool odd, const int column, const GridFrame& f) {
    const float c = static_cast<float>(column);
    return odd ? f.scale * kCellPitch * (c + 1.0f) : f.scale * (kCellPitch * c + 31.0f);
}
}  // namespace detail

// Centre of a cell on the screen, as collision and snapping see it.
// NOTE: the 5-unit margin is not scaled.
inline engine::Vec2 getMapcoordinate(const int row, const int column, const GridFrame& frame) {
    return {frame.origin.x + 5.0f + detail::screenX(isOddRow(row), column, frame), detail::screenY(row, frame)};
}
// The same without the 5-unit margin; here only row % 2 == 1 is odd, so
// negative rows take the even formula.
engine::Vec2 gettiledmapcoordinate(int row, int column, const GridFrame& frame);

// Tag of the board sprite in a cell: 40000 + 11 row + column for even rows,
// 50000 + 10 row + column for odd rows.
int getBubbleTag(int row, int column);
// The same for a cell point; row and column are truncated.
int getBubbleTag(const engine::Vec2& cell);

// True when (row, column) lies in the board's columns 0-10 and the model's rows.
bool isInGrid(int row, int column);
// Occupancy read that treats anything outside the stored grid as free.
bool isOccupiedCell(const LevelInfoData& level, int row, int column);

// The free neighbour of (row, column) nearest to `point` (screen units), or
// kNoCell. Ties go to the later table entry; rows below the stored grid are
// free cells.
engine::Vec2 get_MapPosition111(const engine::Vec2& point, int row, int column, const LevelInfoData& level,
                                const GridFrame& frame);

// Kinds the placement rules treat as ordinary bubbles: 0-3, 69, 70, 86, 87 and
// cloud, countdown, egg and balloon.
bool isNormalBubble(int typeID);
// Air holders that carry no target only hold space.
bool isPlaceholderBubble(int typeID, int normalBubbleSubType);
// The same read from the model; cells outside the grid are neither.
bool isNormalBubble(const LevelInfoData& level, int row, int column);
bool isPlaceholderBubble(const LevelInfoData& level, int row, int column);

}  // namespace grid

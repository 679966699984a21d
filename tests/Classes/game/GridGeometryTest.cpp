/*
 * Checks the board geometry against hand-worked numbers: cell positions, tags, neighbour tables,
 * the search for a free neighbour and the tests on bubble kinds. Cells are passed as Vec2 with the
 * row in x and the column in y, and odd rows sit half a cell to the right, which is why many
 * checks come in an even and an odd version. Boards are filled by hand through occupy, so no level
 * file is read.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <set>
#include <utility>

#include "game/GridGeometry.h"
#include "game/LevelInfoData.h"

namespace {

using engine::Vec2;

// The record is built but load_data is not called, so the cells start out unoccupied.
std::unique_ptr<LevelInfoData> emptyBoard() { return std::make_unique<LevelInfoData>(1); }

// The indices go straight into cells without a check, so they must lie inside the stored grid.
void occupy(LevelInfoData& d, int row, int column) {
    d.cells[row][column].occupied = true;
    d.cells[row][column].typeID = 0;
}

// Hex distance in the layout where odd rows are shifted right by half a cell.
int hexDistance(int r1, int c1, int r2, int c2) {
    // Removes the half-cell shift by turning columns into slanted axes. For (4, 5) and (5, 5) both
    // x values are 3, so dx is 0, dz is -1 and the distance is (0 + 1 + 1) / 2 = 1.
    const int x1 = c1 - (r1 - (r1 & 1)) / 2;
    const int x2 = c2 - (r2 - (r2 & 1)) / 2;
    const int dx = x1 - x2, dz = r1 - r2;
    return (std::abs(dx) + std::abs(dz) + std::abs(dx + dz)) / 2;
}

TEST(GridGeometry, BoardLayerPositions) {
    // An odd row is centred at 5 + 62 * (column + 1), here 687; an even row at 5 + 62 * column +
    // 31, which gives 656 for column 10. Heights are 530 + 53 * (rows - row).
    EXPECT_EQ(grid::getBubblePosition(1, 10, 11, 530.0f), Vec2(687, 583 + 53 * 9));
    EXPECT_EQ(grid::getBubblePosition(0, 10, 11, 530.0f), Vec2(656, 1113));
    EXPECT_EQ(grid::getBubblePosition(10, 0, 11, 530.0f), Vec2(36, 583));
    // The rightmost centre plus half a bubble is 718, which still fits a width of 720.
    EXPECT_LE(grid::getBubblePosition(1, 10, 11, 530.0f).x + 31.0f, 720.0f);
}

TEST(GridGeometry, ScreenPositionsScaleAllButTheMargin) {
    grid::GridFrame f;
    f.boardRows = 20;
    f.scrollRows = 2;
    // A scale other than 1 exposes a term that is scaled by mistake or left unscaled. The first
    // position below works out to (123.5, 762).
    f.scale = 0.5f;
    f.origin = Vec2(10, 20);
    // y = s (53 (rows - row) + 530) + oy + s 53 scroll
    EXPECT_EQ(grid::getMapcoordinate(4, 3, f), Vec2(10 + 5 + 0.5f * (62 * 3 + 31), 0.5f * (53 * 16 + 530) + 20 + 53));
    EXPECT_EQ(grid::getMapcoordinate(5, 3, f), Vec2(10 + 5 + 0.5f * 62 * 4, 0.5f * (53 * 15 + 530) + 20 + 53));
    // The tiled variant leaves out the margin of 5: 134 here against 139 from getMapcoordinate.
    EXPECT_EQ(grid::gettiledmapcoordinate(5, 3, f).x, 10 + 0.5f * 62 * 4);
    // Row -1: odd for the screen position, even for the tiled one.
    EXPECT_EQ(grid::getMapcoordinate(-1, 0, f).x, 10 + 5 + 0.5f * 62);
    EXPECT_EQ(grid::gettiledmapcoordinate(-1, 0, f).x, 10 + 0.5f * 31);
}

TEST(GridGeometry, CellTags) {
    EXPECT_EQ(grid::getBubbleTag(3, 4), 50034);
    EXPECT_EQ(grid::getBubbleTag(2, 4), 40026);
    // Fractions are cut off rather than rounded, so (3.9, 4.7) still means cell (3, 4).
    EXPECT_EQ(grid::getBubbleTag(Vec2(3.9f, 4.7f)), 50034);
    // insert reports false for a value already present, so a tag shared by two of these 1100 cells
    // fails and names the second one.
    std::set<int> seen;
    for (int row = 0; row < 100; ++row)
        for (int col = 0; col <= 10; ++col) EXPECT_TRUE(seen.insert(grid::getBubbleTag(row, col)).second) << row << "," << col;
}

TEST(GridGeometry, NeighbourAndRingTablesAreHexRings) {
    // One even and one odd row, because the offsets depend on the parity of the row.
    for (int row : {4, 5}) {
        SCOPED_TRACE(row);
        const int col = 5;
        const Vec2* ring = grid::ringTable(row);
        const Vec2* near = grid::neighbourTable(row);
        std::set<std::pair<int, int>> ringCells, firstSix, neighbours;
        for (int i = 0; i < grid::kRingCount; ++i) {
            const int r = row + static_cast<int>(ring[i].x), c = col + static_cast<int>(ring[i].y);
            const int d = hexDistance(row, col, r, c);
            // The order inside the table is part of the contract: the six direct neighbours first,
            // then the twelve cells at distance 2.
            EXPECT_EQ(d, i < 6 ? 1 : 2) << "ring entry " << i;
            ringCells.insert({r, c});
            if (i < 6) firstSix.insert({r, c});
        }
        // Eighteen different cells at the right distances mean that both rings are complete, with
        // no cell listed twice.
        EXPECT_EQ(ringCells.size(), 18u);
        for (int i = 0; i < grid::kNeighbourCount; ++i)
            neighbours.insert({row + static_cast<int>(near[i].x), col + static_cast<int>(near[i].y)});
        // Sets are compared, so the two tables may list the six neighbours in different orders.
        EXPECT_EQ(neighbours, firstSix);
        EXPECT_EQ(near[6], Vec2(0, 0));
    }
}

TEST(GridGeometry, NearestFreeNeighbourTiesGoToTheLaterEntry) {
    auto d = emptyBoard();
    grid::GridFrame f;
    // Straight below the centre of (2, 4): (3, 3) and (3, 4) are equally far.
    const Vec2 below = grid::getMapcoordinate(2, 4, f) + Vec2(0, -40);
    // Both cells lie 31 to the side of the point and at the same height, so the order of the table
    // decides. Once (3, 4) is taken, the search falls back to (3, 3).
    EXPECT_EQ(grid::get_MapPosition111(below, 2, 4, *d, f), Vec2(3, 4));
    occupy(*d, 3, 4);
    EXPECT_EQ(grid::get_MapPosition111(below, 2, 4, *d, f), Vec2(3, 3));
    // A point to the left picks the left neighbour; row 0 has no row above.
    const Vec2 left = grid::getMapcoordinate(0, 4, f) + Vec2(-40, 0);
    EXPECT_EQ(grid::get_MapPosition111(left, 0, 4, *d, f), Vec2(0, 3));
    // Rows below the stored grid are free cells.
    EXPECT_EQ(grid::get_MapPosition111(grid::getMapcoordinate(100, 2, f), 99, 2, *d, f), Vec2(100, 2));
}

TEST(GridGeometry, NearestFreeNeighbourNone) {
    grid::GridFrame f;
    for (int row : {4, 5}) {
        SCOPED_TRACE(row);
        auto d = emptyBoard();
        const Vec2* near = grid::neighbourTable(row);
        for (int i = 0; i < 6; ++i) occupy(*d, row + static_cast<int>(near[i].x), 5 + static_cast<int>(near[i].y));
        // The point lies on the centre cell, which is itself free, yet the result is kNoCell: only
        // neighbours are candidates.
        EXPECT_EQ(grid::get_MapPosition111(grid::getMapcoordinate(row, 5, f), row, 5, *d, f), grid::kNoCell);
    }
    // Even row, column 10: the right neighbour would be column 11, never a candidate.
    auto d = emptyBoard();
    // Together with (3, 9) these are the five neighbours on the board. The point leans to the
    // right, but the one free cell at the upper left is still chosen, and filling it leaves none.
    occupy(*d, 3, 10);
    occupy(*d, 4, 9);
    occupy(*d, 5, 9);
    occupy(*d, 5, 10);
    const Vec2 right = grid::getMapcoordinate(4, 10, f) + Vec2(40, 0);
    EXPECT_EQ(grid::get_MapPosition111(right, 4, 10, *d, f), Vec2(3, 9));
    occupy(*d, 3, 9);
    EXPECT_EQ(grid::get_MapPosition111(right, 4, 10, *d, f), grid::kNoCell);
}

TEST(GridGeometry, KindPredicates) {
    struct Case {
        int type;
        int sub;
        bool normal;
        bool placeholder;
    } const cases[] = {
        {0, -1, true, false},    {3, -1, true, false},    {4, -1, false, false},  {69, -1, true, false},
        {70, -1, true, false},   {86, -1, true, false},   {87, -1, true, false},  {63, -1, true, false},
        {100, -1, true, false},  {102, -1, true, false},  {111, -1, true, false}, {12, -1, false, false},
        {103, -1, false, true},  {104, 15, false, true},  {103, 51, false, false}, {104, 51, false, false},
        {-1, -1, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        EXPECT_EQ(grid::isNormalBubble(c.type), c.normal);
        EXPECT_EQ(grid::isPlaceholderBubble(c.type, c.sub), c.placeholder);
    }
    auto d = emptyBoard();
    d->cells[2][3].typeID = 103;  // read whether or not occupied
    EXPECT_TRUE(grid::isPlaceholderBubble(*d, 2, 3));
    // Asked by position, a cell off the board is not normal: row -1 lies above it, and column 11
    // is one past the last.
    EXPECT_FALSE(grid::isNormalBubble(*d, -1, 0));
    EXPECT_FALSE(grid::isNormalBubble(*d, 0, 11));
}

}  // namespace

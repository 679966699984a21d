// Real shots into a board full of special bubbles: after every turn at rest,
// the cell grid and the bubbles on the board still agree, whatever the
// specials took, painted, ate or blew up.
#include <gtest/gtest.h>

#include <string>

#include "Classes/game/ShootTest.h"
#include "app/Tools.h"

namespace shoot_test {
namespace {

using SpecialSoakTest = PlayLayerTest;

// Every occupied cell has one bubble of its kind under its tag, and a free
// cell has none. Returns the first disagreement, or an empty text.
std::string boardMismatch(const GameLayer& layer) {
    const int lastRow = std::min(layer.usedRows + 2, level_file::kRows - 1);
    for (int r = 0; r <= lastRow; ++r) {
        for (int c = 0; c < 11; ++c) {
            const LevelCell& cell = g_LevelInfoData->cells[r][c];
            const MySprite* sprite = layer.getBubbleSprite(cellAt(r, c));
            const std::string at = "(" + std::to_string(r) + ", " + std::to_string(c) + ")";
            if (cell.occupied && !sprite) return at + " is occupied without a bubble";
            if (!cell.occupied && sprite) return at + " is free but shows a bubble";
            if (sprite && sprite->kind != cell.typeID)
                return at + " holds kind " + std::to_string(cell.typeID) + " but shows " + std::to_string(sprite->kind);
        }
    }
    return {};
}

TEST_F(SpecialSoakTest, GridAndBubblesAgreeAfterEveryTurn) {
    Level level;
    level.shots = 40;
    level.cells = art({"BRYGBRYGBRY", "RYGBRYGBRY", "YGBRYGBRYGB", "GBRYGBRYGB", "BRYGBRYGBRY"});
    // Later cell elements of a level file win: these replace colours of the picture.
    const std::vector<Cell> specials = {
        {0, 5, 1, 51},  {0, 9, 3, 51},   {1, 2, 83},     {2, 4, 82},  {2, 8, 101}, {3, 1, 84},
        {3, 6, 88},     {4, 2, 6},       {4, 8, 107},    {3, 4, 110}, {4, 5, 111}, {4, 0, 63},
        {2, 1, 112},    {3, 8, 85},      {4, 9, 81, 51}, {4, 4, 66},  {1, 6, 106, 15},
        {2, 6, 106},    {2, 7, 106},     {4, 6, 81, 1},
    };
    level.cells.insert(level.cells.end(), specials.begin(), specials.end());
    ASSERT_NE(play(level), nullptr);
    // A fixed seed: the same aims and the same draws of the rules on every run.
    srand48(5);
    const float angles[] = {232.0f, 248.0f, 258.0f, 266.0f, 274.0f, 283.0f, 296.0f, 312.0f, 325.0f};
    int turns = 0;
    for (int shot = 0; shot < 40 && _layer->levelResult == 0 && !_layer->failScheduled; ++shot) {
        SCOPED_TRACE("shot " + std::to_string(shot));
        const float angle = angles[TAVO_GAME_LIB::Tools::nextValue(static_cast<int>(std::size(angles)))];
        tap(aimPoint(angle));
        stepUntilLanded();
        for (int frame = 0; frame < 300 && !ready(); ++frame) step();
        if (!ready()) break;  // the level has ended
        // Arrows, darts and falls finish up to a second after the board is at rest.
        step(90);
        const std::string mismatch = boardMismatch(*_layer);
        ASSERT_TRUE(mismatch.empty()) << mismatch;
        ++turns;
    }
    EXPECT_GE(turns, 10);
}

}  // namespace
}  // namespace shoot_test

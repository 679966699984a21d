// Real shots into a board full of bubbles that change it by themselves: after
// every turn at rest, the cell grid and the bubbles on the board still agree.
#include <gtest/gtest.h>

#include <string>

#include "Classes/game/ShootTest.h"
#include "app/Tools.h"

namespace shoot_test {
namespace {

using TurnSoakTest = PlayLayerTest;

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

TEST_F(TurnSoakTest, GridAndBubblesAgreeAfterEveryTurn) {
    Level level;
    level.shots = 40;
    level.cells = art({"BRYGBRYGBRY", "RYGBRYGBRY", "YGB.YGB.YGB", "GBRYGBRYGB", "..........."});
    // Later cell elements of a level file win: these replace colours of the picture.
    const std::vector<Cell> specials = {
        {0, 10, 89},      {0, 5, 1, 51},  {3, 7, 1, 78},  {3, 8, 1, 78}, {2, 3, 118},  {2, 7, 12},
        {2, 8, 12, 51},   {3, 2, 102},    {3, 6, 100},    {0, 9, 3, 51}, {2, 0, 89},   {3, 9, 102},
        {4, 4, 121, 15},  {5, 3, 121, 1}, {5, 4, 121, 1}, {1, 0, 2, 51}, {3, 5, 1, 78},
    };
    level.cells.insert(level.cells.end(), specials.begin(), specials.end());
    ASSERT_NE(play(level), nullptr);
    // A fixed seed: the same aims and the same draws of the rules on every run.
    srand48(11);
    const float angles[] = {235.0f, 250.0f, 262.0f, 270.0f, 278.0f, 290.0f, 305.0f, 220.0f, 320.0f};
    int turns = 0;
    for (int shot = 0; shot < 40 && _layer->levelResult == 0 && !_layer->failScheduled; ++shot) {
        SCOPED_TRACE("shot " + std::to_string(shot));
        const float angle = angles[TAVO_GAME_LIB::Tools::nextValue(static_cast<int>(std::size(angles)))];
        tap(aimPoint(angle));
        stepUntilLanded();
        for (int frame = 0; frame < 300 && !ready(); ++frame) step();
        if (!ready()) break;  // the level has ended
        // Falls start up to a second after the board is at rest.
        step(90);
        const std::string mismatch = boardMismatch(*_layer);
        ASSERT_TRUE(mismatch.empty()) << mismatch;
        ++turns;
    }
    // The countdown bubble and the viruses end the level in the end, but
    // only after enough turns for every rule to have acted.
    EXPECT_GE(turns, 15);
}

}  // namespace
}  // namespace shoot_test

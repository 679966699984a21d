// Real shots into a board full of bubbles that change it by themselves: after
// every turn at rest, the cell grid and the bubbles on the board still agree.
#include <gtest/gtest.h>

#include "Classes/game/BoardSoak.h"

namespace shoot_test {
namespace {

using TurnSoakTest = BoardSoakTest;

TEST_F(TurnSoakTest, GridAndBubblesAgreeAfterEveryTurn) {
    const int turns = soak({"BRYGBRYGBRY", "RYGBRYGBRY", "YGB.YGB.YGB", "GBRYGBRYGB", "..........."},
                           {
                               {0, 10, 89},      {0, 5, 1, 51},  {3, 7, 1, 78},  {3, 8, 1, 78}, {2, 3, 118},  {2, 7, 12},
                               {2, 8, 12, 51},   {3, 2, 102},    {3, 6, 100},    {0, 9, 3, 51}, {2, 0, 89},   {3, 9, 102},
                               {4, 4, 121, 15},  {5, 3, 121, 1}, {5, 4, 121, 1}, {1, 0, 2, 51}, {3, 5, 1, 78},
                           },
                           11, {235.0f, 250.0f, 262.0f, 270.0f, 278.0f, 290.0f, 305.0f, 220.0f, 320.0f});
    // The countdown bubble and the viruses end the level in the end, but
    // only after enough turns for every rule to have acted.
    EXPECT_GE(turns, 15);
}

}  // namespace
}  // namespace shoot_test

// Real shots into a board full of special bubbles: after every turn at rest,
// the cell grid and the bubbles on the board still agree, whatever the
// specials took, painted, ate or blew up.
#include <gtest/gtest.h>

#include "Classes/game/BoardSoak.h"

namespace shoot_test {
namespace {

using SpecialSoakTest = BoardSoakTest;

TEST_F(SpecialSoakTest, GridAndBubblesAgreeAfterEveryTurn) {
    const int turns = soak({"BRYGBRYGBRY", "RYGBRYGBRY", "YGBRYGBRYGB", "GBRYGBRYGB", "BRYGBRYGBRY"},
                           {
                               {0, 5, 1, 51},  {0, 9, 3, 51},   {1, 2, 83},     {2, 4, 82},  {2, 8, 101}, {3, 1, 84},
                               {3, 6, 88},     {4, 2, 6},       {4, 8, 107},    {3, 4, 110}, {4, 5, 111}, {4, 0, 63},
                               {2, 1, 112},    {3, 8, 85},      {4, 9, 81, 51}, {4, 4, 66},  {1, 6, 106, 15},
                               {2, 6, 106},    {2, 7, 106},     {4, 6, 81, 1},
                           },
                           5, {232.0f, 248.0f, 258.0f, 266.0f, 274.0f, 283.0f, 296.0f, 312.0f, 325.0f});
    EXPECT_GE(turns, 10);
}

}  // namespace
}  // namespace shoot_test

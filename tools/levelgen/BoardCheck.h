// Checks a parsed level the way the game will see it: the header values a
// level needs and a board that hangs together from its top row.
#pragma once

#include <string>
#include <vector>

class LevelInfoData;

namespace levelgen {

// Occupied cells (columns 0-10) not connected to row 0 through occupied
// neighbours, as "row,column" texts; empty when the board hangs together.
std::vector<std::string> findLooseCells(const LevelInfoData& level);

// Every problem found, one readable line each; empty for a playable level.
std::vector<std::string> findProblems(const LevelInfoData& level);

}  // namespace levelgen

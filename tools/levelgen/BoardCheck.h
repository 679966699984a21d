// Checks a parsed level the way the game will see it: the header values a
// level needs and a board that hangs together from its top row.
#pragma once

#include <string>
#include <vector>

#include "engine/base/Geometry.h"

class LevelInfoData;

namespace levelgen {

// Occupied cells (columns 0-10) not connected to row 0 through occupied
// neighbours, as "row,column" texts; empty when the board hangs together.
std::vector<std::string> findLooseCells(const LevelInfoData& level);

// Every problem found, one readable line each; empty for a playable level.
std::vector<std::string> findProblems(const LevelInfoData& level);

// The height of the shipped rope picture: the top line a shot lands on by the
// top rule hangs from it (a test holds it to the asset).
constexpr float kRopePictureHeight = 26.0f;

// A shot may stop at most this many rows above the lowest row on screen: a
// deeper path (a gap in a sparse board) would take it up into rows the
// player does not see.
constexpr int kMostRowsAboveBottom = 3;
// The fan the generator and the check fly: five times finer than the
// autoplayer's.
constexpr float kReachStepDeg = 0.1f;

// Where the shots of the fan land on the level's initial board.
struct FanLanding {
    float angleDeg = 0.0f;
    int row = -1;
    int column = -1;
};

struct ReachReport {
    // The lowest row with a bubble: the lowest row on screen at the start.
    int lowestRow = 0;
    // Every landing above kMostRowsAboveBottom rows over lowestRow, highest
    // first (one per cell, with the first angle that reaches it).
    std::vector<FanLanding> tooHigh;
    // The highest landing of the fan (row -1 when no shot landed).
    FanLanding highest;
    int flights = 0;
    int rowsAbove() const { return highest.row < 0 ? 0 : lowestRow - highest.row; }
};

// Flies a shot at every angle of the firing range, `stepDeg` apart, on the
// initial board as the game flies it (design screen, see-through bubbles
// broken on the way) and notes where each lands.
ReachReport measureReach(const LevelInfoData& level, float stepDeg);

}  // namespace levelgen

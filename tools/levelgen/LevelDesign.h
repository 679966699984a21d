// A level as the generator builds it: the header values and the occupied cells
// by (row, column), row 0 at the top. LevelWriter turns it into a level file.
#pragma once

#include <vector>

namespace levelgen {

struct DesignCell {
    int row = 0;
    int column = 0;
    int typeID = -1;
    int dataValue = -1;
    int subType = -1;
};

// Start chances in the order the header lists them.
enum ChanceIndex { kRed, kBlue, kYellow, kGreen, kPurple, kPink, kChanceCount };

struct LevelDesign {
    int level = 0;
    int remainingBubble = 0;
    int star1 = 0;
    int star2 = 0;
    int star3 = 0;
    int forcedFirstBubble = 0;
    int forcedSecondBubble = 0;
    float chances[kChanceCount] = {};
    int maxY = 0;  // lowest row in use
    std::vector<DesignCell> cells;
};

// The ordinary colours a board may hold and the launcher may deal.
bool isColourKind(int kind);
// Index into LevelDesign::chances for a colour that has a start chance, else -1.
int chanceIndexForKind(int kind);

}  // namespace levelgen

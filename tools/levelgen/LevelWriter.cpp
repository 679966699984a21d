/*
 * Turns a LevelDesign into level text, built up in one string: the header values first, then the
 * cells in reading order, then the closing tag. Header values go through appendInt and
 * appendFloat, which add the key, both quotes and a trailing space. Cell values go through
 * appendCellValue, whose keys bring their own opening quote. The key names and cell markers come
 * from level_file.
 */
#include "levelgen/LevelWriter.h"

#include <algorithm>
#include <cstdio>

#include "game/LevelInfoData.h"

namespace levelgen {

namespace {

void appendInt(std::string& out, const char* key, int value) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%d", value);
    out += key;
    out += "=\"";
    out += buf;
    out += "\" ";
}

// Two decimals are kept, so a chance of 0.333 is written as 0.33.
void appendFloat(std::string& out, const char* key, float value) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.2f", static_cast<double>(value));
    out += key;
    out += "=\"";
    out += buf;
    out += "\" ";
}

// Element attribute: the key already carries its '="'.
void appendCellValue(std::string& out, const char* keyWithQuote, int value) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%d", value);
    out += keyWithQuote;
    out += buf;
    out += level_file::kValueEnd;
}

}  // namespace

std::string writeLevelText(const LevelDesign& design) {
    using namespace level_file;
    std::string out = "<level ";
    appendInt(out, kRemainingBubble, design.remainingBubble);
    appendInt(out, kStar1, design.star1);
    appendInt(out, kStar2, design.star2);
    appendInt(out, kStar3, design.star3);
    appendInt(out, kForcedFirstBubble, design.forcedFirstBubble);
    appendInt(out, kForcedSecondBubble, design.forcedSecondBubble);
    appendFloat(out, kRedStartChance, design.chances[kRed]);
    appendFloat(out, kBlueStartChance, design.chances[kBlue]);
    appendFloat(out, kYellowStartChance, design.chances[kYellow]);
    appendFloat(out, kGreenStartChance, design.chances[kGreen]);
    appendFloat(out, kPurpleStartChance, design.chances[kPurple]);
    appendFloat(out, kPinkStartChance, design.chances[kPink]);
    appendInt(out, kMaxY, design.maxY);
    out += ">\n";

    std::vector<DesignCell> cells = design.cells;
    // Sorts a copy, as the design is const; cells that share a row and column keep their order in
    // the design.
    std::stable_sort(cells.begin(), cells.end(), [](const DesignCell& a, const DesignCell& b) {
        return a.row != b.row ? a.row < b.row : a.column < b.column;
    });
    for (const DesignCell& c : cells) {
        out += "  <cell ";
        appendCellValue(out, kCellKeys[0], c.column);
        // Flips the row: with maxY 9, row 1 is written as 9 and row 9 as 1.
        appendCellValue(out, kCellKeys[1], design.maxY + 1 - c.row);
        appendCellValue(out, kCellKeys[2], c.typeID);
        appendCellValue(out, kCellKeys[3], c.dataValue);
        appendCellValue(out, kCellKeys[4], c.subType);
        out += kCellEnd;
        out += "\n";
    }
    out += "</level>\n";
    return out;
}

}  // namespace levelgen

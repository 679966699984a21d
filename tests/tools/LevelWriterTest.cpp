/*
 * Tests the level tools on small inputs written out in the code, with no asset files. Designs go
 * through writeLevelText and back through the loader, so writer and loader have to agree on each
 * value compared. The board checks are given boards with known faults and must name them, and the
 * source parsers must accept good tokens and refuse malformed ones with a reason. The tests share
 * only the two helpers at the top and keep no state between them.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "game/LevelInfoData.h"
#include "levelgen/BoardCheck.h"
#include "levelgen/LevelSources.h"
#include "levelgen/LevelWriter.h"

namespace {

using levelgen::DesignCell;
using levelgen::LevelDesign;

std::unique_ptr<LevelInfoData> parse(const std::string& text) {
    auto d = std::make_unique<LevelInfoData>(1);
    d->load_text(text.c_str());
    return d;
}

// Every header value and every cell comes back as written.
void expectSameLevel(const LevelDesign& design, const LevelInfoData& parsed) {
    EXPECT_EQ(parsed.remainingBubble, design.remainingBubble);
    EXPECT_EQ(parsed.star1, design.star1);
    EXPECT_EQ(parsed.star2, design.star2);
    EXPECT_EQ(parsed.star3, design.star3);
    EXPECT_EQ(parsed.forcedFirstBubble, design.forcedFirstBubble);
    EXPECT_EQ(parsed.forcedSecondBubble, design.forcedSecondBubble);
    // The order here must match the indices of design.chances, and kChanceCount must not exceed
    // the six entries.
    const float chances[] = {parsed.redStartChance,    parsed.blueStartChance,   parsed.yellowStartChance,
                             parsed.greenStartChance,  parsed.purpleStartChance, parsed.pinkStartChance};
    for (int i = 0; i < levelgen::kChanceCount; ++i) EXPECT_FLOAT_EQ(chances[i], design.chances[i]) << i;
    EXPECT_EQ(parsed.maxY, design.maxY);
    EXPECT_EQ(parsed.boundsNote, "");
    // Counting over the whole grid catches bubbles the design never listed, which the loop over
    // its cells can't see. Two design cells on one position would make this count fall short.
    int occupied = 0;
    for (const auto& row : parsed.cells)
        for (const LevelCell& c : row) occupied += c.occupied ? 1 : 0;
    EXPECT_EQ(occupied, static_cast<int>(design.cells.size()));
    // Recounted from the design's subtypes, so the loader's own targetCount is checked against an
    // independent number.
    int targets = 0;
    for (const DesignCell& c : design.cells) {
        const LevelCell& got = parsed.cells[c.row][c.column];
        EXPECT_TRUE(got.occupied) << c.row << "," << c.column;
        EXPECT_EQ(got.typeID, c.typeID) << c.row << "," << c.column;
        EXPECT_EQ(got.dataValue, c.dataValue) << c.row << "," << c.column;
        EXPECT_EQ(got.normalBubbleSubType, c.subType) << c.row << "," << c.column;
        targets += c.subType == level_file::kTargetSubType ? 1 : 0;
    }
    EXPECT_EQ(parsed.targetCount, targets);
}

TEST(LevelWriter, RoundTripKeepsEveryValue) {
    LevelDesign d;
    d.remainingBubble = level_file::kMaxShots;  // the bounds' edges come back as written
    d.star1 = 1200;
    d.star2 = 2400;
    d.star3 = 3650;
    d.forcedFirstBubble = 69;
    d.forcedSecondBubble = 3;
    // The chances left unset are compared as well, at their default values.
    d.chances[levelgen::kRed] = 1.0f;
    d.chances[levelgen::kGreen] = 0.25f;
    d.chances[levelgen::kPurple] = 1.0f;
    d.maxY = 99;
    // The values are row, column, kind, data value and subtype. Rows 0 and 99 and columns 0 and 10
    // touch the grid's edges, and the rows are deliberately out of order. Two cells carry the
    // target subtype 51, so the target count must come back as 2.
    d.cells = {{0, 0, 1, -1, -1},   {0, 10, 120, 0, 15}, {1, 10, 3, -1, 51}, {50, 4, 69, 7, 62},
               {99, 5, 3, -1, 79},  {98, 0, 103, -1, 51}, {2, 3, 100, 12, -1}};
    expectSameLevel(d, *parse(levelgen::writeLevelText(d)));
}

TEST(LevelWriter, WritesTopRowFirstWithYFromTheBottom) {
    LevelDesign d;
    d.maxY = 2;
    // The bottom cell is listed first, so the order in the text must come from the writer, not
    // from the list.
    d.cells = {{2, 1, 0}, {0, 4, 1}};
    const std::string text = levelgen::writeLevelText(d);
    // The file counts y from 1 at the bottom: grid_y is maxY - row + 1, so row 0 becomes 3 and row
    // 2 becomes 1. The column is written unchanged.
    const size_t top = text.find("grid_x=\"4\" grid_y=\"3\" typeID=\"1\" ");
    const size_t bottom = text.find("grid_x=\"1\" grid_y=\"1\" typeID=\"0\" ");
    // Both positions must be found before they are compared: npos is the largest size_t, so a
    // missing bottom cell would satisfy the order check below.
    ASSERT_NE(top, std::string::npos);
    ASSERT_NE(bottom, std::string::npos);
    EXPECT_LT(top, bottom);
    // The cells above give no subtype, so this also pins -1 as the default that gets written.
    EXPECT_NE(text.find("normalBubbleSubType=\"-1\" />"), std::string::npos);
}

TEST(LevelBoardCheck, LooseCellsAndHexConnections) {
    auto d = std::make_unique<LevelInfoData>(1);
    auto put = [&](int r, int c) {
        d->cells[r][c].occupied = true;
        d->cells[r][c].typeID = 0;
    };
    // Row 0 col 5, then down the hex diagonals: (1,5) odd hangs from (0,5) and
    // (0,6); (2,6) even hangs from (1,5) and (1,6).
    put(0, 5);
    put(1, 5);
    put(2, 6);
    // (1,3) touches only (0,3)/(0,4), which are empty: loose, as is (3,0).
    put(1, 3);
    // Row 3 is odd, so this cell could hang only from (2,0) or (2,1), and both are empty.
    put(3, 0);
    // The cells were set directly, so the board's extent has to be set as well; row 3 is the last
    // one used.
    d->rowCount = 4;
    d->maxY = 3;
    const std::vector<std::string> loose = levelgen::findLooseCells(*d);
    // The vectors are compared in order, so loose cells must be reported as "row,column" from the
    // top row down.
    EXPECT_EQ(loose, (std::vector<std::string>{"1,3", "3,0"}));
}

TEST(LevelBoardCheck, HeaderProblems) {
    LevelDesign d;
    d.maxY = 1;
    // The cell at (1,0) hangs from (0,0) and (0,1), so nothing is loose and the last expectation
    // can demand that no such problem is reported.
    d.cells = {{0, 0, 1}, {1, 0, 26, -1, 51}, {0, 1, 104, -1, 51}};  // kind 26 hides its target
    d.remainingBubble = 0;
    // The fall from 300 to 200 breaks the rising order, although the third value is the highest.
    // No start chance is set in this design either, which gives the missing start colour.
    d.star1 = 300;
    d.star2 = 200;
    d.star3 = 400;
    d.forcedFirstBubble = 4;
    d.forcedSecondBubble = 1;
    const std::vector<std::string> problems = levelgen::findProblems(*parse(levelgen::writeLevelText(d)));
    // Looks for a part of any message, so the test depends on neither the order of the problems
    // nor their full wording.
    auto has = [&](const std::string& part) {
        for (const std::string& p : problems)
            if (p.find(part) != std::string::npos) return true;
        return false;
    };
    // The game would play these with one shot and rising stars: the check
    // refuses what the file says.
    EXPECT_TRUE(has("header outside the game's bounds"));
    EXPECT_TRUE(has("remainingBubble 0 outside"));
    EXPECT_TRUE(has("stars 300 200 400 not rising"));
    EXPECT_TRUE(has("first shooter kind 4"));
    EXPECT_TRUE(has("no start colour"));
    EXPECT_TRUE(has("differ from the target count"));
    EXPECT_TRUE(has("air holder target in the top row"));
    EXPECT_FALSE(has("loose"));
}

// A token is a letter or a kind number, optionally followed by subtype and data, so "120:15:0" is
// kind 120, subtype 15, data 0. A trailing star sets subtype 51 and can't be joined with an
// explicit subtype, hence the refusal of "12:1*".
TEST(LevelSources, BoardTokens) {
    struct Case {
        const char* token;
        bool ok;
        int type;
        int sub;
        int data;
    } const cases[] = {
        {".", true, -1, -1, -1},     {"R", true, 1, -1, -1},       {"B*", true, 0, 51, -1},
        {"P", true, 69, -1, -1},     {"S", true, 10, -1, -1},      {"120:15:0", true, 120, 15, 0},
        {"107", true, 107, -1, -1},  {"104*", true, 104, 51, -1},  {"Q", false, 0, 0, 0},
        {"12:1*", false, 0, 0, 0},   {"1:2:3:4", false, 0, 0, 0},  {"x7", false, 0, 0, 0},
        {"-3", false, 0, 0, 0},      {"", false, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.token);
        DesignCell cell;
        std::string error;
        ASSERT_EQ(levelgen::parseBoardToken(c.token, cell, error), c.ok) << error;
        // A refused token only has to give a reason; the zeros in its table row are not compared.
        if (!c.ok) {
            EXPECT_FALSE(error.empty());
            continue;
        }
        EXPECT_EQ(cell.typeID, c.type);
        EXPECT_EQ(cell.subType, c.sub);
        EXPECT_EQ(cell.dataValue, c.data);
    }
}

TEST(LevelSources, MalformedInputsAreRejectedWithAReason) {
    // Empty text, an array where an object belongs, an object without any curves, and a curve
    // whose points step back from 10 to 5.
    const char* curves[] = {
        "",
        "[1, 2]",
        "{\"curves\": {}}",
        "{\"curves\": {\"colours\": [[10, 3], [5, 4]]}}",
    };
    for (const char* text : curves) {
        SCOPED_TRACE(text);
        levelgen::CurveParams params;
        std::string error;
        EXPECT_FALSE(levelgen::parseCurveParams(text, params, error));
        EXPECT_FALSE(error.empty());
    }
    // In order: no shots or board, a row of 3 tokens, a row of 12 where 11 are needed, a stone as
    // first shooter, and two stars instead of three.
    const char* hands[] = {
        "{\"level\": 3}",
        "{\"level\": 3, \"shots\": 9, \"board\": [\"R R R\"]}",
        "{\"level\": 3, \"shots\": 9, \"board\": [\"R R R R R R R R R R R R\"]}",
        "{\"level\": 3, \"shots\": 9, \"first\": \"S\", \"board\": [\"R R R R R R R R R R R\"]}",
        "{\"level\": 3, \"shots\": 9, \"stars\": [1, 2], \"board\": [\"R R R R R R R R R R R\"]}",
    };
    for (const char* text : hands) {
        SCOPED_TRACE(text);
        // Fresh objects per case, so a reason left by the previous input can't satisfy the check
        // for a non-empty error.
        levelgen::HandLevel level;
        std::string error;
        EXPECT_FALSE(levelgen::parseHandLevel(text, level, error));
        EXPECT_FALSE(error.empty());
    }
}

}  // namespace

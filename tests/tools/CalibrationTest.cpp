// The calibration table the level generator reads, and the rule that turns
// measured autoplay runs into it.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "levelgen/Calibration.h"

namespace {

using levelgen::CalibrationMode;
using levelgen::CalibrationRule;
using levelgen::CalibrationTable;
using levelgen::CurveParams;
using levelgen::LevelCalibration;
using levelgen::RunRecord;

// Builds one table row. The board number starts at 0 and goes up by one when a level is dealt
// anew.
LevelCalibration entry(const int shots, const int s1, const int s2, const int s3, const int board = 0) {
    LevelCalibration e;
    e.shots = shots;
    e.stars[0] = s1;
    e.stars[1] = s2;
    e.stars[2] = s3;
    e.board = board;
    return e;
}

TEST(Calibration, TableTextRoundTripsAndDamagedTablesAreRefused) {
    CalibrationTable table;
    table.levels[11] = entry(14, 1000, 2000, 3000);
    // Zero shots and zero thresholds with a board number are a valid row, and the board must
    // survive the round trip.
    table.levels[12] = entry(0, 0, 0, 0, 2);
    CalibrationTable back;
    std::string error;
    ASSERT_TRUE(levelgen::parseCalibration(levelgen::writeCalibration(table, {"about"}), back, error)) << error;
    // Checked before the lookups below, since operator[] would add an empty row for a level that
    // was lost on the way.
    ASSERT_EQ(back.levels.size(), 2u);
    EXPECT_EQ(back.levels[11].shots, 14);
    EXPECT_EQ(back.levels[11].stars[2], 3000);
    EXPECT_EQ(back.levels[12].board, 2);

    // A row is level, shots and three rising thresholds. The cases are empty text, a wrong outer
    // type, levels that are no array, a row one number short, a fractional shot count, falling
    // thresholds, level 0 and negative shots.
    for (const char* bad : {"", "[]", "{\"levels\": 3}", "{\"levels\": [[11, 14, 1, 2]]}",
                            "{\"levels\": [[11, 14.5, 1, 2, 3]]}", "{\"levels\": [[11, 14, 3, 2, 1]]}",
                            "{\"levels\": [[0, 14, 1, 2, 3]]}", "{\"levels\": [[11, -1, 1, 2, 3]]}"}) {
        SCOPED_TRACE(bad);
        CalibrationTable out;
        // Cleared for each case, so that a message left from the one before cannot pass for this
        // one's.
        error.clear();
        EXPECT_FALSE(levelgen::parseCalibration(bad, out, error));
        EXPECT_FALSE(error.empty());
    }
}

// The committed table is what the build generates the levels from.
TEST(Calibration, TheCommittedTableParsesWithRisingThresholds) {
    std::ifstream in(std::string(BUBBLES_SOURCE_DIR) + "/tools/levelgen/calibration.json");
    // A missing file reads as empty text, which the parser refuses, so the assertion below covers
    // that case too. The extra parentheses keep the line from being read as a function
    // declaration.
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    CalibrationTable table;
    std::string error;
    ASSERT_TRUE(levelgen::parseCalibration(text, table, error)) << error;
    // The map is ordered by level, so its last key is the highest level in the table.
    EXPECT_EQ(table.levels.rbegin()->first, 1700);
    for (const auto& [level, e] : table.levels) {
        EXPECT_GE(e.shots, 0) << level;
        // A third threshold of 0 marks a row without thresholds, which has no order to check.
        if (e.stars[2] != 0) {
            EXPECT_TRUE(e.stars[0] < e.stars[1] && e.stars[1] < e.stars[2]) << level;
        }
    }
}

TEST(Calibration, RunsSetShotsWithAMarginAndRedealOrExtendLostLevels) {
    CurveParams curve;
    const CalibrationRule rule;
    CalibrationTable previous;
    previous.levels[300] = entry(30, 100, 200, 300);
    previous.levels[301] = entry(30, 100, 200, 300);
    previous.levels[302] = entry(30, 100, 200, 300, 1);
    // The numbers after the result are shots given, used and left, then score and stars: in the
    // first run 20 used and 10 left make up the 30.
    const std::vector<RunRecord> runs = {
        {300, "strong", true, 30, 20, 10, 9000, 3},   // won with 20 of 30
        {300, "weak", true, 30, 26, 4, 6000, 1},
        {301, "strong", false, 30, 30, 0, 4000, 0},   // out of shots
        {302, "strong", false, 30, 12, 18, 1000, 0},  // lost with shots left: a new board
    };
    const CalibrationTable table = levelgen::calibrateFromRuns(runs, previous, curve, rule, CalibrationMode::Full);
    const LevelCalibration& won = table.levels.at(300);
    // The lower bound starts from the 20 shots of the strong run, not the 26 of the weak one, and
    // adds the smallest spare margin of the rule.
    EXPECT_GE(won.shots, 20 + rule.minSpare);
    EXPECT_LE(won.shots, rule.maxShots);
    EXPECT_TRUE(won.stars[0] > 0 && won.stars[0] < won.stars[1] && won.stars[1] < won.stars[2]);
    // All 30 shots were used without a win, so the level gets 30 + 15 = 45 on the same board.
    EXPECT_EQ(table.levels.at(301).shots, 45) << "half as many again";
    // More shots would not help a run lost with 18 left. The shots go back to 0, which leaves them
    // to the rules, and the board goes from 1 to 2.
    EXPECT_EQ(table.levels.at(302).shots, 0) << "the rules' shots on a new board";
    EXPECT_EQ(table.levels.at(302).board, 2);

    // The same runs in the other mode: the won level stays at its former 30 shots, while the lost
    // one is extended just as before.
    const CalibrationTable kept = levelgen::calibrateFromRuns(runs, previous, curve, rule, CalibrationMode::OnlyLost);
    EXPECT_EQ(kept.levels.at(300).shots, 30) << "a verified win keeps its entry";
    EXPECT_EQ(kept.levels.at(301).shots, 45);
}

}  // namespace

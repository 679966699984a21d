// Calibration of the level set from measured play: the per-level table of
// shots and star thresholds the generator reads (calibration.json), the run
// table the autoplayer writes (one CSV line per run), and the rule that
// turns measured runs into the table.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "levelgen/LevelDesign.h"
#include "levelgen/LevelSources.h"

namespace levelgen {

// How far a board may be tuned harder or easier.
constexpr int kMaxTune = 6;

// calibration.json: {"levels": [[level, shots, star1, star2, star3, board, tune], ...]}
// (board and tune may be left out: 0). False with a reason on bad input; shots are
// >= 0 and thresholds strictly rising or all 0 (0: the rules' values).
bool parseCalibration(const std::string& jsonText, CalibrationTable& out, std::string& error);
// The table as calibration.json text, one level a line, in level order.
std::string writeCalibration(const CalibrationTable& table, const std::vector<std::string>& about);
// The table's shots and thresholds replace the design's.
void applyCalibration(const LevelCalibration& entry, LevelDesign& design);

// One autoplayer run, as the desktop program's --report writes it.
struct RunRecord {
    int level = 0;
    std::string skill;
    bool won = false;
    int shotsGiven = 0;
    int shotsFired = 0;
    int shotsLeft = 0;
    int score = 0;
    int stars = 0;
};

// Reads the run table (header line first; columns found by name). Lines that
// do not parse are counted in `skipped`; false only without a usable header.
bool parseRunTable(const std::string& csv, std::vector<RunRecord>& out, int& skipped, std::string& error);

// The calibration rule.
struct CalibrationRule {
    // Share of extra shots over the most the strong player needed, along the
    // levels; divided by the chapter rhythm, so the easy levels of a chapter
    // give more room (the gentle dips of the difficulty curve).
    Curve margin{{{1, 0.6}, {100, 0.4}, {400, 0.28}, {1000, 0.2}, {1700, 0.15}}};
    // At least this many shots over the strong player's most, along the
    // levels: the first levels forgive more.
    Curve spare{{{1, 10}, {50, 6}, {200, 3}}};
    int minSpare = 3;
    int maxShots = 300;  // above the rules' 150: a level the autoplayer only wins slowly
    // Points a shot left at the end is worth (the bonus volley).
    int pointsPerSpareShot = 120;
    // Percentiles of the winning scores for one, two and three stars, and
    // the most each lower threshold may be as a share of the three-star one,
    // so close scores still give three distinct thresholds.
    double percentiles[3] = {10, 45, 80};
    double shareOfTop[2] = {0.6, 0.85};
    int round = 50;
};

// A new table from the runs: a level the strong player won in every run gets
// shots from the most it fired and the margin, and thresholds at the
// percentiles of the winning scores (moved by the volley points the new shot
// count adds or takes away); a level it lost for want of shots gets half as
// many again, to be measured once more, and a level it lost otherwise (or
// with the most shots) gets a new board with the rules' shots and stars. Levels without strong runs keep
// `previous`.
enum class CalibrationMode {
    Full,
    // Won levels keep their entry: the runs verified it as it is.
    OnlyLost,
    // Every level keeps its shots and board; only the thresholds follow the runs.
    StarsOnly,
};
CalibrationTable calibrateFromRuns(const std::vector<RunRecord>& runs, const CalibrationTable& previous,
                                   const CurveParams& curve, const CalibrationRule& rule, CalibrationMode mode);

}  // namespace levelgen

// The human-readable inputs of the level generator: the difficulty curve
// (curve.json) and the hand-designed first levels (hand/*.json).
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "levelgen/LevelDesign.h"

namespace levelgen {

// Piecewise linear over level numbers; flat before the first and after the
// last point.
struct Curve {
    std::vector<std::pair<double, double>> points;
    double at(int level) const;
};

struct FeatureIntro {
    std::string name;
    int from = 1;  // first level that may use it
};

struct ColourUnlock {
    int kind = 0;
    int from = 1;
};

struct ShotRule {
    double base = 6;
    double perTarget = 1.5;
    double perCell = 0.18;
    int min = 15;
    int max = 150;
};

// Placeholder thresholds until autoplay calibrates them: targets, cells and
// spare shots each weighted per star.
struct StarRule {
    double perTarget = 510;
    double perCell[3] = {40, 70, 95};
    double perShot[3] = {0, 30, 60};
    int round = 50;
};

// What one step of a level's tune changes when its board is redrawn harder
// (a positive tune) or easier (a negative one).
struct TuneStep {
    double colours = 0.25;
    double coherence = -0.03;
    double targets = 0.25;
    double specialShare = 0.0;
    double targetLift = 0.25;
    // Death bubbles near the bottom, from the level death bubbles are
    // introduced: a shot landing next to one loses, which only an exact aim
    // avoids for sure.
    double deathBubbles = 1.0;
};

// The designed difficulty: win rates per skill along the levels. The
// average player's rate is the curve the calibration aims at, within
// `band`; the strong player's is a floor for every level, the weak player's
// a floor over `weakWindow` consecutive levels. `lossRhythm` scales the
// chance to lose by the level's place in its chapter of ten (easy first
// levels, a hard level, a breather after it).
struct WinRateCurve {
    Curve strong, average, weak;
    double band = 0.10;
    std::vector<double> lossRhythm;
    int averageWindow = 25;
    double averageWindowFloor = 0.25;
    int weakWindow = 50;
    double weakWindowFloor = 0.10;
    int firstLevels = 30;  // levels the average player wins at least firstLevelsFloor of
    double firstLevelsFloor = 0.85;
    // The average player's target on `level`: the curve with the chapter's
    // rhythm applied to the chance to lose.
    double averageTarget(int level) const;
    double weakTarget(int level) const;
};

struct CurveParams {
    uint64_t seed = 1;
    int levelCount = 1700;
    Curve colours, rows, tallChance, tallRows, targets, targetDepth, coherence, specialShare, mixSize,
        shotSlack;
    // Rows between the lowest target and the bottom of the board (optional:
    // 0 everywhere).
    Curve targetLift;
    TuneStep tune;
    WinRateCurve winRates;
    // Difficulty factor by position in a chapter of ten (index 0 = level x1).
    std::vector<double> chapterRhythm;
    int spotlightLevels = 8;  // levels a new feature stays featured
    ShotRule shots;
    StarRule stars;
    std::vector<ColourUnlock> palette;
    std::vector<FeatureIntro> features;
};

struct HandLevel {
    LevelDesign design;
    bool hasStars = false;
    bool hasForced = false;
};

// Shots and star thresholds measured by autoplay for one level; they replace
// the rules' values (Calibration.h reads and writes the table).
// The tune of a plain board: colours and targets only, no special bubble.
// The calibration's last resort for a level whose boards the strong
// player keeps losing.
constexpr int kPlainBoardTune = -6;

struct LevelCalibration {
    int shots = 0;       // 0: the rules' shots
    int stars[3] = {};   // all 0: the rules' thresholds
    int board = 0;       // boards redrawn: measured play did not fit the earlier ones
    int tune = 0;        // steps harder (positive) or easier (negative) the board is drawn
};

struct CalibrationTable {
    std::map<int, LevelCalibration> levels;
};

struct LevelSources {
    CurveParams curve;
    std::map<int, HandLevel> hand;
    CalibrationTable calibration;  // empty: the rules' shots and stars
};

// Each returns false with a readable reason in `error` on bad input.
bool parseCurveParams(const std::string& jsonText, CurveParams& out, std::string& error);
bool parseHandLevel(const std::string& jsonText, HandLevel& out, std::string& error);
// Reads <dir>/curve.json and every <dir>/hand/*.json.
bool loadLevelSources(const std::string& dir, LevelSources& out, std::string& error);

// Board tokens of the hand-designed levels: a letter per colour or stone
// (R B Y G P K N D S), "." for empty, "*" after a token for a target, or a
// number "kind[:subType[:dataValue]]".
bool parseBoardToken(const std::string& token, DesignCell& cell, std::string& error);

}  // namespace levelgen

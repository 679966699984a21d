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

struct CurveParams {
    uint64_t seed = 1;
    int levelCount = 1700;
    Curve colours, rows, tallChance, tallRows, targets, targetDepth, coherence, specialShare, mixSize,
        shotSlack;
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
struct LevelCalibration {
    int shots = 0;       // 0: the rules' shots
    int stars[3] = {};   // all 0: the rules' thresholds
    int board = 0;       // boards redrawn: autoplay could not win the earlier ones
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

// What the level set must deliver, measured on runs of seeds that set
// nothing: the strong player all but always wins, the average player follows
// the designed curve, the weak player still wins now and then, every win is
// worth a star, three stars are within reach, and no generated level falls
// to a few shots.
#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

#include "levelgen/Calibration.h"
#include "levelgen/LevelSources.h"

namespace levelgen {

// One level's runs of one skill, summed up.
struct LevelSkillTally {
    int runs = 0;
    int wins = 0;
    int zeroStarWins = 0;
    int threeStarWins = 0;
    int quickWins = 0;  // won within the quick shots
    int shotsGiven = 0;
    std::vector<int> shotsFired;  // of the wins
    std::vector<int> scores;      // of the wins
    std::vector<int> stars;       // of the wins
    int thresholds[3] = {};
    bool thresholdsRising = true;
    double rate() const { return runs > 0 ? static_cast<double>(wins) / runs : 0.0; }
};

// (skill) -> (level) -> tally
using Tallies = std::map<std::string, std::map<int, LevelSkillTally>>;
Tallies tally(const std::vector<RunRecord>& runs, int quickShots);

struct TargetLine {
    std::string name;
    bool measured = true;  // false: too few levels to tell (a light check)
    bool passed = true;
    std::string figure;       // the measured figure, readable
    std::vector<int> missed;  // levels (or first levels of windows) that miss
};

struct TargetOptions {
    std::set<int> handMade;  // tutorials: the quick-win rule does not apply
    int quickShots = 3;
    double strongFloor = 0.97;
    // A level misses the average band when its rate lies outside it by more
    // than this many standard errors of its runs: with a few dozen runs a
    // level's measured rate scatters by several points on its own.
    double bandSigmas = 1.96;
    double threeStarStrong = 0.40;
    double threeStarAverage = 0.10;
    int shotsFrom = 11, shotsTo = 100;
    int shotsMedianFloor = 6;
    // Windows and the median over a stretch of levels need most of them.
    bool windows = true;
};

std::vector<TargetLine> checkTargets(const Tallies& tallies, const CurveParams& curve, const TargetOptions& options);

}  // namespace levelgen

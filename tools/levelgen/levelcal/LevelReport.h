// The level report: the autoplayer's runs summed up per level and skill, as
// a table and as a picture a designer can read at a glance.
#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "levelgen/Calibration.h"

namespace levelcal {

struct LevelSkillSummary {
    int level = 0;
    std::string skill;
    int runs = 0;
    int wins = 0;
    int shotsGiven = 0;
    double shotsFiredMean = 0;  // over the wins
    int shotsFiredMax = 0;      // over the wins
    int scoreP10 = 0, scoreP50 = 0, scoreP90 = 0;  // winning scores
    double starsMean = 0;       // every run; a loss counts 0
    double winRate() const { return runs > 0 ? static_cast<double>(wins) / runs : 0.0; }
};

// Keyed by (level, skill).
using Summary = std::map<std::pair<int, std::string>, LevelSkillSummary>;

Summary summarise(const std::vector<levelgen::RunRecord>& runs);
std::string summaryCsv(const Summary& summary);
// Draws win rate and shots along the levels into a PNG; false when the file
// cannot be written.
bool drawReportPicture(const Summary& summary, const std::string& pngPath);

}  // namespace levelcal

// The level report: the runs of the verification seeds summed up per level
// and skill, as a table and as a picture a designer can read at a glance,
// against the designed curve and its band.
#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "levelgen/Calibration.h"
#include "levelgen/LevelSources.h"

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
    int starWins[4] = {};       // wins with 0, 1, 2 and 3 stars
    int thresholds[3] = {};
    double winRate() const { return runs > 0 ? static_cast<double>(wins) / runs : 0.0; }
    double starsPerWin() const;
};

// Keyed by (level, skill).
using Summary = std::map<std::pair<int, std::string>, LevelSkillSummary>;

Summary summarise(const std::vector<levelgen::RunRecord>& runs);
// One line per level and skill, with the curve's target and band.
std::string summaryCsv(const Summary& summary, const levelgen::CurveParams& curve);
// Win rates against the curve's band, stars and shots along the levels, in
// a PNG; false when the file cannot be written.
bool drawReportPicture(const Summary& summary, const levelgen::CurveParams& curve, const std::string& pngPath);

}  // namespace levelcal

#include "levelgen/Calibration.h"

#include <algorithm>
#include <cmath>
#include <sstream>

#include <nlohmann/json.hpp>

namespace levelgen {

using nlohmann::json;

namespace {

bool rising(const int stars[3]) { return stars[0] > 0 && stars[0] < stars[1] && stars[1] < stars[2]; }

std::vector<std::string> splitCsv(const std::string& line) {
    std::vector<std::string> fields;
    std::string field;
    std::istringstream in(line);
    while (std::getline(in, field, ',')) fields.push_back(field);
    if (!line.empty() && line.back() == ',') fields.emplace_back();
    return fields;
}

bool toInt(const std::string& text, int& out) {
    if (text.empty()) return false;
    char* end = nullptr;
    const long v = std::strtol(text.c_str(), &end, 10);
    if (end != text.c_str() + text.size() || v < -1000000000L || v > 1000000000L) return false;
    out = static_cast<int>(v);
    return true;
}

// Nearest-rank percentile of sorted values.
int percentile(const std::vector<int>& sorted, const double p) {
    if (sorted.empty()) return 0;
    const double rank = std::ceil(p / 100.0 * static_cast<double>(sorted.size()));
    const std::size_t index = static_cast<std::size_t>(std::clamp(rank, 1.0, static_cast<double>(sorted.size()))) - 1;
    return sorted[index];
}

int roundDown(const int value, const int step) { return step > 0 ? value / step * step : value; }

void thresholdsFrom(std::vector<int> scores, const CalibrationRule& rule, int out[3]) {
    std::sort(scores.begin(), scores.end());
    for (int i = 0; i < 3; ++i) out[i] = roundDown(percentile(scores, rule.percentiles[i]), rule.round);
    for (int i = 0; i < 2; ++i) {
        out[i] = std::min(out[i], roundDown(static_cast<int>(rule.shareOfTop[i] * out[2]), rule.round));
    }
    out[0] = std::max(out[0], rule.round);
    for (int i = 1; i < 3; ++i) out[i] = std::max(out[i], out[i - 1] + rule.round);
}

}  // namespace

bool parseCalibration(const std::string& jsonText, CalibrationTable& out, std::string& error) {
    out.levels.clear();
    const json doc = json::parse(jsonText, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) {
        error = "calibration: not a JSON object";
        return false;
    }
    const auto levels = doc.find("levels");
    if (levels == doc.end() || !levels->is_array()) {
        error = "calibration: no \"levels\" array";
        return false;
    }
    for (const json& row : *levels) {
        if (!row.is_array() || row.size() < 5 || row.size() > 7) {
            error = "calibration: each entry is [level, shots, star1, star2, star3, board, tune]";
            return false;
        }
        int v[7] = {};
        for (int i = 0; i < static_cast<int>(row.size()); ++i) {
            if (!row[static_cast<std::size_t>(i)].is_number_integer()) {
                error = "calibration: entries hold whole numbers";
                return false;
            }
            v[i] = row[static_cast<std::size_t>(i)].get<int>();
        }
        LevelCalibration entry;
        entry.shots = v[1];
        for (int i = 0; i < 3; ++i) entry.stars[i] = v[2 + i];
        entry.board = v[5];
        entry.tune = v[6];
        const bool noStars = entry.stars[0] == 0 && entry.stars[1] == 0 && entry.stars[2] == 0;
        if (v[0] < 1 || entry.shots < 0 || entry.shots > 1000 || entry.board < 0 || entry.board > 1000 ||
            entry.tune < -kMaxTune || entry.tune > kMaxTune || !(noStars || rising(entry.stars))) {
            error = "calibration: level " + std::to_string(v[0]) +
                    " needs a level >= 1, shots from 0 to 1000, a board from 0 to 1000, a tune from -" +
                    std::to_string(kMaxTune) + " to " + std::to_string(kMaxTune) + " and rising stars (or none)";
            return false;
        }
        if (out.levels.count(v[0])) {
            error = "calibration: level " + std::to_string(v[0]) + " is listed twice";
            return false;
        }
        out.levels[v[0]] = entry;
    }
    return true;
}

std::string writeCalibration(const CalibrationTable& table, const std::vector<std::string>& about) {
    std::string text = "{\n  \"_about\": [\n";
    for (std::size_t i = 0; i < about.size(); ++i) {
        text += "    " + json(about[i]).dump() + (i + 1 < about.size() ? ",\n" : "\n");
    }
    text += "  ],\n  \"levels\": [\n";
    std::size_t n = 0;
    for (const auto& [level, e] : table.levels) {
        char line[160];
        std::snprintf(line, sizeof line, "    [%d, %d, %d, %d, %d, %d, %d]%s\n", level, e.shots, e.stars[0],
                      e.stars[1], e.stars[2], e.board, e.tune, ++n < table.levels.size() ? "," : "");
        text += line;
    }
    text += "  ]\n}\n";
    return text;
}

void applyCalibration(const LevelCalibration& entry, LevelDesign& design) {
    if (entry.shots > 0) design.remainingBubble = entry.shots;
    if (!rising(entry.stars)) return;
    design.star1 = entry.stars[0];
    design.star2 = entry.stars[1];
    design.star3 = entry.stars[2];
}

bool parseRunTable(const std::string& csv, std::vector<RunRecord>& out, int& skipped, std::string& error) {
    std::istringstream lines(csv);
    std::string line;
    if (!std::getline(lines, line)) {
        error = "run table: empty";
        return false;
    }
    const std::vector<std::string> header = splitCsv(line);
    const auto column = [&header](const char* name) {
        const auto it = std::find(header.begin(), header.end(), name);
        return it == header.end() ? -1 : static_cast<int>(it - header.begin());
    };
    const int cLevel = column("level"), cSkill = column("skill"), cResult = column("result"),
              cGiven = column("shots_given"), cFired = column("shots_fired"), cLeft = column("shots_left"),
              cScore = column("score"), cStars = column("stars");
    if (cLevel < 0 || cSkill < 0 || cResult < 0 || cGiven < 0 || cFired < 0 || cScore < 0) {
        error = "run table: the header lacks level, skill, result, shots_given, shots_fired or score";
        return false;
    }
    while (std::getline(lines, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty()) continue;
        const std::vector<std::string> f = splitCsv(line);
        const auto at = [&f](const int i) -> std::string { return i >= 0 && i < static_cast<int>(f.size()) ? f[i] : ""; };
        RunRecord r;
        r.skill = at(cSkill);
        r.won = at(cResult) == "won";
        const bool ok = toInt(at(cLevel), r.level) && toInt(at(cGiven), r.shotsGiven) &&
                        toInt(at(cFired), r.shotsFired) && toInt(at(cScore), r.score) && !r.skill.empty();
        if (!ok || r.level < 1) {
            ++skipped;
            continue;
        }
        if (cLeft >= 0) toInt(at(cLeft), r.shotsLeft);
        if (cStars >= 0) toInt(at(cStars), r.stars);
        out.push_back(r);
    }
    return true;
}

CalibrationTable calibrateFromRuns(const std::vector<RunRecord>& runs, const CalibrationTable& previous,
                                   const CurveParams& curve, const CalibrationRule& rule, const CalibrationMode mode) {
    CalibrationTable table = previous;
    std::map<int, std::vector<const RunRecord*>> byLevel;
    for (const RunRecord& r : runs) byLevel[r.level].push_back(&r);
    for (const auto& [level, levelRuns] : byLevel) {
        int mostFired = 0;
        int given = 0;
        bool strongRan = false;
        bool strongLost = false;
        bool outOfShots = false;
        for (const RunRecord* r : levelRuns) {
            if (r->skill != "strong") continue;
            strongRan = true;
            given = std::max(given, r->shotsGiven);
            if (!r->won) strongLost = true;
            if (!r->won && r->shotsLeft <= 0) outOfShots = true;
            mostFired = std::max(mostFired, r->shotsFired);
        }
        if (!strongRan) continue;
        LevelCalibration entry;
        const auto old = previous.levels.find(level);
        if (old != previous.levels.end()) entry.board = old->second.board;
        if (mode == CalibrationMode::StarsOnly) {
            if (old == previous.levels.end()) continue;
            entry = old->second;
        } else if (strongLost && (!outOfShots || given >= rule.maxShots)) {
            // Lost with shots to spare (a death bubble, targets lost to a
            // virus) or even with the most shots: a new board, measured from
            // scratch.
            entry = LevelCalibration();
            entry.board = (old != previous.levels.end() ? old->second.board : 0) + 1;
            table.levels[level] = entry;
            continue;
        } else if (strongLost) {
            // Out of shots: half as many again, to be measured once more.
            entry.shots = std::min(rule.maxShots, std::max(given + 10, given * 3 / 2));
            if (old != previous.levels.end()) std::copy(old->second.stars, old->second.stars + 3, entry.stars);
        } else if (mode == CalibrationMode::OnlyLost) {
            // NOTE: a won level keeps its entry whole. Its thresholds decide
            // when the star bursts are made, and every burst draws from the
            // game's random numbers, so new thresholds would play a new game.
            if (old != previous.levels.end()) continue;
            entry.shots = given;
        } else {
            const double rhythm = curve.chapterRhythm.empty()
                                      ? 1.0
                                      : curve.chapterRhythm[static_cast<std::size_t>((level - 1) % 10) %
                                                            curve.chapterRhythm.size()];
            const double margin = rule.margin.at(level) / std::max(0.5, rhythm);
            const int wanted = static_cast<int>(std::ceil(mostFired * (1.0 + margin)));
            const int spare = std::max(rule.minSpare, static_cast<int>(std::lround(rule.spare.at(level))));
            entry.shots = std::min(rule.maxShots, std::max(wanted, mostFired + spare));
        }
        // Winning scores of every skill that would still win with the new
        // shots, each moved by the volley points of the changed spare shots.
        std::vector<int> scores;
        for (const RunRecord* r : levelRuns) {
            if (!r->won || r->shotsFired > entry.shots) continue;
            scores.push_back(r->score + rule.pointsPerSpareShot * (entry.shots - r->shotsGiven));
        }
        if (!scores.empty()) {
            thresholdsFrom(scores, rule, entry.stars);
        } else if (!rising(entry.stars)) {
            std::fill(entry.stars, entry.stars + 3, 0);  // the generator's own rule
        }
        table.levels[level] = entry;
    }
    return table;
}

}  // namespace levelgen

/*
 * Turns measured runs of three kinds of player, strong, average and weak, into the shot count,
 * star thresholds and board choice of each level. parseRunTable reads the runs from CSV,
 * collectSkill condenses those of one player into a SkillRuns, and decideLevel weighs the three
 * against the curve's win rate target and the calibration rule. Its answer is a LevelCalibration,
 * the record that parseCalibration and writeCalibration move between JSON text and table and that
 * applyCalibration puts on a design. Nothing is kept between calls: all state travels in the
 * arguments and results.
 */
#include "base/NumberText.h"
#include "levelgen/Calibration.h"

#include <algorithm>
#include <cmath>
#include <sstream>

#include <nlohmann/json.hpp>

namespace levelgen {

using nlohmann::json;

namespace {

// Three zeros, which mean that no stars are set, do not count as rising.
bool rising(const int stars[3]) { return stars[0] > 0 && stars[0] < stars[1] && stars[1] < stars[2]; }

// A plain split at commas; quotes have no special meaning, and an empty line gives no fields.
std::vector<std::string> splitCsv(const std::string& line) {
    std::vector<std::string> fields;
    std::string field;
    std::istringstream in(line);
    while (std::getline(in, field, ',')) fields.push_back(field);
    // getline reports no field after a closing comma, so "1,2," would lose its empty third field
    // without this.
    if (!line.empty() && line.back() == ',') fields.emplace_back();
    return fields;
}

bool toInt(const std::string& text, int& out) {
    return number_text::toIntInRange(text, -1000000000L, 1000000000L, out);
}

// Integer division drops the remainder: 1234 with step 100 gives 1200. A step of 0 or less leaves
// the value alone.
int roundDown(const int value, const int step) { return step > 0 ? value / step * step : value; }

}  // namespace

// Empties the table first and fills it entry by entry, so after a failure it may hold the entries
// before the bad one; use it only when the result is true.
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
        // Board and tune may be left out of an entry; they then stay 0 from the initialised array.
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
        // Stars are either all 0 or strictly rising from above 0: 0, 0, 0 passes, while 100, 100,
        // 200 is refused.
        const bool noStars = entry.stars[0] == 0 && entry.stars[1] == 0 && entry.stars[2] == 0;
        if (v[0] < 1 || entry.shots < 0 || entry.shots > 1000 || entry.board < 0 || entry.board > 1000 ||
            entry.tune < -kMaxTune || entry.tune > kMaxTune || !(noStars || rising(entry.stars))) {
            error = "calibration: level " + std::to_string(v[0]) +
                    " needs a level >= 1, shots from 0 to 1000, a board from 0 to 1000, a tune from -" +
                    std::to_string(kMaxTune) + " to " + std::to_string(kMaxTune) + " and rising stars (or none)";
            return false;
        }
        // Without this test the later entry would silently replace the earlier one.
        if (out.levels.count(v[0])) {
            error = "calibration: level " + std::to_string(v[0]) + " is listed twice";
            return false;
        }
        out.levels[v[0]] = entry;
    }
    return true;
}

// Writes the text by hand to keep one level per line, always with all seven numbers. The about
// lines go through the JSON library, which quotes and escapes them.
std::string writeCalibration(const CalibrationTable& table, const std::vector<std::string>& about) {
    std::string text = "{\n  \"_about\": [\n";
    for (std::size_t i = 0; i < about.size(); ++i) {
        text += "    " + json(about[i]).dump() + (i + 1 < about.size() ? ",\n" : "\n");
    }
    text += "  ],\n  \"levels\": [\n";
    std::size_t n = 0;
    for (const auto& [level, e] : table.levels) {
        char line[160];
        // Seven ints of up to 11 characters with their separators stay below 100 characters, so
        // the buffer cannot cut a line.
        std::snprintf(line, sizeof line, "    [%d, %d, %d, %d, %d, %d, %d]%s\n", level, e.shots, e.stars[0],
                      e.stars[1], e.stars[2], e.board, e.tune, ++n < table.levels.size() ? "," : "");
        text += line;
    }
    text += "  ]\n}\n";
    return text;
}

// Zero shots or stars that do not rise leave the design's own values in place, so a freshly
// redrawn entry overrides neither.
void applyCalibration(const LevelCalibration& entry, LevelDesign& design) {
    if (entry.shots > 0) design.remainingBubble = entry.shots;
    if (!rising(entry.stars)) return;
    design.star1 = entry.stars[0];
    design.star2 = entry.stars[1];
    design.star3 = entry.stars[2];
}

// Columns are found by header name, so their order is free and further ones are ignored. Records
// are appended to out and bad rows added to skipped; neither is reset here, so the caller sets
// their starting values.
bool parseRunTable(const std::string& csv, std::vector<RunRecord>& out, int& skipped, std::string& error) {
    std::istringstream lines(csv);
    std::string line;
    if (!std::getline(lines, line)) {
        error = "run table: empty";
        return false;
    }
    // Files with CRLF line ends leave a carriage return here, which would become part of the last
    // column's name.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const std::vector<std::string> header = splitCsv(line);
    const auto column = [&header](const char* name) {
        const auto it = std::find(header.begin(), header.end(), name);
        return it == header.end() ? -1 : static_cast<int>(it - header.begin());
    };
    const int cLevel = column("level"), cSkill = column("skill"), cResult = column("result"),
              cGiven = column("shots_given"), cFired = column("shots_fired"), cLeft = column("shots_left"),
              cScore = column("score"), cStars = column("stars"), cRun = column("run"), cSeed = column("seed"),
              cNeeded = column("shots_needed"), cPlay = column("play_score"), cLoss = column("loss_reason"),
              cStar[3] = {column("star1"), column("star2"), column("star3")};
    if (cLevel < 0 || cSkill < 0 || cResult < 0 || cGiven < 0 || cFired < 0 || cScore < 0) {
        error = "run table: the header lacks level, skill, result, shots_given, shots_fired or score";
        return false;
    }
    while (std::getline(lines, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty()) continue;
        const std::vector<std::string> f = splitCsv(line);
        // A missing column or a row that is too short reads as an empty text instead of running
        // past the fields.
        const auto at = [&f](const int i) -> std::string { return i >= 0 && i < static_cast<int>(f.size()) ? f[i] : ""; };
        RunRecord r;
        r.skill = at(cSkill);
        const std::string result = at(cResult);
        r.won = result == "won";
        // A row needs its basic numbers, a skill and one of the four known results; lost, timeout
        // and skipped all become runs that were not won.
        const bool ok = toInt(at(cLevel), r.level) && toInt(at(cGiven), r.shotsGiven) &&
                        toInt(at(cFired), r.shotsFired) && toInt(at(cScore), r.score) && !r.skill.empty() &&
                        (result == "won" || result == "lost" || result == "timeout" || result == "skipped");
        if (!ok || r.level < 1) {
            ++skipped;
            continue;
        }
        // From here on the columns are optional: the results of the conversions are ignored, and a
        // bad value does not drop the row.
        if (cLeft >= 0) toInt(at(cLeft), r.shotsLeft);
        if (cStars >= 0) toInt(at(cStars), r.stars);
        if (cRun >= 0) toInt(at(cRun), r.run);
        if (cSeed >= 0) {
            long seed = 0;
            if (number_text::toLong(at(cSeed), seed)) r.seed = seed;
        }
        if (cNeeded >= 0) toInt(at(cNeeded), r.shotsNeeded);
        if (cPlay >= 0) toInt(at(cPlay), r.playScore);
        if (cLoss >= 0) toInt(at(cLoss), r.lossReason);
        for (int i = 0; i < 3; ++i)
            if (cStar[i] >= 0) toInt(at(cStar[i]), r.thresholds[i]);
        out.push_back(r);
    }
    return true;
}

// --- The calibration rule ------------------------------------------------------------

double SkillRuns::rateWith(const int shots) const {
    // The share of all runs that would have been won with this many shots; lost runs hold -1 and
    // never count. With needed 12, 20, -1 and 15 and 15 shots, two of four runs win: 0.5.
    if (runs <= 0) return 0.0;
    int won = 0;
    for (const int n : needed) won += n >= 1 && n <= shots ? 1 : 0;
    return static_cast<double>(won) / runs;
}

// Rescores each win as if the level had given `shots`: the play score plus volleyPoints for every
// shot left over. A play score of 5000 after 18 shots becomes 5200 with 20 shots and 100 points
// each.
std::vector<int> SkillRuns::scoresWith(const int shots, const int volleyPoints) const {
    std::vector<int> scores;
    std::size_t won = 0;
    for (const int n : needed) {
        if (n < 1) continue;
        if (n <= shots && won < playScores.size())
            scores.push_back(playScores[won] + volleyPoints * std::max(0, shots - usedAtEnd[won]));
        // needed has an entry per run, but playScores and usedAtEnd have one per win. The index
        // must therefore move on at every win, even one that needs too many shots to be scored.
        ++won;
    }
    return scores;
}

// Boils the runs of one player down to lists. A win's entry in needed is raised to at least 1,
// because smaller values mark a loss.
SkillRuns collectSkill(const std::vector<const RunRecord*>& runs, const CalibrationRule& rule) {
    SkillRuns s;
    for (const RunRecord* r : runs) {
        ++s.runs;
        if (!r->won) {
            s.needed.push_back(-1);
            if (r->lossReason == 2 || r->lossReason == 3) ++s.lostOtherwise;
            continue;
        }
        // A table without the simulator's counters: the shots fired are the
        // closest a run tells.
        s.needed.push_back(std::max(1, r->shotsNeeded > 0 ? r->shotsNeeded : r->shotsFired));
        // usedAtEnd and playScores grow together, once per win; scoresWith relies on both having
        // the same order and length.
        const int used = r->shotsGiven - r->shotsLeft;
        s.usedAtEnd.push_back(used);
        // Without a recorded play score, the points for the shots left are taken off the final
        // score: 7000 with 5 left at 200 each gives 6000.
        s.playScores.push_back(r->playScore >= 0 ? r->playScore : r->score - rule.volleyPoints * r->shotsLeft);
        if (r->shotsFired <= rule.quickShots) ++s.quickWins;
    }
    return s;
}

// The shots that would have won every strong run, plus a margin and a spare, or -1 when there are
// no runs or one was lost. With a most of 20, a margin of 0.15 and a spare of 2 this gives 23 + 2
// = 25. The 1e-9 stops a rounding error just above 23 from being raised to 24.
int strongShots(const SkillRuns& strong, const CalibrationRule& rule) {
    if (strong.runs <= 0) return -1;
    int most = 0;
    for (const int n : strong.needed) {
        if (n < 1) return -1;
        most = std::max(most, n);
    }
    return std::min(rule.maxShots,
                    static_cast<int>(std::ceil(most * (1.0 + rule.strongMargin) - 1e-9)) + rule.strongSpare);
}

// The lower limit must not exceed maxShots, as std::clamp requires.
int strongBudget(const int rulesShots, const CalibrationRule& rule) {
    return std::clamp(static_cast<int>(std::ceil(rulesShots * rule.strongBudgetFactor)), rule.strongBudgetMin,
                      rule.maxShots);
}

// The spare is added after rounding up and the cap comes last: 25 shots with a factor of 1.5 and a
// spare of 5 give 38 + 5 = 43. decideLevel uses this as the upper end of its search.
int averageBudget(const int strongShotCount, const CalibrationRule& rule) {
    return std::min(rule.maxShots, static_cast<int>(std::ceil(strongShotCount * rule.averageBudgetFactor)) +
                                       rule.averageBudgetSpare);
}

int weakBudget(const int strongShotCount, const CalibrationRule& rule) {
    return std::min(rule.maxShots,
                    static_cast<int>(std::ceil(strongShotCount * rule.weakBudgetFactor)) + rule.weakBudgetSpare);
}

const char* verdictName(const Verdict v) {
    switch (v) {
        case Verdict::Keep: return "keep";
        case Verdict::RedrawStrong: return "redraw-strong";
        case Verdict::RedrawHarder: return "redraw-harder";
        case Verdict::RedrawEasier: return "redraw-easier";
    }
    return "?";
}

namespace {

// The value below which a share `q` of the sorted values lies.
int quantile(std::vector<int> values, const double q) {
    // The values come in as a copy because they are sorted here. The position is rounded down, so
    // the median of four values is the second smallest.
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    const double at = std::clamp(q, 0.0, 1.0) * static_cast<double>(values.size() - 1);
    return values[static_cast<std::size_t>(std::floor(at))];
}

// Moves on to the next board and leaves shots and stars at their defaults, since figures measured
// on the old board say nothing about the new one. The board stops at 1000, the largest
// parseCalibration accepts.
LevelCalibration redrawn(const LevelCalibration& current, const int tuneStep) {
    LevelCalibration next;
    next.board = std::min(1000, current.board + 1);
    next.tune = std::clamp(current.tune + tuneStep, -kMaxTune, kMaxTune);
    return next;
}

// 0 means that the curve has no such feature, which deathTuned takes as never tuned by it.
int deathFrom(const CurveParams& curve) {
    for (const FeatureIntro& f : curve.features)
        if (f.name == "death") return f.from;
    return 0;
}

// Steps of `perStep` that cover `gap`, at least one.
int stepsFor(const double gap, const double perStep) {
    // A gap of 0.23 at 0.05 per step is 4.6 and rounds to 5 steps; a gap of 0.01 would round to 0
    // and is raised to 1.
    return perStep > 0.0 ? std::max(1, static_cast<int>(std::lround(gap / perStep))) : 1;
}

// Harder or easier by `steps`: where the tune is death bubbles on the same
// board, the board stays and the count moves; past the ends of the tune, or
// where a step draws a new board anyway, the next board is drawn.
LevelCalibration retuned(const LevelCalibration& current, const int steps, const bool deathTuned) {
    LevelCalibration next;
    next.board = current.board;
    next.tune = current.tune + steps;
    if (!deathTuned) {
        next.board = std::min(1000, current.board + 1);
        next.tune = std::clamp(next.tune, -kMaxTune, kMaxTune);
    } else if (next.tune < 0 || next.tune > kMaxTune) {
        // With tune 3 and -5 steps the count would be -2, so the next board is taken with a tune
        // of 0.
        next.board = std::min(1000, current.board + 1);
        next.tune = std::clamp(next.tune, 0, kMaxTune);
    }
    return next;
}

}  // namespace

bool deathTuned(const int level, const CurveParams& curve) { return deathFrom(curve) > 0 && level >= deathFrom(curve); }

// Estimates a starting tune before anything is measured: an untuned average of 0.8, a target of
// 0.5 and 0.1 per step give 3. The result is never negative, and it is 0 where steps are not death
// bubbles.
int firstTune(const int level, const CurveParams& curve, const CalibrationRule& rule, const bool handMade) {
    if (handMade) return 0;
    if (!deathTuned(level, curve) || rule.averagePerStep <= 0.0) return 0;
    const double steps = (rule.untunedAverage - curve.winRates.averageTarget(level)) / rule.averagePerStep;
    return std::clamp(static_cast<int>(std::lround(steps)), 0, rule.firstTuneMost);
}

// Takes a decision from decideLevel and tells whether its average rate lies too near the edge of
// the tolerance to be relied on. Stops asking once moreRunsUpTo runs are in.
bool wantsMoreAverageRuns(const LevelDecision& d, const SkillRuns& average, const CalibrationRule& rule) {
    if (d.strongShotCount < 0 || average.runs <= 0 || average.runs >= rule.moreRunsUpTo) return false;
    if (d.verdict == Verdict::RedrawStrong) return false;
    // A board redrawn for its quick wins is redrawn whatever its rate.
    if (d.verdict == Verdict::RedrawHarder && d.averageRate <= d.averageTarget + rule.averageTolerance) return false;
    // The error of a rate near 0 or 1 is not 0: a few runs more or less
    // than measured is still likely.
    const double p = std::clamp(d.averageRate, 0.05, 0.95);
    // The standard error of a measured share: a rate of 0.5 over 100 runs gives 0.05. With a
    // tolerance of 0.10 and one sigma, a gap of 0.12 asks for more runs, and a gap of 0.16 does
    // not.
    const double error = std::sqrt(p * (1.0 - p) / average.runs);
    const double gap = std::fabs(d.averageRate - d.averageTarget);
    return std::fabs(gap - rule.averageTolerance) < rule.moreRunsSigmas * error;
}

// Builds thresholds that always rise by at least one step. With step 100, a first star of 1200 and
// a third of 5000 put the second at 3100; without any scores the result is 100, 200 and 300.
void starsFromScores(const std::vector<int>& strong, const std::vector<int>& average, const int lowestWin,
                     const CalibrationRule& rule, int out[3]) {
    const int step = std::max(1, rule.round);
    int s1 = roundDown(static_cast<int>(rule.star1Share * std::max(0, lowestWin)), step);
    // The third star follows the strong scores, or the average ones if there are none; the average
    // player's own quantile can then lower it but not raise it.
    int s3 = quantile(strong.empty() ? average : strong, rule.star3StrongQuantile);
    if (!average.empty()) s3 = std::min(s3, quantile(average, rule.star3AverageQuantile));
    s3 = roundDown(s3, step);
    // Close scores still give three thresholds a step apart; the first star
    // gives way first, so three stars stay within reach.
    if (s3 < 3 * step) s3 = 3 * step;
    // The third star is at least three steps by now, so the upper bound cannot fall below the
    // lower one.
    s1 = std::clamp(s1, step, s3 - 2 * step);
    // Two stars halfway: a win well played shows on the bar before the top.
    const int s2 = std::clamp(roundDown((s1 + s3) / 2, step), s1 + step, s3 - step);
    out[0] = s1;
    out[1] = s2;
    out[2] = s3;
}

// Works in three stages: the strong runs set the fewest shots, the average and weak runs choose a
// count from there upwards, and the resulting rates decide whether the board stays. In the result,
// kept describes the present board, and entry is what to use next.
LevelDecision decideLevel(const int level, const LevelCalibration& current, const SkillRuns& strong,
                          const SkillRuns& average, const SkillRuns& weak, const CurveParams& curve,
                          const CalibrationRule& rule, const bool handMade) {
    LevelDecision d;
    d.level = level;
    d.entry = current;
    d.kept = current;
    d.averageTarget = curve.winRates.averageTarget(level);
    d.strongShotCount = strongShots(strong, rule);
    int won = 0;
    int most = 0;
    for (const int n : strong.needed) {
        won += n >= 1 ? 1 : 0;
        most = std::max(most, n);
    }
    d.strongRate = strong.runs > 0 ? static_cast<double>(won) / strong.runs : 0.0;
    // Some strong run was lost, or there were none. The 10 sets this misfit far above the rate
    // gaps summed up further down: 90 wins in 100 give 10.1.
    if (d.strongShotCount < 0) {
        d.misfit = 10.0 + (1.0 - d.strongRate);
        if (!handMade) {
            d.verdict = Verdict::RedrawStrong;
            // A board tuned harder that the strong player cannot be trusted
            // with comes back a step; a level whose second board fails too
            // gets a plain one.
            d.entry = redrawn(current, current.tune > 0 ? -1 : 0);
            if (current.board >= 1) d.entry.tune = kPlainBoardTune;
            // Leaves before shots, stars and the other rates are worked out, so kept is still the
            // current entry. The negative strongShotCount makes wantsMoreAverageRuns turn such a
            // decision away.
            return d;
        }
        // A hand-made board stays: the most shots measured.
        d.strongShotCount = std::min(rule.maxShots, std::max(most, current.shots) * 3 / 2 + rule.strongSpare);
    }
    const int first = d.strongShotCount;
    // The budget may come out below first with a small factor; the maximum makes sure that the
    // loops try at least one count.
    const int last = std::max(first, averageBudget(first, rule));
    // Starts above any gap two rates can have, so the first count tried replaces it.
    double bestGap = 2.0;
    for (int n = first; n <= last; ++n) bestGap = std::min(bestGap, std::fabs(average.rateWith(n) - d.averageTarget));
    // Shots the average player hardly notices (its runs lost to a death
    // bubble do not come back) may still give the weak player a chance.
    int shots = first;
    double bestWeak = -1.0;
    for (int n = first; n <= last; ++n) {
        // Counts within weakSlack of the best gap stay in the choice. With gaps of 0.04, 0.02 and
        // 0.03 and a slack of 0.01, the first drops out; the 1e-12 keeps rounding from dropping
        // the third as well.
        if (std::fabs(average.rateWith(n) - d.averageTarget) > bestGap + rule.weakSlack + 1e-12) continue;
        const double rate = weak.rateWith(n);
        // A later count must be really better for the weak player, so equal rates keep the fewest
        // shots.
        if (rate > bestWeak + 1e-12) {
            bestWeak = rate;
            shots = n;
        }
    }
    d.averageRate = average.rateWith(shots);
    d.weakRate = weak.rateWith(shots);
    d.quickShare = weak.runs > 0 ? static_cast<double>(weak.quickWins) / weak.runs : 0.0;
    std::vector<int> strongNeeded;
    for (const int n : strong.needed)
        if (n >= 1) strongNeeded.push_back(n);
    // On early levels a board also counts as quick when the median strong win needs fewer than
    // earlyFewestShots.
    const bool early = !handMade && level <= rule.earlyLast && !strongNeeded.empty() &&
                       quantile(strongNeeded, 0.5) < rule.earlyFewestShots;
    const bool quick = !handMade && ((weak.runs > 0 && d.quickShare >= rule.quickShare) || early);
    // An average rate inside the tolerance adds nothing; 0.62 against a target of 0.50 with a
    // tolerance of 0.05 adds 0.07. The extra 0.01 keeps a quick share exactly at its limit from
    // looking like a perfect fit.
    d.misfit += std::max(0.0, std::fabs(d.averageRate - d.averageTarget) - rule.averageTolerance) +
                (quick ? d.quickShare - rule.quickShare + 0.01 : 0.0);
    d.kept.shots = shots;
    // The scores are recomputed for the chosen shot count, because the points for shots left over
    // depend on it.
    const std::vector<int> strongScores = strong.scoresWith(shots, rule.volleyPoints);
    const std::vector<int> averageScores = average.scoresWith(shots, rule.volleyPoints);
    // -1 stands for no win seen yet; it is passed on as 0, and the first star then rises to one
    // step.
    int lowest = -1;
    for (const SkillRuns* s : {&strong, &average, &weak})
        for (const int score : s->scoresWith(shots, rule.volleyPoints))
            lowest = lowest < 0 ? score : std::min(lowest, score);
    starsFromScores(strongScores, averageScores, std::max(0, lowest), rule, d.kept.stars);
    // The present board with its new shots and stars is the answer unless a redraw below replaces
    // it.
    d.entry = d.kept;
    if (!handMade && average.runs > 0) {
        const bool byDeath = deathTuned(level, curve);
        // Quick wins are tested before the rate, so such a board is replaced even when its average
        // rate is on target.
        if (quick) {
            // Quick wins come from the board itself: a new one.
            d.verdict = Verdict::RedrawHarder;
            d.entry = redrawn(current, byDeath ? 0 : +1);
        } else if (d.averageRate > d.averageTarget + rule.averageTolerance) {
            // A rate of 0.70 against a target of 0.50 at 0.05 per step asks for 4 steps harder;
            // the branch below takes its steps with a minus sign.
            d.verdict = Verdict::RedrawHarder;
            d.entry = retuned(current, stepsFor(d.averageRate - d.averageTarget, rule.averagePerStep), byDeath);
        } else if (d.averageRate < d.averageTarget - rule.averageTolerance) {
            d.verdict = Verdict::RedrawEasier;
            d.entry = retuned(current, -stepsFor(d.averageTarget - d.averageRate, rule.averagePerStep), byDeath);
        }
    }
    return d;
}

}  // namespace levelgen

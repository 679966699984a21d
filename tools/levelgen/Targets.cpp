/*
 * Judges recorded runs against the designed difficulty. tally groups the runs by skill and level,
 * and checkTargets turns those tallies into one report line per target, each with a figure and the
 * levels that miss it. A skill without runs drops most of its lines, and window checks appear only
 * when there is enough data for them. Whether a line passed is decided at the very end, from its
 * list of missed levels alone.
 */
#include "levelgen/Targets.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <tuple>

namespace levelgen {

namespace {

// Takes a share from 0 to 1: 0.256 becomes "25.6 %".
std::string percent(const double share) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f %%", 100.0 * share);
    return text;
}

// Null when the skill has no runs. Otherwise the pointer refers into the tallies and is valid only
// as long as they are.
const std::map<int, LevelSkillTally>* skillOf(const Tallies& t, const char* skill) {
    const auto it = t.find(skill);
    return it == t.end() ? nullptr : &it->second;
}

// Windows of `size` consecutive levels (all present) whose mean rate is
// below `floor`: their first levels, and the lowest mean.
std::vector<int> lowWindows(const std::map<int, LevelSkillTally>& levels, const int size, const double floor,
                            double& lowest, int& windows) {
    std::vector<int> missed;
    lowest = 1.0;
    windows = 0;
    // Tries each level as the start of a window, so windows overlap.
    for (auto it = levels.begin(); it != levels.end(); ++it) {
        double sum = 0.0;
        int n = 0;
        auto jt = it;
        // Stops at the first gap in the level numbers. With levels 1, 2, 4, 5 and size 2, windows
        // start at 1 and 4; the one from 2 fails because 4 is not 3.
        for (; jt != levels.end() && n < size && jt->first == it->first + n; ++jt, ++n) sum += jt->second.rate();
        if (n < size) continue;
        ++windows;
        // The mean of the level rates, so a level with many runs weighs no more than one with few.
        const double mean = sum / size;
        lowest = std::min(lowest, mean);
        if (mean < floor) missed.push_back(it->first);
    }
    return missed;
}

TargetLine named(const std::string& name) {
    TargetLine line;
    line.name = name;
    return line;
}

// Takes the lower middle value for an even count, so the result is a value that occurred: 3, 5, 8,
// 9 gives 5. The vector is passed by value because sorting must not disturb the caller's order.
int median(std::vector<int> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[(v.size() - 1) / 2];
}

}  // namespace

Tallies tally(const std::vector<RunRecord>& runs, const int quickShots) {
    Tallies out;
    for (const RunRecord& r : runs) {
        LevelSkillTally& t = out[r.skill][r.level];
        // Zero runs marks a fresh entry, whose thresholds come from its first run. The count must
        // therefore be raised only after this test.
        if (t.runs == 0) {
            std::copy(r.thresholds, r.thresholds + 3, t.thresholds);
        } else if (!std::equal(r.thresholds, r.thresholds + 3, t.thresholds)) {
            t.thresholdsRising = false;  // one level played with two sets of thresholds
        }
        // Once false, the flag stays false for the level. The first threshold must also be above
        // 0, so unset thresholds of 0 count as not rising.
        t.thresholdsRising = t.thresholdsRising && r.thresholds[0] > 0 && r.thresholds[0] < r.thresholds[1] &&
                             r.thresholds[1] < r.thresholds[2];
        ++t.runs;
        t.shotsGiven = std::max(t.shotsGiven, r.shotsGiven);
        // Everything below describes wins only, so shotsFired, scores and stars have one entry per
        // win, in the same order.
        if (!r.won) continue;
        ++t.wins;
        t.zeroStarWins += r.stars < 1 ? 1 : 0;
        t.threeStarWins += r.stars >= 3 ? 1 : 0;
        t.quickWins += r.shotsFired <= quickShots ? 1 : 0;
        t.shotsFired.push_back(r.shotsFired);
        t.scores.push_back(r.score);
        t.stars.push_back(r.stars);
    }
    return out;
}

// Each block checks one target and collects the levels that miss it. The 1e-12 in the comparisons
// absorbs rounding, so a rate exactly on its limit passes.
std::vector<TargetLine> checkTargets(const Tallies& tallies, const CurveParams& curve, const TargetOptions& o) {
    std::vector<TargetLine> lines;
    const WinRateCurve& w = curve.winRates;
    const auto* strong = skillOf(tallies, "strong");
    const auto* average = skillOf(tallies, "average");
    const auto* weak = skillOf(tallies, "weak");

    {
        TargetLine line = named("the strong player wins at least " + percent(o.strongFloor) + " of runs on every level");
        int runs = 0, wins = 0;
        double lowest = 1.0;
        if (strong) {
            for (const auto& [level, t] : *strong) {
                runs += t.runs;
                wins += t.wins;
                lowest = std::min(lowest, t.rate());
                if (t.rate() < o.strongFloor - 1e-12) line.missed.push_back(level);
            }
        }
        // Unlike the window lines, this one is reported even without runs. Its lowest level then
        // reads 100.0 %, and only `measured` shows that nothing was played.
        line.measured = runs > 0;
        line.figure = std::to_string(wins) + " of " + std::to_string(runs) + " runs won; lowest level " +
                      percent(lowest) + "; " + std::to_string(line.missed.size()) + " levels below";
        lines.push_back(line);
    }
    if (average) {
        TargetLine line = named("the average player's win rate follows the curve within " + percent(w.band));
        int within = 0;
        double sumGap = 0.0;
        for (const auto& [level, t] : *average) {
            const double target = w.averageTarget(level);
            const double gap = std::fabs(t.rate() - target);
            sumGap += gap;
            // Counts levels inside the plain band for the figure only; the misses below also allow
            // for sampling error.
            within += gap <= w.band + 1e-12 ? 1 : 0;
            // The standard error of a win rate over t.runs runs: a target of 0.5 with 100 runs
            // gives sqrt(0.25 / 100) = 0.05. The lower bound of 0.0025 keeps some tolerance at
            // targets near 0 or 1, where the formula would drop to zero: a target of 1 with 25
            // runs still gets 0.01.
            const double error = std::sqrt(std::max(target * (1.0 - target), 0.0025) / std::max(1, t.runs));
            // With a band of 0.10, bandSigmas of 2 and an error of 0.05, a level is missed only
            // when its gap exceeds 0.20. Few runs widen the tolerance.
            if (gap > w.band + o.bandSigmas * error) line.missed.push_back(level);
        }
        const std::size_t n = average->size();
        char text[200];
        std::snprintf(text, sizeof text,
                      "%d of %zu levels within the band as measured, mean distance %.1f points; %zu outside it "
                      "beyond the sampling error of their runs",
                      within, n, 100.0 * sumGap / std::max<std::size_t>(1, n), line.missed.size());
        line.figure = text;
        lines.push_back(line);

        TargetLine window = named("the average player wins at least " + percent(w.averageWindowFloor) + " over any " +
                          std::to_string(w.averageWindow) + " consecutive levels");
        double lowest = 1.0;
        int windows = 0;
        window.missed = lowWindows(*average, w.averageWindow, w.averageWindowFloor, lowest, windows);
        // Without a single full run of consecutive levels there is nothing to judge, and the line
        // is left out.
        window.measured = o.windows && windows > 0;
        window.figure = std::to_string(windows) + " windows, lowest " + percent(lowest);
        if (window.measured) lines.push_back(window);

        TargetLine first = named("the average player wins at least " + percent(w.firstLevelsFloor) + " on levels 1-" +
                         std::to_string(w.firstLevels));
        double lowestFirst = 1.0;
        int counted = 0;
        for (const auto& [level, t] : *average) {
            // The map is ordered by level, so the rest can be skipped.
            if (level > w.firstLevels) break;
            ++counted;
            lowestFirst = std::min(lowestFirst, t.rate());
            if (t.rate() < w.firstLevelsFloor - 1e-12) first.missed.push_back(level);
        }
        first.measured = counted > 0;
        first.figure = std::to_string(counted) + " levels, lowest " + percent(lowestFirst);
        if (first.measured) lines.push_back(first);
    }
    if (weak) {
        TargetLine window = named("the weak player wins at least " + percent(w.weakWindowFloor) + " over any " +
                          std::to_string(w.weakWindow) + " consecutive levels");
        double lowest = 1.0;
        int windows = 0;
        // The weak player is held only to this floor over windows, not to a curve level by level.
        window.missed = lowWindows(*weak, w.weakWindow, w.weakWindowFloor, lowest, windows);
        window.measured = o.windows && windows > 0;
        window.figure = std::to_string(windows) + " windows, lowest " + percent(lowest);
        if (window.measured) lines.push_back(window);
    }
    {
        TargetLine line = named("every win earns at least 1 star");
        int wins = 0, zero = 0;
        // Several skills can miss the same level; the set lists it once and in ascending order.
        std::set<int> missed;
        for (const auto& [skill, levels] : tallies)
            for (const auto& [level, t] : levels) {
                wins += t.wins;
                zero += t.zeroStarWins;
                if (t.zeroStarWins > 0) missed.insert(level);
            }
        line.missed.assign(missed.begin(), missed.end());
        line.figure = std::to_string(zero) + " of " + std::to_string(wins) + " wins without a star";
        lines.push_back(line);
    }
    {
        TargetLine line = named("3 stars in at least " + percent(o.threeStarStrong) + " of the strong player's wins and " +
                        percent(o.threeStarAverage) + " of the average player's");
        std::set<int> missed;
        double lowestStrong = 1.0, lowestAverage = 1.0;
        // Runs the same check for both skills, each with its own floor and its own lowest value to
        // update. Either pointer may be null.
        for (const auto& [skill, floor, lowest] :
             {std::tuple{strong, o.threeStarStrong, &lowestStrong}, std::tuple{average, o.threeStarAverage, &lowestAverage}}) {
            if (!skill) continue;
            for (const auto& [level, t] : *skill) {
                // A level without wins has no share of wins, and dividing would be 0 / 0.
                if (t.wins == 0) continue;
                const double share = static_cast<double>(t.threeStarWins) / t.wins;
                *lowest = std::min(*lowest, share);
                if (share < floor - 1e-12) missed.insert(level);
            }
        }
        line.missed.assign(missed.begin(), missed.end());
        line.figure = "lowest level: strong " + percent(lowestStrong) + ", average " + percent(lowestAverage);
        lines.push_back(line);
    }
    {
        TargetLine line = named("star thresholds strictly rising");
        std::set<int> missed;
        for (const auto& [skill, levels] : tallies)
            for (const auto& [level, t] : levels)
                if (!t.thresholdsRising) missed.insert(level);
        line.missed.assign(missed.begin(), missed.end());
        line.figure = std::to_string(missed.size()) + " levels not rising";
        lines.push_back(line);
    }
    if (weak) {
        TargetLine line = named("no generated level is won by the weak player within " + std::to_string(o.quickShots) +
                        " shots in most runs");
        double highest = 0.0;
        for (const auto& [level, t] : *weak) {
            if (o.handMade.count(level) || t.runs == 0) continue;
            // The share is of all runs, not of wins: 6 quick wins in 10 runs give 0.6 and miss,
            // while exactly half still passes.
            const double share = static_cast<double>(t.quickWins) / t.runs;
            highest = std::max(highest, share);
            if (share > 0.5) line.missed.push_back(level);
        }
        line.figure = "highest share of such runs " + percent(highest);
        lines.push_back(line);
    }
    if (strong) {
        TargetLine line = named("the median strong shots over levels " + std::to_string(o.shotsFrom) + "-" +
                        std::to_string(o.shotsTo) + " is at least " + std::to_string(o.shotsMedianFloor));
        std::vector<int> medians;
        // Takes a median per level first and then the median of those, so each level counts once
        // however often it was won. Levels without a win contribute nothing.
        for (const auto& [level, t] : *strong)
            if (level >= o.shotsFrom && level <= o.shotsTo && !t.shotsFired.empty())
                medians.push_back(median(t.shotsFired));
        const int m = median(medians);
        // More than half of the levels in the range need a median: for levels 1-100 that means at
        // least 51.
        line.measured = o.windows && static_cast<int>(medians.size()) * 2 > o.shotsTo - o.shotsFrom + 1;
        line.figure = "median " + std::to_string(m) + " over " + std::to_string(medians.size()) + " levels";
        // The miss belongs to the whole range, so its first level stands for it; the list must not
        // stay empty or the line would pass.
        if (line.measured && m < o.shotsMedianFloor) line.missed.push_back(o.shotsFrom);
        if (line.measured) lines.push_back(line);
    }
    // Runs last, when the lists are complete. A line with no data has no misses and passes too, so
    // `passed` has to be read together with `measured`.
    for (TargetLine& line : lines) line.passed = line.missed.empty();
    return lines;
}

}  // namespace levelgen

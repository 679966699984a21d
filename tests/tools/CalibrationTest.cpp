// The calibration: the table the level generator reads, the rule that turns
// many measured runs of a level into its entry, the jobs GNU parallel runs,
// and the targets the verification runs are held to.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <map>
#include <iterator>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "levelgen/Calibration.h"
#include "levelgen/Jobs.h"
#include "levelgen/LevelSources.h"
#include "levelgen/Targets.h"

namespace {

using levelgen::CalibrationRule;
using levelgen::CalibrationTable;
using levelgen::LevelCalibration;
using levelgen::RunRecord;
using levelgen::SkillRuns;
using levelgen::Verdict;

// A file that cannot be opened gives an empty string and no error of its own. For the calibration
// table the parser then reports it, since it refuses empty text.
std::string readText(const std::string& path) {
    std::ifstream in(path);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The tests take their targets from the shipped curve, so they follow it when it is edited. EXPECT
// is used because ASSERT cannot return from a function with a result; after a failure the caller
// still goes on with whatever was parsed.
levelgen::CurveParams shippedCurve() {
    levelgen::CurveParams curve;
    std::string error;
    EXPECT_TRUE(levelgen::parseCurveParams(readText(std::string(BUBBLES_SOURCE_DIR) + "/assets/levels/curve.json"),
                                           curve, error))
        << error;
    return curve;
}

// Builds a table entry in the order of the test's arguments: shots, three rising thresholds, then
// board and tune. Zero shots is what a redrawn level carries until it is measured again.
LevelCalibration entry(const int shots, const int s1, const int s2, const int s3, const int board = 0,
                       const int tune = 0) {
    LevelCalibration e;
    e.shots = shots;
    e.stars[0] = s1;
    e.stars[1] = s2;
    e.stars[2] = s3;
    e.board = board;
    e.tune = tune;
    return e;
}

TEST(Calibration, TableTextRoundTripsAndDamagedTablesAreRefused) {
    CalibrationTable table;
    table.levels[11] = entry(14, 1000, 2000, 3000, 0, 2);
    // An entry without shots or thresholds must survive the file as well, and so must a negative
    // tune.
    table.levels[12] = entry(0, 0, 0, 0, 2, -1);
    CalibrationTable back;
    std::string error;
    ASSERT_TRUE(levelgen::parseCalibration(levelgen::writeCalibration(table, {"about"}), back, error)) << error;
    ASSERT_EQ(back.levels.size(), 2u);
    EXPECT_EQ(back.levels[11].shots, 14);
    EXPECT_EQ(back.levels[11].stars[2], 3000);
    EXPECT_EQ(back.levels[11].tune, 2);
    EXPECT_EQ(back.levels[12].board, 2);
    EXPECT_EQ(back.levels[12].tune, -1);

    // In order: empty text, no object, levels that are no list, a row too short, a fraction of a
    // shot, falling thresholds, level 0, negative shots, a seventh value of 99, a row too long,
    // and level 11 given twice.
    for (const char* bad : {"", "[]", "{\"levels\": 3}", "{\"levels\": [[11, 14, 1, 2]]}",
                            "{\"levels\": [[11, 14.5, 1, 2, 3]]}", "{\"levels\": [[11, 14, 3, 2, 1]]}",
                            "{\"levels\": [[0, 14, 1, 2, 3]]}", "{\"levels\": [[11, -1, 1, 2, 3]]}",
                            "{\"levels\": [[11, 14, 1, 2, 3, 0, 99]]}", "{\"levels\": [[11, 14, 1, 2, 3, 0, 0, 0]]}",
                            "{\"levels\": [[11, 14, 1, 2, 3], [11, 15, 1, 2, 3]]}"}) {
        SCOPED_TRACE(bad);
        CalibrationTable out;
        // Cleared each time, so that every refusal has to give its own reason and cannot pass on
        // the one left by the text before.
        error.clear();
        EXPECT_FALSE(levelgen::parseCalibration(bad, out, error));
        EXPECT_FALSE(error.empty());
    }
}

// The committed table is what the build generates the levels from: every
// level has measured shots and rising thresholds.
TEST(Calibration, TheCommittedTableCoversEveryLevelWithRisingThresholds) {
    CalibrationTable table;
    std::string error;
    ASSERT_TRUE(levelgen::parseCalibration(readText(std::string(BUBBLES_SOURCE_DIR) + "/tools/levelgen/calibration.json"),
                                           table, error))
        << error;
    // The loop below only sees entries that exist, so it is this count that notices a missing
    // level.
    ASSERT_EQ(table.levels.size(), 1700u);
    for (const auto& [level, e] : table.levels) {
        EXPECT_GT(e.shots, 0) << level;
        // The rise has to be strict: with two equal thresholds, one score would pass both and the
        // star count between them could never be earned.
        EXPECT_TRUE(e.stars[0] > 0 && e.stars[0] < e.stars[1] && e.stars[1] < e.stars[2]) << level;
    }
}

// Runs of one skill: `needed` shots per run (-1: not won), all scoring
// `score` before the volley with `used` shots used up at the end.
SkillRuns runsOf(const std::vector<int>& needed, const int score = 5000, const int lostOtherwise = 0) {
    SkillRuns s;
    s.runs = static_cast<int>(needed.size());
    for (const int n : needed) {
        s.needed.push_back(n);
        // A lost run stays in `needed` and in `runs`, so it pulls the win rate down, but it has no
        // score. `playScores` and `usedAtEnd` therefore hold the won runs only and can be shorter
        // than `needed`.
        if (n < 1) continue;
        // The score carries the shots needed, which lets a test tell the runs apart: 5 shots give
        // 5050, 8 give 5080.
        s.playScores.push_back(score + 10 * n);
        s.usedAtEnd.push_back(n);
    }
    s.lostOtherwise = lostOtherwise;
    return s;
}

// `count` whole numbers evenly from `from` to `to`, both ends included, rounded by integer
// division. spread(8, 20, 100) starts at 8, has 8 + 12 * 50 / 99 = 14 at index 50 and ends at 20.
// The max keeps a count of 1 from dividing by zero.
std::vector<int> spread(const int from, const int to, const int count) {
    std::vector<int> v;
    for (int i = 0; i < count; ++i) v.push_back(from + (to - from) * i / std::max(1, count - 1));
    return v;
}

TEST(Calibration, OneRunWithManyShotsTellsEverySmallerCount) {
    const SkillRuns s = runsOf({5, 8, -1, 12});
    // The limit is inclusive and the lost run counts among the four: 4 shots win none, 8 win the
    // runs needing 5 and 8 (2 of 4), and 100 still win only 3 of 4.
    EXPECT_DOUBLE_EQ(s.rateWith(4), 0.0);
    EXPECT_DOUBLE_EQ(s.rateWith(8), 0.5);
    EXPECT_DOUBLE_EQ(s.rateWith(100), 0.75);
    // With 10 shots the runs that needed 5 and 8 win, each keeping the
    // volley of the shots it has left.
    const std::vector<int> scores = s.scoresWith(10, 120);
    ASSERT_EQ(scores.size(), 2u);
    // The totals are 5650 and 5320: the quicker run ends ahead although its play score is lower,
    // because it keeps 5 shots for the volley and the other only 2.
    EXPECT_EQ(scores[0], 5050 + 120 * 5);
    EXPECT_EQ(scores[1], 5080 + 120 * 2);
}

// The rule's verdicts, one board each: level 1209's target is well below
// what an untuned board gives, level 20's is near the top.
TEST(Calibration, TheRuleKeepsABoardInItsBandAndRedrawsTheOthersTheRightWay) {
    const levelgen::CurveParams curve = shippedCurve();
    const CalibrationRule rule;
    const int level = 1209;
    const double target = curve.winRates.averageTarget(level);
    // The cases below are laid out for a target between these bounds. If an edited curve moves it
    // outside, the test stops here and not in a case that no longer means what its name says.
    ASSERT_GT(target, 0.6);
    ASSERT_LT(target, 0.85);
    const SkillRuns strong = runsOf(spread(8, 20, 100));
    const int strongShots = levelgen::strongShots(strong, rule);
    EXPECT_EQ(strongShots, 25) << "the most needed (20) with its margin";

    // Every case starts from board 3 with tune 1, so the expected pair shows what the verdict did:
    // Keep leaves both, while a redraw changes the tune, the board or both. RedrawHarder appears
    // with either outcome.
    struct Case {
        const char* name;
        SkillRuns strong, average, weak;
        bool handMade;
        Verdict verdict;
        int board, tune;  // of the new entry, from board 3 and tune 1
    };
    // 53 of these 100 runs win with 25 shots and 86 with 35. A target between 0.6 and 0.85 is thus
    // out of reach with the strong player's 25 and needs some shots more.
    std::vector<int> fitting = spread(10, 40, 100);  // the target's share wins with about 25..35 shots
    // Too easy by this many steps of the tune.
    const int steps = std::max(1, static_cast<int>(std::lround((1.0 - target) / rule.averagePerStep)));
    // With the 25 shots the strong player needs, an average spread of 5 to 15 wins every run,
    // which is why the step count starts from a rate of 1.0. The spread of 60 to 90 wins none
    // there. The weak spread of 2 to 5 has 66 runs that need only 2 or 3 shots.
    const std::vector<Case> cases = {
        // Not the first board the strong player loses on: a plain one.
        {"strong lost a run", runsOf({10, 12, -1, 9}), runsOf(spread(10, 30, 100)), runsOf(spread(20, 60, 100)),
         false, Verdict::RedrawStrong, 4, levelgen::kPlainBoardTune},
        {"fits with more shots than the strong player needs", strong, runsOf(fitting), runsOf(spread(20, 90, 100)),
         false, Verdict::Keep, 3, 1},
        // Death bubbles tune this level: the same board with more of them.
        {"too easy even with the fewest shots", strong, runsOf(spread(5, 15, 100)), runsOf(spread(8, 30, 100)), false,
         Verdict::RedrawHarder, 3, 1 + steps},
        // Fewer than none: a new board.
        {"too hard even with the most shots measured", strong, runsOf(spread(60, 90, 100)),
         runsOf(std::vector<int>(100, -1)), false, Verdict::RedrawEasier, 4, 0},
        {"the weak player wins within three shots", strong, runsOf(fitting), runsOf(spread(2, 5, 100)), false,
         Verdict::RedrawHarder, 4, 1},
        {"a hand-made board is never redrawn", strong, runsOf(spread(5, 15, 100)), runsOf(spread(2, 5, 100)), true,
         Verdict::Keep, 3, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SkillRuns weak = c.weak;
        weak.quickWins = 0;
        // runsOf does not fill in the quick wins, so they are counted here by the rule's own
        // limit. The test for n >= 1 matters: a lost run is -1 and would otherwise pass as quicker
        // than any win.
        for (const int n : weak.needed) weak.quickWins += n >= 1 && n <= rule.quickShots ? 1 : 0;
        // Shots and thresholds start at zero, so a kept level can only have got them from the
        // decision.
        const LevelCalibration current = entry(0, 0, 0, 0, 3, 1);
        const levelgen::LevelDecision d =
            levelgen::decideLevel(level, current, c.strong, c.average, weak, curve, rule, c.handMade);
        EXPECT_EQ(d.verdict, c.verdict) << levelgen::verdictName(d.verdict);
        EXPECT_EQ(d.entry.board, c.board);
        EXPECT_EQ(d.entry.tune, c.tune);
        if (c.verdict == Verdict::Keep) {
            // The strong player's count is the floor: however easy the board is for the average
            // player, a kept level never gets fewer shots than this.
            EXPECT_GE(d.entry.shots, levelgen::strongShots(c.strong, rule));
            EXPECT_TRUE(d.entry.stars[0] > 0 && d.entry.stars[0] < d.entry.stars[1] &&
                        d.entry.stars[1] < d.entry.stars[2]);
        } else {
            // A redraw drops the shots, since the old count was measured on a board or tune that
            // is no longer used.
            EXPECT_EQ(d.entry.shots, 0) << "measured afresh";
        }
    }
    // The board that fits gets the shots that bring the average player
    // closest to the target.
    const levelgen::LevelDecision d = levelgen::decideLevel(level, LevelCalibration(), strong, runsOf(fitting),
                                                            runsOf(spread(20, 90, 100)), curve, rule, false);
    // Around the target one shot more wins 3 or 4 further runs of the 100, so the rate moves in
    // steps and can seldom hit the target exactly; hence a tolerance.
    EXPECT_NEAR(runsOf(fitting).rateWith(d.entry.shots), target, rule.weakSlack + 0.01);
}

// The third argument is the lowest winning score, and the first threshold must not lie above it,
// or that win would earn no star.
TEST(Calibration, StarsGiveEveryMeasuredWinAStarAndThreeToMostStrongWins) {
    const CalibrationRule rule;
    const std::vector<int> strong = spread(4000, 9000, 100);
    const std::vector<int> average = spread(3000, 8000, 100);
    int stars[3];
    levelgen::starsFromScores(strong, average, 3000, rule, stars);
    EXPECT_LE(stars[0], 3000);
    EXPECT_TRUE(stars[0] < stars[1] && stars[1] < stars[2]);
    int strongThree = 0, averageThree = 0;
    for (const int s : strong) strongThree += s >= stars[2] ? 1 : 0;
    for (const int s : average) averageThree += s >= stars[2] ? 1 : 0;
    // 55 strong wins at or above the third threshold mean it can be 6272 at most, the score at
    // index 45 of the spread. At that height 35 of the average scores still reach it, well over
    // the 20 asked for below.
    EXPECT_GE(strongThree, 55);
    EXPECT_GE(averageThree, 20);
    // Scores close together still give three thresholds.
    levelgen::starsFromScores({1000, 1010, 1020}, {990, 1000}, 990, rule, stars);
    // All scores lie within 30 points here, so thresholds taken straight from them could fall
    // together. They must still rise strictly, with the first no higher than 990.
    EXPECT_TRUE(stars[0] > 0 && stars[0] < stars[1] && stars[1] < stars[2]);
    EXPECT_LE(stars[0], 990);
}

// --- jobs -------------------------------------------------------------------------

std::string jobTable(const levelgen::PlayJob& job, const int rows) {
    std::string csv =
        "level,skill,run,seed,result,shots_given,shots_fired,shots_left,score,stars,star1,star2,star3,targets,"
        "freed_targets,frames,shots_needed,play_score,loss_reason\n";
    // `n` runs on across the levels, so `rows` cuts the table at its end: four levels with three
    // runs make 12 rows, and 11 leave out the last run of level 40.
    int n = 0;
    for (const int level : job.levels)
        for (int run = 0; run < job.runs && n < rows; ++run, ++n)
            csv += std::to_string(level) + "," + job.skill + "," + std::to_string(run) + "," +
                   std::to_string(levelgen::batchSeed(job.seedBase, level, run)) +
                   ",won,30,9,21,7000,3,1000,2000,3000,3,3,900,9,4480,0\n";
    return csv;
}

TEST(CalibrationJobs, AJobCountsOnlyWithEveryOneOfItsRuns) {
    levelgen::PlayJob job;
    job.id = "r01-strong-0003";
    job.skill = "strong";
    job.runs = 3;
    job.seedBase = 101;
    job.levels = {11, 12, 13, 40};
    job.bundle = "r01-strong";
    std::vector<levelgen::PlayJob> parsed;
    std::string error;
    // A job is written as a line and read back, so the writer and the parser are held to the same
    // format.
    ASSERT_TRUE(levelgen::parseJobList(levelgen::jobLine(job), parsed, error)) << error;
    ASSERT_EQ(parsed.size(), 1u);
    EXPECT_EQ(parsed[0].levels, job.levels);
    // Neighbouring levels fold into a range and a lone one stands by itself.
    EXPECT_EQ(levelgen::levelRanges(job.levels), "11-13,40");

    std::vector<RunRecord> rows;
    std::string why;
    const std::string whole = jobTable(job, 12);
    EXPECT_TRUE(levelgen::resultComplete(job, whole, rows, why)) << why;
    EXPECT_EQ(rows.size(), 12u);
    // Dropping 20 characters ends the last row inside its third threshold, with 30 left of 3000.
    // The other 11 rows stay whole.
    const std::string cut = whole.substr(0, whole.size() - 20);  // killed while writing a line
    const std::string missing = jobTable(job, 11);
    std::string twice = jobTable(job, 11);
    // Copies the last row: the search starts before the final newline and so finds the end of the
    // row above. The table then has the right 12 rows, but one run twice and one not at all, which
    // counting rows would not notice.
    twice += twice.substr(twice.rfind('\n', twice.size() - 2) + 1);
    std::string otherSeed = whole;
    // Overwrites the seed of the first run. The rows are all there, but this one no longer carries
    // the seed that batchSeed gives for its level and run.
    otherSeed.replace(otherSeed.find(std::to_string(levelgen::batchSeed(101, 11, 0))), 9, "123456789");
    for (const auto& [name, text] : {std::pair{"cut", cut}, std::pair{"missing", missing}, std::pair{"twice", twice},
                                     std::pair{"other seed", otherSeed}, std::pair{"empty", std::string()}}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(levelgen::resultComplete(job, text, rows, why));
        EXPECT_FALSE(why.empty());
    }
    // A line holds id, skill, runs, seed base, levels and bundle, split by tabs. Refused here are
    // a space in the id, zero runs, a falling range, a bundle that leads out of its folder, an id
    // used twice and an unknown skill.
    for (const char* bad : {"a b\tstrong\t3\t101\t11\tb\n", "a\tstrong\t0\t101\t11\tb\n",
                            "a\tstrong\t3\t101\t11-9\tb\n", "a\tstrong\t3\t101\t11\t../b\n",
                            "a\tstrong\t3\t101\t11\tb\na\tweak\t3\t101\t11\tb\n", "a\tfast\t3\t101\t11\tb\n"}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(levelgen::parseJobList(bad, parsed, error));
    }
}

TEST(CalibrationJobs, JobsOfAboutEqualCostHoldEveryLevelOnce) {
    std::vector<int> levels;
    std::vector<double> cost;
    for (int level = 1; level <= 200; ++level) {
        levels.push_back(level);
        // Every seventh level costs ten times the others, so jobs with equal numbers of levels
        // would differ widely in cost.
        cost.push_back(level % 7 == 0 ? 50.0 : 5.0);
    }
    const auto jobs = levelgen::splitByCost(levels, cost, 60.0, 50);
    std::multiset<int> seen;
    for (const auto& job : jobs) {
        double sum = 0;
        for (const int level : job) sum += cost[static_cast<std::size_t>(level - 1)];
        // A job may pass the aimed cost of 60 by at most one level, and the dearest costs 50.
        EXPECT_LE(sum, 60.0 + 50.0);
        seen.insert(job.begin(), job.end());
    }
    // A multiset keeps repeats, so a level put into two jobs fails the comparison just as a lost
    // one does.
    EXPECT_EQ(seen, std::multiset<int>(levels.begin(), levels.end()));
}

// The seeds that judge the levels never set them: the calibration's and the
// verification's bases (as the scripts name them) give disjoint seeds over
// every level and run either plays.
// More average runs go to a level whose rate could lie on either side of
// what the rule keeps, and to no other.
TEST(Calibration, MoreAverageRunsGoWhereTheRateIsTooNearTheEdgeToTell) {
    const levelgen::CurveParams curve = shippedCurve();
    const CalibrationRule rule;
    const int level = 1209;
    const double target = curve.winRates.averageTarget(level);
    const SkillRuns strong = runsOf(spread(8, 20, 100));
    // `wins` of `runs` won within the fewest shots allowed: the rate is the
    // same with any count.
    const auto average = [](const int wins, const int runs) {
        // The winners need 5 shots and the others never win, so no choice of shots can move the
        // rate: what the decision sees is exactly wins / runs.
        std::vector<int> needed(static_cast<std::size_t>(runs), -1);
        std::fill(needed.begin(), needed.begin() + wins, 5);
        return runsOf(needed);
    };
    const auto winsAt = [&](const double rate, const int runs) { return static_cast<int>(std::lround(rate * runs)); };
    struct Case {
        const char* name;
        SkillRuns strong, average;
        bool more;
    };
    // More runs are wanted only while they could change the verdict. On the target, or with every
    // run won, the answer is already clear, and a strong loss redraws the board whatever the
    // average rate is. At the edge it is open, until the sample has reached moreRunsUpTo.
    const std::vector<Case> cases = {
        {"on the target", strong, average(winsAt(target, 100), 100), false},
        {"at the edge of what is kept, above", strong, average(winsAt(target + rule.averageTolerance, 100), 100), true},
        {"at the edge of what is kept, below", strong, average(winsAt(target - rule.averageTolerance, 100), 100), true},
        {"at the edge with the most runs already", strong,
         average(winsAt(target + rule.averageTolerance, rule.moreRunsUpTo), rule.moreRunsUpTo), false},
        {"far too easy: redrawn anyway", strong, average(100, 100), false},
        {"a board the strong player lost a run of", runsOf({10, -1, 9}), average(winsAt(target + 0.08, 100), 100),
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const levelgen::LevelDecision d =
            levelgen::decideLevel(level, entry(0, 0, 0, 0, 3, 1), c.strong, c.average, SkillRuns(), curve, rule, false);
        // Takes the decision together with the runs it was made from, so `c.average` must be the
        // same set that was passed to decideLevel.
        EXPECT_EQ(levelgen::wantsMoreAverageRuns(d, c.average, rule), c.more)
            << "rate " << d.averageRate << ", target " << target << ", runs " << c.average.runs;
    }
}

TEST(CalibrationJobs, VerificationSeedsAreNeverCalibrationSeeds) {
    const auto baseOf = [](const char* script, const char* name) {
        // The pattern wants the assignment on a line of its own. The newline before the name keeps
        // "seed" from matching inside "more_seed=".
        const std::string text = readText(std::string(BUBBLES_SOURCE_DIR) + "/scripts/" + script);
        std::smatch m;
        EXPECT_TRUE(std::regex_search(text, m, std::regex(std::string("\\n") + name + "=([0-9]+)\\n")))
            << script << " " << name;
        // -1 stands for a base that was not found, and the assertions below stop on it before any
        // seeds are made from it.
        return m.empty() ? -1L : std::stol(m[1]);
    };
    // The calibration's two sets (the second for the more runs near a band
    // edge) and the verification's.
    const long first = baseOf("calibrate", "seed");
    const long second = baseOf("calibrate", "more_seed");
    const long verification = baseOf("level-check", "seed");
    ASSERT_GE(first, 0);
    ASSERT_GE(second, 0);
    ASSERT_GE(verification, 0);
    std::set<long> used;
    for (int level = 1; level <= 1700; ++level)
        for (int run = 0; run < 1000; ++run) used.insert(levelgen::batchSeed(first, level, run));
    // Inserting does two jobs: it fails on a seed the first set already has, or one repeated
    // within the second, and it leaves both sets in `used` for the verification seeds to be looked
    // up in.
    for (int level = 1; level <= 1700; ++level)
        for (int run = 0; run < 1000; ++run)
            ASSERT_TRUE(used.insert(levelgen::batchSeed(second, level, run)).second) << level << " " << run;
    for (int level = 1; level <= 1700; ++level)
        for (int run = 0; run < 1000; ++run)
            ASSERT_FALSE(used.count(levelgen::batchSeed(verification, level, run))) << level << " " << run;
}

// --- targets -----------------------------------------------------------------------

RunRecord run(const int level, const char* skill, const bool won, const int fired = 10, const int stars = 2) {
    RunRecord r;
    r.level = level;
    r.skill = skill;
    r.won = won;
    r.shotsGiven = 30;
    r.shotsFired = fired;
    // A lost run has no stars whatever the caller passes, so a list of runs can be built without
    // treating losses apart.
    r.stars = won ? stars : 0;
    r.thresholds[0] = 1000;
    r.thresholds[1] = 2000;
    r.thresholds[2] = 3000;
    return r;
}

// Runs on levels 1-60 that meet every target; `spoil` then breaks one.
std::vector<RunRecord> goodRuns(const levelgen::CurveParams& curve) {
    // Each level gets 40 strong, 60 average and 30 weak runs. Half the strong wins have three
    // stars, and the weak player wins 10 of 30, using 12 shots.
    std::vector<RunRecord> runs;
    for (int level = 1; level <= 60; ++level) {
        for (int i = 0; i < 40; ++i) runs.push_back(run(level, "strong", true, 8, i % 2 ? 3 : 2));
        // The average wins follow the curve level by level: a target of 0.7 would make 42 of 60.
        // Fixed numbers would miss the band wherever the curve moves.
        const int averageWins = static_cast<int>(std::lround(curve.winRates.averageTarget(level) * 60));
        for (int i = 0; i < 60; ++i) runs.push_back(run(level, "average", i < averageWins, 10, i % 4 ? 2 : 3));
        for (int i = 0; i < 30; ++i) runs.push_back(run(level, "weak", i < 10, 12, 1));
    }
    return runs;
}

TEST(CalibrationTargets, EachTargetNamesTheLevelsThatMissIt) {
    const levelgen::CurveParams curve = shippedCurve();
    levelgen::TargetOptions options;
    options.shotsFrom = 11;
    options.shotsTo = 60;
    // Gives the name and the levels of each target that was missed, and nothing for those that
    // passed.
    const auto missedOf = [&](const std::vector<RunRecord>& runs) {
        std::vector<std::pair<std::string, std::vector<int>>> out;
        for (const levelgen::TargetLine& line : levelgen::checkTargets(levelgen::tally(runs, 3), curve, options))
            if (!line.passed) out.emplace_back(line.name, line.missed);
        return out;
    };
    // The unspoiled runs must miss nothing; otherwise a miss in a case below could not be put down
    // to what that case changed.
    ASSERT_TRUE(missedOf(goodRuns(curve)).empty());

    struct Case {
        const char* name;
        void (*spoil)(std::vector<RunRecord>&);
        // Only the beginning of the target's name. The comparison below is a prefix test, so the
        // rest of the wording may change without breaking the case.
        std::string target;
        std::vector<int> missed;
    };
    const std::vector<Case> cases = {
        {"two strong losses in 40", [](std::vector<RunRecord>& r) {
             int lost = 0;
             // Stops after two losses, which leaves 38 wins in 40, a rate of 0.95.
             for (RunRecord& x : r)
                 if (x.level == 20 && x.skill == "strong" && lost < 2) {
                     x.won = false;
                     ++lost;
                 }
         },
         "the strong player wins at", {20}},
        {"an average level far below its band", [](std::vector<RunRecord>& r) {
             int i = 0;
             // The counter moves only for average runs of level 45, because && skips it for all
             // others. Every second one of them is lost, so 42 wins would shrink to 21.
             for (RunRecord& x : r)
                 if (x.level == 45 && x.skill == "average" && i++ % 2 == 1) x.won = false;
         },
         "the average player's win rate", {45}},
        {"a zero-star win", [](std::vector<RunRecord>& r) {
             // One win without a star is enough to miss this target, so the loop stops at the
             // first.
             for (RunRecord& x : r)
                 if (x.level == 27 && x.skill == "weak" && x.won) {
                     x.stars = 0;
                     break;
                 }
         },
         "every win earns", {27}},
        {"too few strong three-star wins", [](std::vector<RunRecord>& r) {
             for (RunRecord& x : r)
                 if (x.level == 33 && x.skill == "strong") x.stars = 2;
         },
         "3 stars in at least", {33}},
        {"thresholds not rising", [](std::vector<RunRecord>& r) {
             // Makes the second threshold equal to the third, 3000, to show that a tie does not
             // count as rising.
             for (RunRecord& x : r)
                 if (x.level == 50) x.thresholds[1] = x.thresholds[2];
         },
         "star thresholds", {50}},
        {"a generated level the weak player wins in three shots", [](std::vector<RunRecord>& r) {
             for (RunRecord& x : r)
                 if (x.level == 12 && x.skill == "weak") {
                     x.won = true;
                     x.stars = 1;
                     x.shotsFired = 3;
                 }
         },
         "no generated level", {12}},
        {"the weak player never wins from level 1 to 60", [](std::vector<RunRecord>& r) {
             // The loss reaches every level up to 60, but the expected list ends at 11.
             for (RunRecord& x : r)
                 if (x.skill == "weak") x.won = false;
         },
         "the weak player wins at", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}},
        {"quick strong wins over the early levels", [](std::vector<RunRecord>& r) {
             // The strong player is quick on every level, yet the miss is expected once and under
             // level 11, where the range set by `shotsFrom` begins.
             for (RunRecord& x : r)
                 if (x.skill == "strong") x.shotsFired = 4;
         },
         "the median strong shots", {11}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<RunRecord> runs = goodRuns(curve);
        c.spoil(runs);
        const auto missed = missedOf(runs);
        // Exactly one miss: a spoil that broke a second target would leave it unclear which one
        // the case tests. It has to be an ASSERT, as front() below must not be called on an empty
        // list.
        ASSERT_EQ(missed.size(), 1u) << (missed.empty() ? "nothing missed" : missed.front().first + " / " + missed.back().first);
        EXPECT_EQ(missed.front().first.rfind(c.target, 0), 0u) << missed.front().first;
        EXPECT_EQ(missed.front().second, c.missed);
    }
}

}  // namespace

// Calibration of the level set from measured play: the per-level table of
// shots, star thresholds and board draws the generator reads
// (calibration.json), the run table the simulator writes (one CSV line per
// run), and the rule that turns many measured runs of a level into its entry.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "game/PlayLayout.h"
#include "levelgen/LevelDesign.h"
#include "levelgen/LevelSources.h"

namespace levelgen {

// How far a board may be tuned harder or easier (-kMaxTune: a plain board).
constexpr int kMaxTune = -kPlainBoardTune;

// calibration.json: {"levels": [[level, shots, star1, star2, star3, board, tune], ...]}
// (board and tune may be left out: 0). False with a reason on bad input; shots are
// >= 0 and thresholds strictly rising or all 0 (0: the rules' values).
bool parseCalibration(const std::string& jsonText, CalibrationTable& out, std::string& error);
// The table as calibration.json text, one level a line, in level order.
std::string writeCalibration(const CalibrationTable& table, const std::vector<std::string>& about);
// The table's shots and thresholds replace the design's.
void applyCalibration(const LevelCalibration& entry, LevelDesign& design);

// One run, as levelsim (and the desktop program's --report) writes it.
struct RunRecord {
    int level = 0;
    std::string skill;
    int run = -1;
    long seed = 0;
    bool won = false;
    int shotsGiven = 0;
    int shotsFired = 0;
    int shotsLeft = 0;
    int score = 0;
    int stars = 0;
    int thresholds[3] = {};  // the level's star thresholds as played
    // The simulator's counters (-1 when the table has no such column): the
    // fewest start shots the run would have been won with, the score before
    // the bonus volley, and why a lost run was lost (1 out of shots, 2 too
    // few targets left, 3 a death bubble, 0 undecided).
    int shotsNeeded = -1;
    int playScore = -1;
    int lossReason = -1;
};

// Reads the run table (header line first; columns found by name; a result
// is "won", "lost", "timeout" or "skipped", a run not played because an
// earlier one of its level was lost). Lines that
// do not parse are counted in `skipped`; false only without a usable header.
bool parseRunTable(const std::string& csv, std::vector<RunRecord>& out, int& skipped, std::string& error);

// The numbers of the calibration rule.
struct CalibrationRule {
    // Shots for the strong player: the most any strong run needed, plus this
    // share and these spare shots, so a new seed almost never needs more.
    double strongMargin = 0.15;
    int strongSpare = 2;
    // Shots the strong player is measured with: plenty over the rules'
    // estimate, so a run that still has not won is a board it cannot win.
    double strongBudgetFactor = 2.5;
    int strongBudgetMin = 40;
    // The average and the weak player are measured with this many shots
    // over the strong player's count: the shots a level may be given.
    double averageBudgetFactor = 1.25;
    int averageBudgetSpare = 3;
    // The weak player's rate only has to stay above a floor over many
    // levels: a lower bound does, from fewer shots.
    double weakBudgetFactor = 0.8;
    int weakBudgetSpare = 2;
    int maxShots = 300;
    // An entry is kept when the average rate it gives lies this close to
    // the target: the rest of the band is left to the sampling of the
    // verification seeds.
    double averageTolerance = 0.08;
    // A rate measured this many standard errors or fewer from that edge
    // could lie on either side of it: the level gets more average runs
    // (on other calibration seeds) before it is decided, up to this many.
    double moreRunsSigmas = 1.5;
    int moreRunsUpTo = 300;
    // A generated level the weak player wins within quickShots shots in
    // this share of its runs is too quick: it is drawn harder.
    int quickShots = 3;
    double quickShare = 0.4;
    // Up to this level a generated board the strong player wins with fewer
    // shots than this (its median) is drawn harder too: the early levels
    // should take a few shots to read.
    int earlyLast = 100;
    int earlyFewestShots = 6;
    // Stars, from the winning scores at the level's shots: star 1 at this
    // share of the lowest one of any skill; star 3 at the lower of these
    // quantiles of the strong and the average player's scores; star 2
    // halfway between.
    double star1Share = 0.6;
    double star3StrongQuantile = 0.35;
    double star3AverageQuantile = 0.75;
    int round = 50;
    int volleyPoints = play_layout::kVolleyPoints;  // points a shot left at a win is worth
    // The first board of a level is drawn as many tune steps harder as its
    // average target lies below what an untuned board gives, a step for
    // each averagePerStep (measured: a death bubble more takes about that
    // much off the average player's rate).
    double untunedAverage = 0.94;
    double averagePerStep = 0.11;
    int firstTuneMost = 3;
    // Among the shot counts that bring the average player within this much
    // of the best fit, the one the weak player wins most with.
    double weakSlack = 0.02;
};

// Whether death bubbles tune the level's board (from the level they are
// introduced at): then a tune step is one more on the same board.
bool deathTuned(int level, const CurveParams& curve);

// The tune a level's first board is drawn with.
int firstTune(int level, const CurveParams& curve, const CalibrationRule& rule, bool handMade);

// One level's runs of one skill, measured with a number of shots.
struct SkillRuns {
    int runs = 0;
    // Per run: the shots it needed to win, or -1 for a run not won with the
    // shots it was given.
    std::vector<int> needed;
    // Per won run: the score before the volley and the shots it had used up
    // at the end (so its score with any count of shots can be told).
    std::vector<int> playScores;
    std::vector<int> usedAtEnd;
    int lostOtherwise = 0;  // runs lost with shots left (a death bubble, targets lost)
    int quickWins = 0;      // won within the rule's quickShots shots
    // Share of the runs won with `shots` shots.
    double rateWith(int shots) const;
    // Winning scores with `shots` shots, bonus volley included.
    std::vector<int> scoresWith(int shots, int volleyPoints) const;
};

SkillRuns collectSkill(const std::vector<const RunRecord*>& runs, const CalibrationRule& rule);

// The strong player's shots for a level: -1 when some strong run was not
// won (the board is one it cannot be trusted to win).
int strongShots(const SkillRuns& strong, const CalibrationRule& rule);
// The shots a level is measured with before any strong run: from the
// rules' estimate.
int strongBudget(int rulesShots, const CalibrationRule& rule);
int averageBudget(int strongShotCount, const CalibrationRule& rule);
int weakBudget(int strongShotCount, const CalibrationRule& rule);

// A level that does not fit is played again next round: on a new board, or
// (where the tune is death bubbles) on the same board with more or fewer.
enum class Verdict {
    Keep,          // the entry holds: shots and stars set
    RedrawStrong,  // the strong player lost a run: a new board
    RedrawHarder,  // too easy for the average player even with the fewest shots allowed
    RedrawEasier,  // too hard for the average player even with the most shots measured
};
const char* verdictName(Verdict v);

struct LevelDecision {
    int level = 0;
    Verdict verdict = Verdict::Keep;
    LevelCalibration entry;      // the new entry (a redraw: board and tune moved, shots 0)
    // The entry the measured board would keep, whatever the verdict (the
    // last round falls back on the best of these).
    LevelCalibration kept;
    int strongShotCount = -1;    // the strong player's count, -1 when it lost
    double averageTarget = 0.0;
    double averageRate = 0.0;    // with entry.shots (or the closest count tried)
    double weakRate = 0.0;
    double strongRate = 0.0;
    double quickShare = 0.0;     // weak runs won within the quick shots
    // How far from fitting: 0 for a level that fits, larger the worse.
    double misfit = 0.0;
};

// The decision for one level from its runs of every skill (`strong`,
// `average` and `weak` may be empty for a level whose strong runs failed).
// A hand-made level keeps its board: it only gets shots and stars.
LevelDecision decideLevel(int level, const LevelCalibration& current, const SkillRuns& strong,
                          const SkillRuns& average, const SkillRuns& weak, const CurveParams& curve,
                          const CalibrationRule& rule, bool handMade);

// Whether the average player's rate on a level lies so near the edge of
// what the rule keeps that more runs should decide it (`d` decided from the
// strong and the average runs alone).
bool wantsMoreAverageRuns(const LevelDecision& d, const SkillRuns& average, const CalibrationRule& rule);

// Star thresholds from the winning scores of the strong and the average
// player (and the lowest of any skill): strictly rising.
void starsFromScores(const std::vector<int>& strong, const std::vector<int>& average, int lowestWin,
                     const CalibrationRule& rule, int out[3]);

}  // namespace levelgen

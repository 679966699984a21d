// The autoplayer's session: one level (--bot --level N) or a batch of levels,
// skills and seeded runs played one after another in the same process
// (--bot --levels A-B). Each finished run becomes one line of the run table
// (--report FILE.csv).
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "Bot.h"

namespace desktop {

// One finished run; the run table's columns in order.
struct BotRunResult {
    int level = 0;
    std::string skill;
    int run = 0;
    long seed = 0;
    std::string result;  // "won", "lost" or "timeout"
    int shotsGiven = 0;  // the level's remainingBubble
    int shotsFired = 0;
    int shotsLeft = 0;   // when the result was decided
    int score = 0;       // the final score, bonus volley included
    int stars = 0;
    int star1 = 0, star2 = 0, star3 = 0;
    int targets = 0;
    int freedTargets = 0;
    long long frames = 0;
};

std::string botRunHeader();
std::string botRunLine(const BotRunResult& r);

// Stars the result page gives for `score` with the level's thresholds.
int starsForScore(int score, int star1, int star2, int star3);

// Starts the board of the running level when no transition page will: the
// desktop program opens levels straight from the cover. Harmless once started.
void startRunningLevelCurtain();

class BotSession {
public:
    struct Config {
        std::vector<int> levels;           // one level: the level --level opened
        std::vector<BotSkill> skills;      // at least one
        int runs = 1;
        long seed = 1;                     // single level: the run's seed
        bool batch = false;                // open each level itself
        std::string reportPath;            // empty: no run table
    };

    BotSession(Config config, BotInput& input);
    ~BotSession();

    // Called before every frame with the number of the frame about to run.
    void beforeFrame(long long frame);
    // True once every run has finished (a single run: some frames after its
    // result page opened).
    bool isDone() const { return _done; }
    // Runs that did not end in a win.
    int failures() const { return _failures; }
    int finishedRuns() const { return _finished; }
    // False once the run table could not be opened or written (logged).
    bool reportWorks() const { return !_reportFailed; }
    // Closes the run table; false when it, or anything written to it, failed.
    bool closeReport();

    // The seed of batch run `run` of `level`: fixed, so a batch repeats.
    static long runSeed(long base, int level, int run);

private:
    bool openNextRun(long long frame);
    void watchRun(long long frame);
    void finishRun(const char* result, long long frame);
    void writeReportLine(const std::string& line);

    Config _config;
    BotInput& _input;
    std::unique_ptr<Autoplayer> _bot;
    std::FILE* _report = nullptr;
    bool _reportFailed = false;
    std::size_t _next = 0;  // index of the next run (level-major, then skill, then run)
    bool _running = false;
    bool _done = false;
    bool _started = false;
    long long _runStartFrame = 0;
    long long _endFrame = 0;   // single run: the frame its result was written
    BotRunResult _current;
    bool _decided = false;
    int _failures = 0;
    int _finished = 0;
};

}  // namespace desktop

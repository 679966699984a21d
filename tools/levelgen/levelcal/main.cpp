// levelcal: the calibration's bookkeeping between the plays. It plans the
// jobs GNU parallel runs, tells finished jobs from missing or half-written
// ones, turns a round's runs into the calibration table, checks the targets
// on verification runs and writes the level report.
//
//   levelcal init     --sources DIR --table FILE --levels LIST --out FILE
//   levelcal budget   --sources DIR --table FILE --levels LIST --phase strong --out FILE
//   levelcal budget   --sources DIR --table FILE --phase average|average-more|weak --jobs FILE...
//                     --results DIR --out FILE --levels-out FILE [--final]
//   levelcal plan     --levels LIST --skill S --runs N --seed B --bundle NAME --table FILE --sources DIR
//                     --id PREFIX --slots N --out FILE
//   levelcal jobs     --jobs FILE --results DIR         (prints the jobs still to run; drops broken tables)
//   levelcal progress --jobs FILE... --results DIR --since EPOCH --before PLAYS
//   levelcal decide   --sources DIR --table FILE --played FILE --jobs FILE... --results DIR --round N
//                     --history FILE --out FILE --redraw-out FILE [--final]
//   levelcal check    --sources DIR --runs FILE... [--light]
//   levelcal report   --sources DIR --runs FILE... --csv FILE --png FILE
//
// LIST: levels like 1-1700 or 3,5,9-12, or @FILE with such a list.
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "base/NumberText.h"
#include "levelgen/Calibration.h"
#include "levelgen/Jobs.h"
#include "levelgen/LevelGenerator.h"
#include "levelgen/LevelSources.h"
#include "levelgen/Targets.h"
#include "levelgen/levelcal/LevelReport.h"

namespace {

namespace fs = std::filesystem;
using levelgen::CalibrationRule;
using levelgen::CalibrationTable;
using levelgen::PlayJob;
using levelgen::LevelCalibration;
using levelgen::RunRecord;

// The defaults of runs, seed and round lie outside what parseArgs accepts, so a mode can tell an
// option left out: plan refuses a seed of -1, decide a round of 0.
struct Options {
    std::string mode;
    std::string sources, table, levels, phase, out, levelsOut, skill, bundle, id, history, redrawOut, csv, png,
        results, played;
    std::vector<std::string> jobs, runsFiles;
    int runs = 0, slots = 1, round = 0;
    long seed = -1, since = 0, before = 0;
    bool final = false, light = false;
};

// Returns 2 where fail() returns 1, so a script can tell a wrong call from a failed step.
int usage() {
    std::fputs(
        "usage: levelcal init     --sources DIR --table FILE --levels LIST --out FILE\n"
        "       levelcal budget   --sources DIR --table FILE --levels LIST --phase strong --out FILE\n"
        "       levelcal budget   --sources DIR --table FILE --phase average|average-more|weak --jobs FILE\n"
        "                         --results DIR --out FILE --levels-out FILE\n"
        "       levelcal plan     --levels LIST --skill S --runs N --seed B --bundle NAME --table FILE\n"
        "                         --sources DIR --id PREFIX --slots N --out FILE\n"
        "       levelcal jobs     --jobs FILE --results DIR\n"
        "       levelcal progress --jobs FILE... --results DIR --since EPOCH --before PLAYS\n"
        "       levelcal decide   --sources DIR --table FILE --played FILE --jobs FILE... --results DIR\n"
        "                         --round N --history FILE --out FILE --redraw-out FILE [--final]\n"
        "       levelcal check    --sources DIR --runs FILE... [--light]\n"
        "       levelcal report   --sources DIR --runs FILE... --csv FILE --png FILE\n",
        stderr);
    return 2;
}

// The mode must come first, because the meaning of --runs depends on it: a number of runs for
// plan, a file name otherwise. Only --jobs and --runs with files collect several values; for the
// others the last one given wins.
bool parseArgs(int argc, char** argv, Options& o) {
    if (argc < 2) return false;
    o.mode = argv[1];
    for (int i = 2; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--final") {
            o.final = true;
            continue;
        }
        if (a == "--light") {
            o.light = true;
            continue;
        }
        // Apart from the two flags above, each option needs a value after it.
        if (i + 1 >= argc) return false;
        const std::string v = argv[++i];
        long n = 0;
        // A number that does not parse or lies outside its range fails its own test and falls
        // through to the final else, so it is refused like an unknown option.
        if (a == "--sources") o.sources = v;
        else if (a == "--table") o.table = v;
        else if (a == "--levels") o.levels = v;
        else if (a == "--phase") o.phase = v;
        else if (a == "--out") o.out = v;
        else if (a == "--levels-out") o.levelsOut = v;
        else if (a == "--skill") o.skill = v;
        else if (a == "--bundle") o.bundle = v;
        else if (a == "--id") o.id = v;
        else if (a == "--history") o.history = v;
        else if (a == "--redraw-out") o.redrawOut = v;
        else if (a == "--played") o.played = v;
        else if (a == "--csv") o.csv = v;
        else if (a == "--png") o.png = v;
        else if (a == "--results") o.results = v;
        else if (a == "--jobs") o.jobs.push_back(v);
        else if (a == "--runs" && o.mode == "plan" && number_text::toLong(v, n) && n >= 1 && n <= 100000) o.runs = static_cast<int>(n);
        else if (a == "--runs" && o.mode != "plan") o.runsFiles.push_back(v);
        else if (a == "--slots" && number_text::toLong(v, n) && n >= 1 && n <= 100000) o.slots = static_cast<int>(n);
        else if (a == "--round" && number_text::toLong(v, n) && n >= 1 && n <= 1000) o.round = static_cast<int>(n);
        else if (a == "--seed" && number_text::toLong(v, n) && n >= 0 && n < 1000000) o.seed = n;
        else if (a == "--since" && number_text::toLong(v, n)) o.since = n;
        else if (a == "--before" && number_text::toLong(v, n) && n >= 0) o.before = n;
        else return false;
    }
    return true;
}

// Directories and missing paths are refused without an exception. An empty file counts as read and
// gives an empty text; callers for whom that is an error check it themselves.
bool readFile(const std::string& path, std::string& text) {
    std::error_code ec;
    if (!fs::is_regular_file(path, ec)) return false;
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream s;
    s << in.rdbuf();
    text = s.str();
    return true;
}

// Written whole or not at all: a reader never sees half a file.
bool writeFile(const std::string& path, const std::string& text) {
    // The part file lies beside its target and so on the same file system, where a rename can
    // replace the old file in one step.
    const std::string part = path + ".part";
    {
        // The inner block closes the stream before the rename, so the file is complete under its
        // temporary name first.
        std::ofstream out(part, std::ios::binary | std::ios::trunc);
        out.write(text.data(), static_cast<std::streamsize>(text.size()));
        out.flush();
        // One test covers opening, writing and flushing, a full disk included; the old file at the
        // path is still untouched then.
        if (!out) return false;
    }
    std::error_code ec;
    fs::rename(part, path, ec);
    return !ec;
}

int fail(const std::string& message) {
    std::fprintf(stderr, "levelcal: %s\n", message.c_str());
    return 1;
}

bool loadSources(const Options& o, levelgen::LevelSources& sources, std::string& error) {
    if (o.sources.empty()) {
        error = "--sources names the folder of curve.json";
        return false;
    }
    return levelgen::loadLevelSources(o.sources, sources, error);
}

// The table, or an empty one when the file does not exist yet; a damaged
// table is an error.
bool loadTable(const std::string& path, CalibrationTable& table, std::string& error) {
    // Cleared first, so a caller gets an empty table, not its old content, when the path is empty
    // or the file is missing.
    table.levels.clear();
    std::error_code ec;
    if (path.empty() || !fs::exists(path, ec)) return true;
    std::string text;
    // An empty file is refused here, because treating it like a missing one would quietly start
    // the calibration afresh.
    if (!readFile(path, text) || text.empty()) {
        error = path + ": cannot be read or is empty";
        return false;
    }
    if (!levelgen::parseCalibration(text, table, error)) {
        error = path + ": " + error;
        return false;
    }
    return true;
}

// Turns LIST or @FILE into sorted levels without duplicates. A file with 5 and 3 on separate lines
// becomes "5,3," after the replacement, "5,3" once the trailing comma is gone, and 3, 5 in the
// end.
bool levelList(const std::string& given, const int count, std::vector<int>& out, std::string& error) {
    std::string text = given;
    if (!given.empty() && given[0] == '@') {
        if (!readFile(given.substr(1), text)) {
            error = given.substr(1) + ": cannot be read";
            return false;
        }
        std::replace(text.begin(), text.end(), '\n', ',');
        while (!text.empty() && text.back() == ',') text.pop_back();
        // An empty list file is a valid answer: budget and decide write one when no level is left
        // to play or redraw.
        if (text.empty()) {
            out.clear();
            return true;
        }
    }
    if (!levelgen::parseLevelList(text, count, out)) {
        error = "levels [" + given + "] are not a list of levels from 1 to " + std::to_string(count);
        return false;
    }
    // Duplicates must go, or plan would schedule a level twice and count its cost twice.
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());
    return true;
}

// Joins the job lists in the order given; the first file that cannot be read or parsed ends the
// loading.
bool loadJobs(const std::vector<std::string>& paths, std::vector<PlayJob>& jobs, std::string& error) {
    jobs.clear();
    for (const std::string& path : paths) {
        std::string text;
        std::vector<PlayJob> some;
        if (!readFile(path, text)) {
            error = path + ": cannot be read";
            return false;
        }
        if (!levelgen::parseJobList(text, some, error)) {
            error = path + ": " + error;
            return false;
        }
        jobs.insert(jobs.end(), some.begin(), some.end());
    }
    return true;
}

// The job's id is its file name, so ids must be unique among all job lists that share a results
// folder.
std::string resultPath(const Options& o, const PlayJob& job) { return (fs::path(o.results) / (job.id + ".csv")).string(); }

// Every job's runs; false (naming the job) when one has not finished whole.
bool loadResults(const Options& o, const std::vector<PlayJob>& jobs, std::vector<RunRecord>& runs,
                 std::string& error) {
    // All or nothing: deciding on part of the runs would shift the measured rates. On failure the
    // vector may already hold rows of earlier jobs, so callers must drop it.
    for (const PlayJob& job : jobs) {
        std::string text, why;
        std::vector<RunRecord> rows;
        if (!readFile(resultPath(o, job), text)) {
            error = "job " + job.id + " has not finished (no " + resultPath(o, job) + ")";
            return false;
        }
        if (!levelgen::resultComplete(job, text, rows, why)) {
            error = "job " + job.id + " left an incomplete table (" + why + "); run it again";
            return false;
        }
        runs.insert(runs.end(), rows.begin(), rows.end());
    }
    return true;
}

bool loadRunFiles(const std::vector<std::string>& paths, std::vector<RunRecord>& runs, std::string& error) {
    for (const std::string& path : paths) {
        std::string text;
        int skipped = 0;
        // A file that cannot be read leaves the error empty, while a parse failure is expected to
        // fill it; the message below tells the two apart by that.
        if (!readFile(path, text) || !levelgen::parseRunTable(text, runs, skipped, error)) {
            error = path + ": " + (error.empty() ? "cannot be read" : error);
            return false;
        }
        // Even one line that does not parse rejects the file, since a lost run would change a
        // level's win rate unnoticed.
        if (skipped > 0) {
            error = path + ": " + std::to_string(skipped) + " lines do not parse";
            return false;
        }
    }
    return true;
}

// The shots the generator gives a level without a measured count.
int rulesShots(const levelgen::LevelSources& sources, const int level, const LevelCalibration& entry) {
    // Works on a copy, so clearing the measured values does not touch the caller's sources. Shots
    // and stars are set to 0 while board and tune stay: the question is what the rules give this
    // very board.
    levelgen::LevelSources local = sources;
    LevelCalibration board = entry;
    board.shots = 0;
    std::fill(board.stars, board.stars + 3, 0);
    local.calibration.levels.clear();
    local.calibration.levels[level] = board;
    levelgen::LevelDesign design;
    std::string error;
    // When the level cannot be designed, 30 shots stand in, the same guess plan uses for a level
    // without a count.
    if (!levelgen::designLevel(level, local, sources.curve.seed, design, error)) return 30;
    return design.remainingBubble;
}

// Goes to writeCalibration as the description of the table, both from init and from decide, so
// both write the same text.
const std::vector<std::string> kTableAbout = {
    "Shots, star thresholds and board draws per level, measured by many seeded plays of the strong,",
    "average and weak autoplayers on the board model; written by scripts/calibrate, read by levelgen.",
    "Each entry: [level, shots, star1, star2, star3, board, tune]. Shots: at least what every strong",
    "run needed with a margin, and as many more as bring the average player's win rate to the curve",
    "of assets/levels/curve.json. Stars: star 1 below every winning score measured, star 3 within",
    "reach of most strong and some average wins. Board: how many times the board was redrawn; tune:",
    "the steps harder (or easier) it was drawn. Hand-made levels keep their boards."};

// --- init -----------------------------------------------------------------------------

// The table a calibration starts from: the levels to measure get their first
// tune; entries of other levels stay.
int init(const Options& o) {
    levelgen::LevelSources sources;
    CalibrationTable table;
    std::string error;
    if (!loadSources(o, sources, error) || !loadTable(o.table, table, error)) return fail(error);
    if (o.out.empty()) return usage();
    std::vector<int> levels;
    if (!levelList(o.levels, sources.curve.levelCount, levels, error)) return fail(error);
    const CalibrationRule rule;
    for (const int level : levels) {
        // A fresh entry replaces whatever the table held for this level: earlier shots, stars and
        // board are dropped and only the first tune is set.
        LevelCalibration e;
        e.tune = levelgen::firstTune(level, sources.curve, rule, sources.hand.count(level) > 0);
        table.levels[level] = e;
    }
    // The output may be the table that was read: it is fully in memory by now and the file is
    // replaced as a whole.
    if (!writeFile(o.out, levelgen::writeCalibration(table, kTableAbout))) return fail("cannot write " + o.out);
    return 0;
}

// --- budget -------------------------------------------------------------------------

int budget(const Options& o) {
    // Makes the table the next batch of plays uses. The strong phase starts from the generator's
    // own shot count and needs no runs; the later phases derive their shots from finished runs, so
    // those jobs must be complete before the call.
    levelgen::LevelSources sources;
    CalibrationTable table;
    std::string error;
    if (!loadSources(o, sources, error) || !loadTable(o.table, table, error)) return fail(error);
    if (o.out.empty()) return usage();
    const CalibrationRule rule;
    // Holds just the levels to be played in this phase and is written apart from the calibration
    // table, which stays as it is.
    CalibrationTable measuring;
    std::vector<int> chosen;
    if (o.phase == "strong") {
        std::vector<int> levels;
        if (!levelList(o.levels, sources.curve.levelCount, levels, error)) return fail(error);
        for (const int level : levels) {
            // The entry is copied to keep its board and tune: the shots must be measured on the
            // board that is being calibrated. Looking with count() first avoids adding entries to
            // the table.
            LevelCalibration e = table.levels.count(level) ? table.levels.at(level) : LevelCalibration();
            e.shots = levelgen::strongBudget(rulesShots(sources, level, e), rule);
            // Old star thresholds belong to earlier shots and scores, so they are cleared for
            // measuring.
            std::fill(e.stars, e.stars + 3, 0);
            measuring.levels[level] = e;
            chosen.push_back(level);
        }
    } else if (o.phase == "average" || o.phase == "weak" || o.phase == "average-more") {
        std::vector<PlayJob> jobs;
        std::vector<RunRecord> runs;
        if (o.results.empty() || o.levelsOut.empty()) return usage();
        if (!loadJobs(o.jobs, jobs, error) || !loadResults(o, jobs, runs, error)) return fail(error);
        // Both maps point into runs, so nothing may be added to that vector from here on.
        std::map<int, std::vector<const RunRecord*>> strongOf, averageOf;
        for (const RunRecord& r : runs) {
            if (r.skill == "strong") strongOf[r.level].push_back(&r);
            if (r.skill == "average") averageOf[r.level].push_back(&r);
        }
        if (o.phase == "average-more") {
            // More average runs, with the same shots, for the levels whose
            // measured rate lies too near the edge of what is kept to tell.
            for (const auto& [level, list] : averageOf) {
                // The decision needs the strong player's runs too; a level without them is passed
                // over.
                if (!strongOf.count(level)) continue;
                const levelgen::SkillRuns strong = levelgen::collectSkill(strongOf.at(level), rule);
                const levelgen::SkillRuns average = levelgen::collectSkill(list, rule);
                const bool hand = sources.hand.count(level) > 0;
                LevelCalibration e = table.levels.count(level) ? table.levels.at(level) : LevelCalibration();
                // The weak player's runs are passed as empty, so this decision rests on the strong
                // and average runs alone.
                const levelgen::LevelDecision d =
                    levelgen::decideLevel(level, e, strong, average, levelgen::SkillRuns(), sources.curve, rule, hand);
                if (!levelgen::wantsMoreAverageRuns(d, average, rule)) continue;
                // The new runs get the shots of the earlier ones; with other shots the two sets
                // could not be counted as one sample.
                e.shots = list.front()->shotsGiven;
                std::fill(e.stars, e.stars + 3, 0);
                measuring.levels[level] = e;
                chosen.push_back(level);
            }
        } else {
            for (const auto& [level, list] : strongOf) {
                const levelgen::SkillRuns strong = levelgen::collectSkill(list, rule);
                const bool hand = sources.hand.count(level) > 0;
                int count = levelgen::strongShots(strong, rule);
                // A hand-made board cannot be redrawn, so when the strong runs yield no count it
                // goes on with the shots it was played with.
                if (count < 0 && hand) count = list.front()->shotsGiven;
                if (count < 0) continue;  // a board to redraw: not worth the other players' runs
                // The shortcut is off in the final round: no redraw follows, and decide's fallback
                // prefers boards that have weak runs, so those runs are wanted even for a board
                // that does not pass.
                if (o.phase == "weak" && !o.final && !hand && averageOf.count(level)) {
                    // The weak player's runs count only on a board that is kept,
                    // and the average player's runs already tell one that is not
                    // (but for quick wins, which only the weak runs tell: those
                    // are wanted where death bubbles do not tune the board).
                    const LevelCalibration e = table.levels.count(level) ? table.levels.at(level) : LevelCalibration();
                    const levelgen::LevelDecision d =
                        levelgen::decideLevel(level, e, strong, levelgen::collectSkill(averageOf.at(level), rule),
                                              levelgen::SkillRuns(), sources.curve, rule, hand);
                    // Both conditions must hold to skip the level: the board is already refused,
                    // and death bubbles tune it.
                    if (d.verdict != levelgen::Verdict::Keep && levelgen::deathTuned(level, sources.curve)) continue;
                }
                LevelCalibration e = table.levels.count(level) ? table.levels.at(level) : LevelCalibration();
                // Both budgets start from the count the strong runs needed, not from the shots in
                // the table.
                e.shots =
                    o.phase == "average" ? levelgen::averageBudget(count, rule) : levelgen::weakBudget(count, rule);
                std::fill(e.stars, e.stars + 3, 0);
                measuring.levels[level] = e;
                chosen.push_back(level);
            }
        }
        // One level per line, the form levelList reads back through @FILE. With nothing chosen the
        // file is written empty, so the next step sees no work instead of an old list.
        std::string list;
        for (const int level : chosen) list += std::to_string(level) + "\n";
        if (!writeFile(o.levelsOut, list)) return fail("cannot write " + o.levelsOut);
    } else {
        return usage();
    }
    if (!writeFile(o.out, levelgen::writeCalibration(measuring, {"A measuring table: the shots levels are played with."})))
        return fail("cannot write " + o.out);
    return 0;
}

// --- plan ---------------------------------------------------------------------------

int plan(const Options& o) {
    levelgen::LevelSources sources;
    CalibrationTable table;
    std::string error;
    if (!loadSources(o, sources, error) || !loadTable(o.table, table, error)) return fail(error);
    // Seed 0 is allowed, so only a negative one means it was not given.
    if (o.skill.empty() || o.runs < 1 || o.seed < 0 || o.bundle.empty() || o.id.empty() || o.out.empty())
        return usage();
    std::vector<int> levels;
    if (!levelList(o.levels, sources.curve.levelCount, levels, error)) return fail(error);
    // A job's cost is the shots it will fire, near enough: a strong player
    // stops early, the others fire most of what they are given.
    const double share = o.skill == "strong" ? 0.45 : o.skill == "average" ? 0.75 : 0.95;
    // Parallel to levels: cost[i] belongs to levels[i]. An average player with 30 shots and 20
    // runs costs 0.75 * 30 * 20 = 450 shots.
    std::vector<double> cost;
    double total = 0.0;
    for (const int level : levels) {
        const auto it = table.levels.find(level);
        // A level without an entry or with a count of 0 is estimated at 30 shots. This affects
        // only how the work is split, not how the level is played.
        const int shots = it != table.levels.end() && it->second.shots > 0 ? it->second.shots : 30;
        cost.push_back(share * shots * o.runs);
        total += cost.back();
    }
    // Several jobs per slot, so the last ones to finish are short.
    const double perJob = std::max(1.0, total / (6.0 * o.slots));
    // The target per job is a sixth of a slot's share. With 1700 levels at 450 shots and 8 slots
    // it is 765000 / 48, about 15900 shots or some 35 levels.
    const std::vector<std::vector<int>> split = levelgen::splitByCost(levels, cost, perJob, 50);
    std::string text;
    int n = 0;
    for (const std::vector<int>& part : split) {
        PlayJob job;
        char id[64];
        // Gives ids such as PREFIX-0000. The buffer has room for a prefix of 58 characters beside
        // a four-digit number; a longer one would cut off the digits that keep ids apart. Two
        // plans for the same results folder need different prefixes.
        std::snprintf(id, sizeof id, "%s-%04d", o.id.c_str(), n++);
        job.id = id;
        // The jobs of one plan differ only in their id and levels; skill, runs, seed base and
        // bundle are shared.
        job.skill = o.skill;
        job.runs = o.runs;
        job.seedBase = o.seed;
        job.levels = part;
        job.bundle = o.bundle;
        text += levelgen::jobLine(job);
    }
    if (!writeFile(o.out, text)) return fail("cannot write " + o.out);
    std::printf("levelcal: %d jobs of %s over %zu levels\n", n, o.skill.c_str(), levels.size());
    return 0;
}

// --- jobs and progress ----------------------------------------------------------------

int pendingJobs(const Options& o) {
    std::vector<PlayJob> jobs;
    std::string error;
    // The error is still empty only when --results is missing, so that case shows the usage and a
    // failed load shows its message.
    if (o.results.empty() || !loadJobs(o.jobs, jobs, error)) return error.empty() ? usage() : fail(error);
    std::error_code ec;
    // Made here so the folder is there before the first job writes its table.
    fs::create_directories(o.results, ec);
    for (const PlayJob& job : jobs) {
        const std::string path = resultPath(o, job);
        std::string text, why;
        std::vector<RunRecord> rows;
        if (readFile(path, text)) {
            // A complete table is skipped silently. Standard output carries job lines and nothing
            // else, because it is the list of work to run; messages go to stderr.
            if (levelgen::resultComplete(job, text, rows, why)) continue;
            // A table cut short (a killed job, a full disk) is never merged.
            std::fprintf(stderr, "levelcal: %s is incomplete (%s): the job runs again\n", path.c_str(), why.c_str());
            // Removed before the job runs again, because progress takes an existing table as a
            // finished job.
            fs::remove(path, ec);
        }
        std::printf("%s", levelgen::jobLine(job).c_str());
    }
    return 0;
}

// Counts newlines in blocks, so large tables are not held in memory. A last line without its
// newline, as in a table still being written, is not counted; a missing file gives 0.
long countLines(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return 0;
    long lines = 0;
    char buffer[65536];
    // The last block is usually short: read() then fails but gcount() tells what arrived. For
    // 70000 bytes the second pass gets 4464, counts them and leaves through the break.
    while (in.read(buffer, sizeof buffer) || in.gcount() > 0) {
        lines += std::count(buffer, buffer + in.gcount(), '\n');
        if (!in) break;
    }
    return lines;
}

// Prints one status line from what lies in the results folder, without parsing the tables, so it
// is cheap enough to call again and again while jobs run.
int progress(const Options& o) {
    std::vector<PlayJob> jobs;
    std::string error;
    if (o.results.empty() || !loadJobs(o.jobs, jobs, error)) return error.empty() ? usage() : fail(error);
    long total = 0, done = 0;
    std::map<int, std::pair<int, int>> levelJobs;  // level -> (jobs, finished)
    std::set<std::string> partial;
    std::error_code ec;
    // Tables still being written hold their job's id in their name.
    for (const auto& entry : fs::directory_iterator(o.results, ec)) {
        const std::string name = entry.path().filename().string();
        // Cuts the name at the marker, so "a-0001.csv.part7" is noted as job a-0001.
        if (name.find(".csv.part") != std::string::npos) partial.insert(name.substr(0, name.find(".csv.part")));
    }
    for (const PlayJob& job : jobs) {
        const long plays = static_cast<long>(job.levels.size()) * job.runs;
        total += plays;
        const std::string path = resultPath(o, job);
        // Existence is enough here: a table gets its final name when its job is done, and the jobs
        // mode is the one that checks the content.
        const bool finished = fs::exists(path, ec);
        long lines = finished ? plays : 0;
        if (!finished && partial.count(job.id)) {
            for (const auto& entry : fs::directory_iterator(o.results, ec)) {
                const std::string name = entry.path().filename().string();
                // One line is taken off for the header, and the floor of 0 covers a file that is
                // still empty. If several part files exist for the job, the longest one counts.
                if (name.rfind(job.id + ".csv.part", 0) == 0) lines = std::max(0L, countLines(entry.path().string()) - 1);
            }
        }
        // Capped at the job's own plays, so surplus lines cannot push the total beyond 100
        // percent.
        done += std::min(lines, plays);
        for (const int level : job.levels) {
            // References into the map, so the counting below changes the stored pair.
            auto& [count, ok] = levelJobs[level];
            ++count;
            ok += finished ? 1 : 0;
        }
    }
    int levelsDone = 0;
    // A level is done when all its jobs are: with a strong and an average job of which one has
    // finished, the pair is (2, 1) and the level is still open.
    for (const auto& [level, c] : levelJobs) levelsDone += c.first == c.second ? 1 : 0;
    const long now = static_cast<long>(std::time(nullptr));
    // At least one second, so a call right after the start does not divide by zero.
    const double seconds = std::max(1L, now - o.since);
    // Plays finished before the start time are taken off, or a resumed run would look too fast.
    // With 5000 done, 2000 of them before, and 600 seconds passed the rate is 5 per second; 9000
    // left then take 1800 seconds, shown as 30m00s.
    const double rate = std::max(0L, done - o.before) / seconds;
    const long left = total - done;
    char eta[32] = "unknown";
    if (rate > 0.0) {
        const long s = static_cast<long>(left / rate);
        std::snprintf(eta, sizeof eta, "%ldm%02lds", s / 60, s % 60);
    }
    std::printf("%d of %zu levels done, %ld of %ld plays, %.1f plays/s, %s left\n", levelsDone, levelJobs.size(), done,
                total, rate, eta);
    // Flushed so the line shows up at once even when the output is a pipe.
    std::fflush(stdout);
    return 0;
}

// --- decide ---------------------------------------------------------------------------

struct HistoryRow {
    int round = 0;
    int level = 0;
    std::string verdict;
    // What this round's runs gave the board as it was played: board, tune, shots and stars
    // together. The final round can put it back into the table as it stands.
    LevelCalibration kept;
    // Misfit ranks the rounds of a level against each other; smaller is better.
    double target = 0, averageRate = 0, weakRate = 0, misfit = 0;
    int weakRuns = 0;  // stars set without the weak player's scores are no fallback
};

// The 14 fields must keep the order of kHistoryHeader and of the sscanf in readHistory. Rates and
// misfit are stored with four decimals, so differences smaller than that are lost between rounds.
std::string historyLine(const HistoryRow& h) {
    char line[256];
    std::snprintf(line, sizeof line, "%d,%d,%s,%d,%d,%d,%d,%d,%d,%.4f,%.4f,%.4f,%.4f,%d\n", h.round, h.level,
                  h.verdict.c_str(), h.kept.board, h.kept.tune, h.kept.shots, h.kept.stars[0], h.kept.stars[1],
                  h.kept.stars[2], h.target, h.averageRate, h.weakRate, h.misfit, h.weakRuns);
    return line;
}

const char* kHistoryHeader =
    "round,level,verdict,board,tune,shots,star1,star2,star3,target,average_rate,weak_rate,misfit,weak_runs\n";

bool readHistory(const std::string& path, std::vector<HistoryRow>& rows, std::string& error) {
    std::string text;
    std::error_code ec;
    // No history yet is the normal state of a first round, not an error.
    if (!fs::exists(path, ec)) return true;
    if (!readFile(path, text)) {
        error = path + ": cannot be read";
        return false;
    }
    std::istringstream lines(text);
    std::string line;
    // Drops the header line without checking it.
    std::getline(lines, line);
    while (std::getline(lines, line)) {
        if (line.empty()) continue;
        HistoryRow h;
        char verdict[32] = {};
        // All 14 fields must convert: a line cut short gives a smaller number and stops the
        // decision. The width of 31 leaves room for the closing zero in the buffer of 32.
        if (std::sscanf(line.c_str(), "%d,%d,%31[^,],%d,%d,%d,%d,%d,%d,%lf,%lf,%lf,%lf,%d", &h.round, &h.level, verdict,
                        &h.kept.board, &h.kept.tune, &h.kept.shots, &h.kept.stars[0], &h.kept.stars[1],
                        &h.kept.stars[2], &h.target, &h.averageRate, &h.weakRate, &h.misfit, &h.weakRuns) != 14) {
            error = path + ": a damaged line: " + line;
            return false;
        }
        h.verdict = verdict;
        rows.push_back(h);
    }
    return true;
}

int decide(const Options& o) {
    // Judges each level that has runs, records the round in the history and writes the next table.
    // The inputs are loaded and checked before the first write, so a failure up to there changes
    // nothing on disk.
    levelgen::LevelSources sources;
    CalibrationTable table;
    std::string error;
    if (!loadSources(o, sources, error) || !loadTable(o.table, table, error)) return fail(error);
    if (o.results.empty() || o.out.empty() || o.history.empty() || o.round < 1) return usage();
    std::vector<PlayJob> jobs;
    std::vector<RunRecord> runs;
    if (!loadJobs(o.jobs, jobs, error) || !loadResults(o, jobs, runs, error)) return fail(error);
    std::vector<HistoryRow> history;
    if (!readHistory(o.history, history, error)) return fail(error);
    // The boards the runs were played on: a round decided again (after a
    // stop) starts from them, not from what the first decision made.
    CalibrationTable played;
    // Without a played table the result is empty, and the boards of the calibration table are used
    // below.
    if (!loadTable(o.played, played, error)) return fail(error);
    // A round decided before (the script stopped after it) is decided again.
    history.erase(std::remove_if(history.begin(), history.end(), [&](const HistoryRow& h) { return h.round >= o.round; }),
                  history.end());

    const CalibrationRule rule;
    // Pointers into runs, grouped by level and then by skill; runs must not change while the
    // groups are in use.
    std::map<int, std::map<std::string, std::vector<const RunRecord*>>> byLevel;
    for (const RunRecord& r : runs) byLevel[r.level][r.skill].push_back(&r);
    std::map<std::string, int> verdicts;
    std::vector<int> redraw;
    std::vector<HistoryRow> added;
    for (const auto& [level, skills] : byLevel) {
        // A skill that was not played yields the summary of an empty list, so decideLevel gets all
        // three skills in any case.
        const auto get = [&](const char* name) {
            const auto it = skills.find(name);
            return levelgen::collectSkill(it == skills.end() ? std::vector<const RunRecord*>() : it->second, rule);
        };
        LevelCalibration current = table.levels.count(level) ? table.levels.at(level) : LevelCalibration();
        if (played.levels.count(level)) {
            // Only board and tune come from the played table. Its shots are a measuring budget and
            // must not end up in the calibration.
            current.board = played.levels.at(level).board;
            current.tune = played.levels.at(level).tune;
        }
        const bool hand = sources.hand.count(level) > 0;
        const levelgen::SkillRuns weak = get("weak");
        const levelgen::LevelDecision d =
            levelgen::decideLevel(level, current, get("strong"), get("average"), weak, sources.curve, rule, hand);
        HistoryRow h;
        h.weakRuns = weak.runs;
        h.round = o.round;
        h.level = level;
        h.verdict = levelgen::verdictName(d.verdict);
        h.kept = d.kept;
        h.target = d.averageTarget;
        h.averageRate = d.averageRate;
        h.weakRate = d.weakRate;
        h.misfit = d.misfit;
        // A copy is stored before the verdict may be renamed below, so the history keeps what was
        // measured and "best-of-rounds" appears only in the printed counts.
        added.push_back(h);
        LevelCalibration next = d.entry;
        if (d.verdict != levelgen::Verdict::Keep && o.final) {
            // No more rounds: the board of this level that fitted best so
            // far, with what its runs gave it; one measured with every skill
            // first, else any the strong player won every run of.
            const HistoryRow* best = &added.back();
            // The comparison is strict, so on a tie the current round stays. An old round without
            // shots cannot win, since it offers nothing playable.
            const auto better = [&](const HistoryRow& old, const bool everySkill) {
                return old.level == level && (!everySkill || old.weakRuns > 0) && old.kept.shots > 0 &&
                       old.misfit < best->misfit;
            };
            for (const HistoryRow& old : history)
                if (better(old, true)) best = &old;
            // Reached only when neither this round nor one with weak runs gave shots. Say this
            // round misfits by 0.12, an old one by 0.08 with weak runs and another by 0.05
            // without: the 0.08 is taken, and the 0.05 is not looked at.
            if (best->kept.shots <= 0)
                for (const HistoryRow& old : history)
                    if (better(old, false)) best = &old;
            // Board, tune, shots and stars are taken over from a single round; mixing rounds would
            // pair thresholds with a board they were not measured on.
            next = best->kept;
            h.verdict = "best-of-rounds";
        } else if (d.verdict != levelgen::Verdict::Keep) {
            // Only outside the final round, so the last decision leaves an empty redraw list.
            redraw.push_back(level);
        }
        ++verdicts[h.verdict];
        // Assigns a value to the level's entry; levels without runs in this round keep theirs.
        table.levels[level] = next;
    }
    // The history is rewritten as a whole: the rows kept from earlier rounds, then this round's.
    std::string text = kHistoryHeader;
    for (const HistoryRow& h : history) text += historyLine(h);
    for (const HistoryRow& h : added) text += historyLine(h);
    // A stop between these writes does no lasting harm: deciding the round again drops its history
    // rows and starts from the boards in the played table.
    if (!writeFile(o.history, text)) return fail("cannot write " + o.history);
    if (!writeFile(o.out, levelgen::writeCalibration(table, kTableAbout))) return fail("cannot write " + o.out);
    if (!o.redrawOut.empty()) {
        std::string list;
        for (const int level : redraw) list += std::to_string(level) + "\n";
        if (!writeFile(o.redrawOut, list)) return fail("cannot write " + o.redrawOut);
    }
    std::printf("levelcal: round %d, %zu levels:", o.round, byLevel.size());
    for (const auto& [name, n] : verdicts) std::printf(" %s %d", name.c_str(), n);
    std::printf("\n");
    return 0;
}

// --- check and report -----------------------------------------------------------------

int check(const Options& o) {
    levelgen::LevelSources sources;
    std::vector<RunRecord> runs;
    std::string error;
    if (!loadSources(o, sources, error) || !loadRunFiles(o.runsFiles, runs, error)) return fail(error);
    // Files that parse but hold no rows would otherwise leave nothing to measure the targets on.
    if (runs.empty()) return fail("no runs to check");
    levelgen::TargetOptions options;
    for (const auto& [level, hand] : sources.hand) options.handMade.insert(level);
    // A light check covers too few levels for figures over windows, so those are switched off.
    options.windows = !o.light;
    const levelgen::Tallies tallies = levelgen::tally(runs, options.quickShots);
    int missed = 0;
    for (const levelgen::TargetLine& line : levelgen::checkTargets(tallies, sources.curve, options)) {
        std::printf("%s %s: %s\n", line.passed ? "pass" : "MISS", line.name.c_str(), line.figure.c_str());
        if (line.passed) continue;
        ++missed;
        std::printf("     missed by %zu:", line.missed.size());
        // At most 60 levels are printed to keep the line readable; the count before them is the
        // full one.
        for (std::size_t i = 0; i < line.missed.size() && i < 60; ++i) std::printf(" %d", line.missed[i]);
        std::printf("%s\n", line.missed.size() > 60 ? " ..." : "");
    }
    std::printf("levelcal: %d target%s missed\n", missed, missed == 1 ? "" : "s");
    // Missed targets give 1 as the exit status, so a script can stop on them; a failed load gives
    // the same value, and only the message tells them apart.
    return missed == 0 ? 0 : 1;
}

int report(const Options& o) {
    levelgen::LevelSources sources;
    std::vector<RunRecord> runs;
    std::string error;
    if (!loadSources(o, sources, error) || !loadRunFiles(o.runsFiles, runs, error)) return fail(error);
    // Either output may be left out, but not both.
    if (o.csv.empty() && o.png.empty()) return usage();
    const levelcal::Summary summary = levelcal::summarise(runs);
    // The table is written first, so it is there even if the picture fails.
    if (!o.csv.empty() && !writeFile(o.csv, levelcal::summaryCsv(summary, sources.curve)))
        return fail("cannot write " + o.csv);
    // Without runs the table is just its header line, while the picture reports failure, because
    // it has no level range to draw.
    if (!o.png.empty() && !levelcal::drawReportPicture(summary, sources.curve, o.png)) return fail("cannot draw " + o.png);
    return 0;
}

}  // namespace

// Each call does one step and keeps nothing in memory for the next; the steps hand over through
// the files named in the options. A mode that matches none of the names ends in the usage text.
int main(int argc, char** argv) {
    Options o;
    if (!parseArgs(argc, argv, o)) return usage();
    if (o.mode == "init") return init(o);
    if (o.mode == "budget") return budget(o);
    if (o.mode == "plan") return plan(o);
    if (o.mode == "jobs") return pendingJobs(o);
    if (o.mode == "progress") return progress(o);
    if (o.mode == "decide") return decide(o);
    if (o.mode == "check") return check(o);
    if (o.mode == "report") return report(o);
    return usage();
}

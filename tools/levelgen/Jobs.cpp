/*
 * Turns play jobs into tab-separated text lines and back, and decides whether a job's run table
 * may count. Levels are grouped by cost into jobs, each job is written as one line, and the line
 * is parsed back under strict checks before it is used. The finished table is then compared with
 * the job it came from. Both sides rely on the same seed rule: a row is accepted only when its
 * seed equals the one derived from the job's base seed, the level and the run. The functions keep
 * no state between calls.
 */
#include "levelgen/Jobs.h"

#include <algorithm>
#include <numeric>
#include <set>
#include <sstream>

#include "base/NumberText.h"
#include "base/RunSeed.h"

namespace levelgen {

namespace {

std::vector<std::string> splitOn(const std::string& text, const char sep) {
    std::vector<std::string> parts;
    std::string part;
    std::istringstream in(text);
    while (std::getline(in, part, sep)) parts.push_back(part);
    // getline yields no part after a final separator, so the empty last field is added here;
    // without it "a,b," would count as two fields instead of three.
    if (!text.empty() && text.back() == sep) parts.emplace_back();
    return parts;
}

// A name that is safe as a file name and a shell word: letters, digits, '-', '_', '.'.
bool plainName(const std::string& s) {
    // A leading '-' could be read as an option by a command, and refusing a leading '.' also rules
    // out "." and "..".
    if (s.empty() || s.size() > 200 || s[0] == '.' || s[0] == '-') return false;
    return std::all_of(s.begin(), s.end(), [](const char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_' ||
               c == '.';
    });
}

}  // namespace

long batchSeed(const long base, const int level, const int run) {
    return run_seed::of(base, level, run);
}

// Sorts and removes duplicates in a copy first, so the input may come in any order: 9, 2, 1, 2, 3,
// 7, 10 becomes "1-3,7,9-10".
std::string levelRanges(const std::vector<int>& input) {
    std::vector<int> levels = input;
    std::sort(levels.begin(), levels.end());
    levels.erase(std::unique(levels.begin(), levels.end()), levels.end());
    std::string out;
    for (std::size_t i = 0; i < levels.size();) {
        std::size_t j = i;
        while (j + 1 < levels.size() && levels[j + 1] == levels[j] + 1) ++j;
        if (!out.empty()) out += ',';
        out += std::to_string(levels[i]);
        if (j > i) out += '-' + std::to_string(levels[j]);
        i = j + 1;
    }
    return out;
}

bool parseLevelList(const std::string& text, const int maxLevel, std::vector<int>& out) {
    out.clear();
    return number_text::parseLevelList(text, maxLevel, out);
}

std::string jobLine(const PlayJob& job) {
    return job.id + '\t' + job.skill + '\t' + std::to_string(job.runs) + '\t' + std::to_string(job.seedBase) + '\t' +
           levelRanges(job.levels) + '\t' + job.bundle + '\n';
}

// Stops at the first bad line with false; `out` then still holds the jobs read before it.
bool parseJobList(const std::string& text, std::vector<PlayJob>& out, std::string& error) {
    out.clear();
    std::istringstream lines(text);
    std::string line;
    std::set<std::string> ids;
    int number = 0;
    while (std::getline(lines, line)) {
        // Blank lines are counted too, so the number in an error matches the line in the text.
        ++number;
        if (line.empty()) continue;
        const std::vector<std::string> f = splitOn(line, '\t');
        PlayJob job;
        long runs = 0;
        // The field count has to be tested first: the later terms index f[0] to f[5] and rely on
        // the short circuit.
        const bool ok = f.size() == 6 && plainName(f[0]) && (f[1] == "strong" || f[1] == "average" || f[1] == "weak") &&
                        number_text::toLong(f[2], runs) && runs >= 1 && runs <= 100000 &&
                        number_text::toLong(f[3], job.seedBase) && job.seedBase >= 0 && job.seedBase < 1000000 &&
                        parseLevelList(f[4], 1700, job.levels) && plainName(f[5]);
        if (!ok) {
            error = "job list line " + std::to_string(number) + ": not id, skill, runs, seed, levels and bundle";
            return false;
        }
        job.id = f[0];
        job.skill = f[1];
        job.runs = static_cast<int>(runs);
        job.bundle = f[5];
        if (!ids.insert(job.id).second) {
            error = "job list line " + std::to_string(number) + ": job " + job.id + " is listed twice";
            return false;
        }
        out.push_back(job);
    }
    return true;
}

bool resultComplete(const PlayJob& job, const std::string& csv, std::vector<RunRecord>& rows, std::string& why) {
    rows.clear();
    int skipped = 0;
    std::string error;
    if (!parseRunTable(csv, rows, skipped, error)) {
        why = error;
        return false;
    }
    if (skipped > 0) {
        why = std::to_string(skipped) + " lines do not parse";
        return false;
    }
    // As a set, a level listed twice in the job is expected only once.
    const std::set<int> levels(job.levels.begin(), job.levels.end());
    std::set<std::pair<int, int>> seen;
    for (const RunRecord& r : rows) {
        // A table without the shots-needed column leaves that field at -1, so its rows are refused
        // here.
        if (r.skill != job.skill || !levels.count(r.level) || r.run < 0 || r.run >= job.runs ||
            r.seed != batchSeed(job.seedBase, r.level, r.run) || r.shotsNeeded < 0) {
            why = "a row of level " + std::to_string(r.level) + " is not one of the job's runs";
            return false;
        }
        if (!seen.insert({r.level, r.run}).second) {
            why = "run " + std::to_string(r.run) + " of level " + std::to_string(r.level) + " is there twice";
            return false;
        }
    }
    // Every row in `seen` belongs to the job and none repeats, so equal counts prove that no run
    // is missing: 3 levels with 20 runs need 60 rows.
    const std::size_t expected = levels.size() * static_cast<std::size_t>(job.runs);
    if (seen.size() != expected) {
        why = std::to_string(seen.size()) + " of " + std::to_string(expected) + " runs";
        return false;
    }
    return true;
}

// Only the newest job is ever filled; earlier ones are not revisited. Costs 1, 3, 2 with a limit
// of 3 are taken as 3, 2, 1: the first job gets the 3, the second gets 2 + 1, since reaching the
// limit exactly is allowed. A level dearer than the limit gets a job to itself, and a level
// without a cost entry counts as 1.
std::vector<std::vector<int>> splitByCost(const std::vector<int>& levels, const std::vector<double>& cost,
                                          const double costPerJob, const int maxLevels) {
    // Costly levels first, each job filled up to the cost; the order is
    // fixed so a rerun plans the same jobs.
    std::vector<std::size_t> order(levels.size());
    std::iota(order.begin(), order.end(), 0);
    // The stable sort keeps levels of equal cost in input order, which makes the plan repeatable.
    std::stable_sort(order.begin(), order.end(), [&](const std::size_t a, const std::size_t b) {
        const double ca = a < cost.size() ? cost[a] : 1.0, cb = b < cost.size() ? cost[b] : 1.0;
        return ca > cb;
    });
    std::vector<std::vector<int>> jobs;
    std::vector<double> jobCost;
    for (const std::size_t i : order) {
        const double c = i < cost.size() ? cost[i] : 1.0;
        if (jobs.empty() || jobCost.back() + c > costPerJob || static_cast<int>(jobs.back().size()) >= maxLevels) {
            jobs.emplace_back();
            jobCost.push_back(0.0);
        }
        jobs.back().push_back(levels[i]);
        jobCost.back() += c;
    }
    for (std::vector<int>& job : jobs) std::sort(job.begin(), job.end());
    return jobs;
}

}  // namespace levelgen

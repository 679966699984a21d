// levelcal: turns the autoplayer's run tables into the generator's
// calibration table, a level report, or a verdict.
//
//   levelcal table  --runs <csv>... --curve <curve.json> [--previous <calibration.json>] --out <file> [--only-lost]
//   levelcal stars  --runs <csv>... --curve <curve.json> --previous <calibration.json> --out <file>
//   levelcal report --runs <csv>... --csv <file> --png <file> [--calibration <calibration.json>]
//   levelcal check  --runs <csv>...     (exit 1 when the strong player lost a level)
#include <cstdio>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "levelgen/Calibration.h"
#include "levelgen/LevelSources.h"
#include "levelgen/levelcal/LevelReport.h"

namespace {

// The command line as given. An empty string means the option was absent; makeTable and makeReport
// check for the ones they cannot do without.
struct Options {
    std::string mode;
    std::vector<std::string> runs;
    std::string curve, previous, out, csv, png, calibration;
    bool onlyLost = false;
};

// Returns 2, so callers can return usage() directly and a bad command line differs from exit code
// 1.
int usage() {
    std::fprintf(stderr,
                 "usage: levelcal table  --runs <csv>... --curve <curve.json> [--previous <file>] --out <file> "
                 "[--only-lost]\n"
                 "       levelcal stars  --runs <csv>... --curve <curve.json> --previous <file> --out <file>\n"
                 "       levelcal report --runs <csv>... --csv <file> --png <file> [--calibration <file>]\n"
                 "       levelcal check  --runs <csv>...\n");
    return 2;
}

// Binary mode hands the bytes over unchanged. When the file cannot be opened, text keeps its
// former content.
bool readFile(const std::string& path, std::string& text) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream s;
    s << in.rdbuf();
    text = s.str();
    return true;
}

bool writeFile(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
    return static_cast<bool>(out);
}

// Takes the mode from the first argument and the options after it. --runs may be repeated and
// collects its paths in order; for the other options the last value wins. False on an unknown
// option, a missing value or no --runs at all. The mode itself is not checked here but in main.
bool parseArgs(int argc, char** argv, Options& o) {
    if (argc < 2) return false;
    o.mode = argv[1];
    for (int i = 2; i < argc; ++i) {
        const std::string a = argv[i];
        // The one option without a value, so it is handled before the check below and may stand
        // last.
        if (a == "--only-lost") {
            o.onlyLost = true;
            continue;
        }
        if (i + 1 >= argc) return false;
        const std::string v = argv[++i];
        if (a == "--runs") o.runs.push_back(v);
        else if (a == "--curve") o.curve = v;
        else if (a == "--previous") o.previous = v;
        else if (a == "--out") o.out = v;
        else if (a == "--csv") o.csv = v;
        else if (a == "--png") o.png = v;
        else if (a == "--calibration") o.calibration = v;
        else return false;
    }
    return !o.runs.empty();
}

// Stops at the first file that cannot be read or parsed. Skipped lines are reported on stderr but
// do not fail the load.
bool loadRuns(const std::vector<std::string>& paths, std::vector<levelgen::RunRecord>& runs) {
    for (const std::string& path : paths) {
        std::string text, error;
        int skipped = 0;
        if (!readFile(path, text) || !levelgen::parseRunTable(text, runs, skipped, error)) {
            // An empty error means readFile failed, since parseRunTable was then not called.
            std::fprintf(stderr, "levelcal: %s: %s\n", path.c_str(), error.empty() ? "cannot read" : error.c_str());
            return false;
        }
        if (skipped > 0) std::fprintf(stderr, "levelcal: %s: %d lines skipped\n", path.c_str(), skipped);
    }
    return true;
}

// Serves both the table and the stars mode: loads the curve and the previous table, lets
// calibrateFromRuns work out the new one and writes it to --out. Returns the exit code: 0 when
// written, 1 on a file problem, 2 when --curve or --out is absent.
int makeTable(const Options& o, const std::vector<levelgen::RunRecord>& runs) {
    if (o.curve.empty() || o.out.empty()) return usage();
    std::string text, error;
    levelgen::CurveParams curve;
    if (!readFile(o.curve, text) || !levelgen::parseCurveParams(text, curve, error)) {
        std::fprintf(stderr, "levelcal: %s: %s\n", o.curve.c_str(), error.empty() ? "cannot read" : error.c_str());
        return 1;
    }
    levelgen::CalibrationTable previous;
    // A previous table that cannot be opened counts as none and leaves the table empty, so a first
    // calibration can name a file that does not exist yet. One that opens but does not parse ends
    // the run.
    if (!o.previous.empty() && readFile(o.previous, text) && !levelgen::parseCalibration(text, previous, error)) {
        std::fprintf(stderr, "levelcal: %s: %s\n", o.previous.c_str(), error.c_str());
        return 1;
    }
    const levelgen::CalibrationRule rule;
    // The stars mode takes precedence: --only-lost has no effect there.
    const levelgen::CalibrationMode mode = o.mode == "stars" ? levelgen::CalibrationMode::StarsOnly
                                           : o.onlyLost       ? levelgen::CalibrationMode::OnlyLost
                                                              : levelgen::CalibrationMode::Full;
    const levelgen::CalibrationTable table = levelgen::calibrateFromRuns(runs, previous, curve, rule, mode);
    const std::vector<std::string> about = {
        "Shots and star thresholds per level, measured by autoplay; written by scripts/calibrate, read by",
        "levelgen. Each entry: [level, shots, star1, star2, star3, board]. Shots: the most the strong",
        "autoplayer fired to win, plus a margin that shrinks along the levels and widens on the easy levels",
        "of each chapter; stars: the 10th, 45th and 80th percentiles of the winning scores of every skill",
        "(one and two stars at most 60 % and 85 % of three); board: how many times the board was redrawn",
        "because the strong autoplayer could not win it. 0 stands for the generator's own rule."};
    if (!writeFile(o.out, levelgen::writeCalibration(table, about))) {
        std::fprintf(stderr, "levelcal: cannot write %s\n", o.out.c_str());
        return 1;
    }
    std::printf("levelcal: %zu levels in %s\n", table.levels.size(), o.out.c_str());
    return 0;
}

// Takes the runs by value because a calibration table rewrites their stars before they are summed
// up. Either output may be left out, but not both; the CSV is written first, and if that fails no
// picture is drawn.
int makeReport(const Options& o, std::vector<levelgen::RunRecord> runs) {
    if (o.csv.empty() && o.png.empty()) return usage();
    if (!o.calibration.empty()) {
        // Stars as the table's thresholds give them; the shots, and so the
        // scores, are the ones the runs were played with.
        std::string text, error;
        levelgen::CalibrationTable table;
        if (!readFile(o.calibration, text) || !levelgen::parseCalibration(text, table, error)) {
            std::fprintf(stderr, "levelcal: %s: %s\n", o.calibration.c_str(), error.empty() ? "cannot read" : error.c_str());
            return 1;
        }
        for (levelgen::RunRecord& r : runs) {
            const auto it = table.levels.find(r.level);
            // Lost runs, levels not in the table and entries without a third threshold keep the
            // stars recorded in the run.
            if (it == table.levels.end() || !r.won || it->second.stars[2] <= 0) continue;
            const int* s = it->second.stars;
            // Reaching a threshold earns its star: with 1000, 2000 and 3000, a score of 2000 gives
            // 2 stars and 999 gives none.
            r.stars = r.score < s[0] ? 0 : r.score < s[1] ? 1 : r.score < s[2] ? 2 : 3;
        }
    }
    const levelcal::Summary summary = levelcal::summarise(runs);
    if (!o.csv.empty() && !writeFile(o.csv, levelcal::summaryCsv(summary))) {
        std::fprintf(stderr, "levelcal: cannot write %s\n", o.csv.c_str());
        return 1;
    }
    if (!o.png.empty() && !levelcal::drawReportPicture(summary, o.png)) {
        std::fprintf(stderr, "levelcal: cannot draw %s\n", o.png.c_str());
        return 1;
    }
    return 0;
}

// One lost strong run is enough to list a level, even if other strong runs won it. The sets count
// each level once and print the lost ones in ascending order.
int check(const std::vector<levelgen::RunRecord>& runs) {
    std::set<int> levels, lost;
    for (const levelgen::RunRecord& r : runs) {
        if (r.skill != "strong") continue;
        levels.insert(r.level);
        if (!r.won) lost.insert(r.level);
    }
    std::printf("strong runs over %zu levels; levels lost: %zu", levels.size(), lost.size());
    for (const int level : lost) std::printf(" %d", level);
    std::printf("\n");
    return lost.empty() ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    Options o;
    // The runs are loaded before the mode is looked at, so an unknown mode ends in usage() only
    // once every run file has been read.
    if (!parseArgs(argc, argv, o)) return usage();
    std::vector<levelgen::RunRecord> runs;
    if (!loadRuns(o.runs, runs)) return 1;
    if (o.mode == "table" || o.mode == "stars") return makeTable(o, runs);
    if (o.mode == "report") return makeReport(o, runs);
    if (o.mode == "check") return check(runs);
    return usage();
}

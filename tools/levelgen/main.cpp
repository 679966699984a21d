// levelgen: writes the level files of the game from the sources under
// assets/levels, or checks a folder of level files.
//
//   levelgen --sources <dir> --out <map_data dir> [--seed N] [--stamp <file>] [--calibration <file>]
//            [--levels LIST]   only these levels (like 1-10,12)
//   levelgen --sources <dir> --print <level> [--seed N] [--calibration <file>]
//   levelgen --check <map_data dir> [--count N] [--levels LIST] [--reach STEP]
//     --reach: also fly the fan of aim angles, STEP degrees apart, over each
//     initial board; a shot that stops more than 3 rows above the lowest
//     row on screen is a problem (with --sources, hand-made levels are left
//     out of this)
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "engine/base/FileUtils.h"
#include "game/LevelInfoData.h"
#include "levelgen/BoardCheck.h"
#include "levelgen/Calibration.h"
#include "levelgen/Jobs.h"
#include "levelgen/LevelGenerator.h"

namespace {

namespace fs = std::filesystem;

struct Options {
    std::string sources;
    std::string out;
    std::string stamp;
    std::string check;
    std::string calibration;  // measured shots and stars; empty: the rules'
    std::string levels;       // empty: every level
    int print = 0;
    int count = 0;
    double reachStep = 0;
    // Kept apart from the value so that "--seed 0" is a real seed and not a missing one.
    bool hasSeed = false;
    uint64_t seed = 0;
};

int usage() {
    std::fprintf(stderr,
                 "usage: levelgen --sources <dir> --out <dir> [--seed N] [--stamp <file>] [--calibration <file>]\n"
                 "                [--levels LIST]\n"
                 "       levelgen --sources <dir> --print <level> [--seed N] [--calibration <file>]\n"
                 "       levelgen --check <dir> [--count N] [--levels LIST] [--reach STEP]\n");
    return 2;
}

bool parseArgs(int argc, char** argv, Options& o) {
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (i + 1 >= argc) return false;
        const char* v = argv[++i];
        if (a == "--sources") o.sources = v;
        else if (a == "--out") o.out = v;
        else if (a == "--stamp") o.stamp = v;
        else if (a == "--check") o.check = v;
        else if (a == "--calibration") o.calibration = v;
        else if (a == "--levels") o.levels = v;
        else if (a == "--print") o.print = std::atoi(v);
        else if (a == "--count") o.count = std::atoi(v);
        else if (a == "--reach") {
            o.reachStep = std::atof(v);
            if (!(o.reachStep >= 0.01 && o.reachStep <= 10)) return false;
        }
        else if (a == "--seed") {
            o.hasSeed = true;
            o.seed = std::strtoull(v, nullptr, 10);
        } else {
            return false;
        }
    }
    return true;
}

// Leaves a file alone when its bytes are already right, so a rebuild does not
// touch every level.
bool writeIfChanged(const fs::path& path, const std::string& text) {
    std::error_code ec;
    // file_size runs first and sets ec, so a missing file fails the test and goes straight to
    // writing. Comparing lengths first spares the read when the contents must differ anyway.
    if (fs::file_size(path, ec) == text.size() && !ec) {
        const std::string old = engine::FileUtils::getInstance()->getStringFromFile(path.string());
        if (old == text) return true;
    }
    // Binary mode keeps the bytes equal to the text, which the size and content comparison of the
    // next run depends on.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
    return static_cast<bool>(out);
}

int checkFolder(const Options& o) {
    const int count = o.count > 0 ? o.count : 1700;
    std::vector<int> levels;
    if (o.levels.empty()) {
        for (int n = 1; n <= count; ++n) levels.push_back(n);
    } else if (!levelgen::parseLevelList(o.levels, count, levels)) {
        std::fprintf(stderr, "levelgen: --levels [%s] is not a list of levels from 1 to %d\n", o.levels.c_str(), count);
        return 2;
    }
    // Hand-made boards are used as drawn (their gaps are what they teach,
    // and every row of them is on screen): the fan is flown over the
    // generated ones.
    levelgen::LevelSources sources;
    std::string error;
    if (o.reachStep > 0 && !o.sources.empty() && !levelgen::loadLevelSources(o.sources, sources, error)) {
        std::fprintf(stderr, "levelgen: %s\n", error.c_str());
        return 2;
    }
    auto level = std::make_unique<LevelInfoData>(1);
    int bad = 0;
    for (const int n : levels) {
        // File names start with "map_data/"; the folder given stands for it.
        const fs::path path = fs::path(o.check) / fs::path(level_file::fileName(n)).filename();
        const std::string text = engine::FileUtils::getInstance()->getStringFromFile(fs::absolute(path).string());
        if (text.empty()) {
            std::fprintf(stderr, "%s: missing or empty\n", path.string().c_str());
            ++bad;
            continue;
        }
        *level = LevelInfoData(n);
        level->load_text(text.c_str());
        for (const std::string& p : levelgen::findProblems(*level)) {
            std::fprintf(stderr, "%s: %s\n", path.string().c_str(), p.c_str());
            ++bad;
        }
        if (o.reachStep > 0 && !sources.hand.count(n)) {
            const levelgen::ReachReport reach = levelgen::measureReach(*level, static_cast<float>(o.reachStep));
            if (!reach.tooHigh.empty()) {
                const levelgen::FanLanding& h = reach.highest;
                std::fprintf(stderr, "%s: a shot at %.2f degrees stops in row %d, %d rows above the lowest row %d\n",
                             path.string().c_str(), h.angleDeg, h.row, reach.rowsAbove(), reach.lowestRow);
                ++bad;
            }
        }
    }
    std::printf("checked %zu level files, %d problems\n", levels.size(), bad);
    return bad == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    Options o;
    if (!parseArgs(argc, argv, o)) return usage();
    if (!o.check.empty()) return checkFolder(o);
    if (o.sources.empty() || (o.out.empty() && o.print == 0)) return usage();

    levelgen::LevelSources sources;
    std::string error;
    if (!levelgen::loadLevelSources(o.sources, sources, error)) {
        std::fprintf(stderr, "levelgen: %s\n", error.c_str());
        return 1;
    }
    if (!o.calibration.empty()) {
        const std::string text =
            engine::FileUtils::getInstance()->getStringFromFile(fs::absolute(o.calibration).string());
        if (text.empty() || !levelgen::parseCalibration(text, sources.calibration, error)) {
            std::fprintf(stderr, "levelgen: %s: %s\n", o.calibration.c_str(), text.empty() ? "missing or empty" : error.c_str());
            return 1;
        }
    }
    const uint64_t seed = o.hasSeed ? o.seed : sources.curve.seed;

    if (o.print > 0) {
        std::string text;
        if (!levelgen::generateLevelText(o.print, sources, seed, text, error)) {
            std::fprintf(stderr, "levelgen: %s\n", error.c_str());
            return 1;
        }
        std::fwrite(text.data(), 1, text.size(), stdout);
        return 0;
    }

    std::vector<int> levels;
    if (o.levels.empty()) {
        for (int level = 1; level <= sources.curve.levelCount; ++level) levels.push_back(level);
    } else if (!levelgen::parseLevelList(o.levels, sources.curve.levelCount, levels)) {
        std::fprintf(stderr, "levelgen: --levels [%s] is not a list of levels from 1 to %d\n", o.levels.c_str(),
                     sources.curve.levelCount);
        return 2;
    }
    std::error_code ec;
    fs::create_directories(o.out, ec);
    for (const int level : levels) {
        std::string text;
        if (!levelgen::generateLevelText(level, sources, seed, text, error)) {
            std::fprintf(stderr, "levelgen: %s\n", error.c_str());
            return 1;
        }
        const fs::path path = fs::path(o.out) / fs::path(level_file::fileName(level)).filename();
        if (!writeIfChanged(path, text)) {
            std::fprintf(stderr, "levelgen: cannot write %s\n", path.string().c_str());
            return 1;
        }
    }
    if (!o.stamp.empty()) {
        std::ofstream stamp(o.stamp, std::ios::trunc);
        stamp << sources.curve.levelCount << " levels, seed " << seed << "\n";
    }
    return 0;
}

// levelsim: plays levels on the board model alone, with the autoplayer or
// with the decisions of a recorded session, and writes the run table the
// desktop program's autoplayer writes.
//
//   levelsim --levels 1-100 [--skill strong,weak] [--runs N] [--seed S] [--report FILE.csv]
//   levelsim --level-file FILE --level N ...      a level file of one's own
//   levelsim --script RECORDED.txt                the decisions of a --record file
//   levelsim --assets DIR                         default: "assets" next to the program
//   levelsim --level-dir DIR ...                  level files from DIR instead of the assets' map_data
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "Autoplayer.h"
#include "RecordedDecisions.h"
#include "Simulator.h"
#include "base/NumberText.h"
#include "base/RunSeed.h"
#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"
#include "game/LevelInfoData.h"

namespace {

namespace fs = std::filesystem;

constexpr int kMaxLevel = 1700;
// 16 * 2^20 = 16777216 bytes, the limit readSmallFile() puts on scripts and on level files named
// on the command line.
constexpr long long kMaxInputBytes = 16LL << 20;
constexpr const char* kRopePicture = "img/sehngzi.png";

// The command line after parseArgs(). A script can still change it in main(), which may fill in
// the level and the seed and cuts the runs and skills down to one.
struct Options {
    std::vector<int> levels;
    std::vector<std::string> skills;
    int runs = 1;
    long seed = 1;
    bool hasSeed = false;
    std::string report;
    std::string assets;
    std::string levelFile;
    std::string levelDir;
    std::string script;
    bool quiet = false;
    // After a lost run of a level, its remaining runs with that skill are
    // only listed ("skipped"): a calibration that redraws any board the
    // strong player loses need not play them.
    bool stopOnLoss = false;
};

const char* kUsage =
    "usage: levelsim (--levels A-B[,C...] | --level N | --script FILE) [options]\n"
    "  --levels A-B,C     levels to play, in order\n"
    "  --level N          one level\n"
    "  --level-file FILE  play FILE (a level file) as the level given by --level\n"
    "  --level-dir DIR    read the level files (Level_<chapter>_<index>.txt) from DIR\n"
    "  --script FILE      the decisions of a session recorded with bubbles --record\n"
    "  --skill S[,S...]   strong, average or weak (default strong)\n"
    "  --runs N           seeded runs per level and skill (default 1)\n"
    "  --seed S           the base seed (default 1; a script brings its own)\n"
    "  --report FILE      the run table (CSV); default: standard output\n"
    "  --assets DIR       the generated assets (default: assets next to the program)\n"
    "  --quiet            no progress lines\n"
    "  --stop-on-loss     after a lost run, list a level's remaining runs with that skill as skipped\n";

using number_text::toLong;

// Reads the arguments from left to right, then checks the combinations that no single argument can
// show to be wrong. A repeated --skill adds to the list, while a repeated --runs, --seed or file
// option replaces the earlier value. On false, `error` holds the reason that main() prints above
// the usage text.
bool parseArgs(const int argc, char** argv, Options& o, std::string& error) {
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // Takes the following argument and moves i past it, so the loop does not read it again as
        // an option. Whatever follows is taken as it stands: "--report --quiet" writes to a file
        // called --quiet and leaves the progress lines on.
        const auto value = [&](std::string& out) {
            if (i + 1 >= argc) {
                error = arg + " needs a value";
                return false;
            }
            out = argv[++i];
            return true;
        };
        std::string v;
        if (arg == "--levels" || arg == "--level") {
            if (!value(v) || !number_text::parseLevelList(v, kMaxLevel, o.levels)) {
                // A missing value has already set its own message, which must not be replaced by
                // the one about the range.
                if (error.empty()) error = arg + ": levels are 1-" + std::to_string(kMaxLevel);
                return false;
            }
        } else if (arg == "--skill") {
            if (!value(v)) return false;
            std::istringstream names(v);
            for (std::string name; std::getline(names, name, ',');) {
                autoplay::Skill skill;
                if (!autoplay::skillByName(name, skill)) {
                    error = "--skill: unknown skill [" + name + "]";
                    return false;
                }
                o.skills.push_back(name);
            }
        } else if (arg == "--runs") {
            long runs = 0;
            // The range is tested while the number is still a long, so the cast to int below
            // cannot cut anything off.
            if (!value(v) || !toLong(v, runs) || runs < 1 || runs > 100000) {
                error = "--runs: a number from 1 to 100000";
                return false;
            }
            o.runs = static_cast<int>(runs);
        } else if (arg == "--seed") {
            if (!value(v) || !toLong(v, o.seed)) {
                error = "--seed: a whole number";
                return false;
            }
            o.hasSeed = true;
        } else if (arg == "--report") {
            if (!value(o.report)) return false;
        } else if (arg == "--assets") {
            if (!value(o.assets)) return false;
        } else if (arg == "--level-file") {
            if (!value(o.levelFile)) return false;
        } else if (arg == "--level-dir") {
            if (!value(o.levelDir)) return false;
        } else if (arg == "--script") {
            if (!value(o.script)) return false;
        } else if (arg == "--quiet") {
            o.quiet = true;
        } else if (arg == "--stop-on-loss") {
            o.stopOnLoss = true;
        } else {
            error = "unknown argument [" + arg + "]";
            return false;
        }
    }
    // A script is enough by itself because its header may name the level; main() checks that it
    // does.
    if (o.levels.empty() && o.script.empty()) {
        error = "name the levels (--levels, --level) or a recorded session (--script)";
        return false;
    }
    // This also refuses --level-file with a script and no --level: the level in the script's
    // header is read only later, so the list is still empty here.
    if (!o.levelFile.empty() && o.levels.size() != 1) {
        error = "--level-file plays one level: give it with --level N";
        return false;
    }
    if (!o.levelFile.empty() && !o.levelDir.empty()) {
        error = "--level-file and --level-dir exclude each other";
        return false;
    }
    if (!o.levelDir.empty() && !fs::is_directory(o.levelDir)) {
        error = "--level-dir: [" + o.levelDir + "] is not a folder";
        return false;
    }
    // The default goes in after the loop, so naming "weak" gives weak alone and not strong and
    // weak. It also ensures at least one skill, which the loops in main() need to play anything.
    if (o.skills.empty()) o.skills.push_back("strong");
    return true;
}

// A whole regular file of at most kMaxInputBytes; false with a reason otherwise.
bool readSmallFile(const std::string& path, std::string& out, std::string& error) {
    // The error_code forms report a missing path or a denied folder through ec instead of
    // throwing. Asking for a regular file keeps out folders, and also pipes and devices, which
    // have no size to check before reading.
    std::error_code ec;
    const fs::file_status status = fs::status(path, ec);
    if (ec || !fs::is_regular_file(status)) {
        error = "[" + path + "] is not a readable file";
        return false;
    }
    const auto size = fs::file_size(path, ec);
    if (ec || size > static_cast<uintmax_t>(kMaxInputBytes)) {
        error = "[" + path + "] is too large";
        return false;
    }
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    // A file that could not be opened leaves the stream failed without reaching its end, and is
    // reported here.
    if (!in && !in.eof()) {
        error = "[" + path + "] could not be read";
        return false;
    }
    out = text.str();
    return true;
}

// The rope picture's height, read from its PNG header: the top line the
// shots land on depends on it.
bool ropeHeight(float& out, std::string& error) {
    // The picture is looked up under the asset root, so main() has to set that root before calling
    // this.
    const std::vector<uint8_t> bytes = engine::FileUtils::getInstance()->getDataFromFile(kRopePicture);
    static const uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    // A PNG starts with 8 signature bytes, then a 4-byte length and the chunk name IHDR at offset
    // 12, the width at 16 and the height at 20. That makes 24 bytes the least needed, and the size
    // test comes first so that the comparisons never read past the end.
    if (bytes.size() < 24 || std::memcmp(bytes.data(), kSignature, 8) != 0 ||
        std::memcmp(bytes.data() + 12, "IHDR", 4) != 0) {
        error = std::string("the rope picture [") + kRopePicture + "] is missing or not a PNG";
        return false;
    }
    // The height is stored with its highest byte first: 0, 0, 1, 44 gives 256 + 44 = 300. The
    // bytes are widened to uint32_t before the shift because a top byte of 128 or more would not
    // fit a signed int.
    const uint32_t height =
        (uint32_t{bytes[20]} << 24) | (uint32_t{bytes[21]} << 16) | (uint32_t{bytes[22]} << 8) | bytes[23];
    // A height of 0 would make headlessScreen() set up a board without a rope, so it is refused
    // here rather than played under another geometry.
    if (height == 0 || height > 4096) {
        error = std::string("the rope picture [") + kRopePicture + "] has an implausible height";
        return false;
    }
    out = static_cast<float>(height);
    return true;
}

// On Linux /proc/self/exe links to the running binary itself, so the default assets folder is
// found even when the program is started through a symlink or from another folder. Without that
// link, argv[0] is taken relative to the current folder.
std::string programDir(const char* argv0) {
    std::error_code ec;
    fs::path self = fs::read_symlink("/proc/self/exe", ec);
    if (ec) self = fs::absolute(argv0, ec);
    return self.parent_path().string();
}

}  // namespace

// Sets up the assets and the source of decisions, then plays every level with every skill for
// every run, in that nesting, and writes one row per run. It returns 2 for bad input, a failed
// report or a recording that ends undecided, and 0 otherwise, even when levels were lost.
int main(int argc, char** argv) {
    Options options;
    std::string error;
    if (argc < 2 || !parseArgs(argc, argv, options, error)) {
        if (!error.empty()) std::fprintf(stderr, "levelsim: %s\n", error.c_str());
        std::fputs(kUsage, stderr);
        return 2;
    }
    // The game's log lines (a level file that cannot be read, say) go to the
    // error stream; the run table keeps standard output.
    engine::Log::setSink([](const std::string& line) { std::fprintf(stderr, "%s\n", line.c_str()); });
    const std::string assets =
        options.assets.empty() ? (fs::path(programDir(argv[0])) / "assets").string() : options.assets;
    if (!fs::is_directory(assets)) {
        std::fprintf(stderr, "levelsim: no asset folder at [%s]; give one with --assets\n", assets.c_str());
        return 2;
    }
    // This has to come before ropeHeight() and before any level is loaded from the assets.
    engine::FileUtils::getInstance()->setAssetRoot(assets);
    float rope = 0.0f;
    if (!ropeHeight(rope, error)) {
        std::fprintf(stderr, "levelsim: %s\n", error.c_str());
        return 2;
    }

    // Stays null without --script; the play loop then uses the autoplayer.
    std::unique_ptr<autoplay::RecordedDecisions> recorded;
    if (!options.script.empty()) {
        std::string text;
        recorded = std::make_unique<autoplay::RecordedDecisions>();
        if (!readSmallFile(options.script, text, error) || !recorded->parse(text, error)) {
            std::fprintf(stderr, "levelsim: %s\n", error.c_str());
            return 2;
        }
        // Levels given on the command line win over the script's own. A script without a level
        // line leaves level() at 0, which the range test turns away.
        if (options.levels.empty()) {
            if (recorded->level() < 1 || recorded->level() > kMaxLevel) {
                std::fprintf(stderr, "levelsim: the script names no level; give one with --level\n");
                return 2;
            }
            options.levels.push_back(recorded->level());
        }
        // An explicit --seed wins, then the script's, then the default of 1. The seed drives the
        // board's random draws, so recorded shots meet the same bubbles only under the seed they
        // were recorded with.
        if (!options.hasSeed && recorded->hasSeed()) options.seed = recorded->seed();
        // The recorded decisions can be used up only once, so a level gets a single run. The skill
        // that is kept is just a label in the row, since the autoplayer is not asked.
        options.runs = 1;
        options.skills.resize(1);
    }

    FILE* report = stdout;
    if (!options.report.empty()) {
        report = std::fopen(options.report.c_str(), "wb");
        if (!report) {
            std::fprintf(stderr, "levelsim: cannot write [%s]\n", options.report.c_str());
            return 2;
        }
    }
    std::fprintf(report,
                 "level,skill,run,seed,result,shots_given,shots_fired,shots_left,score,stars,star1,star2,star3,"
                 "targets,freed_targets,frames,shots_needed,play_score,loss_reason\n");

    // A single play uses the given seed unchanged, so it can be repeated elsewhere with that
    // number. In a batch each seed is derived from the base seed, the level and the run; the skill
    // is left out, so strong and weak face the same seed in the same run of a level.
    const bool batch = options.levels.size() > 1 || options.runs > 1 || options.skills.size() > 1;
    const auto started = std::chrono::steady_clock::now();
    auto lastProgress = started;
    int plays = 0;
    bool undecided = false;
    for (size_t li = 0; li < options.levels.size(); ++li) {
        const int level = options.levels[li];
        auto record = std::make_unique<LevelInfoData>(level);
        bool loaded = false;
        if (!options.levelFile.empty() || !options.levelDir.empty()) {
            // filename() drops any folder in front of the level's usual name, so the file is
            // looked for directly in the given folder.
            const std::string path =
                !options.levelFile.empty()
                    ? options.levelFile
                    : (fs::path(options.levelDir) / fs::path(level_file::fileName(level)).filename()).string();
            std::string text;
            if (!readSmallFile(path, text, error)) {
                std::fprintf(stderr, "levelsim: %s\n", error.c_str());
                return 2;
            }
            record->load_text(text.c_str());
            loaded = record->rowCount > 0;
        } else {
            loaded = record->load_data(level);
        }
        // A file that holds no level at all (no shots, no bubble) is refused
        // rather than played as an empty board.
        bool anyBubble = false;
        for (int r = 0; r < level_file::kRows && !anyBubble; ++r)
            for (int c = 0; c < level_file::kColumns; ++c) anyBubble = anyBubble || record->cells[r][c].occupied;
        if (!loaded || record->remainingBubble < 1 || !anyBubble) {
            std::fprintf(stderr, "levelsim: level %d has no readable level file (no shots or no bubbles in it)\n",
                         level);
            if (report != stdout) std::fclose(report);
            return 2;
        }
        for (const std::string& skillName : options.skills) {
            autoplay::Skill skill;
            // The result needs no check: parseArgs() let only known names through, and the default
            // is one of them.
            autoplay::skillByName(skillName, skill);
            // Starts anew for each level and skill, so a loss by one skill does not skip the runs
            // of the next.
            bool lost = false;
            for (int run = 0; run < options.runs; ++run) {
                const long seed = batch ? run_seed::of(options.seed, level, run) : options.seed;
                if (lost) {
                    // A skipped run still gets its row with all 19 columns, including the seed it
                    // would have had, so every batch has the same number of rows. The level's own
                    // numbers are filled in and whatever a play would have produced is 0.
                    std::fprintf(report, "%d,%s,%d,%ld,skipped,%d,0,0,0,0,%d,%d,%d,%d,0,0,0,0,0\n", level,
                                 skillName.c_str(), run, seed, record->remainingBubble, record->star1, record->star2,
                                 record->star3, record->targetCount);
                    continue;
                }
                autoplay::SimOptions sim;
                sim.seed = seed;
                sim.screen = autoplay::headlessScreen(rope);
                // A new player for each run keeps anything it gathered in one run from reaching
                // the next, so a row can be reproduced from its seed alone.
                autoplay::Autoplayer player(skill, static_cast<uint64_t>(seed));
                autoplay::AutoplayerSource bot(player);
                // The two sources are different classes, so both are cast to their common base for
                // the conditional to give one reference.
                autoplay::DecisionSource& source = recorded ? static_cast<autoplay::DecisionSource&>(*recorded)
                                                            : static_cast<autoplay::DecisionSource&>(bot);
                // simulate() plays on its own copy of the record, which is why one loaded level
                // serves all skills and runs.
                const autoplay::RunResult r = autoplay::simulate(*record, level, sim, source);
                ++plays;
                undecided = undecided || r.result == "timeout";
                // With --stop-on-loss a run that timed out counts as lost too.
                lost = options.stopOnLoss && r.result != "won";
                // The values follow the header's column order. A new column has to be added to the
                // header, to this row and to the skipped row alike.
                std::fprintf(report, "%d,%s,%d,%ld,%s,%d,%d,%d,%d,%d,%d,%d,%d,%d,%d,%lld,%d,%d,%d\n", level,
                             skillName.c_str(), run, seed, r.result.c_str(), r.shotsGiven, r.shotsFired, r.shotsLeft,
                             r.score, r.stars, record->star1, record->star2, record->star3, r.targets, r.freedTargets,
                             r.frames, r.shotsNeeded, r.playScore, r.lossReason);
                // Whole rows as they come, so a long batch can be followed.
                if (report != stdout) std::fflush(report);
                const auto now = std::chrono::steady_clock::now();
                // The time is looked at only after a finished play, so lines come at least three
                // seconds apart and later when a play takes long. They go to the error stream and
                // stay out of the table.
                if (!options.quiet && std::chrono::duration<double>(now - lastProgress).count() >= 3.0) {
                    lastProgress = now;
                    // The rate is the average since the start, not since the last line: 600 plays
                    // after 4 seconds show 150.0. The tiny lower bound keeps the division from
                    // meeting a zero.
                    const double seconds = std::chrono::duration<double>(now - started).count();
                    std::fprintf(stderr, "levelsim: %zu of %zu levels, %d plays, %.1f plays/s\n", li + 1,
                                 options.levels.size(), plays, plays / std::max(seconds, 1e-9));
                }
            }
        }
    }
    // Closing writes out what is still buffered, so a full disk may show only here.
    if (report != stdout && std::fclose(report) != 0) {
        std::fprintf(stderr, "levelsim: [%s] was not written completely\n", options.report.c_str());
        return 2;
    }
    // Leftover decisions are only mentioned and do not change the exit code, as a level may be
    // decided before the recording ends.
    if (recorded && recorded->remaining() > 0)
        std::fprintf(stderr, "levelsim: the run ended with %zu recorded decisions unused\n", recorded->remaining());
    // A recording that stops before the level is decided cannot say how the
    // level ends; the row is written, but the run is not a result.
    if (recorded && undecided) {
        std::fprintf(stderr, "levelsim: the recorded decisions ended before the level was won or lost\n");
        return 2;
    }
    return 0;
}

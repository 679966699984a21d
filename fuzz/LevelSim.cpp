// Plays an arbitrary level to its end on the rules core alone: the level
// text is read into its record and the simulator plays it, turn by turn, with
// the decisions the input lists, until the level is won (bonus volley
// included), lost or out of turns. So every rule of a landing, the settling,
// the per-turn rules and the result test meet damaged cells and header
// values, many thousands of turns a second, without a scene.
//
// Input: the level file (played with at most 50 shots), a line holding only
// "#--", then the play:
//   2 bytes  the play stream's seed (big-endian)
//   2 bytes  the level number, 1 + value % 1700 (the intro's gift boxes)
//   1 byte   the gold gift chance, value % 101
//   then two bytes (big-endian) per decision, used in turn and from the
//   start again when they run out (none: every shot straight up):
//     below 0xF000  fire at 200 + 140 * value / 0xF000 degrees
//     0xF000-0xF7FF swap the launcher's bubbles
//     0xF800-0xFBFF arm (or disarm) the left booster, 0xFC00 on the right
// The seeds (scripts/fuzz) are shipped levels cut to their top rows and a
// few shots with a sweep of angles, and the short golden recordings with the
// levels they were made on.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "Autoplayer.h"
#include "FuzzSupport.h"
#include "Simulator.h"
#include "game/Board.h"
#include "game/LevelInfoData.h"

namespace {

constexpr size_t kMaxLevelText = 256 * 1024;
constexpr size_t kPlayHeader = 5;
constexpr unsigned kFireBelow = 0xF000;
constexpr unsigned kSwapBelow = 0xF800;
constexpr unsigned kArmLeftBelow = 0xFC00;
constexpr float kLowestAngle = 200.0f;
constexpr float kAngleSpan = 140.0f;
// Far enough from the launcher that every angle of the range aims.
constexpr float kTouchReach = 400.0f;
// The rope picture the game ships is this high.
constexpr float kRopeHeight = 26.0f;
// A level plays with at most this many shots: past a few, more shots only
// repeat turns the fuzzer has seen (every rule that counts shots looks at
// the last few), and a run of the 999 the header allows took as long as a
// hundred short ones. Shots gained in play still count.
constexpr int kMostShots = 50;
// A level that gains shots for ever ends here as a timeout.
constexpr int kMaxTurns = 400;

unsigned readPair(const std::string_view bytes, const size_t at) {
    return static_cast<unsigned>(static_cast<uint8_t>(bytes[at])) << 8 | static_cast<uint8_t>(bytes[at + 1]);
}

class ListedDecisions : public autoplay::DecisionSource {
public:
    explicit ListedDecisions(const std::string_view list) : _list(list.substr(0, list.size() & ~size_t{1})) {}

    autoplay::Decision next(const Board& board) override {
        autoplay::Decision d;
        unsigned value = kFireBelow / 2;  // straight up
        if (!_list.empty()) {
            value = readPair(_list, _at);
            _at = (_at + 2) % _list.size();
        }
        if (value >= kSwapBelow) {
            d.kind = autoplay::Decision::Kind::Arm;
            d.left = value < kArmLeftBelow;
            return d;
        }
        if (value >= kFireBelow) {
            d.kind = autoplay::Decision::Kind::Swap;
            return d;
        }
        const double degrees = kLowestAngle + kAngleSpan * static_cast<double>(value) / kFireBelow;
        const double radians = degrees * 3.14159265358979323846 / 180.0;
        const engine::Vec2 launch = board.launchPoint();
        d.kind = autoplay::Decision::Kind::Fire;
        d.touch = engine::Vec2(launch.x + kTouchReach * static_cast<float>(std::cos(radians)),
                               launch.y - kTouchReach * static_cast<float>(std::sin(radians)));
        return d;
    }

private:
    std::string_view _list;
    size_t _at = 0;
};

void check(const bool holds) {
    if (!holds) __builtin_trap();
}

// What holds after every settled turn, whatever the level file said.
void checkTurn(const Board& board) {
    const LevelInfoData& level = board.level();
    check(board.shotsLeft >= 0);
    check(board.freedTargets >= 0 && board.freedTargets <= level.targetCount);
    check(board.levelResult >= -1 && board.levelResult <= 1);
    check(board.usedRows >= 0 && board.usedRows <= level_file::kRows);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::setUp();
    const std::vector<std::string_view> parts = fuzz::splitParts(data, size, 2);
    if (parts[0].size() > kMaxLevelText) return 0;
    const std::string_view play = parts[1];

    autoplay::SimOptions options;
    options.screen = autoplay::headlessScreen(kRopeHeight);
    options.maxTurns = kMaxTurns;
    int levelNumber = 1;
    std::string_view list;
    if (play.size() >= kPlayHeader) {
        options.seed = static_cast<long>(readPair(play, 0));
        levelNumber = 1 + static_cast<int>(readPair(play, 2) % 1700);
        options.goldGiftChance = static_cast<uint8_t>(play[4]) % 101;
        list = play.substr(kPlayHeader);
    }

    const auto record = std::make_unique<LevelInfoData>(levelNumber);
    record->load_text(std::string(parts[0]).c_str());
    record->remainingBubble = std::min(record->remainingBubble, kMostShots);

    ListedDecisions decisions(list);
    const autoplay::RunResult run = autoplay::simulate(*record, levelNumber, options, decisions, checkTurn);
    // Set to see where a replayed input ends (scripts/fuzz replay LevelSim FILE).
    static const bool verbose = std::getenv("BUBBLES_FUZZ_VERBOSE") != nullptr;
    if (verbose)
        std::fprintf(stderr, "LevelSim: level %d seed %ld: %s after %d of %d shots (%d left), score %d, %d stars, "
                     "%d of %d targets, %lld frames\n", levelNumber, options.seed, run.result.c_str(), run.shotsFired,
                     run.shotsGiven, run.shotsLeft, run.score, run.stars, run.freedTargets, run.targets, run.frames);
    check(run.result == "won" || run.result == "lost" || run.result == "timeout");
    check(run.shotsGiven >= level_file::kMinShots && run.shotsGiven <= level_file::kMaxShots);
    check(run.shotsLeft >= 0 && run.score >= 0);
    check(run.freedTargets >= 0 && run.freedTargets <= run.targets);
    check(run.stars >= 0 && run.stars <= 3);
    check(run.result == "won" || run.stars == 0);
    return 0;
}

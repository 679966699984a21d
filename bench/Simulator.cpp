// The simulator's speed: whole plays of generated levels by the strong
// autoplayer on the board model alone (no scene), on one core. Goal: a
// median generated level at 50 plays a second or more. The median level is
// picked from the shipped set by its shot count (the level whose strong play
// fires the median number of shots over a spread of levels), so the figure
// follows the level set. The generated assets are looked for next to the
// program (../assets from the bench folder) unless BUBBLES_ASSET_ROOT names them.
#include "bench/BenchSupport.h"
#include "Simulator.h"

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "Autoplayer.h"
#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"
#include "game/LevelInfoData.h"

namespace {

using bench_support::assetRoot;

constexpr float kRopeHeight = 26.0f;  // the shipped rope picture

std::unique_ptr<LevelInfoData> loadLevel(const int level) {
    auto record = std::make_unique<LevelInfoData>(level);
    if (!record->load_data(level)) return nullptr;
    return record;
}

autoplay::RunResult play(const LevelInfoData& record, const int level, const long seed) {
    autoplay::Skill strong;
    autoplay::skillByName("strong", strong);
    autoplay::Autoplayer player(strong, static_cast<uint64_t>(seed));
    autoplay::AutoplayerSource source(player);
    autoplay::SimOptions options;
    options.seed = seed;
    options.screen = autoplay::headlessScreen(kRopeHeight);
    return autoplay::simulate(record, level, options, source);
}

// The level of every 17th whose strong play fires the median number of shots.
int medianLevel() {
    static int chosen = 0;
    if (chosen) return chosen;
    std::vector<std::pair<int, int>> shots;
    for (int level = 9; level <= 1700; level += 17) {
        const auto record = loadLevel(level);
        if (record) shots.emplace_back(play(*record, level, 1).shotsFired, level);
    }
    std::sort(shots.begin(), shots.end());
    chosen = shots.empty() ? 1 : shots[shots.size() / 2].second;
    return chosen;
}

void setUp() {
    engine::Log::setSink([](const std::string&) {});
    engine::FileUtils::getInstance()->setAssetRoot(assetRoot().string());
}

void BM_SimulatorMedianLevel(benchmark::State& state) {
    setUp();
    const int level = medianLevel();
    const auto record = loadLevel(level);
    if (!record) {
        state.SkipWithError("the generated levels are missing");
        return;
    }
    long seed = 100;
    int shots = 0;
    for (auto _ : state) {
        const autoplay::RunResult r = play(*record, level, ++seed);
        shots += r.shotsFired;
        benchmark::DoNotOptimize(r.score);
    }
    state.counters["plays_per_s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["level"] = level;
    state.counters["shots_per_play"] =
        static_cast<double>(shots) / static_cast<double>(std::max<int64_t>(1, state.iterations()));
}
BENCHMARK(BM_SimulatorMedianLevel)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace

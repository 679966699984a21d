// Reading the largest generated level file and building the play layer of
// that level (scene, launcher, board of sprites with their decorations) on a
// headless engine. The generated assets are looked for next to the program
// (../assets from the bench folder) unless BUBBLES_ASSET_ROOT names them.
// Run from a release build and read the medians.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "bench/BenchSupport.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/FileUtils.h"
#include "engine/platform/sdl2/SdlGraphics.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/texture/SpriteFrameCache.h"
#include "game/GameLayer.h"
#include "game/LevelInfoData.h"

namespace {

using bench_support::assetRoot;

namespace fs = std::filesystem;

// The level whose file is the largest of the generated set; 0 when none.
int largestLevel() {
    static const int level = [] {
        int best = 0;
        std::uintmax_t bestSize = 0;
        for (int l = 1; l <= 1700; ++l) {
            std::error_code ec;
            const std::uintmax_t size = fs::file_size(assetRoot() / level_file::fileName(l), ec);
            if (!ec && size > bestSize) {
                best = l;
                bestSize = size;
            }
        }
        return best;
    }();
    return level;
}

// A headless engine on the generated assets for the length of one benchmark.
class Engine {
public:
    Engine() {
        engine::installSdlGraphics();
        engine::FileUtils::getInstance()->setAssetRoot(assetRoot().string());
        engine::Director::destroyInstance();
        engine::Director* d = engine::Director::getInstance();
        d->setFrameSize(720, 1280);
        d->setDesignResolutionSize(720, 1280, engine::ResolutionPolicy::EXACT_FIT);
        d->setRenderer(nullptr);
        scene = engine::Scene::create();
        d->runWithScene(scene.get());
        d->stepFrames(1);
    }
    ~Engine() {
        scene.reset();
        engine::Director::destroyInstance();
        engine::AutoreleasePool::getInstance()->clear();
    }
    engine::RefPtr<engine::Scene> scene;
};

void BM_ReadLargestLevelFile(benchmark::State& state) {
    const int level = largestLevel();
    if (level == 0) {
        state.SkipWithError("no generated level files next to the program");
        return;
    }
    engine::FileUtils::getInstance()->setAssetRoot(assetRoot().string());
    auto record = std::make_unique<LevelInfoData>(level);
    for (auto _ : state) benchmark::DoNotOptimize(record->load_data(level));
    state.counters["level"] = level;
    state.counters["rows"] = record->rowCount;
}
BENCHMARK(BM_ReadLargestLevelFile)->Unit(benchmark::kMicrosecond);

void BM_BuildLargestLevelLayer(benchmark::State& state) {
    const int level = largestLevel();
    if (level == 0) {
        state.SkipWithError("no generated level files next to the program");
        return;
    }
    Engine engine;
    g_LevelInfoData = new LevelInfoData(level);
    if (!g_LevelInfoData->load_data(level)) {
        state.SkipWithError("largest level file unreadable");
        return;
    }
    int bubbles = 0;
    for (auto _ : state) {
        auto* layer = new GameLayer();
        benchmark::DoNotOptimize(layer->init());
        bubbles = layer->bubbleLayer ? static_cast<int>(layer->bubbleLayer->getChildrenCount()) : 0;
        // The board model is the record itself; the next build must start from the file's cells.
        state.PauseTiming();
        layer->release();
        engine::AutoreleasePool::getInstance()->clear();
        g_LevelInfoData->load_data(level);
        state.ResumeTiming();
    }
    state.counters["level"] = level;
    state.counters["sprites"] = bubbles;
    delete g_LevelInfoData;
    g_LevelInfoData = nullptr;
}
BENCHMARK(BM_BuildLargestLevelLayer)->Unit(benchmark::kMillisecond);

}  // namespace

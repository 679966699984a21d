// The game's own costs on the generated assets, each against its goal:
// - boot work: launch to the cover page, stepping the fixed logo and loading
//   times as fast as frames go (so only the work is counted); goal 150 ms;
// - the busiest moment of play: a shot pops the blue top row and the whole
//   board below (about a hundred bubbles) falls with its pop particles and
//   floating scores; the mean frame of the next two seconds, headless without
//   drawing (goal 1 ms) and drawn offscreen at 720 x 1280 (goal 8 ms);
// - saving the player record (scramble, write, flush to disk, replace);
//   goal 2 ms;
// - the first level opened after the boot, from the tap on the cover to the
//   built board: main-thread CPU of the frames in between; goal 5 ms.
// Level load and board build are in BoardBuild.cpp. Run from a release build:
// scripts/perf reads the medians into docs/PERFORMANCE.md.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <thread>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "bench/BenchSupport.h"
#include "app/AppDelegate.h"
#include "data/UserDataManager.h"
#include "engine/app/Application.h"
#include "engine/app/EngineShutdown.h"
#include "engine/audio/AudioEngine.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"
#include "engine/platform/headless/NullAudioBackend.h"
#include "engine/platform/sdl2/SdlGraphics.h"
#include "engine/platform/sdl2/SdlOffscreenRenderBackend.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "game/GameLayer.h"
#include "game/LevelInfoData.h"
#include "pages/FengMianPage.h"
#include "pages/GameLayerPage.h"
#include "ui/UILayer.h"

namespace {

using bench_support::assetRoot;
using bench_support::TempData;
using bench_support::threadCpuMs;
using bench_support::bootToCover;
using bench_support::quietEngine;
using bench_support::shutdownGame;

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using TAVO_GAME_LIB::UserDataManager;

void BM_BootToCover(benchmark::State& state) {
    quietEngine();
    TempData data;
    int frames = 0;
    for (auto _ : state) {
        engine::Director* d = engine::Director::getInstance();
        d->setFrameSize(720, 1280);
        d->setRenderer(nullptr);
        TAVO_GAME_LIB::FengMianPage* cover = nullptr;
        const char* why = bootToCover(d, cover, &frames);
        state.PauseTiming();
        if (why) {
            state.SkipWithError(why);
            return;
        }
        shutdownGame(d);
        quietEngine();
        state.ResumeTiming();
    }
    state.counters["frames"] = frames;
}

// A fresh boot to the cover, a pause as long as the logo's (pictures that
// decode on worker threads finish meanwhile in real time), then the first
// level opened the way the cover's Play does: the main thread's CPU from
// then until the play layer has built its board.
void BM_ColdFirstLevelOpen(benchmark::State& state) {
    quietEngine();
    TempData data;
    int frames = 0;
    for (auto _ : state) {
        state.PauseTiming();
        engine::Director* d = engine::Director::getInstance();
        d->setFrameSize(720, 1280);
        d->setRenderer(nullptr);
        TAVO_GAME_LIB::FengMianPage* cover = nullptr;
        if (const char* why = bootToCover(d, cover)) {
            state.SkipWithError(why);
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1500));
        state.ResumeTiming();
        const double start = threadCpuMs();
        TAVO_GAME_LIB::GameLayerPage* page = TAVO_GAME_LIB::GameLayerPage::create(1);
        if (!page) {
            state.SkipWithError("no in-play page");
            return;
        }
        cover->replaceBy(page, 0, false, false);
        const auto built = [page] {
            GameLayer* layer = page->getGameLayer();
            return layer && layer->bubbleLayer && layer->bubbleLayer->getChildrenCount() > 0;
        };
        for (frames = 0; frames < 600 && !built(); ++frames) d->stepFrames(1);
        state.SetIterationTime((threadCpuMs() - start) / 1000.0);
        state.PauseTiming();
        if (!built()) {
            state.SkipWithError("no board after 600 frames");
            return;
        }
        shutdownGame(d);
        quietEngine();
        state.ResumeTiming();
    }
    state.counters["frames"] = frames;
}
BENCHMARK(BM_ColdFirstLevelOpen)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3)->Repetitions(3)->ReportAggregatesOnly(true);

BENCHMARK(BM_BootToCover)->Unit(benchmark::kMillisecond)->Iterations(5)->Repetitions(3)->ReportAggregatesOnly(true);

// Row 0 all blue; rows 1 to 9 a three-colour pattern hanging from it, with
// one hole under the blues where the blue shot lands.
std::string busyLevelText() {
    constexpr int kRows = 11;
    std::string text =
        "<level remainingBubble=\"30\" star1=\"100\" star2=\"200\" star3=\"300\" forcedFirstBubble=\"0\" "
        "forcedSecondBubble=\"1\" redStartChance=\"1\" blueStartChance=\"1\" yellowStartChance=\"1\" "
        "greenStartChance=\"0\" purpleStartChance=\"0\" pinkStartChance=\"0\" MAXY=\"" +
        std::to_string(kRows - 1) + "\" >\n";
    const auto cell = [&](const int row, const int column, const int kind) {
        text += "<cell grid_x=\"" + std::to_string(column) + "\" grid_y=\"" + std::to_string(kRows - row) +
                "\" typeID=\"" + std::to_string(kind) + "\" dataValue=\"-1\" normalBubbleSubType=\"-1\" />\n";
    };
    for (int column = 0; column < 12; ++column) cell(0, column, 0);
    const int pattern[3] = {1, 2, 3};
    for (int row = 1; row <= 9; ++row) {
        for (int column = 0; column < (row % 2 ? 11 : 12); ++column) {
            if (row == 1 && column == 5) continue;
            cell(row, column, pattern[(row + column) % 3]);
        }
    }
    return text + "</level>\n";
}

// Argument: 0 draws nothing (update only), 1 draws offscreen at 720 x 1280.
void BM_BusiestFrame(benchmark::State& state) {
    quietEngine();
    TempData data;
    std::unique_ptr<engine::SdlOffscreenRenderBackend> offscreen;
    if (state.range(0) == 1) {
        offscreen = engine::SdlOffscreenRenderBackend::create();
        if (!offscreen) {
            state.SkipWithError("no offscreen renderer");
            return;
        }
    }
    engine::Director* d = engine::Director::getInstance();
    d->setFrameSize(720, 1280);
    d->setDesignResolutionSize(720, 1280, engine::ResolutionPolicy::EXACT_FIT);
    d->setAnimationInterval(1.0 / 60.0);
    d->setRenderer(offscreen.get());
    engine::RefPtr<engine::Scene> scene(engine::Scene::create());
    d->runWithScene(scene.get());
    d->stepFrames(1);
    UserDataManager::restoreInitialValues();
    UserDataManager::g_nCurrent_level = 2;
    const std::string text = busyLevelText();

    constexpr int kFrames = 120;  // the whole fall, two seconds
    double worstMs = 0.0;
    int fallen = 0;
    for (auto _ : state) {
        delete g_LevelInfoData;
        g_LevelInfoData = new LevelInfoData(1);
        g_LevelInfoData->load_text(text.c_str());
        auto* layer = new GameLayer();
        if (!layer->init()) {
            state.SkipWithError("the play layer did not initialise");
            return;
        }
        layer->autorelease();
        scene->addChild(layer);
        srand48(7);
        layer->curtainHasReady();
        for (int i = 0; i < 600 && !(layer->isTouchEnabled() && layer->getrunningtouchAction() == 0); ++i)
            d->stepFrames(1);
        const size_t before = layer->bubbleLayer ? layer->bubbleLayer->getChildrenCount() : 0;
        layer->board.flyKind = 0;
        layer->condition_collinsion(engine::Vec2(1.0f, 5.0f), layer->shooterBubble);

        double totalSec = 0.0;
        for (int frame = 0; frame < kFrames; ++frame) {
            const Clock::time_point start = Clock::now();
            d->stepFrames(1);
            const double sec = std::chrono::duration<double>(Clock::now() - start).count();
            totalSec += sec;
            worstMs = std::max(worstMs, sec * 1000.0);
        }
        state.SetIterationTime(totalSec / kFrames);
        const size_t after = layer->bubbleLayer ? layer->bubbleLayer->getChildrenCount() : 0;
        fallen = static_cast<int>(before) - static_cast<int>(after);
        layer->removeFromParentAndCleanup(true);
        engine::AutoreleasePool::getInstance()->clear();
    }
    state.counters["worst_frame_ms"] = worstMs;
    state.counters["board_bubbles_gone"] = fallen;
    delete g_LevelInfoData;
    g_LevelInfoData = nullptr;
    scene.reset();
    engine::shutdownEngine();
}
BENCHMARK(BM_BusiestFrame)
    ->Arg(0)
    ->Arg(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);

void BM_SaveRecord(benchmark::State& state) {
    engine::Log::setSink([](const std::string&) {});
    TempData data;
    UserDataManager::restoreInitialValues();
    for (int i = 0; i < UserDataManager::kLevelCount; ++i) UserDataManager::g_nlevel_score[i] = 1000 + i;
    for (auto _ : state) {
        if (!UserDataManager::saveGameData()) {
            state.SkipWithError("the record was not saved");
            return;
        }
    }
    UserDataManager::restoreInitialValues();
}
BENCHMARK(BM_SaveRecord)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace

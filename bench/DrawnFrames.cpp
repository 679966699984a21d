// What a drawn frame of the real game costs on one thread: the game booted
// on the generated assets with the offscreen renderer (retained, the
// rasteriser on the calling thread only), left on a page until it settles,
// then the main thread's CPU per frame (update and drawing) over four
// seconds of frames. The pages are the ones the windowed figures judge:
//   0  the cover (the turning rays over its picture),
//   1  level 25 at rest (swaying grass, the character),
//   2  level 1635 at rest (the largest board, the same grass).
// Run from a release build; compare medians before and after a change.
#include <benchmark/benchmark.h>


#include <memory>
#include <string>

#include "bench/BenchSupport.h"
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
#include "pages/FengMianPage.h"
#include "pages/GameLayerPage.h"

namespace {

using bench_support::TempData;
using bench_support::threadCpuMs;
using bench_support::bootToCover;
using bench_support::quietEngine;
using bench_support::shutdownGame;

void BM_DrawnFrame(benchmark::State& state) {
    quietEngine();
    TempData data;
    engine::RenderBackendConfig config;
    config.rasterThreads = 1;
    std::unique_ptr<engine::SdlOffscreenRenderBackend> offscreen = engine::SdlOffscreenRenderBackend::create(config);
    if (!offscreen) {
        state.SkipWithError("no offscreen renderer");
        return;
    }
    engine::Director* d = engine::Director::getInstance();
    d->setFrameSize(720, 1280);
    d->setRenderer(offscreen.get());
    TAVO_GAME_LIB::FengMianPage* cover = nullptr;
    if (const char* why = bootToCover(d, cover)) {
        state.SkipWithError(why);
        return;
    }
    const int scene = static_cast<int>(state.range(0));
    if (scene > 0) {
        TAVO_GAME_LIB::GameLayerPage* page = TAVO_GAME_LIB::GameLayerPage::create(scene == 1 ? 25 : 1635);
        if (!page) {
            state.SkipWithError("no in-play page");
            return;
        }
        cover->replaceBy(page, 0, false, false);
    }
    // The cover's entrance, or the level's curtain and goal banner, are over by then.
    d->stepFrames(600);

    constexpr int kFrames = 240;
    for (auto _ : state) {
        const double start = threadCpuMs();
        d->stepFrames(kFrames);
        state.SetIterationTime((threadCpuMs() - start) / 1000.0 / kFrames);
    }
    shutdownGame(d);
}
BENCHMARK(BM_DrawnFrame)
    ->ArgName("page")
    ->Arg(0)
    ->Arg(1)
    ->Arg(2)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);

}  // namespace

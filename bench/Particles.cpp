// Three particle systems of 200 particles each, kept full: the per-frame
// update (with the renderer that draws nothing, which skips vertex building)
// and a full draw into the offscreen picture.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/base/AutoreleasePool.h"
#include "engine/base/Ref.h"
#include "engine/particle/ParticleDefinition.h"
#include "engine/particle/ParticleSystem.h"
#include "engine/platform/headless/NullRenderBackend.h"
#include "engine/platform/sdl2/SdlRenderBackends.h"

namespace {

// Advances the same particle systems by one step per iteration and hands them to a renderer,
// either one that draws nothing or the offscreen SDL one. The Systems constructor loads the
// definitions and runs the updates that fill them, so this work stays out of the timed loop. Each
// iteration updates first, then draws between beginFrame and endFrame.
constexpr float kFrameSec = 1.0f / 60.0f;
constexpr int kParticlesPerSystem = 200;

// Holds a counted reference to each system, which keeps them alive for as long as this object
// exists.
struct Systems {
    std::vector<engine::RefPtr<engine::ParticleSystem>> list;

    Systems() {
        for (const char* file : {"debian.plist", "SpookyPeas.plist", "TestPremultipliedAlpha.plist"}) {
            const auto def = engine::ParticleDefinition::createFromFile(std::string(BUBBLES_TESTDATA_DIR) + "/particles/" + file);
            // A definition that does not load is skipped, and the particles counter then shows the
            // smaller total.
            if (!def) continue;
            engine::ParticleSystem* ps = engine::ParticleSystem::createWithDefinition(*def);
            // A fixed seed makes the particles repeat from run to run.
            ps->setRandomSeed(1);
            ps->setTotalParticles(kParticlesPerSystem);
            // Faster than the particles die, so every system stays full.
            ps->setEmissionRate(2.0f * kParticlesPerSystem / (def->lifeSec > 0.0f ? def->lifeSec : 1.0f));
            list.emplace_back(ps);
        }
        // Ten simulated seconds. At twice the capacity per lifetime, a system fills in about half
        // a lifetime.
        for (int i = 0; i < 600; ++i) update();
        // The list has its own references, so the systems survive the clearing of the pool.
        engine::AutoreleasePool::getInstance()->clear();
    }
    void update() {
        for (auto& ps : list) ps->update(kFrameSec);
    }
    int particles() const {
        int n = 0;
        for (const auto& ps : list) n += ps->getParticleCount();
        return n;
    }
};

void BM_ParticlesUpdateNoneRenderer(benchmark::State& state) {
    Systems systems;
    engine::NullRenderBackend none;
    for (auto _ : state) {
        systems.update();
        none.beginFrame(engine::Color4B::BLACK);
        // The translation puts the origin at the middle of a 720 x 1280 picture.
        for (auto& ps : systems.list) ps->draw(&none, engine::AffineTransform::translation(360, 640));
        none.endFrame();
    }
    // Read after the loop, so it shows how full the systems were at the end.
    state.counters["particles"] = systems.particles();
}
BENCHMARK(BM_ParticlesUpdateNoneRenderer)->Unit(benchmark::kMicrosecond);

void BM_ParticlesUpdateAndDrawOffscreen(benchmark::State& state) {
    Systems systems;
    std::unique_ptr<engine::Renderer> offscreen = engine::createSdlRenderBackend("offscreen");
    // The backend is chosen by name and may come back null, in which case the run is skipped.
    if (!offscreen) {
        state.SkipWithError("no offscreen backend");
        return;
    }
    for (auto _ : state) {
        systems.update();
        offscreen->beginFrame(engine::Color4B::BLACK);
        for (auto& ps : systems.list) ps->draw(offscreen.get(), engine::AffineTransform::translation(360, 640));
        offscreen->endFrame();
    }
    state.counters["particles"] = systems.particles();
}
BENCHMARK(BM_ParticlesUpdateAndDrawOffscreen)->Unit(benchmark::kMicrosecond);

}  // namespace

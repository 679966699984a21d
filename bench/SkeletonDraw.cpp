// Fifty instances of a real sample skeleton, each advanced one 60 Hz frame
// and drawn into an offscreen picture per iteration; also the update alone,
// the offscreen draw alone and the node's own vertex building (into a
// renderer that only counts), to see which side costs what.
#include <benchmark/benchmark.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "engine/base/AutoreleasePool.h"
#include "engine/base/Ref.h"
#include "engine/platform/sdl2/SdlGraphics.h"
#include "engine/platform/sdl2/SdlOffscreenRenderBackend.h"
#include "engine/scene/Director.h"
#include "engine/skeleton/SkeletonAnimation.h"

namespace {

// Accepts the batches and throws them away.
class CountingRenderer : public engine::Renderer {
public:
    void beginFrame(const engine::Color4B&) override {}
    void endFrame() override {}
    // Only the vertex count and the call itself are recorded; the index count, texture and blend
    // mode are ignored. beginFrame does not reset the totals, so they add up over all the frames
    // drawn into one instance.
    void drawTriangles(const engine::Texture2D*, const engine::Vertex*, size_t vertexCount, const uint16_t*,
                       size_t, const engine::BlendFunc&) override {
        vertices += vertexCount;
        ++calls;
    }
    void pushClip(const engine::Rect&) override {}
    void popClip() override {}
    size_t vertices = 0;
    size_t calls = 0;
};

constexpr int kInstances = 50;
constexpr float kFrameSec = 1.0f / 60.0f;

// A file that cannot be opened gives an empty string rather than an error, so a missing file first
// shows when the text is parsed.
std::string readText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Members are destroyed in reverse order: the renderer, then the nodes, then the data and atlas
// they were built from. Keep the declarations in this order.
struct Crowd {
    std::unique_ptr<engine::skeleton::Atlas> atlas;
    std::unique_ptr<engine::skeleton::SkeletonData> data;
    std::vector<engine::RefPtr<engine::SkeletonAnimation>> nodes;
    std::unique_ptr<engine::SdlOffscreenRenderBackend> renderer;
    std::string error;

    // Stops at the first failure and leaves the reason in error. The renderer is made last, so a
    // non-null renderer means that everything before it was built too; the benchmarks rely on this
    // check.
    bool build() {
        engine::installSdlGraphics();
        const std::string dir = std::string(BUBBLES_TESTDATA_DIR) + "/spine/3.8/spineboy";
        atlas = engine::skeleton::Atlas::createFromText(readText(dir + "/spineboy.atlas"), dir,
                                                        engine::TextureCacheAtlasLoader::shared(), &error);
        if (!atlas) return false;
        engine::skeleton::SkeletonJson json(atlas.get());
        json.setScale(0.3f);
        data = json.readSkeletonData(readText(dir + "/spineboy-ess.json"), &error);
        if (!data) return false;
        for (int i = 0; i < kInstances; ++i) {
            engine::SkeletonAnimation* node = engine::SkeletonAnimation::createWithData(data.get());
            // Six to a row: instance 49 is in column 1 of row 8, at x = 60 + 120 = 180 and y = 40
            // + 1120 = 1160.
            node->setPosition(60.0f + 120.0f * static_cast<float>(i % 6), 40.0f + 140.0f * static_cast<float>(i / 6));
            node->setAnimation(0, i % 2 ? "run" : "walk", true);
            node->update(0.037f * static_cast<float>(i));  // spread the poses
            nodes.emplace_back(node);
        }
        // Emptied only once each node is held by a RefPtr, so the pool's references are not the
        // last ones.
        engine::AutoreleasePool::getInstance()->clear();
        engine::RenderBackendConfig config;
        renderer = engine::SdlOffscreenRenderBackend::create(config);
        if (!renderer) error = "no offscreen renderer";
        return renderer != nullptr;
    }
    void update() {
        for (auto& n : nodes) n->update(kFrameSec);
    }
    void draw() { drawInto(*renderer); }
    // The nodes have no scene or parent here, so each is drawn directly with its own transform, in
    // the order of creation.
    void drawInto(engine::Renderer& r) {
        r.beginFrame(engine::Color4B::BLACK);
        for (auto& n : nodes) n->draw(&r, n->getNodeToParentTransform());
        r.endFrame();
    }
};

// Built once, on the first call, and then shared by the benchmarks; a failed build is not retried.
// The result is dropped because callers test the renderer instead. Poses carry over from one
// benchmark to the next.
Crowd& crowd() {
    static Crowd c;
    static const bool ok = c.build();
    (void)ok;
    return c;
}

void BM_SkeletonUpdateAndDraw50(benchmark::State& state) {
    Crowd& c = crowd();
    if (!c.renderer) {
        state.SkipWithError(c.error.c_str());
        return;
    }
    for (auto _ : state) {
        c.update();
        c.draw();
    }
    state.counters["instances"] = kInstances;
}
BENCHMARK(BM_SkeletonUpdateAndDraw50)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_SkeletonUpdate50(benchmark::State& state) {
    Crowd& c = crowd();
    if (!c.renderer) {
        state.SkipWithError(c.error.c_str());
        return;
    }
    for (auto _ : state) c.update();
}
BENCHMARK(BM_SkeletonUpdate50)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

// The same with a drawing renderer in the director: each update poses its
// skeleton, where the one above (nobody sees the skeletons) leaves it.
void BM_SkeletonUpdate50Seen(benchmark::State& state) {
    Crowd& c = crowd();
    if (!c.renderer) {
        state.SkipWithError(c.error.c_str());
        return;
    }
    // Set outside the timed loop, and cleared after it so that later benchmarks do not run with
    // this renderer in the director.
    engine::Director::getInstance()->setRenderer(c.renderer.get());
    for (auto _ : state) c.update();
    engine::Director::getInstance()->setRenderer(nullptr);
}
BENCHMARK(BM_SkeletonUpdate50Seen)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_SkeletonDraw50(benchmark::State& state) {
    Crowd& c = crowd();
    if (!c.renderer) {
        state.SkipWithError(c.error.c_str());
        return;
    }
    // Without an update in between, no animation time passes from one draw to the next.
    for (auto _ : state) c.draw();
}
BENCHMARK(BM_SkeletonDraw50)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_SkeletonBuildVertices50(benchmark::State& state) {
    Crowd& c = crowd();
    if (!c.renderer) {
        state.SkipWithError(c.error.c_str());
        return;
    }
    // Local to this call, so the totals start at zero and match this run's iteration count.
    CountingRenderer counting;
    for (auto _ : state) c.drawInto(counting);
    // The total is divided by the iterations to give one frame of all fifty nodes: 50000 vertices
    // over 10 iterations would report 5000.
    state.counters["verticesPerFrame"] =
        benchmark::Counter(static_cast<double>(counting.vertices) / static_cast<double>(state.iterations()));
    state.counters["drawCallsPerFrame"] =
        benchmark::Counter(static_cast<double>(counting.calls) / static_cast<double>(state.iterations()));
}
BENCHMARK(BM_SkeletonBuildVertices50)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace

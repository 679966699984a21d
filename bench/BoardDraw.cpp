// A full play board drawn offscreen at 720 x 1280: about 300 bubble sprites
// (rotated and tinted), ten labels and three 200-particle systems. Goals: at
// most 8 ms per drawn frame; at most 0.3 ms per frame headless (none backend,
// update only). Run from a release build and read the medians.
#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/action/ActionInterval.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/particle/ParticleSystem.h"
#include "engine/platform/headless/NullRenderBackend.h"
#include "engine/platform/sdl2/SdlGraphics.h"
#include "engine/platform/sdl2/SdlOffscreenRenderBackend.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/sprite/Sprite.h"
#include "engine/text/FontCache.h"
#include "engine/text/Label.h"
#include "engine/texture/Image.h"
#include "engine/texture/SpriteFrame.h"
#include "engine/texture/Texture2D.h"
#include "engine/texture/TextureCache.h"

namespace {

using namespace engine;

// Times one frame of the same scene twice over: drawn through the offscreen SDL backend, and with
// a backend that draws nothing. Both benchmarks call buildBoard, which sets up the Director
// singleton and steps it 120 frames ahead of the timed loop, and finish with tearDown, which
// destroys the singletons. The benchmark function owns its renderer and the Director is given only
// a raw pointer, so tearDown has to run before the renderer goes out of scope.
constexpr int kRows = 25;
constexpr int kCols = 12;  // 300 bubbles
// Serves both as the side of one picture in the sheet and as the size of the frame cut from it, so
// picture n starts at x = n * 56.
constexpr int kBubblePx = 56;

// Eight bubble pictures side by side: soft-edged discs with a highlight.
Texture2D* makeBubbleSheet() {
    // Starts transparent because the loop below skips pixels outside a disc and leaves them as
    // they are.
    Image img(kBubblePx * 8, kBubblePx, Color4B::TRANSPARENT);
    const Color4B colours[8] = {{40, 90, 230, 255},  {230, 40, 40, 255},  {240, 210, 40, 255}, {40, 200, 60, 255},
                                {150, 60, 200, 255}, {240, 120, 190, 255}, {140, 90, 40, 255}, {20, 30, 120, 255}};
    // Gives 27 for a 56-pixel picture, which leaves one pixel for the soft edge.
    const float r = kBubblePx * 0.5f - 1.0f;
    for (int i = 0; i < 8; ++i) {
        for (int y = 0; y < kBubblePx; ++y) {
            for (int x = 0; x < kBubblePx; ++x) {
                const float dx = x + 0.5f - kBubblePx * 0.5f, dy = y + 0.5f - kBubblePx * 0.5f;
                const float d = std::sqrt(dx * dx + dy * dy);
                if (d > r + 1.0f) continue;
                Color4B c = colours[i];
                // The highlight is the part of the disc where both offsets from the centre are
                // below -5.4 pixels.
                if (dx < -r * 0.2f && dy < -r * 0.2f) c = Color4B(255, 255, 255, 255);
                // Full alpha up to distance 27, then a fall to 0 at 28; at 27.5 the factor is 0.5
                // and alpha is 127. Pixels beyond 28 were skipped above, so the factor cannot go
                // negative before the cast to an unsigned byte.
                c.a = static_cast<uint8_t>(255.0f * std::fmin(1.0f, r + 1.0f - d));
                img.setPixel(i * kBubblePx + x, y, c);
            }
        }
    }
    return Texture2D::createWithImage(std::move(img));
}

std::string testFont() {
    const char* path = "/usr/share/fonts/truetype/quicksand/Quicksand-Bold.ttf";
    std::error_code ec;
    // The error_code overload reports a missing file as false instead of throwing. The empty
    // string then makes buildBoard leave out the labels.
    return std::filesystem::is_regular_file(path, ec) ? path : std::string();
}

// Builds the board scene and runs it on `renderer`.
void buildBoard(Renderer* renderer) {
    installSdlGraphics();
    Director* d = Director::getInstance();
    d->setFrameSize(720, 1280);
    d->setDesignResolutionSize(720, 1280, ResolutionPolicy::EXACT_FIT);
    d->setAnimationInterval(1.0 / 60.0);
    d->setRenderer(renderer);
    Scene* scene = Scene::create();

    // A full-screen picture drawn 1:1, like the game's board backgrounds.
    Image backdrop(720, 1280, Color4B(30, 40, 70, 255));
    // Paints 160 stripes, each 4 pixels high with a 4-pixel gap.
    for (int y = 0; y < 1280; y += 8) backdrop.fillRect(0, y, 720, 4, Color4B(40, 50, 90, 255));
    Sprite* background = Sprite::createWithTexture(Texture2D::createWithImage(std::move(backdrop)));
    background->setPosition(360, 640);
    scene->addChild(background);

    // One sheet serves all 300 sprites, so the bubbles differ by frame rectangle and not by
    // texture.
    Texture2D* sheet = makeBubbleSheet();
    for (int row = 0; row < kRows; ++row) {
        for (int col = 0; col < kCols; ++col) {
            // Row 1, column 2 gives (7 + 6) % 8 = 5. Neighbours in a row or a column always differ
            // in kind, since steps of 3 and 7 are not multiples of 8.
            const int kind = (row * 7 + col * 3) % 8;
            Sprite* b = Sprite::createWithSpriteFrame(
                SpriteFrame::createWithTexture(sheet, Rect(static_cast<float>(kind * kBubblePx), 0, kBubblePx, kBubblePx)));
            // Odd rows shift by half a column, as in a hexagonal packing. The last bubble of an
            // odd row is centred at 30 + 660 + 30 = 720, on the right edge of the design area.
            const float x = 30.0f + col * 60.0f + (row % 2) * 30.0f;
            b->setPosition(x, 1250.0f - row * 50.0f);
            b->setRotation(static_cast<float>((row * 37 + col * 11) % 360));
            // Tints four of the twelve bubbles in each row, 100 in all.
            if ((row + col) % 3 == 0) b->setColor(Color3B(255, 200, 200));
            // A quarter turn in two seconds is 0.75 degrees per frame, so each bubble's transform
            // changes in every timed frame.
            b->runAction(RepeatForever::create(RotateBy::create(2.0f, 90.0f)));
            scene->addChild(b);
        }
    }

    const std::string font = testFont();
    // With no font the condition fails at once and the board is built without labels.
    for (int i = 0; font.size() && i < 10; ++i) {
        Label* l = Label::createWithTTF("Score " + std::to_string(1000 * i + 7), font, 32);
        if (!l) break;
        l->enableOutline(Color4B::BLACK, 2);
        // Two rows of five: label 7 lands at x = 120 + 2 * 120 = 360, y = 60 + 60 = 120.
        l->setPosition(120.0f + (i % 5) * 120.0f, 60.0f + (i / 5) * 60.0f);
        scene->addChild(l);
    }

    const std::string particles = std::string(BUBBLES_TESTDATA_DIR) + "/particles/debian.plist";
    for (int i = 0; i < 3; ++i) {
        if (ParticleSystem* p = ParticleSystem::create(particles)) {
            p->setTotalParticles(200);
            p->setEmissionRate(200.0f);
            // Seeds 1 to 3 make the systems differ from each other but repeat from run to run.
            p->setRandomSeed(static_cast<uint32_t>(i + 1));
            p->setPosition(180.0f + i * 180.0f, 400.0f);
            scene->addChild(p);
        }
    }

    d->runWithScene(scene);
    // Let the particle systems fill up and the labels rasterise before timing.
    for (int i = 0; i < 120; ++i) d->mainLoop(1.0f / 60.0f);
}

// The library may call a benchmark function several times, so each run destroys the shared
// Director and both caches for the next one to start afresh. The pool is cleared last, to release
// what it still holds once the singletons are gone.
void tearDown() {
    Director::destroyInstance();
    TextureCache::destroyInstance();
    FontCache::destroyInstance();
    AutoreleasePool::getInstance()->clear();
}

// Argument: rasteriser threads (0 = as many as the machine offers, up to 8).
void BM_BoardDrawOffscreen(benchmark::State& state) {
    RenderBackendConfig config;  // 720 x 1280 pixels
    config.rasterThreads = static_cast<unsigned>(state.range(0));
    auto renderer = SdlOffscreenRenderBackend::create(config);
    if (!renderer) {
        state.SkipWithError("no offscreen renderer");
        return;
    }
    buildBoard(renderer.get());
    for (auto _ : state) Director::getInstance()->mainLoop(1.0f / 60.0f);
    // These are the numbers of the last drawn frame, not a mean, and they are read while the
    // renderer still exists.
    state.counters["draw_calls"] = static_cast<double>(renderer->getLastFrameStats().drawCalls);
    state.counters["triangles"] = static_cast<double>(renderer->getLastFrameStats().triangles);
    tearDown();
}
// Runs each thread setting five times and reports only aggregates such as the median.
BENCHMARK(BM_BoardDrawOffscreen)->Arg(0)->Arg(2)->Arg(1)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_BoardUpdateHeadless(benchmark::State& state) {
    // Declared before buildBoard so that it outlives the Director's use of the pointer.
    NullRenderBackend none;
    buildBoard(&none);
    for (auto _ : state) Director::getInstance()->mainLoop(1.0f / 60.0f);
    tearDown();
}
BENCHMARK(BM_BoardUpdateHeadless)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace

/*
 * Checks drawing from quads in design units down to single pixels. The offscreen tests draw
 * between beginFrame and endFrame, then read back pixels or frame statistics, while the recording
 * backend is checked for the draw list it keeps. The later tests feed SoftwareRasterizer directly
 * and compare whole byte buffers. Their expected picture is a second drawing made another way: a
 * slightly wider quad, or a fresh rasteriser that retains nothing. Tests that replace the log sink
 * put the old one back, since it outlives them.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <unistd.h>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/base/AutoreleasePool.h"
#include "engine/base/Log.h"
#include "engine/base/Ref.h"
#include "engine/platform/headless/RecordingRenderBackend.h"
#include "engine/platform/sdl2/SdlGraphics.h"
#include "engine/platform/sdl2/SdlOffscreenRenderBackend.h"
#include "engine/platform/sdl2/SdlRenderBackends.h"
#include "engine/render/SoftwareRasterizer.h"
#include "engine/texture/Image.h"
#include "engine/texture/Texture2D.h"

namespace {

using namespace engine;

// Small picture so each frame is cheap: 90 x 160 pixels for the 720 x 1280
// design area (8 design units per pixel).
std::unique_ptr<SdlOffscreenRenderBackend> smallPicture() {
    RenderBackendConfig config;
    config.widthPx = 90;
    config.heightPx = 160;
    auto r = SdlOffscreenRenderBackend::create(config);
    // ASSERT_NE would not compile here: it returns without a value, and this function has to
    // return one.
    EXPECT_NE(r, nullptr);
    return r;
}

// World y runs up but texture v runs down, so the corners at the lowest y get v = 1 and the
// image's top row lands on the quad's top edge. The two triangles share the diagonal between
// vertices 1 and 2.
void drawQuad(Renderer& r, const Texture2D* t, const Rect& world, const Color4B& c,
              const BlendFunc& blend = BlendFunc::ALPHA_NON_PREMULTIPLIED) {
    const Vertex v[4] = {
        {{world.getMinX(), world.getMinY()}, c, {0, 1}},
        {{world.getMaxX(), world.getMinY()}, c, {1, 1}},
        {{world.getMinX(), world.getMaxY()}, c, {0, 0}},
        {{world.getMaxX(), world.getMaxY()}, c, {1, 0}},
    };
    const uint16_t idx[6] = {0, 1, 2, 2, 1, 3};
    r.drawTriangles(t, v, 4, idx, 6, blend);
}

TEST(OffscreenBackend, MapsDesignUnitsYUpOntoPixelsYDown) {
    auto r = smallPicture();
    r->beginFrame(Color4B::BLACK);
    // Bottom-left design quarter: pixels x 0..45, y 80..160.
    drawQuad(*r, nullptr, Rect(0, 0, 360, 640), Color4B(255, 0, 0, 255));
    r->endFrame();
    EXPECT_EQ(r->readPixel(10, 150), Color4B(255, 0, 0, 255));
    EXPECT_EQ(r->readPixel(10, 10), Color4B(0, 0, 0, 255));
    EXPECT_EQ(r->readPixel(80, 150), Color4B(0, 0, 0, 255));
    // At 8 units per pixel, world (100, 100) is 12.5 pixels from the left and 147.5 from the top,
    // well inside the red quarter.
    EXPECT_EQ(r->readWorldPixel(Vec2(100, 100)), Color4B(255, 0, 0, 255));
    // A read outside the picture gives transparent, which cannot be mistaken for a pixel of this
    // opaque frame.
    EXPECT_EQ(r->readPixel(-1, 0), Color4B::TRANSPARENT);
}

TEST(OffscreenBackend, TexturedQuadKeepsOrientationAndTint) {
    auto r = smallPicture();
    // Top half green, bottom half blue: the top of the picture must stay on top.
    Image img(2, 2, Color4B(0, 0, 255, 255));
    img.fillRect(0, 0, 2, 1, Color4B(0, 255, 0, 255));
    RefPtr<Texture2D> tex = Texture2D::createWithImage(std::move(img));
    // With smoothing off each pixel takes a single texel, so the two rows keep their pure colours
    // and meet at pixel row 80 of 160.
    tex->setSmooth(false);
    r->beginFrame(Color4B::BLACK);
    drawQuad(*r, tex.get(), Rect(0, 0, 720, 1280), Color4B::WHITE);
    r->endFrame();
    EXPECT_EQ(r->readPixel(45, 20), Color4B(0, 255, 0, 255));
    EXPECT_EQ(r->readPixel(45, 140), Color4B(0, 0, 255, 255));

    // A red tint multiplies: green * red = black, blue * (255,0,0) = black too;
    // a grey tint halves.
    r->beginFrame(Color4B::BLACK);
    drawQuad(*r, tex.get(), Rect(0, 0, 720, 1280), Color4B(128, 128, 128, 255));
    r->endFrame();
    const Color4B halved = r->readPixel(45, 20);
    // 255 * 128 / 255 is 128; the tolerance of 2 leaves room for how the blending rounds.
    EXPECT_NEAR(halved.g, 128, 2);
    EXPECT_EQ(halved.r, 0);
}

TEST(OffscreenBackend, AlphaAndAdditiveBlending) {
    auto r = smallPicture();
    r->beginFrame(Color4B(100, 0, 0, 255));
    drawQuad(*r, nullptr, Rect(0, 0, 360, 1280), Color4B(0, 0, 200, 128));
    drawQuad(*r, nullptr, Rect(360, 0, 360, 1280), Color4B(100, 100, 0, 128), BlendFunc::ADDITIVE);
    r->endFrame();
    // The source is weighted by its alpha and the background by the rest: red 100 * (1 - 128/255)
    // is about 50, blue 200 * 128/255 about 100.
    const Color4B alpha = r->readPixel(10, 80);
    EXPECT_NEAR(alpha.r, 50, 2);
    EXPECT_NEAR(alpha.b, 100, 2);
    const Color4B added = r->readPixel(80, 80);
    EXPECT_NEAR(added.r, 150, 2);  // 100 + 100 * 128/255
    EXPECT_NEAR(added.g, 50, 2);
}

TEST(OffscreenBackend, NestedClipsIntersect) {
    auto r = smallPicture();
    r->beginFrame(Color4B::BLACK);
    r->pushClip(Rect(0, 0, 360, 1280));    // left half
    r->pushClip(Rect(0, 640, 720, 640));   // top half: only the top-left quarter remains
    drawQuad(*r, nullptr, Rect(0, 0, 720, 1280), Color4B::WHITE);
    // Clips nest like a stack, so both have to be popped before the next push, or the new clip
    // would be cut by the old ones as well.
    r->popClip();
    r->popClip();
    r->pushClip(Rect(800, 0, 10, 10));     // outside the picture: draws nothing
    drawQuad(*r, nullptr, Rect(0, 0, 720, 1280), Color4B(0, 255, 0, 255));
    r->popClip();
    r->endFrame();
    // Pixel (10, 10) lies in both clips. Pixel (80, 10) is only in the top half and (10, 150) only
    // in the left half, so either one turning white would mean that a clip was replaced and not
    // intersected.
    EXPECT_EQ(r->readPixel(10, 10), Color4B::WHITE);
    EXPECT_EQ(r->readPixel(80, 10), Color4B::BLACK);
    EXPECT_EQ(r->readPixel(10, 150), Color4B::BLACK);
}

TEST(OffscreenBackend, BatchesRunsOfOneTextureAndBlend) {
    auto r = smallPicture();
    RefPtr<Texture2D> a = Texture2D::createSolid(2, 2, Color4B::WHITE);
    // The same pixels as the first texture, but a separate object, so a change of texture has to
    // end the batch even when the content is equal.
    RefPtr<Texture2D> b = Texture2D::createSolid(2, 2, Color4B::WHITE);
    r->beginFrame(Color4B::BLACK);
    for (int i = 0; i < 10; ++i) drawQuad(*r, a.get(), Rect(i * 10.0f, 0, 8, 8), Color4B::WHITE);
    drawQuad(*r, b.get(), Rect(0, 100, 8, 8), Color4B::WHITE);
    drawQuad(*r, b.get(), Rect(0, 200, 8, 8), Color4B::WHITE, BlendFunc::ADDITIVE);
    r->endFrame();
    // Ten quads of the first texture make one call, the second texture starts another, and the
    // additive blend a third. Twelve quads of two triangles each give 24.
    EXPECT_EQ(r->getLastFrameStats().drawCalls, 3u);
    EXPECT_EQ(r->getLastFrameStats().triangles, 24u);
}

TEST(OffscreenBackend, ReuploadsChangedPixelsAndSurvivesEitherTeardownOrder) {
    RefPtr<Texture2D> tex = Texture2D::createSolid(1, 1, Color4B(255, 0, 0, 255));
    {
        auto r = smallPicture();
        r->beginFrame(Color4B::BLACK);
        drawQuad(*r, tex.get(), Rect(0, 0, 720, 1280), Color4B::WHITE);
        r->endFrame();
        EXPECT_EQ(r->readPixel(5, 5), Color4B(255, 0, 0, 255));
        const uint8_t green[4] = {0, 255, 0, 255};
        // The texture already has a handle in this backend from the first frame. The next frame
        // has to notice the new pixels, and the count of 1 below shows that no second handle was
        // added for them.
        tex->updatePixels(1, 1, green);
        r->beginFrame(Color4B::BLACK);
        drawQuad(*r, tex.get(), Rect(0, 0, 720, 1280), Color4B::WHITE);
        r->endFrame();
        EXPECT_EQ(r->readPixel(5, 5), Color4B(0, 255, 0, 255));
        EXPECT_EQ(tex->getBackendHandleCount(), 1u);
    }
    // The backend went first: its handle is gone from the texture.
    EXPECT_EQ(tex->getBackendHandleCount(), 0u);
    auto r = smallPicture();
    r->beginFrame(Color4B::BLACK);
    drawQuad(*r, tex.get(), Rect(0, 0, 720, 1280), Color4B::WHITE);
    // The draw is already recorded when the last references go: first the one held here, then
    // whatever the pool still holds. The frame must come out green all the same, so a pending draw
    // may not depend on the texture staying alive.
    tex.reset();
    AutoreleasePool::getInstance()->clear();  // texture goes first, mid-frame
    r->endFrame();
    EXPECT_EQ(r->readPixel(5, 5), Color4B(0, 255, 0, 255));
}

TEST(OffscreenBackend, OutOfRangeIndicesAreDroppedNotRead) {
    auto r = smallPicture();
    std::vector<std::string> lines;
    // The sink writes into a local vector by reference, so the old sink has to be back before that
    // vector goes out of scope.
    auto old = Log::setSink([&](const std::string& l) { lines.push_back(l); });
    r->beginFrame(Color4B::BLACK);
    const Vertex v[3] = {{{0, 0}, Color4B::WHITE, {}}, {{720, 0}, Color4B::WHITE, {}}, {{0, 1280}, Color4B::WHITE, {}}};
    // Index 7 points past the three vertices. One bad index drops the whole triangle, which leaves
    // no draw call and at least one log line.
    const uint16_t idx[3] = {0, 1, 7};
    r->drawTriangles(nullptr, v, 3, idx, 3, BlendFunc::ALPHA_NON_PREMULTIPLIED);
    r->endFrame();
    Log::setSink(std::move(old));
    // This pixel is at about design (44, 76), inside the triangle that indices 0, 1, 2 would give,
    // so black here proves that nothing was drawn.
    EXPECT_EQ(r->readPixel(5, 150), Color4B::BLACK);
    EXPECT_EQ(r->getLastFrameStats().drawCalls, 0u);
    EXPECT_FALSE(lines.empty());
}

TEST(OffscreenBackend, ScreenshotRoundTripsThroughPng) {
    installSdlGraphics();
    auto r = smallPicture();
    r->beginFrame(Color4B(10, 20, 30, 255));
    drawQuad(*r, nullptr, Rect(0, 0, 360, 640), Color4B(200, 100, 50, 255));
    r->endFrame();
    // The process id in the name keeps test processes that run at the same time out of each
    // other's directory.
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / ("render_test_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const std::string file = (dir / "shot.png").string();
    ASSERT_TRUE(r->saveToPNG(file));
    Image back;
    ASSERT_TRUE(back.initWithImageFile(file));
    EXPECT_EQ(back.getWidth(), 90);
    EXPECT_EQ(back.getHeight(), 160);
    // PNG is lossless, so the colours are compared exactly. The quad was drawn in the bottom-left
    // quarter, so finding it at row 150 also shows that the rows were not flipped on the way
    // through the file.
    EXPECT_EQ(back.getPixel(10, 150), Color4B(200, 100, 50, 255));
    EXPECT_EQ(back.getPixel(80, 10), Color4B(10, 20, 30, 255));
    std::filesystem::remove_all(dir);
}

TEST(RenderBackendTable, PicksByNameAndRejectsUnknown) {
    auto none = createSdlRenderBackend("none");
    ASSERT_NE(none, nullptr);
    EXPECT_FALSE(none->drawsAnything());
    auto offscreen = createSdlRenderBackend("offscreen");
    ASSERT_NE(offscreen, nullptr);
    EXPECT_TRUE(offscreen->drawsAnything());
    std::vector<std::string> lines;
    auto old = Log::setSink([&](const std::string& l) { lines.push_back(l); });
    EXPECT_EQ(createSdlRenderBackend("vulkan"), nullptr);
    Log::setSink(std::move(old));
    // This has to be an ASSERT, as the next line reads the first entry and an empty vector has
    // none.
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("vulkan"), std::string::npos);
}

TEST(RecordingBackend, KeepsDrawListWithClipState) {
    RecordingRenderBackend r;
    r.beginFrame(Color4B::BLACK);
    drawQuad(r, nullptr, Rect(10, 20, 30, 40), Color4B::WHITE);
    r.pushClip(Rect(0, 0, 5, 5));
    drawQuad(r, nullptr, Rect(0, 0, 1, 1), Color4B::WHITE, BlendFunc::ADDITIVE);
    r.popClip();
    r.endFrame();
    ASSERT_EQ(r.getDrawCalls().size(), 2u);
    // The bounds come back in design units, spanning the quad's corners from (10, 20) to (40, 60),
    // with no scaling to pixels.
    EXPECT_EQ(r.getDrawCalls()[0].bounds(), Rect(10, 20, 30, 40));
    EXPECT_EQ(r.getDrawCalls()[0].clipDepth, 0);
    // The depth is that of the moment of drawing; popping the clip afterwards does not change the
    // recorded call.
    EXPECT_EQ(r.getDrawCalls()[1].clipDepth, 1);
    EXPECT_TRUE(r.getDrawCalls()[1].blend.isAdditive());
}

}  // namespace

namespace {

TEST(OffscreenBackend, ThreadCountDoesNotChangeThePicture) {
    Image img(16, 16, Color4B(200, 50, 50, 255));
    img.fillRect(0, 0, 8, 16, Color4B(20, 200, 90, 128));
    RefPtr<Texture2D> tex = Texture2D::createWithImage(std::move(img));
    // Each call builds its own backend, so the two pictures share only the texture and differ only
    // in the number of threads.
    auto drawScene = [&](const unsigned threads) {
        RenderBackendConfig config;
        config.widthPx = 90;
        config.heightPx = 160;
        config.rasterThreads = threads;
        auto r = SdlOffscreenRenderBackend::create(config);
        r->beginFrame(Color4B(5, 5, 5, 255));
        for (int i = 0; i < 12; ++i) {
            // Turned, scaled quads crossing tile borders, in both blends.
            const float a = 0.4f * static_cast<float>(i);
            const Vec2 c(100.0f + 45.0f * static_cast<float>(i), 200.0f + 80.0f * static_cast<float>(i));
            // These are the quad's two half axes, turned by the angle and at right angles to each
            // other. The full quad is 300 by 180 units, or 37.5 by 22.5 pixels.
            const Vec2 ex = Vec2(std::cos(a), std::sin(a)) * 150.0f, ey = Vec2(-std::sin(a), std::cos(a)) * 90.0f;
            const Color4B tint(255, static_cast<uint8_t>(100 + 10 * i), 255, 200);
            const Vertex v[4] = {{c - ex - ey, tint, {0, 1}}, {c + ex - ey, tint, {1, 1}},
                                 {c - ex + ey, tint, {0, 0}}, {c + ex + ey, tint, {1, 0}}};
            const uint16_t idx[6] = {0, 1, 2, 2, 1, 3};
            r->drawTriangles(tex.get(), v, 4, idx, 6, i % 2 ? BlendFunc::ADDITIVE : BlendFunc::ALPHA_NON_PREMULTIPLIED);
        }
        r->endFrame();
        std::vector<Color4B> pixels;
        for (int y = 0; y < 160; ++y) {
            for (int x = 0; x < 90; ++x) pixels.push_back(r->readPixel(x, y));
        }
        return pixels;
    };
    const std::vector<Color4B> one = drawScene(1);
    const std::vector<Color4B> several = drawScene(3);
    ASSERT_EQ(one.size(), several.size());
    size_t differing = 0;
    size_t lit = 0;
    for (size_t i = 0; i < one.size(); ++i) {
        // The comparison adds 0 or 1, so this counts pixels and says how far the pictures differ,
        // not merely that they do.
        differing += one[i] != several[i];
        lit += one[i] != Color4B(5, 5, 5, 255);
    }
    EXPECT_EQ(differing, 0u);
    // More than 3600 of the 14400 pixels have to differ from the background, or two equally empty
    // pictures would pass.
    EXPECT_GT(lit, one.size() / 4);
}

// A picture drawn at exactly its own size takes the rasteriser's four-texel
// path; drawn a hair wider it reads the same texels one at a time. Over a
// varied picture both must leave the same pixels, for quads of transparent,
// opaque and mixed texels alike.
TEST(SoftwareRasterizer, OwnSizePictureBlendsAsTheOneTexelLoop) {
    constexpr int kW = 64, kH = 4;
    std::vector<uint8_t> tex(kW * kH * 4);
    std::vector<uint8_t> background(kW * kH * 4);
    for (int i = 0; i < kW * kH; ++i) {
        uint8_t* t = &tex[static_cast<size_t>(i) * 4];
        t[0] = static_cast<uint8_t>(i * 37);
        t[1] = static_cast<uint8_t>(i * 91 + 13);
        t[2] = static_cast<uint8_t>(i * 53 + 7);
        // Alpha goes by groups of four texels, matching the four-texel path: texels 0 to 3 are
        // transparent, 4 to 7 opaque, and 8 to 15 vary, starting with 8 * 29 + 1 = 233. A row of
        // 64 holds whole groups, so none straddles two rows.
        const int quad = (i / 4) % 4;
        t[3] = quad == 0 ? 0 : quad == 1 ? 255 : static_cast<uint8_t>(i * 29 + 1);
        uint8_t* b = &background[static_cast<size_t>(i) * 4];
        b[0] = static_cast<uint8_t>(i * 17);
        b[1] = static_cast<uint8_t>(255 - i);
        b[2] = static_cast<uint8_t>(i * 101);
        b[3] = static_cast<uint8_t>(i * 23);
    }
    const auto draw = [&](const float width) {
        // Each drawing starts from its own copy of the background, because blending changes the
        // target in place.
        std::vector<uint8_t> out = background;
        SoftwareRasterizer r(1);
        r.setTarget(out.data(), kW, kH, kW * 4);
        const Vertex v[4] = {{{0, 0}, Color4B::WHITE, {0, 1}},
                             {{width, 0}, Color4B::WHITE, {1, 1}},
                             {{0, kH}, Color4B::WHITE, {0, 0}},
                             {{width, kH}, Color4B::WHITE, {1, 0}}};
        const uint16_t idx[6] = {0, 1, 2, 2, 1, 3};
        r.addTriangles(tex.data(), kW, kH, true, v, idx, 6, BlendFunc::ALPHA_NON_PREMULTIPLIED, {0, 0, kW, kH}, 1.0f,
                       1.0f, static_cast<float>(kH), 1);
        r.flush();
        return out;
    };
    const std::vector<uint8_t> ownSize = draw(static_cast<float>(kW));
    // 64 * 1.00005 is about 64.003, so the last pixel centre, 63.5, samples at about 63.497 and is
    // still in texel 63. A much wider quad would reach other texels and the comparison would lose
    // its meaning.
    EXPECT_EQ(ownSize, draw(static_cast<float>(kW) * 1.00005f));
    // Guards against both drawings being equal because neither drew anything.
    EXPECT_NE(ownSize, background);
}

}  // namespace

namespace {

// Retained drawing must show exactly what drawing every tile would: frames
// that move, recolour, re-clip and change a texture's pixels, drawn by a
// retained rasteriser and by a fresh one each frame, compared pixel by pixel.
TEST(RetainedRasterizer, EveryFrameMatchesAFullRedraw) {
    constexpr int kW = 200, kH = 150;
    Image img(8, 8, Color4B(200, 50, 50, 255));
    img.fillRect(0, 0, 4, 8, Color4B(20, 200, 90, 128));
    const std::vector<uint8_t> texA = img.getData();
    // Reversing the bytes flips the order of the pixels and of the channels alike: the last texel
    // (200, 50, 50, 255) becomes the first one of the new content, (255, 50, 50, 200).
    std::vector<uint8_t> texB(texA.rbegin(), texA.rend());

    SoftwareRasterizer retained(2);
    retained.setRetained(true);
    // One buffer serves as the target for all the frames, because the retained rasteriser leaves
    // unchanged tiles as they were. It must not be resized or cleared between frames, as the
    // rasteriser was given its raw address.
    std::vector<uint8_t> kept(kW * kH * 4, 0);
    retained.setTarget(kept.data(), kW, kH, kW * 4);
    struct Frame {
        float x;            // the moving quad's left edge, design units
        bool otherPixels;   // the texture's content changed (a new key)
        // Limits the moving quad's clip to 60 of the 150 pixel rows; the still quad keeps the
        // whole picture.
        bool clipped;
        Color4B background;
    };
    // Frames 1 and 6 repeat the frame before them. Frames 2, 3 and 4 change one thing each: the
    // place, the pixels, the clip. Frame 5 moves the quad and changes the background together.
    const Frame frames[] = {
        {100, false, false, Color4B(5, 5, 5, 255)},    {100, false, false, Color4B(5, 5, 5, 255)},
        {130.5f, false, false, Color4B(5, 5, 5, 255)}, {130.5f, true, false, Color4B(5, 5, 5, 255)},
        {130.5f, true, true, Color4B(5, 5, 5, 255)},   {131, true, true, Color4B(9, 5, 5, 255)},
        {131, true, true, Color4B(9, 5, 5, 255)},
    };
    const float sx = kW / 720.0f, sy = kH / 1280.0f;
    size_t frameIndex = 0;
    for (const Frame& f : frames) {
        auto record = [&](SoftwareRasterizer& r) {
            r.clear(f.background);
            const uint8_t* tex = f.otherPixels ? texB.data() : texA.data();
            // The key stands for the content of the texture: 1 goes with texA and 2 with texB
            // throughout. Giving one key to two sets of pixels would let a changed quad pass for
            // an unchanged one.
            const uint64_t key = f.otherPixels ? 2 : 1;
            const Color4B tint(255, 200, 255, 220);
            const Vertex still[4] = {{{40, 40}, tint, {0, 1}}, {{300, 80}, tint, {1, 1}},
                                     {{20, 500}, tint, {0, 0}}, {{330, 560}, tint, {1, 0}}};
            const Vertex moving[4] = {{{f.x, 600}, tint, {0, 1}}, {{f.x + 150, 600}, tint, {1, 1}},
                                      {{f.x, 900}, tint, {0, 0}}, {{f.x + 150, 900}, tint, {1, 0}}};
            const uint16_t idx[6] = {0, 1, 2, 2, 1, 3};
            const SoftwareRasterizer::ClipRect whole{0, 0, kW, kH};
            const SoftwareRasterizer::ClipRect part{0, 0, kW, f.clipped ? 60 : kH};
            r.addTriangles(texA.data(), 8, 8, true, still, idx, 6, BlendFunc::ALPHA_NON_PREMULTIPLIED, whole, sx, sy,
                           kH, 1);
            r.addTriangles(tex, 8, 8, true, moving, idx, 6, BlendFunc::ADDITIVE, part, sx, sy, kH, key);
            r.flush();
        };
        record(retained);
        std::vector<uint8_t> fresh(kW * kH * 4, 0);
        SoftwareRasterizer once(1);
        once.setTarget(fresh.data(), kW, kH, kW * 4);
        record(once);
        // The fresh buffer is drawn from nothing each time, so a tile that was kept although its
        // content had changed shows up here as a difference.
        EXPECT_TRUE(kept == fresh) << "frame " << frameIndex;
        if (frameIndex == 1 || frameIndex == 6) {
            EXPECT_EQ(retained.lastDrawnTiles(), 0u) << "an unchanged frame draws nothing";
        }
        if (frameIndex == 2) {
            // The quad goes from 100 to 130.5 units, and both its old and its new place need
            // drawing. Together they span about pixels 28 to 78 of 200 across and rows 45 to 80 of
            // 150, well under half of the tiles.
            EXPECT_GT(retained.lastDrawnTiles(), 0u);
            EXPECT_LT(retained.lastDrawnTiles(), retained.tileCount() / 2) << "only the moving quad's tiles";
        }
        ++frameIndex;
    }
}

// Tiles whose first layers did not change start from a kept copy of them:
// a still background under a swaying layer, with frames where the background
// itself changes (new pixels, a new colour), where a layer below the moving
// one comes and goes, and where the moving one passes over tiles of a row
// that are and are not restored. Each frame must equal a full redraw.
TEST(RetainedRasterizer, KeptFirstLayersMatchAFullRedraw) {
    constexpr int kW = 256, kH = 128;
    Image img(8, 8, Color4B(200, 50, 50, 255));
    img.fillRect(0, 0, 4, 8, Color4B(20, 200, 90, 128));
    const std::vector<uint8_t> texA = img.getData();
    const std::vector<uint8_t> texB(texA.rbegin(), texA.rend());
    SoftwareRasterizer retained(3);
    retained.setRetained(true);
    std::vector<uint8_t> kept(kW * kH * 4, 0);
    retained.setTarget(kept.data(), kW, kH, kW * 4);
    struct Frame {
        float sway;         // the top layer's shift, pixels
        bool newBackground; // the background's texture has other pixels
        bool middle;        // a layer between background and top
        Color4B clear;
    };
    // The sway changes in each frame but the repeated 40.0. The middle layer is gone in frames 3,
    // 4 and 12, the background has other pixels in frames 6 to 8, and the clear colour changes at
    // frame 8.
    const Frame frames[] = {
        {0.0f, false, true, Color4B(5, 5, 5, 255)},   {0.3f, false, true, Color4B(5, 5, 5, 255)},
        {0.6f, false, true, Color4B(5, 5, 5, 255)},   {0.9f, false, false, Color4B(5, 5, 5, 255)},
        {1.2f, false, false, Color4B(5, 5, 5, 255)},  {1.5f, false, true, Color4B(5, 5, 5, 255)},
        {1.8f, true, true, Color4B(5, 5, 5, 255)},    {2.1f, true, true, Color4B(5, 5, 5, 255)},
        {2.4f, true, true, Color4B(9, 5, 5, 255)},    {2.7f, false, true, Color4B(9, 5, 5, 255)},
        {40.0f, false, true, Color4B(9, 5, 5, 255)},  {40.0f, false, true, Color4B(9, 5, 5, 255)},
        {80.5f, false, false, Color4B(9, 5, 5, 255)},
    };
    const SoftwareRasterizer::ClipRect whole{0, 0, kW, kH};
    const uint16_t idx[6] = {0, 1, 2, 2, 1, 3};
    auto quad = [](float x0, float y0, float x1, float y1, Color4B tint, Vertex* v) {
        v[0] = {{x0, y0}, tint, {0, 1}};
        v[1] = {{x1, y0}, tint, {1, 1}};
        v[2] = {{x0, y1}, tint, {0, 0}};
        v[3] = {{x1, y1}, tint, {1, 0}};
    };
    size_t frameIndex = 0;
    for (const Frame& f : frames) {
        auto record = [&](SoftwareRasterizer& r) {
            r.clear(f.clear);
            Vertex v[4];
            // Pixel units (scale 1, y up from the picture's height).
            quad(-3, -5, kW + 7, kH + 2, Color4B(255, 255, 255, 250), v);
            r.addTriangles(f.newBackground ? texB.data() : texA.data(), 8, 8, true, v, idx, 6,
                           BlendFunc::ALPHA_NON_PREMULTIPLIED, whole, 1, 1, kH, f.newBackground ? 2 : 1);
            if (f.middle) {
                quad(20, 10, 150, 90, Color4B(255, 180, 255, 200), v);
                r.addTriangles(texA.data(), 8, 8, true, v, idx, 6, BlendFunc::ADDITIVE, whole, 1, 1, kH, 1);
            }
            for (int i = 0; i < 3; ++i) {
                // The three quads start at x 10, 80 and 150 and are 45 wide. With a sway of 80.5
                // the last one spans 230.5 to 275.5 and runs off the right edge at 256.
                const float x = 10.0f + 70.0f * static_cast<float>(i) + f.sway;
                quad(x, 30.0f + 10.0f * static_cast<float>(i), x + 45.0f, 70.0f + 25.0f * static_cast<float>(i),
                     Color4B(255, 255, 200, 230), v);
                r.addTriangles(texB.data(), 8, 8, true, v, idx, 6, BlendFunc::ALPHA_NON_PREMULTIPLIED, whole, 1, 1,
                               kH, 2);
            }
            r.flush();
        };
        record(retained);
        std::vector<uint8_t> fresh(kW * kH * 4, 0);
        SoftwareRasterizer once(1);
        once.setTarget(fresh.data(), kW, kH, kW * 4);
        record(once);
        EXPECT_TRUE(kept == fresh) << "frame " << frameIndex;
        ++frameIndex;
    }
}

// An opaque picture over a turning additive one: the tiles it hides are left
// out of what is drawn and of what decides a redraw, so the turning layer
// under them redraws nothing there. Each frame must equal a drawing that
// cannot tell the picture is opaque (its texture unnamed), for pictures that
// hide whole tiles and for ones that only seem to: a see-through texel, a
// tint not quite opaque, edges off the pixel grid, a turned or scaled quad.
TEST(RetainedRasterizer, OpaquePictureHidesOnlyWhatItCovers) {
    constexpr int kW = 256, kH = 128, kT = 16;
    std::vector<uint8_t> under(kT * kT * 4), solid(kT * kT * 4);
    for (int i = 0; i < kT * kT; ++i) {
        uint8_t* u = &under[static_cast<size_t>(i) * 4];
        u[0] = static_cast<uint8_t>(i * 37);
        u[1] = static_cast<uint8_t>(i * 11);
        u[2] = 90;
        u[3] = static_cast<uint8_t>(i % 3 == 0 ? 0 : i * 29);
        uint8_t* o = &solid[static_cast<size_t>(i) * 4];
        o[0] = static_cast<uint8_t>(i * 53);
        o[1] = static_cast<uint8_t>(255 - i);
        o[2] = static_cast<uint8_t>(i * 7);
        o[3] = 255;
    }
    std::vector<uint8_t> holed = solid;
    // Clears the alpha of the one texel in row 5, column 9, which is enough to stop the picture
    // from counting as opaque.
    holed[(5 * kT + 9) * 4 + 3] = 0;
    struct Case {
        const char* name;
        const std::vector<uint8_t>* tex;
        float x0, y0, x1, y1;  // pixels, y up
        float turn;            // radians about the quad's centre
        Color4B tint;
        bool smooth;
        int hiddenTiles;       // tiles of the 4 x 4 that a turn of the layer under leaves alone (-1: any)
    };
    const Color4B white = Color4B::WHITE;
    // The picture is 256 by 128, so a tile of the 4 x 4 is 64 by 32. The first case covers two
    // full rows of tiles, 8 in all. The second fully covers only the columns up to x 192, so 3
    // times 2 gives 6. A right edge at 191.5 leaves out pixel 191, whose centre is on the edge, so
    // the third column is no longer whole and 2 times 2 gives 4.
    const Case cases[] = {
        {"whole tiles", &solid, 0, 0, 256, 64, 0, white, true, 8},
        {"tinted, scaled, nearest", &solid, -10, -3, 200, 70, 0, Color4B(200, 255, 90, 255), false, 6},
        // A pixel is written where its centre lies in [left, right) x [top, bottom).
        {"edges on pixel centres", &solid, 63.5f, 32, 192.5f, 63.5f, 0, white, true, 2},
        {"right edge on a centre", &solid, 0, 0, 191.5f, 64, 0, white, true, 4},
        {"bottom edge on a centre", &solid, 0, 0.5f, 256, 96, 0, white, true, 8},
        {"turned", &solid, 10, -40, 250, 100, 0.05f, white, true, 6},
        {"a see-through texel", &holed, 0, 0, 256, 64, 0, white, true, -1},
        {"a tint not quite opaque", &solid, 0, 0, 256, 64, 0, Color4B(255, 255, 255, 254), true, 0},
    };
    const SoftwareRasterizer::ClipRect whole{0, 0, kW, kH};
    const uint16_t idx[6] = {0, 1, 2, 2, 1, 3};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SoftwareRasterizer retained(2);
        retained.setRetained(true);
        std::vector<uint8_t> kept(kW * kH * 4, 0);
        retained.setTarget(kept.data(), kW, kH, kW * 4);
        // The first angle fills the empty buffer; the two after it turn only the layer under, so
        // what they redraw depends on what the picture hides.
        for (const float angle : {0.0f, 0.3f, 0.7f}) {
            const auto record = [&](SoftwareRasterizer& r, const uint64_t solidKey) {
                r.clear(Color4B(5, 5, 30, 255));
                // Turns the corners about the centre of the rectangle while the texture
                // coordinates stay with their corners. An angle of 0 gives the plain rectangle.
                const auto turned = [](float x0, float y0, float x1, float y1, float a, Color4B tint, Vertex* v) {
                    const float cx = (x0 + x1) / 2, cy = (y0 + y1) / 2, ca = std::cos(a), sa = std::sin(a);
                    const float xs[4] = {x0, x1, x0, x1}, ys[4] = {y0, y0, y1, y1};
                    const float us[4] = {0, 1, 0, 1}, vs[4] = {1, 1, 0, 0};
                    for (int k = 0; k < 4; ++k) {
                        const float dx = xs[k] - cx, dy = ys[k] - cy;
                        v[k] = {{cx + dx * ca - dy * sa, cy + dx * sa + dy * ca}, tint, {us[k], vs[k]}};
                    }
                };
                Vertex v[4];
                // The centre is that of the picture, (128, 64), and the shorter half side is 214,
                // while the picture's corners are about 143 away. The layer therefore covers the
                // whole picture at every angle, and a turn concerns all the tiles.
                turned(-100, -150, 356, 278, angle, Color4B(255, 220, 200, 230), v);
                r.addTriangles(under.data(), kT, kT, true, v, idx, 6, BlendFunc::ADDITIVE, whole, 1, 1, kH, 1);
                turned(c.x0, c.y0, c.x1, c.y1, c.turn, c.tint, v);
                r.addTriangles(c.tex->data(), kT, kT, c.smooth, v, idx, 6, BlendFunc::ALPHA_NON_PREMULTIPLIED, whole,
                               1, 1, kH, solidKey);
                r.flush();
            };
            record(retained, c.tex == &holed ? 3 : 2);
            std::vector<uint8_t> fresh(kW * kH * 4, 0);
            SoftwareRasterizer once(1);
            once.setTarget(fresh.data(), kW, kH, kW * 4);
            // Key 0 leaves the picture unnamed, so this drawing cannot take it for opaque and
            // draws the layer under it everywhere. It is the reference for what hiding may not
            // change.
            record(once, 0);
            EXPECT_TRUE(kept == fresh) << "turn " << angle;
            // The first frame is left out, since it has no earlier frame to keep tiles from. After
            // that, 8 hidden tiles out of 16 mean exactly 8 drawn: more would be wasted work,
            // fewer a tile wrongly kept.
            if (angle > 0.0f && c.hiddenTiles >= 0) {
                EXPECT_EQ(retained.lastDrawnTiles(), retained.tileCount() - static_cast<size_t>(c.hiddenTiles))
                    << "turn " << angle;
            }
        }
    }
}

// A texture that changes while the frame is pending: what was drawn before
// the change shows the old pixels, what was drawn after it the new ones.
TEST(RetainedRasterizer, TextureChangingMidFrameKeepsEachDrawsPixels) {
    auto r = smallPicture();
    const uint8_t red[4] = {255, 0, 0, 255};
    const uint8_t blue[4] = {0, 0, 255, 255};
    RefPtr<Texture2D> tex = Texture2D::createWithPixels(1, 1, red);
    // The second frame repeats the same steps over what the first one left behind, so pixels kept
    // from the earlier frame are put to the test as well.
    for (int frame = 0; frame < 2; ++frame) {
        tex->updatePixels(1, 1, red);
        r->beginFrame(Color4B::BLACK);
        drawQuad(*r, tex.get(), Rect(0, 0, 360, 640), Color4B::WHITE);
        // The first quad is still pending here, so its red pixels must be drawn or set aside
        // before the blue ones replace them.
        tex->updatePixels(1, 1, blue);
        drawQuad(*r, tex.get(), Rect(360, 0, 360, 640), Color4B::WHITE);
        r->endFrame();
        EXPECT_EQ(r->readPixel(20, 150), Color4B(255, 0, 0, 255)) << "frame " << frame;
        EXPECT_EQ(r->readPixel(70, 150), Color4B(0, 0, 255, 255)) << "frame " << frame;
        // Row 20 is at about design y 1116, above both quads, which end at 640.
        EXPECT_EQ(r->readPixel(45, 20), Color4B::BLACK) << "frame " << frame;
    }
}

}  // namespace

// Geometry far beyond the picture (a damaged particle file can make a
// particle 1e38 units wide) must clip to the picture, not overflow the
// conversion of its bounds to pixels. The overflow itself shows under the
// undefined-behaviour sanitizer; the picture check holds everywhere.
#include <gtest/gtest.h>

#include <limits>

#include "engine/platform/sdl2/SdlOffscreenRenderBackend.h"

namespace {

using namespace engine;

TEST(OffscreenBackend, HugeAndNonFiniteTrianglesClipToThePicture) {
    RenderBackendConfig config;
    config.widthPx = 90;
    config.heightPx = 160;
    auto r = SdlOffscreenRenderBackend::create(config);
    ASSERT_NE(r, nullptr);

    const uint16_t idx[3] = {0, 1, 2};
    const auto triangle = [&](const float x0, const float y0, const float x1, const float y1, const float x2,
                              const float y2, const Color4B& c) {
        const Vertex v[3] = {{{x0, y0}, c, {}}, {{x1, y1}, c, {}}, {{x2, y2}, c, {}}};
        r->drawTriangles(nullptr, v, 3, idx, 3, BlendFunc::ALPHA_NON_PREMULTIPLIED);
    };
    const float far = 1e7f, huge = 1e38f;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const Color4B green(0, 255, 0, 255);
    // Far beyond the picture on every side: clipped to the whole picture.
    r->beginFrame(Color4B::BLACK);
    triangle(-far, -far, far, -far, 0, far, green);
    r->endFrame();
    EXPECT_EQ(r->readPixel(45, 80), green);
    EXPECT_EQ(r->readPixel(0, 0), green);
    EXPECT_EQ(r->readPixel(89, 159), green);

    // Beyond what the pixel bounds can hold, and not a triangle at all: these
    // may or may not draw, but must not overflow or touch memory outside.
    r->beginFrame(Color4B::BLACK);
    triangle(-huge, -huge, huge, -huge, 0, huge, Color4B::WHITE);
    triangle(nan, 0, 0, nan, huge, nan, Color4B::WHITE);
    triangle(-huge, 0, 720, 0, 0, huge, Color4B::WHITE);
    triangle(0, 0, 720, 0, 0, 1280, green);
    r->endFrame();
    EXPECT_EQ(r->readPixel(2, 158), green);

}

}  // namespace

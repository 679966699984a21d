/*
 * Checks text labels in two stages: measuring and wrapping, which need no renderer, and
 * rasterising, which happens when the texture is asked for or the label is drawn. Measurements are
 * compared with one another or with the line height rather than with fixed pixel counts, so they
 * do not depend on exact font metrics. Tests that install their own renderer hand the director a
 * raw pointer and must clear it before that renderer goes out of scope.
 */
#include <gtest/gtest.h>

#include <memory>

#include "TextFixture.h"
#include "engine/platform/headless/NullRenderBackend.h"
#include "engine/platform/sdl2/SdlOffscreenRenderBackend.h"
#include "engine/text/Label.h"
#include "engine/texture/Texture2D.h"

namespace {

using namespace engine;

class LabelTest : public TextFixture {};

TEST_F(LabelTest, MeasuresLinesWithoutABackend) {
    Label* one = Label::createWithTTF("Hello", font, 32);
    ASSERT_NE(one, nullptr);
    Label* longer = Label::createWithTTF("Hello there", font, 32);
    Label* two = Label::createWithTTF("Hello\nthere", font, 32);
    Label* empty = Label::createWithTTF("", font, 32);
    EXPECT_GT(one->getContentSize().width, 40.0f);
    EXPECT_GT(longer->getContentSize().width, one->getContentSize().width);
    EXPECT_EQ(one->getContentSize().height, one->getLineHeight());
    EXPECT_EQ(two->getStringNumLines(), 2);
    EXPECT_EQ(two->getContentSize().height, 2 * two->getLineHeight());
    // An empty string takes no space at all, not even the height of one line.
    EXPECT_EQ(empty->getContentSize(), Size(0, 0));
    EXPECT_EQ(one->getAnchorPoint(), Vec2(0.5f, 0.5f));
    // Nothing drew: nothing was rasterised.
    EXPECT_FALSE(one->isRasterized());
}

TEST_F(LabelTest, WrapsWordsAtTheBoxWidth) {
    // Height 0 leaves the box open downwards, so the label grows by whole lines, while its width
    // stays the box width even when the lines are shorter.
    Label* l = Label::createWithTTF("the quick brown fox jumps over the lazy dog", font, 30, Size(200, 0));
    ASSERT_NE(l, nullptr);
    EXPECT_GT(l->getStringNumLines(), 2);
    EXPECT_EQ(l->getContentSize().width, 200.0f);
    EXPECT_EQ(l->getContentSize().height, l->getStringNumLines() * l->getLineHeight());
    // A label without a box measures one line at a time. The checks also show that wrapping drops
    // the space at a break and leaves no blank lines.
    Label* probe = Label::createWithTTF("", font, 30);
    for (const std::string& line : l->getLines()) {
        SCOPED_TRACE(line);
        probe->setString(line);
        EXPECT_LE(probe->getContentSize().width, 200.0f);
        EXPECT_FALSE(line.empty());
        EXPECT_NE(line.back(), ' ');
    }
    // A word longer than the box is broken between letters.
    l->setString("abcdefghijklmnopqrstuvwxyzabcdefghijklmnopqrstuvwxyz");
    EXPECT_GT(l->getStringNumLines(), 1);
    // Changing the box width re-wraps.
    l->setDimensions(0, 0);
    // Width 0 turns wrapping off, so even the 52-letter word returns to a single line.
    EXPECT_EQ(l->getStringNumLines(), 1);
}

TEST_F(LabelTest, NoneBackendSkipsRasterisingButStillMeasures) {
    NullRenderBackend none;
    director()->setRenderer(&none);
    Label* l = Label::createWithTTF("Score 100", font, 28);
    scene()->addChild(l);
    // The label is visited in both steps, yet this backend must not cause a texture to be built.
    step(2);
    EXPECT_FALSE(l->isRasterized());
    EXPECT_GT(l->getContentSize().width, 0.0f);
    director()->setRenderer(nullptr);
}

TEST_F(LabelTest, RebuildsTheTextureOnlyOnChange) {
    Label* l = Label::createWithTTF("42", font, 40);
    // The label is in no scene, so this call alone causes the rasterising. The generation number
    // then tells a rebuilt texture from an untouched one.
    Texture2D* t = l->getTexture();
    ASSERT_NE(t, nullptr);
    const uint64_t gen = t->getGeneration();
    l->setString("42");
    l->setTextColor(Color4B::WHITE);  // already white
    EXPECT_TRUE(l->isRasterized());
    EXPECT_EQ(l->getTexture()->getGeneration(), gen);
    l->setTextColor(Color4B(255, 0, 0, 255));
    // The text colour is part of the rasterised picture: a real change discards it, and the next
    // getTexture() builds a new generation.
    EXPECT_FALSE(l->isRasterized());
    EXPECT_NE(l->getTexture()->getGeneration(), gen);
}

TEST_F(LabelTest, OutlineGrowsTheTextAndUsesItsColour) {
    Label* plain = Label::createWithTTF("O", font, 60);
    Label* stroked = Label::createWithTTF("O", font, 60);
    stroked->setTextColor(Color4B(255, 255, 255, 255));
    stroked->enableOutline(Color4B(0, 0, 255, 255), 3);
    // An outline of 3 adds 3 on both sides, 6 in each direction.
    EXPECT_EQ(stroked->getContentSize().width, plain->getContentSize().width + 6);
    EXPECT_EQ(stroked->getContentSize().height, plain->getContentSize().height + 6);
    Texture2D* t = stroked->getTexture();
    ASSERT_NE(t, nullptr);
    int blue = 0;
    int white = 0;
    for (int y = 0; y < t->getPixelsHigh(); ++y) {
        for (int x = 0; x < t->getPixelsWide(); ++x) {
            const Color4B c = t->getPixel(x, y);
            // High alpha skips the soft outer edge. White also has a high blue value, so red is
            // what separates outline from fill; blends between the two count as neither.
            if (c.a > 200 && c.b > 200 && c.r < 50) ++blue;
            if (c.a > 200 && c.r > 200 && c.b > 200) ++white;
        }
    }
    EXPECT_GT(blue, 20);
    EXPECT_GT(white, 20);
}

TEST_F(LabelTest, TextIsDrawnInsideItsBoxOnly) {
    RenderBackendConfig config;
    // Half the design size in each direction, so a pixel covers 2 x 2 design units.
    config.widthPx = 360;
    config.heightPx = 640;
    auto r = SdlOffscreenRenderBackend::create(config);
    ASSERT_NE(r, nullptr);
    director()->setRenderer(r.get());
    // A 300 x 80 box at (100, 600)..(400, 680), with more text than fits.
    Label* l = Label::createWithTTF("many words that will not all fit inside the small box at all", font, 36,
                                    Size(300, 80), TextHAlignment::CENTER, TextVAlignment::TOP);
    l->setAnchorPoint(Vec2(0, 0));
    l->setPosition(100, 600);
    l->setTextColor(Color4B(255, 255, 0, 255));
    scene()->addChild(l);
    step(1);
    int inside = 0;
    int outside = 0;
    for (int py = 0; py < 640; ++py) {
        for (int px = 0; px < 360; ++px) {
            const Color4B c = r->readPixel(px, py);
            if (c.r < 40) continue;  // black background
            // Maps the pixel centre to design units. Rows count downwards and y upwards: the
            // bottom row 639 gives y 1, the top row 0 gives 1279. The box test allows 2 units, one
            // pixel, around the edges.
            const float wx = px * 2.0f + 1.0f;
            const float wy = (639 - py) * 2.0f + 1.0f;
            const bool inBox = wx >= 98 && wx <= 402 && wy >= 598 && wy <= 682;
            (inBox ? inside : outside) += 1;
        }
    }
    EXPECT_GT(inside, 100);
    EXPECT_EQ(outside, 0);
    director()->setRenderer(nullptr);
}

TEST_F(LabelTest, MissingFontIsNullAndLoggedOnce) {
    LogCapture logs;
    EXPECT_EQ(Label::createWithTTF("x", "fonts/none.ttf", 20), nullptr);
    EXPECT_EQ(Label::createWithTTF("y", "fonts/none.ttf", 20), nullptr);
    // The second attempt fails just the same but stays silent, because the path has already been
    // reported.
    ASSERT_EQ(logs.lines.size(), 1u);
    EXPECT_NE(logs.lines[0].find("FONT: [fonts/none.ttf]"), std::string::npos);
    // A file that is not a font.
    EXPECT_EQ(Label::createWithTTF("z", std::string(BUBBLES_TESTDATA_DIR) + "/SOURCES.md", 20), nullptr);
    // This is a different path, so its failure adds a line of its own.
    EXPECT_EQ(logs.lines.size(), 2u);
}

}  // namespace

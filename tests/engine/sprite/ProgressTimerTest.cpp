/*
 * Draws progress timers into the offscreen picture and samples design points on both sides of an
 * expected edge: white where the timer is filled, black where it is not. The bar tests start from
 * one helper that adds a horizontal bar to the scene, while the radial sweep builds its own
 * square. Reading a point does not draw, so a changed property shows up only after another
 * frame().
 */
#include <gtest/gtest.h>

#include "OffscreenFixture.h"
#include "engine/sprite/ProgressTimer.h"
#include "engine/sprite/Sprite.h"

namespace {

using namespace engine;

class ProgressTimerTest : public OffscreenFixture {
protected:
    // A 400 x 100 white bar centred at (360, 640): x 160..560, y 590..690.
    ProgressTimer* bar() {
        ProgressTimer* p = ProgressTimer::create(Sprite::createWithTexture(Texture2D::createSolid(400, 100, kWhite)));
        p->setType(ProgressTimer::Type::Bar);
        // Midpoint x 0 pins the left edge, and change rate (1, 0) lets only the width follow the
        // percentage; the height stays full.
        p->setMidpoint(Vec2(0, 0.5f));
        p->setBarChangeRate(Vec2(1, 0));
        p->setPosition(360, 640);
        scene()->addChild(p);
        return p;
    }
};

TEST_F(ProgressTimerTest, BarAtHalfCoversHalfFromTheMidpointSide) {
    ProgressTimer* p = bar();
    EXPECT_EQ(p->getContentSize(), Size(400, 100));
    p->setPercentage(50);
    frame();
    // Half of 400 is 200, so the fill ends at x 360. The inner samples sit 10 units to either
    // side, more than one 4-unit pixel, so rounding cannot flip them.
    EXPECT_EQ(at(170, 640), kWhite);
    EXPECT_EQ(at(350, 640), kWhite);
    EXPECT_EQ(at(370, 640), kBlack);
    EXPECT_EQ(at(550, 640), kBlack);
    p->setReverseDirection(true);  // grows from the right instead
    frame();
    EXPECT_EQ(at(170, 640), kBlack);
    EXPECT_EQ(at(550, 640), kWhite);
}

TEST_F(ProgressTimerTest, BarEndsAndClamping) {
    ProgressTimer* p = bar();
    p->setPercentage(-5);
    EXPECT_EQ(p->getPercentage(), 0.0f);
    frame();
    EXPECT_EQ(at(170, 640), kBlack);
    p->setPercentage(250);
    EXPECT_EQ(p->getPercentage(), 100.0f);
    frame();
    EXPECT_EQ(at(170, 640), kWhite);
    EXPECT_EQ(at(550, 640), kWhite);
}

TEST_F(ProgressTimerTest, VerticalBarFromTheBottom) {
    ProgressTimer* p = bar();
    p->setMidpoint(Vec2(0.5f, 0));
    // The growth axis has to change along with the midpoint: with the helper's rate (1, 0) the bar
    // would still grow sideways at full height.
    p->setBarChangeRate(Vec2(0, 1));
    p->setPercentage(25);  // y 590..615
    frame();
    EXPECT_EQ(at(360, 595), kWhite);
    EXPECT_EQ(at(360, 625), kBlack);
}

TEST_F(ProgressTimerTest, RadialSweepsClockwiseFromTwelve) {
    ProgressTimer* p = ProgressTimer::create(Sprite::createWithTexture(Texture2D::createSolid(200, 200, kWhite)));
    p->setPosition(360, 640);  // x 260..460, y 540..740
    scene()->addChild(p);
    struct Case {
        float percent;
        bool reverse;
        bool topRight, bottomRight, bottomLeft, topLeft;
    };
    const Case cases[] = {
        {25, false, true, false, false, false},
        {50, false, true, true, false, false},
        {75, false, true, true, true, false},
        {25, true, false, false, false, true},
        {100, false, true, true, true, true},
        {0, false, false, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.percent << (c.reverse ? " reversed" : ""));
        // One timer serves all cases, so both properties are set each time. The 0% case follows
        // 100% and shows that the full shape is dropped again.
        p->setPercentage(c.percent);
        p->setReverseDirection(c.reverse);
        frame();
        EXPECT_EQ(at(420, 700) == kWhite, c.topRight);
        EXPECT_EQ(at(420, 580) == kWhite, c.bottomRight);
        EXPECT_EQ(at(300, 580) == kWhite, c.bottomLeft);
        EXPECT_EQ(at(300, 700) == kWhite, c.topLeft);
    }
    // Shape at 12.5%: centre, top middle, and the top-right corner direction.
    p->setReverseDirection(false);
    // 12.5% of 360 degrees is 45 degrees, which from twelve o'clock meets the outline exactly in
    // the corner. The shape is in 0..1 coordinates with y up, hence (0.5, 1) and then (1, 1).
    p->setPercentage(12.5f);
    const std::vector<Vec2> shape = p->getVisibleShape();
    ASSERT_EQ(shape.size(), 3u);
    EXPECT_NEAR(shape[1].x, 0.5f, 1e-5f);
    EXPECT_NEAR(shape[1].y, 1.0f, 1e-5f);
    EXPECT_NEAR(shape[2].x, 1.0f, 1e-4f);
    EXPECT_NEAR(shape[2].y, 1.0f, 1e-4f);
}

TEST_F(ProgressTimerTest, TakesTheSpritesTintAndItsOwnOpacity) {
    Sprite* s = Sprite::createWithTexture(Texture2D::createSolid(100, 100, kWhite));
    s->setColor(Color3B(255, 0, 0));
    ProgressTimer* p = ProgressTimer::create(s);
    p->setType(ProgressTimer::Type::Bar);
    p->setPercentage(100);
    p->setPosition(360, 640);
    p->setOpacity(128);
    scene()->addChild(p);
    frame();
    const Color4B c = at(360, 640);
    // The red tint at opacity 128 over black gives 255 * 128 / 255 = 128; the tolerance absorbs
    // blend rounding.
    EXPECT_NEAR(c.r, 128, 2);
    EXPECT_EQ(c.g, 0);
    EXPECT_EQ(ProgressTimer::create(nullptr), nullptr);
}

}  // namespace

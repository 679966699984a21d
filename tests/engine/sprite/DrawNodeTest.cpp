/*
 * Draws shapes with DrawNode and checks them in two ways. Tests on the offscreen fixture add the
 * node to the scene, run frame() and read pixels back with at(), while the plain tests call draw()
 * on a recording backend and inspect the triangles. Many probe points lie just inside or outside
 * an edge, so a shape of the wrong size or place fails.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "OffscreenFixture.h"
#include "engine/platform/headless/RecordingRenderBackend.h"
#include "engine/sprite/DrawNode.h"

namespace {

using namespace engine;

class DrawNodeTest : public OffscreenFixture {};

const Color4F kRedF(1, 0, 0, 1);
const Color4F kGreenF(0, 1, 0, 1);
const Color4F kBlueF(0, 0, 1, 1);

TEST_F(DrawNodeTest, FilledShapesCoverTheirAreaOnly) {
    DrawNode* d = DrawNode::create();
    // The two points are opposite corners, not an origin and a size, so x ends at 200 and the
    // probe at 204 stays black.
    d->drawSolidRect(Vec2(100, 100), Vec2(200, 300), kRedF);
    d->drawDot(Vec2(500, 200), 40, kGreenF);
    // An L shape (concave): the notch at the top right must stay empty.
    const Vec2 l[6] = {{100, 600}, {300, 600}, {300, 700}, {200, 700}, {200, 800}, {100, 800}};
    d->drawSolidPoly(l, 6, kBlueF);
    scene()->addChild(d);
    frame();
    EXPECT_EQ(at(104, 104), kRed);
    EXPECT_EQ(at(196, 296), kRed);
    EXPECT_EQ(at(204, 200), kBlack);
    EXPECT_EQ(at(500, 200), kGreen);
    EXPECT_EQ(at(528, 200), kGreen);
    // The offset (30, 30) is about 42.4 units from the centre, beyond the radius of 40.
    EXPECT_EQ(at(530, 230), kBlack);  // outside the circle, inside its box
    EXPECT_EQ(at(150, 650), kBlue);
    EXPECT_EQ(at(150, 780), kBlue);
    EXPECT_EQ(at(280, 650), kBlue);
    EXPECT_EQ(at(260, 760), kBlack);  // the notch
}

TEST_F(DrawNodeTest, PolygonBorderStraddlesTheEdges) {
    DrawNode* d = DrawNode::create();
    const Vec2 square[4] = {{200, 200}, {400, 200}, {400, 400}, {200, 400}};
    // The fill colour comes before the border width of 8 and the border colour. Probes 2 units
    // either side of an edge must be red, and those 12 units away must not.
    d->drawPolygon(square, 4, Color4F(0, 0, 1, 1), 8, kRedF);
    scene()->addChild(d);
    frame();
    EXPECT_EQ(at(300, 300), kBlue);
    EXPECT_EQ(at(300, 198), kRed);   // just outside the bottom edge
    EXPECT_EQ(at(300, 202), kRed);   // just inside
    EXPECT_EQ(at(198, 398), kRed);   // corner
    EXPECT_EQ(at(300, 212), kBlue);
    EXPECT_EQ(at(300, 188), kBlack);
}

TEST_F(DrawNodeTest, SegmentsAndClear) {
    DrawNode* d = DrawNode::create();
    // The 10 is a radius, not a full width: the end cap must cover x = 606, 6 units past the end
    // point.
    d->drawSegment(Vec2(100, 1000), Vec2(600, 1000), 10, kGreenF);
    scene()->addChild(d);
    frame();
    EXPECT_EQ(at(350, 1000), kGreen);
    EXPECT_EQ(at(606, 1000), kGreen);  // round end
    EXPECT_EQ(at(350, 1016), kBlack);
    d->clear();
    EXPECT_TRUE(d->isEmpty());
    // The node is still in the scene, so this frame shows that an emptied node draws nothing.
    frame();
    EXPECT_EQ(at(350, 1000), kBlack);
}

TEST(DrawNodeGeometry, OutlinesAreOneUnitBandsAroundTheShape) {
    // One-unit lines are thinner than a pixel of the small test picture, so
    // check the triangles themselves.
    RecordingRenderBackend r;
    // No scene holds this node, so the RefPtr keeps it alive while draw() is called directly.
    RefPtr<DrawNode> d = DrawNode::create();
    d->drawRect(Vec2(100, 500), Vec2(300, 700), Color4F(1, 0, 0, 1));
    d->drawCircle(Vec2(500, 600), 80, 0, 48, true, Color4F(0, 0, 1, 1));
    r.beginFrame(Color4B::BLACK);
    d->draw(&r, AffineTransform::identity());
    ASSERT_EQ(r.getDrawCalls().size(), 1u);
    const auto& v = r.getDrawCalls()[0].vertices;
    // Each quad is stored as two separate triangles, so the total is 53 * 6 = 318 vertices. The
    // rectangle was drawn first and owns the first 24.
    ASSERT_EQ(v.size(), (4u + 48u + 1u) * 6u);  // a quad per edge, plus the radius line
    // The rectangle's band: every vertex within half a unit of its outline.
    for (size_t i = 0; i < 24; ++i) {
        const Vec2 p = v[i].position;
        const float dx = std::min(std::fabs(p.x - 100), std::fabs(p.x - 300));
        const float dy = std::min(std::fabs(p.y - 500), std::fabs(p.y - 700));
        // This measures the distance to the nearest side's line, which runs on past the corners,
        // so a vertex far along it would pass. The minimum and maximum below check the actual
        // extent in x.
        EXPECT_LE(std::min(dx, dy), 0.5f + 1e-4f) << p.x << "," << p.y;
    }
    float minX = 1e9f, maxX = -1e9f;
    for (size_t i = 0; i < 24; ++i) {
        minX = std::min(minX, v[i].position.x);
        maxX = std::max(maxX, v[i].position.x);
    }
    EXPECT_FLOAT_EQ(minX, 99.5f);
    EXPECT_FLOAT_EQ(maxX, 300.5f);
}

TEST_F(DrawNodeTest, NodeOpacityAndTransformApply) {
    DrawNode* d = DrawNode::create();
    d->drawSolidRect(Vec2(0, 0), Vec2(100, 100), Color4F(1, 1, 1, 1));
    d->setPosition(300, 300);
    d->setScale(2.0f);
    d->setOpacity(128);
    scene()->addChild(d);
    frame();
    // Scaling by 2 makes the square span 300 to 500 on both axes. White at opacity 128 over black
    // gives about 128, with 2 allowed for blending.
    EXPECT_NEAR(at(490, 490).r, 128, 2);
    EXPECT_EQ(at(510, 400), kBlack);
}

TEST(DrawNodeGeometry, FullScreenBlockerIsTwoTrianglesInOneCall) {
    // The no-network notice: one full-screen polygon at alpha 100.
    RecordingRenderBackend r;
    RefPtr<DrawNode> d = DrawNode::create();
    const Vec2 screen[4] = {{0, 0}, {720, 0}, {720, 1280}, {0, 1280}};
    // A border width of 0 must add no triangles, which leaves the two of the fill and their six
    // indices.
    d->drawPolygon(screen, 4, Color4F(0, 0, 0, 100.0f / 255.0f), 0, Color4F(0, 0, 0, 0));
    r.beginFrame(Color4B::BLACK);
    d->draw(&r, AffineTransform::identity());
    r.endFrame();
    ASSERT_EQ(r.getDrawCalls().size(), 1u);
    EXPECT_EQ(r.getDrawCalls()[0].indices.size(), 6u);
    // The float alpha 100/255 must come back as exactly 100 after conversion to a byte.
    EXPECT_EQ(r.getDrawCalls()[0].vertices[0].color.a, 100);
    EXPECT_EQ(r.getDrawCalls()[0].bounds(), Rect(0, 0, 720, 1280));
}

}  // namespace

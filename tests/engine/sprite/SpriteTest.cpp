/*
 * Builds sprites from small solid or two-coloured textures, draws a frame and reads back the
 * colours around them, so placement, rotation, flips, tint, opacity, blending and atlas frames are
 * judged by what lands in the picture. The last test instead checks return values, sizes and log
 * lines. Sample points keep clear of quad edges because one picture pixel covers 4 design units.
 * Where sprites overlap, the order in which they were added decides what is drawn on top.
 */
#include <gtest/gtest.h>

#include "OffscreenFixture.h"
#include "engine/sprite/Sprite.h"
#include "engine/texture/SpriteFrame.h"
#include "engine/texture/SpriteFrameCache.h"
#include "engine/texture/TextureCache.h"

namespace {

using namespace engine;

class SpriteTest : public OffscreenFixture {
protected:
    // Both caches are process-wide singletons, so a frame or texture registered by one test would
    // still be found by the next. They are dropped before the base fixture tears down.
    void TearDown() override {
        SpriteFrameCache::destroyInstance();
        TextureCache::destroyInstance();
        OffscreenFixture::TearDown();
    }
};

TEST_F(SpriteTest, PositionAndAnchorPlaceTheQuad) {
    Sprite* centred = Sprite::createWithTexture(Texture2D::createSolid(40, 40, kRed));
    centred->setPosition(100, 200);  // default anchor (0.5, 0.5): covers 80..120 x 180..220
    Sprite* corner = Sprite::createWithTexture(Texture2D::createSolid(40, 40, kGreen));
    corner->setAnchorPoint(Vec2(0, 0));
    corner->setPosition(400, 600);   // covers 400..440 x 600..640
    scene()->addChild(centred);
    scene()->addChild(corner);
    frame();
    EXPECT_EQ(centred->getContentSize(), Size(40, 40));
    // The hits lie 2 units inside the edges, in the outermost pixel of the quad; the misses at 76
    // and 124 fall in the first pixel beyond 80 and 120.
    EXPECT_EQ(at(82, 182), kRed);
    EXPECT_EQ(at(118, 218), kRed);
    EXPECT_EQ(at(76, 200), kBlack);
    EXPECT_EQ(at(124, 200), kBlack);
    EXPECT_EQ(at(100, 224), kBlack);
    EXPECT_EQ(at(402, 602), kGreen);
    EXPECT_EQ(at(438, 638), kGreen);
    EXPECT_EQ(at(396, 620), kBlack);
}

TEST_F(SpriteTest, RotationTurnsClockwiseAndFlipsMirror) {
    struct Case {
        const char* name;
        float rotationDeg;
        bool flipX, flipY;
        // colours expected left, right, above and below the centre
        Color4B left, right, above, below;
    };
    // Where no sprite is drawn the picture keeps its black background.
    const Color4B none = kBlack;
    const Case cases[] = {
        {"plain", 0, false, false, kRed, kGreen, none, none},
        {"flip x", 0, true, false, kGreen, kRed, none, none},
        {"flip y keeps left/right", 0, false, true, kRed, kGreen, none, none},
        {"90 clockwise", 90, false, false, none, none, kRed, kGreen},
        {"-90", -90, false, false, none, none, kGreen, kRed},
        {"180", 180, false, false, kGreen, kRed, none, none},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The bar reaches 40 units from its centre lengthwise but only 8 across. Samples 30 units
        // out therefore hit it along its length only, and a quarter turn moves the hits from
        // left/right to above/below. Turning 90 clockwise carries the red left end to the top.
        Sprite* s = Sprite::createWithTexture(halves(80, 16, kRed, kGreen));
        s->setPosition(360, 640);
        s->setRotation(c.rotationDeg);
        s->setFlippedX(c.flipX);
        s->setFlippedY(c.flipY);
        scene()->addChild(s);
        frame();
        EXPECT_EQ(at(330, 640), c.left);
        EXPECT_EQ(at(390, 640), c.right);
        EXPECT_EQ(at(360, 670), c.above);
        EXPECT_EQ(at(360, 610), c.below);
        // Without this the bars of earlier cases would stay in the scene, and the horizontal ones
        // would show up left and right of an upright one.
        s->removeFromParent();
    }
}

TEST_F(SpriteTest, FlipYSwapsTopAndBottom) {
    // The halves are stacked this time, since a left/right texture looks the same after a vertical
    // flip.
    Sprite* s = Sprite::createWithTexture(topBottom(16, 80, kRed, kBlue));
    s->setPosition(360, 640);
    scene()->addChild(s);
    frame();
    EXPECT_EQ(at(360, 670), kRed);
    EXPECT_EQ(at(360, 610), kBlue);
    s->setFlippedY(true);
    frame();
    EXPECT_EQ(at(360, 670), kBlue);
    EXPECT_EQ(at(360, 610), kRed);
}

TEST_F(SpriteTest, OpacityAndColourCascadeIntoVertices) {
    Node* parent = Node::create();
    // Opacity and colour reach children only through these switches. The tinted sprite hangs
    // directly under the scene, so the parent's values must not affect it.
    parent->setCascadeOpacityEnabled(true);
    parent->setCascadeColorEnabled(true);
    parent->setOpacity(128);
    Sprite* child = Sprite::createWithTexture(Texture2D::createSolid(40, 40, kWhite));
    child->setPosition(100, 100);
    parent->addChild(child);
    Sprite* tinted = Sprite::createWithTexture(Texture2D::createSolid(40, 40, kWhite));
    tinted->setPosition(300, 100);
    tinted->setColor(Color3B(255, 0, 0));
    scene()->addChild(parent);
    scene()->addChild(tinted);
    frame();
    const Color4B half = at(100, 100);
    EXPECT_NEAR(half.r, 128, 2);  // white at half alpha over black
    EXPECT_NEAR(half.g, 128, 2);
    EXPECT_EQ(at(300, 100), kRed);

    parent->setColor(Color3B(0, 255, 0));  // cascades: child becomes green at half alpha
    frame();
    const Color4B green = at(100, 100);
    // White times green is (0, 255, 0), and at alpha 128 over black that leaves green near 128 and
    // no red.
    EXPECT_NEAR(green.g, 128, 2);
    EXPECT_EQ(green.r, 0);
}

TEST_F(SpriteTest, AdditiveBlendingBrightens) {
    const Color4B grey(100, 100, 100, 255);
    Sprite* base = Sprite::createWithTexture(Texture2D::createSolid(200, 200, grey));
    base->setPosition(360, 640);
    Sprite* normal = Sprite::createWithTexture(Texture2D::createSolid(40, 40, grey));
    normal->setPosition(320, 640);
    Sprite* glow = Sprite::createWithTexture(Texture2D::createSolid(40, 40, grey));
    glow->setPosition(400, 640);
    // Normal blending of an opaque grey replaces what is below, so 100 stays 100; additive
    // blending sums to 100 + 100 = 200. The base must be added first to lie underneath both.
    glow->setBlendFunc(BlendFunc::ADDITIVE);
    scene()->addChild(base);
    scene()->addChild(normal);
    scene()->addChild(glow);
    frame();
    EXPECT_NEAR(at(320, 640).r, 100, 1);
    EXPECT_NEAR(at(400, 640).r, 200, 1);
}

TEST_F(SpriteTest, TrimmedAndRotatedFramesDrawTheirPicture) {
    // A 4 x 8 picture (red top, blue bottom) stored turned clockwise at (2, 1)
    // of a 16 x 16 atlas: in the atlas it covers 8 columns x 4 rows, the top
    // of the picture along the right side.
    Image atlas(16, 16, kBlack);
    atlas.fillRect(2, 1, 4, 4, kBlue);   // picture's bottom half -> left columns
    atlas.fillRect(6, 1, 4, 4, kRed);    // picture's top half -> right columns
    Texture2D* tex = Texture2D::createWithImage(std::move(atlas));
    // With smoothing on, the tenfold enlargement would mix red, blue and the black atlas
    // surroundings near the borders.
    tex->setSmooth(false);
    // Original 12 x 10, trimmed 4 x 8 shifted right by 2: quad spans x 6..10
    // and y 1..9 inside the content box.
    SpriteFrame* frame = SpriteFrame::createWithTexture(tex, Rect(2, 1, 4, 8), true, Vec2(2, 0), Size(12, 10));
    // The frame's rect gives the upright 4 x 8 size although the atlas area is 8 wide and 4 high;
    // the true flag marks the turn. The left margin is (12 - 4) / 2 + 2 = 6 and the lower one (10
    // - 8) / 2 = 1.
    Sprite* s = Sprite::createWithSpriteFrame(frame);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->getContentSize(), Size(12, 10));
    s->setScale(10.0f);  // content 120 x 100 around (360, 640): x 300..420, y 590..690
    s->setPosition(360, 640);
    scene()->addChild(s);
    // The local variable named frame hides the fixture's method, so the call has to go through
    // this.
    this->frame();
    // Quad: x 360..400, y 600..680; red top, blue bottom, nothing in the trimmed margin.
    EXPECT_EQ(at(380, 670), kRed);
    EXPECT_EQ(at(380, 610), kBlue);
    EXPECT_EQ(at(330, 640), kBlack);
    EXPECT_EQ(at(410, 640), kBlack);
    // Flipped: the trimmed part mirrors to x 320..360.
    s->setFlippedX(true);
    this->frame();
    // The flip mirrors the trim offset as well as the pixels: the margin becomes (12 - 4) / 2 - 2
    // = 2, and at scale 10 the quad starts at 300 + 20 = 320.
    EXPECT_EQ(at(340, 670), kRed);
    EXPECT_EQ(at(380, 670), kBlack);
}

TEST_F(SpriteTest, FactoriesAndFailures) {
    LogCapture logs;
    EXPECT_EQ(Sprite::create("no/such/picture.png"), nullptr);
    // The capture keeps collecting, so the counts are running totals: each of these two failures
    // adds one line.
    EXPECT_EQ(logs.lines.size(), 1u);
    EXPECT_EQ(Sprite::createWithSpriteFrameName("nothing.png"), nullptr);
    EXPECT_EQ(logs.lines.size(), 2u);
    EXPECT_EQ(Sprite::createWithTexture(nullptr), nullptr);

    Texture2D* sheet = Texture2D::createSolid(64, 32, kWhite);
    SpriteFrameCache::getInstance()->addSpriteFrame(SpriteFrame::createWithTexture(sheet, Rect(8, 4, 16, 12)), "piece");
    Sprite* s = Sprite::createWithSpriteFrameName("piece");
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->getContentSize(), Size(16, 12));
    EXPECT_EQ(s->getAnchorPoint(), Vec2(0.5f, 0.5f));
    EXPECT_TRUE(s->isFrameDisplayed(SpriteFrameCache::getInstance()->findSpriteFrame("piece")));
    // Choosing another part of the texture also resizes the content box, from 16 x 12 to 32 x 32.
    s->setTextureRect(Rect(0, 0, 32, 32));
    EXPECT_EQ(s->getContentSize(), Size(32, 32));
    s->setSpriteFrame("missing");  // logged, keeps what it shows
    EXPECT_EQ(s->getTextureRect(), Rect(0, 0, 32, 32));
    Sprite* empty = Sprite::create();
    scene()->addChild(empty);  // draws nothing, does not crash
    frame();
}

}  // namespace

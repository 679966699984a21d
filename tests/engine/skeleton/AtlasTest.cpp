/*
 * Checks that atlas text turns into pages and regions and that region coordinates map correctly
 * onto a page. Text goes through Atlas::createFromText, which hands back an atlas or, on failure,
 * null with a reason in the error string. The tests then look up regions by name, and by index
 * where a name repeats. An optional loader is asked for a page's texture and can replace the page
 * size given in the text, which changes the UVs computed later. The mapping test builds its
 * regions by hand, so it depends on mapUV alone and not on the parser.
 */
#include <gtest/gtest.h>

#include "SkeletonFixtures.h"
#include "engine/texture/Texture2D.h"

using engine::skeleton::Atlas;
using engine::skeleton::AtlasPage;
using engine::skeleton::AtlasRegion;
using engine::skeleton::AtlasTextureLoader;
using namespace skeleton_test;

namespace {

// Records the pages it was asked for and reports a fixed picture size.
class FakeLoader : public AtlasTextureLoader {
public:
    // Left at 0, the width makes load() refuse the page, so a default-constructed loader stands
    // for a missing texture. The path is recorded before that check, so refused pages are listed
    // too.
    int width = 0, height = 0;
    std::vector<std::string> paths;
    bool load(AtlasPage& page) override {
        paths.push_back(page.path);
        if (width <= 0) return false;
        page.width = width;
        page.height = height;
        return true;
    }
};

}  // namespace

TEST(Atlas, ReadsLegacyDialectRegions) {
    std::string error;
    // The directory comes without a trailing slash here and with one in the texture hook test.
    // Both must give a page path with exactly one slash. With a null loader the page size can only
    // come from the text.
    auto atlas = Atlas::createFromText(readText(testdataPath("3.8/spineboy/spineboy.atlas")), "effects", nullptr, &error);
    ASSERT_TRUE(atlas) << error;
    ASSERT_EQ(atlas->getPages().size(), 1u);
    const AtlasPage& page = *atlas->getPages()[0];
    EXPECT_EQ(page.name, "spineboy.png");
    EXPECT_EQ(page.path, "effects/spineboy.png");
    EXPECT_EQ(page.width, 1024);
    EXPECT_EQ(page.height, 256);

    const AtlasRegion* fist = atlas->findRegion("front-fist-open");
    ASSERT_TRUE(fist);
    EXPECT_EQ(fist->degrees, 90);
    EXPECT_EQ(fist->x, 710);
    EXPECT_EQ(fist->y, 51);
    // Packed sizes describe the upright picture even when the region is stored turned. At 90
    // degrees this 43x44 part covers 44 pixels across and 43 down on the page.
    EXPECT_EQ(fist->packedWidth, 43);
    EXPECT_EQ(fist->packedHeight, 44);
    EXPECT_EQ(fist->originalWidth, 43);
    EXPECT_EQ(fist->index, -1);
    // Compares addresses: the region must point at the atlas's own page object, not at a copy, so
    // that later changes to the page's size reach its regions.
    EXPECT_EQ(fist->page, &page);

    const AtlasRegion* crosshair = atlas->findRegion("crosshair");
    ASSERT_TRUE(crosshair);
    EXPECT_EQ(crosshair->degrees, 0);
    EXPECT_EQ(atlas->findRegion("no-such-region"), nullptr);
}

TEST(Atlas, ReadsKeyedDialectWithStrippingAndIndices) {
    std::string error;
    // An empty directory must leave the page name bare, with no leading slash.
    auto atlas = Atlas::createFromText(readText(testdataPath("4.2/spineboy/spineboy-run.atlas")), "", nullptr, &error);
    ASSERT_TRUE(atlas) << error;
    const AtlasPage& page = *atlas->getPages()[0];
    EXPECT_EQ(page.path, "spineboy-run.png");
    EXPECT_EQ(page.width, 1177);
    EXPECT_EQ(page.height, 685);
    EXPECT_TRUE(page.pma);

    // Several regions share this name and differ only in index, so the lookup needs both. The
    // stripped part has to fit its original: 67 + 245 = 312 of 316 across and 1 + 320 = 321 of 341
    // up.
    const AtlasRegion* r0 = atlas->findRegion("spineboy-pro-run", 0);
    ASSERT_TRUE(r0);
    EXPECT_EQ(r0->x, 306);
    EXPECT_EQ(r0->y, 438);
    EXPECT_EQ(r0->packedWidth, 245);
    EXPECT_EQ(r0->packedHeight, 320);
    EXPECT_EQ(r0->offsetX, 67);
    EXPECT_EQ(r0->offsetY, 1);
    EXPECT_EQ(r0->originalWidth, 316);
    EXPECT_EQ(r0->originalHeight, 341);
    EXPECT_EQ(r0->degrees, 90);
    const AtlasRegion* r8 = atlas->findRegion("spineboy-pro-run", 8);
    ASSERT_TRUE(r8);
    EXPECT_EQ(r8->degrees, 0);
    // A known name with an unknown index gives null; it does not fall back to another frame of the
    // same name.
    EXPECT_EQ(atlas->findRegion("spineboy-pro-run", 42), nullptr);

    auto spineboy = Atlas::createFromText(readText(testdataPath("4.2/spineboy/spineboy.atlas")), "", nullptr, &error);
    ASSERT_TRUE(spineboy) << error;
    const AtlasRegion* fist = spineboy->findRegion("front-fist-open");
    ASSERT_TRUE(fist);
    EXPECT_EQ(fist->degrees, 90);
    EXPECT_EQ(fist->packedWidth, 43);
    // Without offsets the original size is the packed size.
    EXPECT_EQ(fist->originalHeight, 44);
}

TEST(Atlas, TextureHookSetsPageSizeAndSeesTheDirectory) {
    const char* text = "\npage.png\nsize: 64,32\nfilter: Linear,Linear\nbox\n  rotate: false\n  xy: 16, 8\n"
                       "  size: 16, 8\n  orig: 16, 8\n  offset: 0, 0\n  index: -1\n";
    FakeLoader loader;
    loader.width = 128;
    loader.height = 64;
    std::string error;
    auto atlas = Atlas::createFromText(text, "effects/", &loader, &error);
    ASSERT_TRUE(atlas) << error;
    ASSERT_EQ(loader.paths.size(), 1u);
    EXPECT_EQ(loader.paths[0], "effects/page.png");
    EXPECT_EQ(atlas->getPages()[0]->width, 128);
    // Texture coordinates follow the texture's size, not the text's.
    const engine::Vec2 uv = atlas->findRegion("box")->mapUV(1, 1);
    // The box starts at (16, 8) and is 16x8, so its far corner is pixel (32, 16). Dividing by the
    // text's 64x32 would give 0.5 for both coordinates; the loader's 128x64 gives 0.25 for both.
    EXPECT_FLOAT_EQ(uv.x, 32.0f / 128.0f);
    EXPECT_FLOAT_EQ(uv.y, 16.0f / 64.0f);

    // A texture set by the hook gives the page its size by itself.
    struct TextureOnly : AtlasTextureLoader {
        bool load(AtlasPage& page) override {
            // Leaves page.width and page.height alone on purpose, so the 256x16 checked below can
            // only have come from the texture object.
            page.rendererObject = engine::Texture2D::createSolid(256, 16, engine::Color4B::WHITE);
            return true;
        }
    } textureOnly;
    auto sized = Atlas::createFromText(text, "", &textureOnly, &error);
    ASSERT_TRUE(sized) << error;
    EXPECT_EQ(sized->getPages()[0]->width, 256);
    EXPECT_EQ(sized->getPages()[0]->height, 16);

    // A failed texture keeps the atlas usable with the sizes of the text.
    FakeLoader failing;
    // This loader still has width 0, so load() returns false. That must not fail the whole atlas:
    // the 64 from the text stays and the page simply has no texture.
    auto kept = Atlas::createFromText(text, "", &failing, &error);
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->getPages()[0]->width, 64);
    EXPECT_FALSE(kept->getPages()[0]->rendererObject);
}

TEST(Atlas, MapsUVsForEveryPackingRotation) {
    // A 20x10 original stripped to a 12x6 part at offset (3 left, 1 bottom),
    // packed at (100, 50) on a 200x100 page. The packed part's top-left in
    // the original (y down) is (3, 10 - 1 - 6) = (3, 3).
    struct Case {
        const char* name;
        int degrees;
        float u, v;       // normalised original coordinates
        float px, py;     // expected page pixel
    };
    // With (lx, ly) measured from the part's upright top-left, 90 degrees gives the pixel (x + ly,
    // y + packedWidth - lx). The top-right corner has lx = 12 and ly = 0, so it lands at (100, 50
    // + 12 - 12) = (100, 50). At 270 degrees it is (x + packedHeight - ly, y + lx), which sends
    // the same corner to (106, 62).
    const Case cases[] = {
        {"0: packed top-left", 0, 3.0f / 20, 3.0f / 10, 100, 50},
        {"0: packed bottom-right", 0, 15.0f / 20, 9.0f / 10, 112, 56},
        // Turned counter-clockwise: the image's top-left lands bottom-left.
        {"90: packed top-left", 90, 3.0f / 20, 3.0f / 10, 100, 62},
        {"90: packed top-right", 90, 15.0f / 20, 3.0f / 10, 100, 50},
        {"90: packed bottom-left", 90, 3.0f / 20, 9.0f / 10, 106, 62},
        {"180: packed bottom-right", 180, 15.0f / 20, 9.0f / 10, 100, 50},
        {"270: packed bottom-left", 270, 3.0f / 20, 9.0f / 10, 100, 50},
        {"270: packed top-right", 270, 15.0f / 20, 3.0f / 10, 106, 62},
    };
    // Regions refer to the page by pointer, so it is declared outside the loop and outlives each
    // of them.
    AtlasPage page;
    page.width = 200;
    page.height = 100;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AtlasRegion r;
        r.page = &page;
        r.x = 100;
        r.y = 50;
        r.packedWidth = 12;
        r.packedHeight = 6;
        r.originalWidth = 20;
        r.originalHeight = 10;
        r.offsetX = 3;
        r.offsetY = 1;
        r.degrees = c.degrees;
        const engine::Vec2 uv = r.mapUV(c.u, c.v);
        // Multiplying by the page size turns the UV back into pixels, so a failure reads in the
        // same units as the table.
        EXPECT_NEAR(uv.x * 200, c.px, 1e-3);
        EXPECT_NEAR(uv.y * 100, c.py, 1e-3);
    }
}

TEST(Atlas, RejectsBrokenTextWithAReason) {
    struct Case {
        const char* name;
        const char* text;
        const char* expectInError;
    };
    // The rows mix both dialects. A list that stops short, text in place of a number, a negative
    // size and a turn of 45 degrees must each name the offending key. A region that ends before
    // any size line is refused too, although every line it does have is well formed.
    const Case cases[] = {
        {"empty", "", "no page"},
        {"only blank lines", "\n\n\r\n", "no page"},
        {"truncated inside a value", "\np.png\nsize: 64,32\nbox\n  rotate: false\n  xy: 16,", "'xy'"},
        {"truncated before the size", "\np.png\nsize: 64,32\nbox\n  rotate: false\n  xy: 16, 8\n", "no size"},
        {"not a number", "\np.png\nsize: 64,abc\n", "'size'"},
        {"negative size", "p.png\n\tsize: 64, 32\nbox\n\tbounds: 1, 2, -3, 4\n", "'bounds'"},
        {"odd rotation", "p.png\nbox\n\tbounds: 1, 2, 3, 4\n\trotate: 45\n", "'rotate'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh string for each row keeps the message of an earlier failure from satisfying a
        // later check.
        std::string error;
        EXPECT_EQ(Atlas::createFromText(c.text, "", nullptr, &error), nullptr);
        EXPECT_NE(error.find(c.expectInError), std::string::npos) << error;
    }
}

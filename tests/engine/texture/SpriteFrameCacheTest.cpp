/*
 * Loads small property-list sheets from a temporary asset folder through the SpriteFrameCache
 * singleton and checks the frames that come out: rectangle, offset, rotation and texture. Two
 * constants describe the same pair of frames in formats 2 and 3, so one set of expectations serves
 * both. Other tests cover the older formats, names that clash between sheets, damaged entries and
 * missing files. The cache is shared state: the fixture destroys it after each test, and loops
 * that load several sheets also destroy it between passes.
 */
#include <gtest/gtest.h>

#include <string>

#include "TextureTestSupport.h"
#include "engine/texture/Image.h"
#include "engine/texture/SpriteFrame.h"
#include "engine/texture/SpriteFrameCache.h"
#include "engine/texture/Texture2D.h"

namespace {

using namespace engine;

std::string plist(const std::string& frames, const std::string& metadata) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict><key>frames</key><dict>" + frames +
           "</dict>" + (metadata.empty() ? "" : "<key>metadata</key><dict>" + metadata + "</dict>") + "</dict></plist>";
}

// The same two frames in format 2 and format 3: one trimmed, one stored
// rotated (format 3 writes the rotated frame's textureRect in texture
// orientation).
const std::string kFormat2 = plist(
    "<key>dance_01.png</key><dict><key>frame</key><string>{{2, 2}, {51, 109}}</string>"
    "<key>offset</key><string>{0, -1}</string><key>rotated</key><false/>"
    "<key>sourceColorRect</key><string>{{17, 7}, {51, 109}}</string><key>sourceSize</key><string>{85, 121}</string></dict>"
    "<key>turned.png</key><dict><key>frame</key><string>{{2,125},{85,121}}</string>"
    "<key>offset</key><string>{-0.5,0}</string><key>rotated</key><true/><key>sourceSize</key><string>{86,121}</string></dict>",
    "<key>format</key><integer>2</integer><key>textureFileName</key><string>sheet.png</string>"
    "<key>size</key><string>{256,256}</string>");

// The turned frame is 85 x 121 upright and covers 121 x 85 in the sheet. textureRect gives the
// second pair, while format 2 above gives the first, so the loader has to swap width and height
// for rotated frames of this format. The alias dance_first.png exists only in this constant, which
// lets the clash test tell the two sheets apart.
const std::string kFormat3 = plist(
    "<key>dance_01.png</key><dict><key>textureRect</key><string>{{2,2},{51,109}}</string>"
    "<key>spriteSize</key><string>{51,109}</string><key>spriteOffset</key><string>{0,-1}</string>"
    "<key>spriteSourceSize</key><string>{85,121}</string><key>textureRotated</key><false/>"
    "<key>aliases</key><array><string>dance_first.png</string></array></dict>"
    "<key>turned.png</key><dict><key>textureRect</key><string>{{2, 125}, {121, 85}}</string>"
    "<key>spriteSize</key><string>{85, 121}</string><key>spriteOffset</key><string>{-0.5,0}</string>"
    "<key>spriteSourceSize</key><string>{86,121}</string><key>textureRotated</key><true/>"
    "<key>aliases</key><array/></dict>",
    "<key>format</key><integer>3</integer><key>textureFileName</key><string>sheet.png</string>");

class SpriteFrameCacheTest : public texture_test::AssetDirTest {
protected:
    // The base SetUp has to run first, since path() builds on the temporary folder it creates. The
    // picture must be large enough for both frames, as a frame reaching past its texture is
    // refused: the turned one ends at 125 + 85 = 210.
    void SetUp() override {
        AssetDirTest::SetUp();
        ASSERT_TRUE(Image(256, 256, Color4B(9, 9, 9, 255)).saveToPNG(path("sheets/sheet.png")));
    }
};

void expectSheetFrames(const SpriteFrameCache* cache) {
    SpriteFrame* dance = cache->findSpriteFrame("dance_01.png");
    ASSERT_NE(dance, nullptr);
    EXPECT_EQ(dance->getRect(), Rect(2, 2, 51, 109));
    EXPECT_FALSE(dance->isRotated());
    // The offset runs from the centre of the original size to the centre of the trimmed part, with
    // y pointing up. The rectangle checked below follows from it: (85 - 51) / 2 + 0 = 17 and (121
    // - 109) / 2 - 1 = 5.
    EXPECT_EQ(dance->getOffset(), Vec2(0, -1));
    EXPECT_EQ(dance->getOriginalSize(), Size(85, 121));
    // Trimmed part: left 17, bottom 5 in y-up content space.
    EXPECT_EQ(dance->getTrimmedRectInContent(), Rect(17, 5, 51, 109));

    SpriteFrame* turned = cache->findSpriteFrame("turned.png");
    ASSERT_NE(turned, nullptr);
    EXPECT_EQ(turned->getRect(), Rect(2, 125, 85, 121));  // sprite orientation
    EXPECT_TRUE(turned->isRotated());
    EXPECT_FLOAT_EQ(turned->getTrimmedRectInContent().origin.x, 0.0f);  // (86 - 85) / 2 - 0.5
    EXPECT_EQ(turned->getTexture()->getPixelsWide(), 256);
}

TEST_F(SpriteFrameCacheTest, FormatsTwoAndThreeGiveTheSameFrames) {
    struct Case {
        const char* name;
        const std::string* text;
    };
    const Case cases[] = {{"format 2", &kFormat2}, {"format 3", &kFormat3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        writeFile("sheets/sheet.plist", *c.text);
        SpriteFrameCache* cache = SpriteFrameCache::getInstance();
        LogCapture logs;
        ASSERT_TRUE(cache->addSpriteFramesWithFile("sheets/sheet.plist"));
        EXPECT_TRUE(logs.lines.empty()) << logs.lines[0];
        expectSheetFrames(cache);
        // Without this the second pass would meet the frames of the first one, and since the
        // earlier sheet keeps a clashing name, the format 3 values would go unchecked.
        SpriteFrameCache::destroyInstance();
    }
    writeFile("sheets/sheet.plist", kFormat3);
    ASSERT_TRUE(SpriteFrameCache::getInstance()->addSpriteFramesWithFile("sheets/sheet.plist"));
    // The pointers are compared, so the alias must lead to the same SpriteFrame object, not to an
    // equal copy.
    EXPECT_EQ(SpriteFrameCache::getInstance()->findSpriteFrame("dance_first.png"),
              SpriteFrameCache::getInstance()->findSpriteFrame("dance_01.png"));
}

TEST_F(SpriteFrameCacheTest, FormatZeroAndOneAndTheTextureNameFallback) {
    // No metadata: format 0 with numbers, texture = plist name with .png.
    writeFile("sheets/sheet.plist",
              plist("<key>old</key><dict><key>x</key><integer>4</integer><key>y</key><real>6</real>"
                    "<key>width</key><integer>10</integer><key>height</key><integer>12</integer>"
                    "<key>offsetX</key><real>1</real><key>offsetY</key><real>-1</real>"
                    "<key>originalWidth</key><integer>-14</integer><key>originalHeight</key><integer>16</integer></dict>",
                    ""));
    ASSERT_TRUE(SpriteFrameCache::getInstance()->addSpriteFramesWithFile("sheets/sheet.plist"));
    SpriteFrame* old = SpriteFrameCache::getInstance()->findSpriteFrame("old");
    ASSERT_NE(old, nullptr);
    EXPECT_EQ(old->getRect(), Rect(4, 6, 10, 12));
    // The sheet gives the width as -14: the sign is dropped in this format.
    EXPECT_EQ(old->getOriginalSize(), Size(14, 16));
    EXPECT_EQ(old->getOffset(), Vec2(1, -1));

    // Format 1 never rotates, whatever the frame says.
    writeFile("one.plist", plist("<key>f</key><dict><key>frame</key><string>{{0,0},{8,4}}</string><key>rotated</key><true/>"
                                 "<key>offset</key><string>{0,0}</string><key>sourceSize</key><string>{8,4}</string></dict>",
                                 "<key>format</key><integer>1</integer>"));
    RefPtr<Texture2D> tex = Texture2D::createSolid(16, 16, Color4B::WHITE);
    // The metadata names no texture and no one.png was written, so this load depends on the
    // texture passed in.
    ASSERT_TRUE(SpriteFrameCache::getInstance()->addSpriteFramesWithFile("one.plist", tex.get()));
    EXPECT_FALSE(SpriteFrameCache::getInstance()->findSpriteFrame("f")->isRotated());
    EXPECT_EQ(SpriteFrameCache::getInstance()->findSpriteFrame("f")->getTexture(), tex.get());
}

TEST_F(SpriteFrameCacheTest, FirstSheetWinsOnAClashingName) {
    RefPtr<Texture2D> a = Texture2D::createSolid(256, 256, Color4B::WHITE);
    RefPtr<Texture2D> b = Texture2D::createSolid(256, 256, Color4B::BLACK);
    writeFile("a.plist", kFormat2);
    writeFile("b.plist", kFormat3);
    SpriteFrameCache* cache = SpriteFrameCache::getInstance();
    LogCapture logs;
    ASSERT_TRUE(cache->addSpriteFramesWithFile("a.plist", a.get()));
    // Clashing names are logged but do not fail the load, and names not yet known, such as the
    // alias, are still added.
    ASSERT_TRUE(cache->addSpriteFramesWithFile("b.plist", b.get()));
    EXPECT_EQ(cache->findSpriteFrame("dance_01.png")->getTexture(), a.get());
    EXPECT_TRUE(logs.contains("SPRITEFRAME: [dance_01.png] already cached"));
    // Only b's own names go with b.
    cache->removeSpriteFramesFromFile("b.plist");
    EXPECT_NE(cache->findSpriteFrame("dance_01.png"), nullptr);
    EXPECT_EQ(cache->findSpriteFrame("dance_first.png"), nullptr);
    cache->removeSpriteFrames();
    EXPECT_EQ(cache->getSpriteFrameCount(), 0u);
}

TEST_F(SpriteFrameCacheTest, DamagedSheetsLogAndLoadWhatIsSound) {
    const std::string goodFrame =
        "<key>good</key><dict><key>frame</key><string>{{0,0},{8,8}}</string><key>offset</key><string>{0,0}</string>"
        "<key>rotated</key><false/><key>sourceSize</key><string>{8,8}</string></dict>";
    // The ok field serves two checks: it is the expected return value and also tells whether the
    // sound frame can be found afterwards. Damage to the sheet as a whole gives false and no
    // frames, while a single malformed entry is dropped and the load still returns true.
    struct Case {
        const char* name;
        std::string text;
        bool ok;
        const char* logged;
    };
    const std::string fmt2 = "<key>format</key><integer>2</integer>";
    // The texture is 16 x 16, so the entry at {10,10} with size {8,8} ends at 18 and is refused;
    // being square, it does so with or without rotation. The entry {85, 121} holds two numbers
    // where a rectangle needs four.
    const Case cases[] = {
        {"truncated xml", kFormat2.substr(0, kFormat2.size() / 2), false, "PLIST: [x.plist] malformed XML"},
        {"no frames", "<plist><dict><key>metadata</key><dict/></dict></plist>", false, "no \"frames\""},
        {"unknown format", plist(goodFrame, "<key>format</key><integer>7</integer>"), false, "unsupported format"},
        {"missing frame key", plist(goodFrame + "<key>bad</key><dict><key>offset</key><string>{0,0}</string></dict>", fmt2),
         true, "frame 'bad' is malformed"},
        {"rect with wrong count",
         plist(goodFrame + "<key>bad</key><dict><key>frame</key><string>{85, 121}</string></dict>", fmt2), true,
         "frame 'bad' is malformed"},
        {"outside the texture",
         plist(goodFrame + "<key>bad</key><dict><key>frame</key><string>{{10,10},{8,8}}</string><key>rotated</key><true/></dict>",
               fmt2),
         true, "outside the texture"},
        {"garbage numbers",
         plist(goodFrame + "<key>bad</key><dict><key>frame</key><string>{{a,b},{c,d}}</string></dict>", fmt2), true,
         "frame 'bad' is malformed"},
    };
    RefPtr<Texture2D> tex = Texture2D::createSolid(16, 16, Color4B::WHITE);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A sound frame left from an earlier case would satisfy the lookup below even if this
        // sheet had not loaded it.
        SpriteFrameCache::destroyInstance();
        writeFile("x.plist", c.text);
        LogCapture logs;
        EXPECT_EQ(SpriteFrameCache::getInstance()->addSpriteFramesWithFile("x.plist", tex.get()), c.ok);
        EXPECT_TRUE(logs.contains(c.logged)) << (logs.lines.empty() ? "(no log)" : logs.lines[0]);
        EXPECT_EQ(SpriteFrameCache::getInstance()->findSpriteFrame("good") != nullptr, c.ok);
        EXPECT_EQ(SpriteFrameCache::getInstance()->findSpriteFrame("bad"), nullptr);
    }
}

TEST_F(SpriteFrameCacheTest, MissingFilesAndNamesAreLogged) {
    LogCapture logs;
    EXPECT_FALSE(SpriteFrameCache::getInstance()->addSpriteFramesWithFile("absent.plist"));
    EXPECT_TRUE(logs.contains("absent.plist"));
    writeFile("lonely.plist", kFormat2);  // its sheet.png is not next to it
    // The texture is looked for in the plist's own folder. The fixture put sheet.png under
    // sheets/, so the whole sheet is refused.
    EXPECT_FALSE(SpriteFrameCache::getInstance()->addSpriteFramesWithFile("lonely.plist"));
    EXPECT_TRUE(logs.contains("sheet.png"));
    EXPECT_EQ(SpriteFrameCache::getInstance()->getSpriteFrameByName("ghost.png"), nullptr);
    EXPECT_EQ(SpriteFrameCache::getInstance()->getSpriteFrameByName("ghost.png"), nullptr);
    int ghostLines = 0;
    // The second request for an unknown name is silent. Lines are counted by their text because
    // the failed loads above have written to the same capture.
    for (const std::string& l : logs.lines) ghostLines += l.find("[ghost.png] not found") != std::string::npos;
    EXPECT_EQ(ghostLines, 1);
}

}  // namespace

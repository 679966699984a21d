/*
 * Decodes pictures from files, memory and raw pixels and checks the size, pixel values and alpha
 * of the result. Whatever the source format, the pixels end up as four bytes each, with alpha 255
 * where the source has none. Failures are checked through the return value, the emptied image and
 * the captured log.
 */
#include <gtest/gtest.h>

#include <string>

#include "TextureTestSupport.h"
#include "TinyJpeg.h"
#include "engine/texture/Image.h"
#include "engine/texture/Texture2D.h"

namespace {

using engine::Color4B;
using engine::Image;

class ImageTest : public texture_test::AssetDirTest {};

TEST_F(ImageTest, DecodesRealPngsFromMemoryAndFile) {
    // RGBA and RGB (converted to opaque RGBA) samples.
    const std::string rgba = std::string(BUBBLES_TESTDATA_DIR) + "/tmx/perspective_walls/perspective_walls.png";
    const std::string rgb = std::string(BUBBLES_TESTDATA_DIR) + "/tmx/sewers/sewer_tileset.png";
    Image a;
    ASSERT_TRUE(a.initWithImageFile(rgba));
    EXPECT_EQ(a.getWidth(), 256);
    EXPECT_EQ(a.getHeight(), 256);
    // Four bytes per pixel: 256 * 256 * 4 = 262144.
    EXPECT_EQ(a.getData().size(), 256u * 256u * 4u);

    const std::string bytes = texture_test::readWhole(rgb);
    Image b;
    ASSERT_TRUE(b.initWithImageData(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), "sewer"));
    EXPECT_EQ(b.getWidth(), 192);
    EXPECT_EQ(b.getHeight(), 217);
    EXPECT_EQ(b.getPixel(5, 5).a, 255);
}

TEST_F(ImageTest, DecodesJpeg) {
    Image img;
    ASSERT_TRUE(img.initWithImageData(kTinyJpeg, sizeof kTinyJpeg, "tiny.jpg"));
    EXPECT_EQ(img.getWidth(), 8);
    const Color4B c = img.getPixel(4, 4);
    // JPEG is lossy, so the colour only has to come close; the format has no alpha, so that must
    // be exactly 255.
    EXPECT_NEAR(c.r, 200, 6);
    EXPECT_NEAR(c.g, 40, 6);
    EXPECT_EQ(c.a, 255);
}

TEST_F(ImageTest, PngRoundTripKeepsPixelsAndAlpha) {
    // The low alpha is deliberate: premultiplying would turn the 1 into 1 * 4 / 255 = 0, and the
    // exact comparison below would fail.
    Image img(3, 2, Color4B(1, 2, 3, 4));
    img.setPixel(2, 1, Color4B(250, 128, 0, 255));
    ASSERT_TRUE(img.saveToPNG(path("round.png")));
    Image back;
    ASSERT_TRUE(back.initWithImageFile("round.png"));
    EXPECT_EQ(back.getData(), img.getData());
}

TEST_F(ImageTest, DamagedPicturesLogOnceAndStayEmpty) {
    const std::string png = texture_test::readWhole(std::string(BUBBLES_TESTDATA_DIR) + "/tmx/perspective_walls/perspective_walls.png");
    const std::string half = png.substr(0, png.size() / 2);
    // A PNG has an 8-byte signature and a 25-byte IHDR chunk, so 40 bytes hold a complete header
    // and 7 bytes of the next chunk, but no picture.
    const std::string headerOnly = png.substr(0, 40);
    // The length is passed explicitly because the data may contain zero bytes, which would
    // otherwise end the string early.
    const std::string jpegCut(reinterpret_cast<const char*>(kTinyJpeg), 200);
    struct Case {
        const char* name;
        std::string bytes;
    };
    const Case cases[] = {
        {"half.png", half}, {"header.png", headerOnly}, {"cut.jpg", jpegCut}, {"text.png", "not a picture"}, {"empty.png", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh capture per case starts the count at zero. The names differ, so one case's
        // message cannot silence another's.
        LogCapture logs;
        Image img;
        EXPECT_FALSE(img.initWithImageData(reinterpret_cast<const uint8_t*>(c.bytes.data()), c.bytes.size(), c.name));
        EXPECT_FALSE(img.isValid());
        EXPECT_TRUE(img.getData().empty());
        ASSERT_EQ(logs.lines.size(), 1u);
        EXPECT_TRUE(logs.contains(std::string("IMAGE: [") + c.name + "]"));
        // The same failure again is not logged twice.
        img.initWithImageData(reinterpret_cast<const uint8_t*>(c.bytes.data()), c.bytes.size(), c.name);
        EXPECT_EQ(logs.lines.size(), 1u);
    }
}

TEST_F(ImageTest, RawDataMustMatchTheSize) {
    Image img;
    // 2 x 2 pixels need 2 * 2 * 4 = 16 bytes, and 15 is one short. In the next line the empty data
    // does match 0 * 2 * 4, but a zero width is refused anyway.
    EXPECT_FALSE(img.initWithRawData(2, 2, std::vector<uint8_t>(15)));
    EXPECT_FALSE(img.initWithRawData(0, 2, std::vector<uint8_t>()));
    EXPECT_TRUE(img.initWithRawData(2, 2, std::vector<uint8_t>(16)));
    EXPECT_EQ(img.getPixel(5, 5), Color4B::TRANSPARENT);  // outside reads as transparent
}

}  // namespace

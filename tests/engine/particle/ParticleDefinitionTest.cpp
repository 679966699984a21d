/*
 * Turns particle property lists into ParticleDefinition objects and checks the fields that come
 * out. Sample files go through createFromFile, while inline XML goes through PropertyList::parse
 * and then createFromDictionary, whose second argument names the file the dictionary stands for.
 * Embedded texture bytes are decoded once more by Image to prove they arrived whole. Log output
 * counts as part of the result: good samples must stay silent, and damaged input must say what
 * went wrong.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/io/PropertyList.h"
#include "engine/particle/ParticleDefinition.h"
#include "engine/texture/Image.h"
#include "engine/platform/sdl2/SdlGraphics.h"
#include "support/LogCapture.h"

namespace {

using engine::ParticleDefinition;

// Also builds the expected texture paths, since a texture is looked for in the directory of its
// plist.
std::string sample(const std::string& name) { return std::string(BUBBLES_TESTDATA_DIR) + "/particles/" + name; }

TEST(ParticleDefinition, EverySampleParsesWithItsEmbeddedImage) {
    engine::installSdlGraphics();
    struct Case {
        const char* file;
        ParticleDefinition::Mode mode;
        int maxParticles;
        float rate;
        engine::BlendFunc blend;
        const char* texture;
        size_t imageBytes;
        uint8_t magic0, magic1;
        int imageW, imageH;
    };
    // The expected rate is maxParticles divided by the particle lifespan, so 500 particles at 50
    // per second live 10 s. The last sample's texture name ends in .png like the others, yet its
    // bytes start differently, so the name does not tell the image format.
    const Case cases[] = {
        {"debian.plist", ParticleDefinition::Mode::Gravity, 500, 50.0f, engine::BlendFunc::ADDITIVE, "debian.png", 870,
         0x89, 'P', 32, 32},
        // (ONE, ONE_MINUS_SRC_ALPHA) asks for premultiplied alpha; our textures are straight.
        {"TestPremultipliedAlpha.plist", ParticleDefinition::Mode::Gravity, 90, 90 / 1.513200044631958f,
         engine::BlendFunc::ALPHA_NON_PREMULTIPLIED, "arrows.png", 2980, 0x89, 'P', 22, 21},
        {"SpookyPeas.plist", ParticleDefinition::Mode::Radius, 1000, 500.0f, engine::BlendFunc::ALPHA_NON_PREMULTIPLIED,
         "PeasTexture.png", 5714, 'M', 'M', 37, 37},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        LogCapture logs;
        const auto def = ParticleDefinition::createFromFile(sample(c.file));
        ASSERT_NE(def, nullptr);
        // The streamed front() runs only when the check fails, and then there is at least one
        // line.
        EXPECT_TRUE(logs.lines.empty()) << logs.lines.front();
        EXPECT_EQ(def->mode, c.mode);
        EXPECT_EQ(def->maxParticles, c.maxParticles);
        EXPECT_FLOAT_EQ(def->emissionRate(), c.rate);
        EXPECT_EQ(def->blendFunc, c.blend);
        EXPECT_FLOAT_EQ(def->durationSec, -1.0f);
        EXPECT_EQ(def->texturePath, sample(c.texture));
        // Must stop the test on a wrong size, because the next two checks index the bytes.
        ASSERT_EQ(def->textureImageBytes.size(), c.imageBytes);
        EXPECT_EQ(def->textureImageBytes[0], c.magic0);
        EXPECT_EQ(def->textureImageBytes[1], c.magic1);
        engine::Image image;
        // Matching size and first bytes do not prove an intact payload; decoding it and comparing
        // the dimensions goes further.
        ASSERT_TRUE(image.initWithImageData(def->textureImageBytes.data(), def->textureImageBytes.size(), c.file));
        EXPECT_EQ(image.getWidth(), c.imageW);
        EXPECT_EQ(image.getHeight(), c.imageH);
    }
}

TEST(ParticleDefinition, ReadsModeSettingsAndCoercesTypes) {
    const auto debian = ParticleDefinition::createFromFile(sample("debian.plist"));
    ASSERT_NE(debian, nullptr);
    EXPECT_FLOAT_EQ(debian->radialAccel, -200.0f);
    EXPECT_FLOAT_EQ(debian->tangentialAccel, 45.0f);
    EXPECT_FLOAT_EQ(debian->angleDeg, 270.0f);
    EXPECT_FLOAT_EQ(debian->sourcePosition.x, 175.58000183105469f);

    const auto peas = ParticleDefinition::createFromFile(sample("SpookyPeas.plist"));
    ASSERT_NE(peas, nullptr);
    EXPECT_FLOAT_EQ(peas->startRadius, 192.6300048828125f);
    EXPECT_FLOAT_EQ(peas->endRadius, 0.0f);
    EXPECT_FLOAT_EQ(peas->rotatePerSecondDeg, 73.42f);
    EXPECT_FLOAT_EQ(peas->rotatePerSecondVarDeg, 73.42f);

    // Numbers written as strings or integers, a truncated real maxParticles,
    // a texture name with directories and a missing duration.
    const auto dict = engine::PropertyList::parse(R"(<plist><dict>
      <key>maxParticles</key><real>19.7</real>
      <key>particleLifespan</key><string>0.5</string>
      <key>emitterType</key><string>0</string>
      <key>rotationIsDir</key><string>true</string>
      <key>startColorRed</key><integer>1</integer>
      <key>finishParticleSize</key><real>-1</real>
      <key>blendFuncSource</key><integer>770</integer>
      <key>blendFuncDestination</key><integer>1</integer>
      <key>textureFileName</key><string>sub/dir/spark.png</string>
    </dict></plist>)", "inline");
    const auto def = ParticleDefinition::createFromDictionary(dict, "lizi/snow.plist");
    ASSERT_NE(def, nullptr);
    // The fraction is cut off, not rounded: 19.7 gives 19.
    EXPECT_EQ(def->maxParticles, 19);
    EXPECT_FLOAT_EQ(def->lifeSec, 0.5f);
    // Computed from the truncated capacity: 19 / 0.5 = 38, where 19.7 would have given 39.4.
    EXPECT_FLOAT_EQ(def->emissionRate(), 38.0f);
    EXPECT_EQ(def->mode, ParticleDefinition::Mode::Gravity);
    EXPECT_TRUE(def->rotationIsDir);
    EXPECT_FLOAT_EQ(def->startColor.r, 1.0f);
    // The dictionary has no green key, so the component falls back to 0.
    EXPECT_FLOAT_EQ(def->startColor.g, 0.0f);
    // A finish size of -1 in the file means that particles keep their start size.
    EXPECT_FLOAT_EQ(def->endSize, engine::kStartSizeEqualToEndSize);
    EXPECT_FLOAT_EQ(def->durationSec, -1.0f);
    EXPECT_EQ(def->blendFunc, engine::BlendFunc::ADDITIVE);
    // Directories in the texture name are dropped and the plist's own directory is put in front:
    // "sub/dir/spark.png" beside "lizi/snow.plist" becomes "lizi/spark.png".
    EXPECT_EQ(def->texturePath, "lizi/spark.png");
    EXPECT_TRUE(def->textureImageBytes.empty());
}

TEST(ParticleDefinition, BrokenInputLogsAndGivesNullOrNoImage) {
    // usable tells whether a definition must still come back despite the damage; logged is a piece
    // of the one line expected. Without a readable dictionary or a positive maxParticles there is
    // no definition, whereas a bad image, capacity or blend only costs that setting.
    struct Case {
        const char* name;
        const char* xml;
        bool usable;
        const char* logged;
    };
    const Case cases[] = {
        {"truncated xml", "<plist><dict><key>maxParticles</key><real>5</re", false, "PLIST: [broken.plist]"},
        {"array root", "<plist><array><real>1</real></array></plist>", false, "not a dictionary"},
        {"missing maxParticles", "<plist><dict><key>angle</key><real>90</real></dict></plist>", false, "no positive maxParticles"},
        {"bad base64",
         "<plist><dict><key>maxParticles</key><real>5</real><key>textureImageData</key><string>H4s*IA</string></dict></plist>",
         true, "not valid base64"},
        // base64 of a gzip header followed by garbage.
        {"bad gzip",
         "<plist><dict><key>maxParticles</key><real>5</real><key>textureImageData</key><string>H4sIAAAAAAAAA2dhcmJhZ2UhIQ==</string></dict></plist>",
         true, "cannot be inflated"},
        {"absurd capacity", "<plist><dict><key>maxParticles</key><real>2000000000</real></dict></plist>", true, "limited to"},
        {"unsupported blend",
         "<plist><dict><key>maxParticles</key><real>5</real><key>blendFuncSource</key><integer>768</integer></dict></plist>",
         true, "not supported"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LogCapture logs;
        const auto dict = engine::PropertyList::parse(c.xml, "broken.plist");
        // A null dictionary has nothing to convert, so the parser's own message is the single line
        // expected then.
        const auto def = dict.isNull() ? nullptr : ParticleDefinition::createFromDictionary(dict, "broken.plist");
        EXPECT_EQ(def != nullptr, c.usable);
        ASSERT_EQ(logs.lines.size(), 1u);
        EXPECT_NE(logs.lines[0].find(c.logged), std::string::npos) << logs.lines[0];
        if (def) {
            EXPECT_TRUE(def->textureImageBytes.empty());
            // Holds for the unsupported pair as well as for files that name no blend at all: both
            // end up with the straight-alpha default.
            EXPECT_EQ(def->blendFunc, engine::BlendFunc::ALPHA_NON_PREMULTIPLIED);
        }
    }
    // A missing file must log too, but the number of lines is left open here.
    LogCapture logs;
    EXPECT_EQ(ParticleDefinition::createFromFile("no/such.plist"), nullptr);
    EXPECT_FALSE(logs.lines.empty());
}

}  // namespace

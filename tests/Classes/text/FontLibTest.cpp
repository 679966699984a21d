/*
 * Turns texts with colour tags into rich text through FontLib and reads the elements back as runs
 * of text, colour and opacity. The fixture brings up the headless engine with SDL graphics and the
 * asset folder, because the texts are laid out with a font file. runsOf flattens a rich text and
 * expectRuns compares the result with the expected runs. The hex helpers are static and are tested
 * without the fixture.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/base/FileUtils.h"
#include "engine/platform/sdl2/SdlGraphics.h"
#include "engine/text/FontCache.h"
#include "engine/text/RichText.h"
#include "support/HeadlessEngine.h"
#include "text/FontLib.h"
#include "text/String.h"

using TAVO_GAME_LIB::FontLib;

namespace {

// Relative to the asset root that SetUp sets.
constexpr const char* kFont = "fonts/Banzai_Jua_Maru_011.ttf";

// What one text element shows; opacity is the tag's alpha byte, from 0 to 255.
struct TextRun {
    std::string text;
    engine::Color3B color;
    int opacity;
};

class FontLibTest : public HeadlessEngine {
protected:
    // The engine comes first, then the graphics and the asset root, and all three have to be in
    // place before a test creates its first text.
    void SetUp() override {
        HeadlessEngine::SetUp();
        engine::installSdlGraphics();
        engine::FileUtils::getInstance()->setAssetRoot(BUBBLES_ASSET_ROOT);
    }
    // FontLib goes while the engine is still up, the font cache after it. Dropping both gives the
    // next test new instances.
    void TearDown() override {
        FontLib::purgeInstace();
        HeadlessEngine::TearDown();
        engine::FontCache::destroyInstance();
    }

    // Elements of other types are skipped, so the number of runs can be smaller than the number of
    // elements.
    static std::vector<TextRun> runsOf(engine::RichText* rich) {
        std::vector<TextRun> out;
        for (const auto& e : rich->getElements()) {
            const auto* t = dynamic_cast<const engine::RichElementText*>(e.get());
            if (t) out.push_back({t->getText(), t->getColor(), t->getOpacity()});
        }
        return out;
    }
};

void expectRuns(const std::vector<TextRun>& got, const std::vector<TextRun>& want) {
    // The sizes have to match before the loop indexes both lists. A failed ASSERT leaves only this
    // function, and the calling test goes on.
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < want.size(); ++i) {
        SCOPED_TRACE(testing::Message() << "element " << i);
        EXPECT_EQ(got[i].text, want[i].text);
        EXPECT_EQ(got[i].color.r, want[i].color.r);
        EXPECT_EQ(got[i].color.g, want[i].color.g);
        EXPECT_EQ(got[i].color.b, want[i].color.b);
        EXPECT_EQ(got[i].opacity, want[i].opacity);
    }
}

const engine::Color3B kWhite{255, 255, 255};

}  // namespace

TEST_F(FontLibTest, ColourTagsSplitTheText) {
    struct Case {
        const char* name;
        std::string text;
        std::vector<TextRun> runs;
    };
    // A tag is [c: with eight hex digits, alpha first, then red, green and blue: 80ffffff is white
    // at opacity 128, and ff228b22 is 34, 139, 34 at 255. Text before the first tag is opaque
    // white. A tag at the end still makes an empty run, but of two tags in a row only the second
    // counts.
    const Case cases[] = {
        {"green number", "[c:ff228b22]12", {{"12", {34, 139, 34}, 255}}},
        {"half-opaque letter", "[c:80ffffff]a", {{"a", kWhite, 128}}},
        {"white then red", "ab[c:ffff0000]cd", {{"ab", kWhite, 255}, {"cd", {255, 0, 0}, 255}}},
        {"tag at the end", "ab[c:ff00ff00]", {{"ab", kWhite, 255}, {"", {0, 255, 0}, 255}}},
        {"two tags in a row", "[c:ff0000ff][c:ff00ff00]x", {{"x", {0, 255, 0}, 255}}},
        {"six digits are no tag", "[c:228b22]12", {{"[c:228b22]12", kWhite, 255}}},
        {"upper-case digits", "[c:FF0A0B0C]z", {{"z", {10, 11, 12}, 255}}},
        {"plain text", "hello", {{"hello", kWhite, 255}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::RichText* rich = FontLib::getInstance()->create(c.text, kFont, 20.0f, engine::Size(400, 100));
        ASSERT_NE(rich, nullptr);
        expectRuns(runsOf(rich), c.runs);
        // Every element is numbered by its place in the list, from 0.
        for (size_t i = 0; i < rich->getElements().size(); ++i) {
            EXPECT_EQ(rich->getElements()[i]->getTag(), static_cast<int>(i));
        }
    }
}

TEST_F(FontLibTest, ColourFormTagsTheWholeText) {
    const TAVO_GAME_LIB::String text(std::string("caf\xC3\xA9"));
    // The colour goes in as an int and is written as a tag before the text. 0xFF228B22 does not
    // fit a signed int, hence the cast.
    engine::RichText* rich =
        FontLib::getInstance()->create(text, static_cast<int>(0xFF228B22), 30, engine::Size(400, 80), kFont);
    const std::vector<TextRun> runs = runsOf(rich);
    expectRuns(runs, {{"caf\xC3\xA9", {34, 139, 34}, 255}});
    const auto* t = dynamic_cast<const engine::RichElementText*>(rich->getElements()[0].get());
    EXPECT_EQ(t->getFontSize(), 30.0f);
    EXPECT_EQ(t->getFontName(), kFont);

    // An alpha byte below 0x10 writes seven digits: no tag, shown as it stands.
    rich = FontLib::getInstance()->create(TAVO_GAME_LIB::String("x"), 0x0F00FF00, 30, engine::Size(400, 80), kFont);
    expectRuns(runsOf(rich), {{"[c:f00ff00]x", kWhite, 255}});
}

TEST_F(FontLibTest, WidthIsCappedByTheBox) {
    FontLib* fonts = FontLib::getInstance();
    engine::RichText* shortText = fonts->create("Hi", kFont, 24.0f, engine::Size(600, 50));
    const float naturalWidth = shortText->getContentSize().width;
    EXPECT_GT(naturalWidth, 0.0f);
    EXPECT_LT(naturalWidth, 600.0f);
    EXPECT_FALSE(shortText->isIgnoreContentAdaptWithSize());

    // The short text keeps its natural width below 600, while this one is cut to the 120 of its
    // box and has to wrap.
    engine::RichText* longText =
        fonts->create("[c:ffffff00]a long line of words that cannot fit in the box", kFont, 24.0f, engine::Size(120, 50));
    EXPECT_EQ(longText->getContentSize().width, 120.0f);
    // The lines are laid out here, before they are counted.
    longText->formatText();
    EXPECT_GT(longText->getLineCount(), 1);
}

// Both cases of letters are read, an empty text gives 0, and a character that is no hex digit
// counts as 0 instead of being refused.
TEST(FontLibHex, DigitsAndOtherCharacters) {
    EXPECT_EQ(FontLib::hex2dec("ff228b22"), 0xff228b22u);
    EXPECT_EQ(FontLib::hex2dec("0A0b"), 0x0a0bu);
    EXPECT_EQ(FontLib::hex2dec(""), 0u);
    EXPECT_EQ(FontLib::c2i('g'), 0);
    EXPECT_EQ(FontLib::c2i('F'), 15);
}

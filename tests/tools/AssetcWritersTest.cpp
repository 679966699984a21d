// The sound table and localised text writers against the game's own readers.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "data/DataOutputStreamEx.h"
#include "engine/audio/AudioEngine.h"
#include "engine/base/Log.h"
#include "engine/platform/headless/NullAudioBackend.h"
#include "media/SoundEffectManager.h"
#include "text/I18NEngine.h"
#include "writers/I18nWriter.h"
#include "writers/SoundTableWriter.h"

using assetc::I18nWriter;
using assetc::SoundTableWriter;
using TAVO_GAME_LIB::DataOutputStreamEx;
using TAVO_GAME_LIB::I18NEngine;
using TAVO_GAME_LIB::SoundEffectManager;

namespace {

// Gives each test its own temporary directory to write into. The tests then look at a written file
// either byte by byte or through the game's reader, which shows that writer and reader agree.
class AssetcWritersTest : public testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (std::filesystem::temp_directory_path() / "bubbles-assetc-XXXXXX").string();
        // mkdtemp replaces the six X characters in place and creates the directory, so it needs a
        // writable buffer, and pattern holds the real name only after the call.
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        _dir = pattern;
        // setSink hands back the former sink, which TearDown puts back. The lambda captures this
        // fixture, so it must not stay installed after the fixture is gone.
        _oldSink = engine::Log::setSink([this](const std::string& l) { _log.push_back(l); });
        engine::AudioEngine::getInstance()->setBackend(std::make_unique<engine::NullAudioBackend>(), "null");
    }
    void TearDown() override {
        SoundEffectManager::destoryInstance();
        I18NEngine::destoryInstance();
        engine::Log::setSink(_oldSink);
        // With an error code remove_all does not throw, so a failed clean-up cannot turn a passed
        // test into a failure.
        std::error_code ec;
        std::filesystem::remove_all(_dir, ec);
    }

    std::vector<unsigned char> bytes(const std::string& path) const {
        std::ifstream in(path, std::ios::binary);
        // Stream buffer iterators take raw bytes and skip no white space. A file that cannot be
        // opened gives an empty vector.
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    std::string path(const char* name) const { return _dir + "/" + name; }

    std::string _dir;
    std::vector<std::string> _log;
    engine::Log::Sink _oldSink;
};

TEST_F(AssetcWritersTest, SoundTableReadsBackInIdOrder) {
    // The names cover an extension that is swapped, one that is already .ogg and a letter that
    // takes two bytes in UTF-8, where a length counted in characters would come out one short.
    const std::vector<std::string> names = {"BubblePop.wav", "shoot.wav", "loop.ogg", "b\xC3\xA9l.wav"};
    ASSERT_TRUE(SoundTableWriter::writeFile(names, path("music.bin")));

    SoundEffectManager* sound = SoundEffectManager::getInstance();
    sound->load(path("music.bin").c_str());
    ASSERT_EQ(sound->getSoundCount(), 4);
    EXPECT_EQ(sound->getSoundPath(0), "sounds/BubblePop.ogg");
    EXPECT_EQ(sound->getSoundPath(1), "sounds/shoot.ogg");
    EXPECT_EQ(sound->getSoundPath(2), "sounds/loop.ogg");
    EXPECT_EQ(sound->getSoundPath(3), "sounds/b\xC3\xA9l.ogg");
}

TEST_F(AssetcWritersTest, SoundTableBytesAreCountThenShortLengthNames) {
    ASSERT_TRUE(SoundTableWriter::writeFile({"a.wav", "bc"}, path("music.bin")));
    // Numbers take two bytes, high byte first: 0, 2 is the count, 0, 5 the length of "a.wav" and
    // 0, 2 the length of "bc". The names have no closing zero.
    const std::vector<unsigned char> expected = {0, 2, 0, 5, 'a', '.', 'w', 'a', 'v', 0, 2, 'b', 'c'};
    EXPECT_EQ(bytes(path("music.bin")), expected);

    ASSERT_TRUE(SoundTableWriter::writeFile({}, path("empty.bin")));
    EXPECT_EQ(bytes(path("empty.bin")), (std::vector<unsigned char>{0, 0}));
}

TEST_F(AssetcWritersTest, SoundTableRefusesNamesTheReaderWouldChange) {
    struct Case {
        const char* name;
        std::vector<std::string> names;
    };
    // The explicit length of 7 keeps the zero byte inside the string, where a plain literal would
    // end at "a". The last case is one name over the limit.
    const Case cases[] = {
        {"empty name", {"a.wav", ""}},
        {"zero byte", {std::string("a\0b.wav", 7)}},
        {"too many", std::vector<std::string>(SoundTableWriter::kMaxSounds + 1, "a.wav")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(SoundTableWriter::writeFile(c.names, path("refused.bin")));
        // A refusal must come before the file is created, so that no partial table is left behind.
        EXPECT_FALSE(std::filesystem::exists(path("refused.bin")));
    }
}

TEST_F(AssetcWritersTest, TextsReadBackByNumberWithUtf8AndBlanks) {
    std::vector<std::string> texts = {"zero", "", "Caf\xC3\xA9 \xE2\x98\x85", "[c:ff228b22]12"};
    // Positions 4 to 10 are filled up, so the blank at position 1 has many texts after it that
    // would shift if the reader skipped it.
    texts.resize(11, "filler");
    ASSERT_TRUE(I18nWriter::writeFile(texts, path("i18n.bin")));

    I18NEngine* i18n = I18NEngine::getInstance();
    i18n->load(path("i18n.bin").c_str());
    ASSERT_EQ(i18n->getCount(), 11);
    for (size_t i = 0; i < texts.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(i18n->getStr(static_cast<int>(i)).toUTF8(), texts[i]);
    }
}

TEST_F(AssetcWritersTest, TextCountIsOneUnsignedByte) {
    const std::vector<std::string> full(I18nWriter::kMaxTexts, "t");
    ASSERT_TRUE(I18nWriter::writeFile(full, path("full.bin")));
    // 255 is the largest count one byte holds. Read as a signed byte, 0xFF would be -1, so the 255
    // from the reader below shows that both sides treat it as unsigned.
    EXPECT_EQ(bytes(path("full.bin")).front(), 0xFF);
    I18NEngine::getInstance()->load(path("full.bin").c_str());
    EXPECT_EQ(I18NEngine::getInstance()->getCount(), 255);

    // 256 would wrap to 0 in one byte and the texts would be lost, so the writer has to refuse it.
    EXPECT_FALSE(I18nWriter::writeFile(std::vector<std::string>(256, "t"), path("over.bin")));
    EXPECT_FALSE(I18nWriter::writeFile({std::string("a\0b", 3)}, path("zero.bin")));
    EXPECT_FALSE(std::filesystem::exists(path("over.bin")));
    EXPECT_FALSE(std::filesystem::exists(path("zero.bin")));
}

}  // namespace

/*
 * Writes small text files, loads them into the I18NEngine singleton and reads the texts back by
 * number. A file is one count byte followed by that many UTF texts, and writeFile can cut its end
 * off. Each test has its own temporary folder, and the engine's log goes into a list for as long
 * as the test runs.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "data/DataOutputStreamEx.h"
#include "engine/base/Log.h"
#include "text/I18NEngine.h"

using TAVO_GAME_LIB::DataOutputStreamEx;
using TAVO_GAME_LIB::I18NEngine;

namespace {

class I18NEngineTest : public testing::Test {
protected:
    void SetUp() override {
        // mkdtemp replaces the X characters in place, so the folder's name is only known after the
        // call.
        std::string pattern = (std::filesystem::temp_directory_path() / "bubbles-i18n-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        _dir = pattern;
        _oldSink = engine::Log::setSink([this](const std::string& l) { _log.push_back(l); });
    }
    void TearDown() override {
        // The sink holds this fixture's address, so the old one has to be back before the fixture
        // is gone.
        engine::Log::setSink(_oldSink);
        I18NEngine::destoryInstance();
        std::error_code ec;
        std::filesystem::remove_all(_dir, ec);
    }

    // Writes a text file with the given count byte and texts; `cut` drops
    // that many bytes from the end.
    std::string writeFile(const int count, const std::vector<std::string>& texts, const int cut = 0) {
        const std::string path = _dir + "/i18n.bin";
        DataOutputStreamEx out(path.c_str());
        out.writeChar(count);
        for (const auto& t : texts) out.writeUTF(TAVO_GAME_LIB::String(t));
        // The first stream serves as a buffer whose length is known; only the shortened copy is
        // flushed to the path.
        DataOutputStreamEx trimmed(path.c_str());
        trimmed.write(out.getBuffer().data(), out.size() - cut);
        EXPECT_TRUE(trimmed.flush());
        return path;
    }

    std::string _dir;
    std::vector<std::string> _log;
    engine::Log::Sink _oldSink;
};

}  // namespace

TEST_F(I18NEngineTest, LoadsTextsByNumber) {
    std::vector<std::string> texts;
    for (int i = 0; i < 200; ++i) texts.push_back("text " + std::to_string(i));
    texts[5] = "caf\xC3\xA9";
    // 200 as a count byte would be negative if read signed.
    I18NEngine::getInstance()->load(writeFile(200, texts).c_str());
    EXPECT_EQ(I18NEngine::getInstance()->getCount(), 200);
    // Lengths count code points: the text has five bytes but four characters.
    EXPECT_EQ(I18NEngine::getInstance()->getStr(5).length(), 4);
    EXPECT_EQ(I18NEngine::getInstance()->getStr(199).toUTF8(), "text 199");
}

TEST_F(I18NEngineTest, EmptyCutAndMissingFiles) {
    I18NEngine* i18n = I18NEngine::getInstance();
    i18n->load(writeFile(0, {}).c_str());
    EXPECT_EQ(i18n->getCount(), 0);

    // The last four bytes are missing, so only the "t" of "three" is left. The count is the number
    // of whole texts read, not the 3 in the header.
    i18n->load(writeFile(3, {"one", "two", "three"}, 4).c_str());
    EXPECT_EQ(i18n->getCount(), 2);  // the third text is cut inside its bytes
    EXPECT_EQ(i18n->getStr(1).toUTF8(), "two");

    i18n->load((_dir + "/missing.bin").c_str());
    // A failed load also drops the two texts of the load before it.
    EXPECT_EQ(i18n->getCount(), 0);
    // Numbers outside the range, negative ones included, give an empty text.
    EXPECT_EQ(i18n->getStr(3).length(), 0);
    EXPECT_EQ(i18n->getStr(-1).length(), 0);
    EXPECT_FALSE(_log.empty());
}

// The play options file: its lines, the aim helper kept in it across runs
// without the player record, the run-only switch of the desktop option, and
// files that are damaged or not files at all.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include "engine/base/FileUtils.h"
#include "support/LogCapture.h"
#include "ui/PlayOptions.h"

using TAVO_GAME_LIB::PlayOptions;
namespace fs = std::filesystem;

namespace {

// Gives each test an empty directory as the writable path, named after the process id so that test
// processes running at once do not share an options file. PlayOptions holds its state outside any
// object, so it is reset at both ends to keep a setting from reaching the next test.
class PlayOptionsTest : public ::testing::Test {
protected:
    void SetUp() override {
        _dir = fs::temp_directory_path() / ("bubbles_options_" + std::to_string(::getpid()));
        fs::remove_all(_dir);
        fs::create_directories(_dir);
        _oldWritable = engine::FileUtils::getInstance()->getWritablePath();
        engine::FileUtils::getInstance()->setWritablePath(_dir.string());
        PlayOptions::reset();
    }
    void TearDown() override {
        PlayOptions::reset();
        engine::FileUtils::getInstance()->setWritablePath(_oldWritable);
        fs::remove_all(_dir);
    }
    fs::path file() const { return fs::path(PlayOptions::filePath()); }
    void write(const std::string& text) const { std::ofstream(file(), std::ios::binary) << text; }
    std::string read() const {
        std::ifstream in(file(), std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }

    fs::path _dir;
    std::string _oldWritable;
};

TEST(PlayOptionsParse, ReadsItsLinesAndStopsAtTheFirstMalformedOne) {
    // Each row gives the result and the value left in aim. Lines before a malformed one still
    // count: "aim_helper=1" followed by a line with no equals sign returns false but leaves aim
    // true. A repeated key takes its last value, and an unknown key is passed over.
    const struct {
        const char* text;
        bool ok;
        bool aim;
    } cases[] = {
        {"", true, false},
        {"aim_helper=1\n", true, true},
        {"# a comment\n\n  aim_helper = 1 \r\n", true, true},
        {"aim_helper=1\naim_helper=0\n", true, false},
        {"an_option_of_later=7\naim_helper=1", true, true},
        {"aim_helper=yes\n", false, false},
        {"aim_helper=1\nno equals sign\n", false, true},
        {"aim_helper=\n", false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        bool aim = false;
        std::string why;
        EXPECT_EQ(PlayOptions::parse(c.text, aim, why), c.ok);
        EXPECT_EQ(aim, c.aim);
        EXPECT_EQ(why.empty(), c.ok);
    }
    for (const bool on : {false, true}) {
        // Starts from the opposite value, so a parse that leaves aim untouched fails the check for
        // both settings.
        bool aim = !on;
        std::string why;
        EXPECT_TRUE(PlayOptions::parse(PlayOptions::format(on), aim, why));
        EXPECT_EQ(aim, on);
    }
}

TEST_F(PlayOptionsTest, TheAimHelperIsOffUntilSwitchedAndThenKeptInItsOwnFile) {
    EXPECT_FALSE(PlayOptions::aimHelper());
    EXPECT_FALSE(fs::exists(file())) << "reading writes nothing";

    ASSERT_TRUE(PlayOptions::setAimHelper(true));
    EXPECT_NE(read().find("aim_helper=1"), std::string::npos);
    // Drops the value in memory; without this the next check could pass even if nothing had been
    // saved.
    PlayOptions::reset();  // the next run
    EXPECT_TRUE(PlayOptions::aimHelper());

    ASSERT_TRUE(PlayOptions::setAimHelper(false));
    PlayOptions::reset();
    EXPECT_FALSE(PlayOptions::aimHelper());
    // Only the options file: the player record is not written for it.
    int files = 0;
    for (const auto& entry : fs::directory_iterator(_dir)) {
        EXPECT_EQ(entry.path().filename(), PlayOptions::kFileName);
        ++files;
    }
    // Without the count the loop would also pass on an empty directory.
    EXPECT_EQ(files, 1);
}

TEST_F(PlayOptionsTest, TheRunSwitchSavesNothingAndThePlayersOwnSwitchWins) {
    PlayOptions::setAimHelperForRun();
    EXPECT_TRUE(PlayOptions::aimHelper());
    EXPECT_FALSE(fs::exists(file()));
    ASSERT_TRUE(PlayOptions::setAimHelper(false));
    EXPECT_FALSE(PlayOptions::aimHelper());
    PlayOptions::reset();
    EXPECT_FALSE(PlayOptions::aimHelper());
}

TEST_F(PlayOptionsTest, ADamagedFileOrSomethingElseThereGivesTheDefaultsWithALogLine) {
    // The "too big" row puts 13 valid bytes before kMaxFileBytes of filler, so it is 13 over the
    // limit. Its first line would switch the helper on, so a false answer shows that the file is
    // refused whole, not read up to the limit.
    const struct {
        const char* name;
        std::string content;  // empty: a folder at the path
        bool saves;           // the next switch can replace it
    } cases[] = {
        {"bad value", "aim_helper=maybe\n", true},
        {"too big", "aim_helper=1\n" + std::string(PlayOptions::kMaxFileBytes, '#'), true},
        {"a folder", "", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(file());
        if (c.content.empty()) {
            fs::create_directories(file());
        } else {
            write(c.content);
        }
        PlayOptions::reset();
        // Capture has to begin before the first query, since that is when the file is read and the
        // line logged.
        LogCapture log;
        EXPECT_FALSE(PlayOptions::aimHelper());
        EXPECT_TRUE(log.contains("OPTIONS:")) << "the player learns why the setting is gone";
        EXPECT_EQ(PlayOptions::setAimHelper(true), c.saves);
        EXPECT_TRUE(PlayOptions::aimHelper()) << "the switch holds for the run even when it cannot be saved";
        PlayOptions::reset();
        // Only what reached the disk is left after the reset: true for the two replaced files,
        // false for the folder, which a save cannot overwrite.
        EXPECT_EQ(PlayOptions::aimHelper(), c.saves);
    }
}

}  // namespace

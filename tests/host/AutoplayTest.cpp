// The autoplayer end to end: the real program plays a handful of the
// generated levels headless, and a recorded session replays to the same
// state. Also the recorded script's header and the autoplayer's options.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "BotSession.h"
#include "HostOptions.h"
#include "InputScript.h"
#include "Recorder.h"

namespace fs = std::filesystem;

namespace {

// Gives each test a scratch folder for its data, logs and reports, and runs the program there as a
// child process. The test name and process id in the folder name keep parallel runs apart.
class Autoplay : public ::testing::Test {
protected:
    void SetUp() override {
        const std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        _dir = fs::temp_directory_path() / ("bubbles_autoplay_" + name + "_" + std::to_string(::getpid()));
        // A failed test leaves its folder behind and process ids can come round again, so old
        // content is cleared first.
        fs::remove_all(_dir);
        fs::create_directories(_dir);
    }
    void TearDown() override {
        // After a failure the logs and reports stay on disk to be looked at.
        if (!HasFailure()) fs::remove_all(_dir);
    }

    std::string path(const std::string& name) const { return (_dir / name).string(); }

    // Keeps spaces and shell characters in an argument literal. The text must not contain a single
    // quote itself.
    static std::string quote(const std::string& s) { return "'" + s + "'"; }

    // Headless, no drawing, a data folder of its own; the exit code.
    int run(const std::string& dataDir, const std::vector<std::string>& extra) {
        // dataDir names both the data folder and the stderr file, so two runs in one test, such as
        // "first" and "second", share neither saved state nor log. out.txt is overwritten by each
        // run.
        std::string command = quote(BUBBLES_PROGRAM) + " --headless --no-draw --assets " + quote(BUBBLES_ASSET_ROOT) +
                              " --data-dir " + quote(path(dataDir));
        for (const std::string& a : extra) command += " " + quote(a);
        command += " >" + quote(path("out.txt")) + " 2>" + quote(path(dataDir + ".log"));
        const int status = std::system(command.c_str());
        // std::system returns a wait status, not an exit code. A program ended by a signal gives
        // -1, which matches no expected code.
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    static std::string read(const std::string& file) {
        std::ifstream in(file, std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    }

    fs::path _dir;
};

// Splits at bare commas and knows no quoted fields. An empty field at the end of a line is not
// counted: "a,b," gives two fields.
std::vector<std::vector<std::string>> csvRows(const std::string& text) {
    std::vector<std::vector<std::string>> rows;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        std::vector<std::string> fields;
        std::istringstream in(line);
        for (std::string f; std::getline(in, f, ',');) fields.push_back(f);
        rows.push_back(fields);
    }
    return rows;
}

TEST_F(Autoplay, StrongPlayerWinsAHandfulOfLevelsInOneProcess) {
    // A hint page (level 3), an early special (15: extra shots) and a scrolling,
    // later board: the batch resets between them through the pages.
    // Seed 1 is the batch seed the calibration verified every level with.
    ASSERT_EQ(run("data", {"--bot", "--levels", "1,3,15,60", "--seed", "1", "--report", path("runs.csv")}), 0)
        << read(path("data.log"));
    const auto rows = csvRows(read(path("runs.csv")));
    // One header row and four levels. The size is asserted because the loop below uses it to index
    // levels[].
    ASSERT_EQ(rows.size(), 5u) << read(path("runs.csv"));
    EXPECT_EQ(rows[0][0], "level");
    const char* levels[] = {"1", "3", "15", "60"};
    for (std::size_t i = 1; i < rows.size(); ++i) {
        const auto& r = rows[i];
        SCOPED_TRACE("level " + r[0]);
        // The checks below read up to column 14, so a shorter row has to stop the test here.
        ASSERT_EQ(r.size(), 16u);
        EXPECT_EQ(r[0], levels[i - 1]);
        EXPECT_EQ(r[1], "strong");
        EXPECT_EQ(r[4], "won");
        EXPECT_GE(std::stoi(r[6]), 1);                    // shots fired
        EXPECT_LE(std::stoi(r[6]), std::stoi(r[5]) + 10);  // no more than given (plus modifier gains)
        EXPECT_GT(std::stoi(r[8]), 0);                    // score
        EXPECT_EQ(r[13], r[14]);                          // every target freed
    }
}

TEST_F(Autoplay, RecordedSessionReplaysToTheSameState) {
    // The autoplayer plays level 4 while its input is recorded, and the state at the end is dumped
    // for comparison.
    ASSERT_EQ(run("first", {"--bot", "--level", "4", "--seed", "77", "--record", path("input.txt"), "--dump-state",
                            path("first.json")}),
              0)
        << read(path("first.log"));
    const std::string script = read(path("input.txt"));
    const desktop::ScriptHeader header = desktop::readScriptHeader(script);
    EXPECT_TRUE(header.hasSeed);
    EXPECT_EQ(header.seed, 77);
    EXPECT_TRUE(header.hasClock);
    EXPECT_EQ(header.level, 4);
    EXPECT_GT(header.frames, 0);
    // An empty recording would replay without trouble and prove little, so at least one press is
    // required.
    EXPECT_NE(script.find(" down "), std::string::npos) << "the autoplayer touched nothing";

    // The replay gets a data folder of its own and neither --bot nor --level: the touches and the
    // level have to come from the script.
    ASSERT_EQ(run("second", {"--script", path("input.txt"), "--seed", "77", "--dump-state", path("second.json")}), 0)
        << read(path("second.log"));
    const std::string first = read(path("first.json"));
    // read() gives an empty string for a missing file, so without this check two missing dumps
    // would count as equal.
    ASSERT_FALSE(first.empty());
    EXPECT_EQ(first, read(path("second.json")));
}

TEST(RecordedScript, EventsAndHeaderReadBackExactly) {
    desktop::InputRecorder recorder;
    // The coordinates need nine significant digits to survive as text: 1279.99988 is the float
    // just below 1280 and would turn into 1280 if printed shorter. Two events share frame 12, so
    // their order within a frame is tested as well.
    const std::vector<desktop::ScriptEvent> events = {
        {12, desktop::ScriptEvent::Kind::Down, 306.909729f, 688.584961f, 0, 0},
        {12, desktop::ScriptEvent::Kind::Up, 0.1f, 1279.99988f, 0, 0},
        {40, desktop::ScriptEvent::Kind::Key, 0, 0, 74, 0},
        {41, desktop::ScriptEvent::Kind::Back, 0, 0, 0, 0},
        {50, desktop::ScriptEvent::Kind::Background, 0, 0, 0, 0},
        {90, desktop::ScriptEvent::Kind::Foreground, 0, 0, 0, 0},
    };
    for (const desktop::ScriptEvent& e : events) recorder.add(e);
    // Seed, clock, level and frame count, in that order. The negative seed checks the sign, and
    // the clock value must come back whole.
    const std::string text = recorder.text(-5, 1800000000LL, 0, 120);

    const desktop::ScriptHeader header = desktop::readScriptHeader(text);
    EXPECT_TRUE(header.hasSeed);
    EXPECT_EQ(header.seed, -5);
    EXPECT_EQ(header.clockSec, 1800000000LL);
    EXPECT_EQ(header.level, 0);
    EXPECT_EQ(header.frames, 120);

    int problems = 0;
    const auto back = desktop::parseInputScript(text, [&problems](int, const std::string&) { ++problems; });
    // The parser reads the same text including the header, so the header lines must not be
    // reported as problems.
    EXPECT_EQ(problems, 0);
    ASSERT_EQ(back.size(), events.size());
    for (std::size_t i = 0; i < events.size(); ++i) {
        SCOPED_TRACE(desktop::formatScriptEvent(events[i]));
        EXPECT_EQ(back[i].frame, events[i].frame);
        EXPECT_EQ(back[i].kind, events[i].kind);
        EXPECT_EQ(back[i].x, events[i].x);  // bit for bit
        EXPECT_EQ(back[i].y, events[i].y);
        EXPECT_EQ(back[i].keyCode, events[i].keyCode);
    }
}

// Each line fails for its own reason: "#seed 4" has no space after the sign, "x" is no number, and
// 2000 is past the last level, 1700. Seed 9 and frames 5 are well formed but come after the first
// event, where the header has ended.
TEST(RecordedScript, HeaderEndsAtTheFirstEventAndIgnoresOtherComments) {
    const desktop::ScriptHeader h = desktop::readScriptHeader(
        "# a note\n#seed 4\n# seed x\n# level 2000\n\n10 down 1 2\n# seed 9\n# frames 5\n");
    EXPECT_FALSE(h.hasSeed);
    EXPECT_EQ(h.level, 0);
    EXPECT_EQ(h.frames, 0);
}

TEST(AutoplayOptions, LevelListsSkillsAndCombinations) {
    struct Case {
        const char* name;
        std::vector<std::string> args;
        bool ok;
        std::vector<int> levels;
        // How many skills were parsed. It is 0 when --skill is not given, so the parser leaves the
        // list empty then and fills in no default.
        std::size_t skills;
    };
    // Ranges expand in place: "3-5,9,1700" becomes 3, 4, 5, 9, 1700. A range that only partly
    // leaves 1 to 1700, such as 1699-1701, is refused as a whole. A single --level does not fill
    // the levels list, so that case expects it empty.
    const Case cases[] = {
        {"range and list", {"--headless", "--bot", "--levels", "3-5,9,1700"}, true, {3, 4, 5, 9, 1700}, 0},
        {"skills", {"--headless", "--bot", "--levels", "1", "--skill", "strong,weak"}, true, {1}, 2},
        {"single level", {"--bot", "--level", "7"}, true, {}, 0},
        {"unknown skill", {"--headless", "--bot", "--levels", "1", "--skill", "expert"}, false, {}, 0},
        {"falling range", {"--headless", "--bot", "--levels", "9-3"}, false, {}, 0},
        {"level 0", {"--headless", "--bot", "--levels", "0-3"}, false, {}, 0},
        {"past the last", {"--headless", "--bot", "--levels", "1699-1701"}, false, {}, 0},
        {"bot without a level", {"--headless", "--bot"}, false, {}, 0},
        {"levels without bot", {"--headless", "--levels", "1-3"}, false, {}, 0},
        {"levels in a window", {"--bot", "--levels", "1-3"}, false, {}, 0},
        {"bot and script", {"--headless", "--bot", "--level", "2", "--script", "a.txt"}, false, {}, 0},
        {"no-draw in a window", {"--no-draw", "--level", "2"}, false, {}, 0},
        {"report without bot", {"--headless", "--report", "r.csv"}, false, {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Fresh options for each case, so nothing parsed earlier can leak into the next one.
        desktop::HostOptions options;
        std::string error;
        const desktop::ParseResult result = desktop::parseHostOptions(c.args, options, error);
        EXPECT_EQ(result == desktop::ParseResult::Run, c.ok) << error;
        if (!c.ok) {
            // A refused command line must say why. Its options are not looked at, so the loop
            // moves on.
            EXPECT_FALSE(error.empty());
            continue;
        }
        EXPECT_EQ(options.levels, c.levels);
        EXPECT_EQ(options.skills.size(), c.skills);
    }
}

TEST(AutoplayRunTable, StarsFollowTheThresholds) {
    struct Case {
        int score;
        int stars;
    };
    // A score equal to a threshold earns its star: 99 gives none, 100 gives one, 200 two. Past the
    // third threshold it stays at three.
    for (const Case c : {Case{0, 0}, Case{99, 0}, Case{100, 1}, Case{199, 1}, Case{200, 2}, Case{300, 3},
                         Case{1000000, 3}}) {
        EXPECT_EQ(desktop::starsForScore(c.score, 100, 200, 300), c.stars) << c.score;
    }
}

}  // namespace

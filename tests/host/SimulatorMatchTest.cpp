// The simulator against the real program: the program's autoplayer plays a
// few levels (specials of many kinds among them) and records its input; the
// simulator replays the same decisions on the model alone and must end with
// the same result, shots, score and freed targets. Also the simulator's
// answer to bad input, and the include rules that keep the rules core apart
// from the pages and the autoplayer apart from the play layer.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Wraps the text in single quotes for the shell. A quote inside it closes the string, adds an
// escaped quote and opens the string again, so it's becomes 'it'\''s' and stays one argument.
std::string quote(const std::string& s) {
    std::string q = "'";
    for (const char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

// A file that is absent or cannot be opened gives an empty string rather than an error, so a log
// printed on failure may simply be blank.
std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// std::system returns a wait status, not an exit code, so it is unpacked here. A shell that did
// not exit normally gives -1, which matches neither the 0 nor the 2 the tests expect.
int run(const std::string& command) {
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The simulator is looked up in the folder that holds the program, so both have to be built into
// the same place.
fs::path levelsim() { return fs::path(BUBBLES_PROGRAM).parent_path() / "levelsim"; }

// The columns that must agree: result, shots fired, score, freed targets.
std::string outcomeColumns(const std::string& table) {
    std::istringstream lines(table);
    std::string line;
    std::string last;
    // Keeps the last line that is not empty, which passes over whatever stands above the run's own
    // row.
    while (std::getline(lines, line))
        if (!line.empty()) last = line;
    std::vector<std::string> cells;
    std::istringstream row(last);
    // Cells are split at every comma, with no handling of quoted cells. An empty cell after a
    // final comma is not yielded, so "a,b," counts as two cells.
    for (std::string cell; std::getline(row, cell, ',');) cells.push_back(cell);
    if (cells.size() < 16) return "no run line";
    // The indexes count from zero: the fifth, seventh, ninth and fifteenth columns. Both reports
    // are read with the same indexes, so a column moved in either one must be moved in both and
    // here.
    return cells[4] + "," + cells[6] + "," + cells[8] + "," + cells[14];
}

class SimulatorMatch : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test processes that run at the same time out of each other's
        // folder; the removal below clears what an earlier process with the same id left.
        _dir = fs::temp_directory_path() / ("bubbles_simmatch_" + std::to_string(::getpid()));
        fs::remove_all(_dir);
        fs::create_directories(_dir);
    }
    void TearDown() override {
        // After a failure the folder stays, with its scripts, reports and logs to look at.
        if (!HasFailure()) fs::remove_all(_dir);
    }
    fs::path _dir;
};

TEST_F(SimulatorMatch, ReplayedDecisionsEndAsTheProgramEnded) {
    struct Case {
        int level;
        const char* skill;
    } const cases[] = {{3, "strong"}, {92, "weak"}, {219, "strong"}, {268, "average"}, {646, "strong"}};
    for (const Case& c : cases) {
        SCOPED_TRACE("level " + std::to_string(c.level) + " " + c.skill);
        // Each level has a folder of its own, so no run starts from the player data of the case
        // before it.
        const fs::path here = _dir / std::to_string(c.level);
        fs::create_directories(here);
        // A fixed seed for each level makes a failure repeatable: level 3 gives 3 * 13 + 5 = 44,
        // level 92 gives 1201.
        const std::string seed = std::to_string(c.level * 13 + 5);
        ASSERT_EQ(run(quote(BUBBLES_PROGRAM) + " --headless --no-draw --assets " + quote(BUBBLES_ASSET_ROOT) +
                      " --data-dir " + quote((here / "data").string()) + " --bot --level " + std::to_string(c.level) +
                      " --skill " + c.skill + " --seed " + seed + " --record " + quote((here / "input.txt").string()) +
                      " --report " + quote((here / "game.csv").string()) + " >" + quote((here / "game.log").string()) +
                      " 2>&1"),
                  0)
            << readFile(here / "game.log");
        // Neither level, seed nor skill is passed here: the recorded script is the only account of
        // the game the simulator gets. The program's run must therefore have succeeded first,
        // which the assertion above ensures.
        ASSERT_EQ(run(quote(levelsim().string()) + " --assets " + quote(BUBBLES_ASSET_ROOT) + " --script " +
                      quote((here / "input.txt").string()) + " --report " + quote((here / "sim.csv").string()) +
                      " --quiet 2>" + quote((here / "sim.log").string())),
                  0)
            << readFile(here / "sim.log");
        EXPECT_EQ(outcomeColumns(readFile(here / "sim.csv")), outcomeColumns(readFile(here / "game.csv")));
    }
}

TEST_F(SimulatorMatch, BadInputGetsAMessageAndAFailingExit) {
    // The touch on the last line has an X but no Y. Each temporary stream closes at the end of its
    // statement, so the files are complete before the simulator opens them.
    std::ofstream(_dir / "broken.txt") << "# seed 3\n# level 5\n12 down 300\n";
    std::ofstream(_dir / "level.txt") << "not a level\n";
    // Well formed, but it holds a single touch, pressed at 40 and released at 52, and then stops.
    std::ofstream(_dir / "short.txt") << "# seed 3\n# level 5\n40 down 360 600\n52 up 360 600\n";
    struct Case {
        const char* name;
        std::string args;
        const char* message;
    } const cases[] = {
        {"no levels", "", "name the levels"},
        {"a level out of range", "--level 1701", "levels are 1-1700"},
        {"an unknown option", "--levels 1 --fast", "unknown argument"},
        {"a script with a broken line", "--script " + quote((_dir / "broken.txt").string()), "a touch needs X and Y"},
        {"a script that stops before the end", "--script " + quote((_dir / "short.txt").string()),
         "ended before the level was won or lost"},
        {"a script that is missing", "--script " + quote((_dir / "none.txt").string()), "not a readable file"},
        {"a script that is a folder", "--script " + quote(_dir.string()), "not a readable file"},
        {"a level file that is no level", "--level 5 --level-file " + quote((_dir / "level.txt").string()),
         "no readable level file"},
        {"no assets", "--levels 1 --assets " + quote((_dir / "nothing").string()), "no asset folder"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A case that names its own asset folder must not get the real one as well; the others
        // need it, so that they fail for the reason they are named after.
        const std::string assets =
            std::string(c.args).find("--assets") == std::string::npos ? " --assets " + quote(BUBBLES_ASSET_ROOT) : "";
        // Each case truncates err.txt, so the message found below comes from this run. The
        // arguments go to the shell as they are, which is why the paths in the table are already
        // quoted.
        const int code = run(quote(levelsim().string()) + assets + " " + c.args + " >/dev/null 2>" +
                             quote((_dir / "err.txt").string()));
        // Exactly 2, not just any failure: a simulator the shell cannot find would give 127.
        EXPECT_EQ(code, 2);
        EXPECT_NE(readFile(_dir / "err.txt").find(c.message), std::string::npos) << readFile(_dir / "err.txt");
    }
}

// Every #include of the files under `folder` (relative to the sources).
std::vector<std::pair<std::string, std::string>> includesOf(const std::string& folder) {
    std::vector<std::pair<std::string, std::string>> found;
    // Matches only the quoted form at the start of a line, so system headers in angle brackets and
    // includes commented out with slashes are left out.
    const std::regex include("^\\s*#include\\s+\"([^\"]+)\"");
    for (const auto& entry : fs::recursive_directory_iterator(fs::path(BUBBLES_SOURCE_DIR) / folder)) {
        const std::string ext = entry.path().extension().string();
        if (ext != ".h" && ext != ".cpp") continue;
        std::istringstream lines(readFile(entry.path()));
        for (std::string line; std::getline(lines, line);) {
            std::smatch m;
            // The match points into the line, so the header's name is copied out before the next
            // line is read. It is kept as written in the source, and the rules below compare that
            // spelling.
            if (std::regex_search(line, m, include)) found.emplace_back(entry.path().filename().string(), m[1].str());
        }
    }
    return found;
}

TEST(IncludeRules, TheRulesCoreAndTheAutoplayerKeepToTheirSide) {
    for (const auto& [file, header] : includesOf("Classes/game"))
        EXPECT_NE(header.rfind("pages/", 0), 0u) << file << " includes the page header " << header;
    // The rules core itself knows no node at all.
    for (const auto& [file, header] : includesOf("Classes/game")) {
        // A search from the end limited to position 0 is a prefix test, so this goes on only with
        // files whose names begin with Board or ShotFlight.
        if (file.rfind("Board", 0) != 0 && file.rfind("ShotFlight", 0) != 0) continue;
        // Found anywhere in the path, not just at its start, so a relative path leading to the
        // scene folder is caught too.
        EXPECT_EQ(header.find("engine/scene"), std::string::npos) << file << " includes " << header;
        EXPECT_EQ(header.find("bubbles/"), std::string::npos) << file << " includes " << header;
    }
    for (const auto& [file, header] : includesOf("autoplay")) {
        // Only the beginning counts: "game/GameLayer" followed by anything is refused, while
        // "game/LevelInfoData.h" is allowed.
        EXPECT_EQ(header.rfind("game/GameLayer", 0), std::string::npos) << file << " includes " << header;
        EXPECT_EQ(header.rfind("pages/", 0), std::string::npos) << file << " includes " << header;
        EXPECT_EQ(header.rfind("bubbles/", 0), std::string::npos) << file << " includes " << header;
    }
}

}  // namespace

// Runs the real program headless, the way scripts and people do, and checks
// what it leaves behind.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "engine/base/FileUtils.h"
#include "engine/platform/sdl2/SdlGraphics.h"
#include "engine/texture/ImageCodec.h"
#include "pages/FengMianPage.h"
#include "ui/UIData.h"

namespace fs = std::filesystem;

namespace {

// A decoded image with four bytes per pixel and no padding between rows. In a picture 720 wide,
// pixel (10, 10) starts at byte (10 * 720 + 10) * 4 = 28840. at() does not check its arguments, so
// they must lie inside the picture, and its pointer is valid only while the Picture lives.
struct Picture {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;

    // (x, y) from the top left.
    const uint8_t* at(const int x, const int y) const { return &rgba[(static_cast<size_t>(y) * width + x) * 4]; }
};

class HeadlessRun : public ::testing::Test {
protected:
    void SetUp() override {
        const std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        _dir = fs::temp_directory_path() / ("bubbles_host_" + name + "_" + std::to_string(::getpid()));
        fs::remove_all(_dir);
        fs::create_directories(_dir);
    }
    void TearDown() override {
        // A failed test keeps its folder, so the log and pictures can be inspected.
        if (!HasFailure()) fs::remove_all(_dir);
    }

    std::string path(const std::string& name) const { return (_dir / name).string(); }

    // The exit code; stderr lands in log(). `environment` is put before the
    // command ("NAME=value ...").
    int run(const std::vector<std::string>& args, const std::string& environment = std::string()) {
        std::string command = environment + " " + quote(BUBBLES_PROGRAM);
        for (const std::string& a : args) command += " " + quote(a);
        command += " >" + quote(path("out.txt")) + " 2>" + quote(path("log.txt"));
        const int status = std::system(command.c_str());
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    // A headless run that prints every log line, as the checks below read some.
    std::vector<std::string> headless(const std::vector<std::string>& extra) const {
        std::vector<std::string> args = {"--headless", "--verbose", "--assets", BUBBLES_ASSET_ROOT, "--data-dir",
                                         path("data")};
        args.insert(args.end(), extra.begin(), extra.end());
        return args;
    }
    std::string text(const std::string& name) const {
        std::ifstream in(path(name), std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    }
    std::string log() const { return text("log.txt"); }
    nlohmann::json json(const std::string& name) const { return nlohmann::json::parse(text(name), nullptr, false); }
    Picture picture(const std::string& name) const {
        engine::installSdlGraphics();
        const std::string bytes = text(name);
        Picture p;
        std::string why;
        const bool ok = engine::ImageCodec::getInstance()->decode(reinterpret_cast<const uint8_t*>(bytes.data()),
                                                                  bytes.size(), p.width, p.height, p.rgba, why);
        EXPECT_TRUE(ok) << name << ": " << why;
        return p;
    }

    static std::string quote(const std::string& s) {
        std::string out = "'";
        // A single quote cannot be escaped inside single quotes, so the string is closed, the
        // quote added and the string opened again: a'b becomes 'a'\''b'.
        for (const char c : s) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
        return out + "'";
    }

private:
    fs::path _dir;
};

}  // namespace

TEST_F(HeadlessRun, ShortRunWritesItsScreenshotAndDump) {
    // Screenshots and timed dumps are given as frame:path. --dump-state has no frame and is
    // written at the end, here at frame 30.
    ASSERT_EQ(run(headless({"--frames", "30", "--seed", "1", "--screenshot", "20:" + path("x.png"), "--dump-state",
                            path("s.json"), "--dump-at", "10:" + path("ten.json")})),
              0)
        << log();
    const Picture shot = picture("x.png");
    EXPECT_EQ(shot.width, 720);
    EXPECT_EQ(shot.height, 1280);

    const nlohmann::json atExit = json("s.json");
    ASSERT_TRUE(atExit.is_object()) << text("s.json");
    EXPECT_EQ(atExit["frame"], 30);
    EXPECT_TRUE(atExit["pages"].is_array());
    ASSERT_TRUE(atExit["player"].is_object());
    EXPECT_TRUE(atExit["player"]["g_nAvailable_Level"].is_number_integer());
    EXPECT_FALSE(atExit.contains("levelResult")) << "no play layer runs on the way to the cover";

    EXPECT_EQ(json("ten.json")["frame"], 10);
    // The clean ending ran the game's teardown, which writes the record.
    EXPECT_TRUE(fs::exists(path("data/DB_TAVO_GAME_0.db"))) << log();
}

TEST_F(HeadlessRun, DefaultsFindTheAssetsNextToTheProgramAndKeepDataInTheUserFolder) {
    // Goes without headless() because --assets and --data-dir must be absent for the defaults to
    // apply. XDG_DATA_HOME points into the scratch folder, so the real user folder is not touched.
    ASSERT_EQ(run({"--headless", "--frames", "5"}, "XDG_DATA_HOME=" + quote(path("xdg"))), 0) << log();
    EXPECT_TRUE(fs::exists(path("xdg/bubbles/DB_TAVO_GAME_0.db"))) << log();
}

TEST_F(HeadlessRun, UsageAndStartFailuresAreReportedAsFailures) {
    EXPECT_EQ(run({"--frames", "zero"}), 2);
    EXPECT_NE(log().find("--frames"), std::string::npos) << log();

    EXPECT_EQ(run({"--help"}), 0);
    EXPECT_NE(text("out.txt").find("--screenshot"), std::string::npos);
    EXPECT_EQ(run({"--version"}), 0);
    EXPECT_EQ(text("out.txt").rfind("bubbles ", 0), 0u) << text("out.txt");

    EXPECT_EQ(run({"--headless", "--frames", "1", "--assets", path("missing"), "--data-dir", path("data")}), 1);
    EXPECT_NE(log().find("missing"), std::string::npos) << log();

    // A screenshot that cannot be written makes the run fail, not pass quietly.
    EXPECT_EQ(run(headless({"--frames", "3", "--screenshot", "2:" + path("no/such/dir/x.png")})), 1) << log();
}

// The state at exit is written however the run ends: after the autoplayer's
// level, after a batch, and also when the run stops before the game starts
// (then it holds no page and frame 0), so whoever asked for it finds a file.
TEST_F(HeadlessRun, TheStateAtExitIsWrittenHoweverTheRunEnds) {
    struct Case {
        const char* name;
        std::vector<std::string> args;
        int exitCode;
        bool played;
    } const cases[] = {
        {"the autoplayer's level", {"--no-draw", "--bot", "--level", "2", "--seed", "3"}, 0, true},
        {"the autoplayer's batch", {"--no-draw", "--bot", "--levels", "2", "--seed", "3"}, 0, true},
        {"a run table that cannot be written",
         {"--no-draw", "--bot", "--level", "2", "--report", path("no/such/dir/runs.csv")},
         1,
         false},
        {"no asset folder", {"--frames", "3", "--assets", path("missing")}, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(path("data"));
        fs::remove(path("exit.json"));
        std::vector<std::string> args = c.args;
        args.insert(args.end(), {"--dump-state", path("exit.json")});
        ASSERT_EQ(run(headless(args)), c.exitCode) << log();
        const nlohmann::json dump = json("exit.json");
        ASSERT_TRUE(dump.is_object()) << log();
        EXPECT_TRUE(dump["player"].is_object());
        if (c.played) {
            EXPECT_GT(dump["frame"].get<long long>(), 0);
            EXPECT_EQ(dump["level"], 2);
            EXPECT_NE(dump["levelResult"], 0) << "the level was played to its end";
        } else {
            EXPECT_EQ(dump["frame"], 0);
            EXPECT_EQ(dump["pages"], nlohmann::json::array());
        }
    }
}

// A player's console holds the warnings only; --verbose or BUBBLES_VERBOSE
// bring back every line, the game's trace included.
TEST_F(HeadlessRun, TheConsoleShowsWarningsOnlyUnlessAskedForEveryLine) {
    {
        std::ofstream script(path("bad.txt"));
        script << "5 wiggle\n";
    }
    const struct {
        const char* name;
        const char* option;
        const char* environment;
        bool everyLine;
    } cases[] = {
        {"default", nullptr, "BUBBLES_VERBOSE=", false},
        {"--verbose", "--verbose", "", true},
        {"BUBBLES_VERBOSE=1", nullptr, "BUBBLES_VERBOSE=1", true},
        {"BUBBLES_VERBOSE=0", nullptr, "BUBBLES_VERBOSE=0", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> args = {"--headless", "--frames", "200", "--assets", BUBBLES_ASSET_ROOT,
                                         "--data-dir", path("data"), "--script", path("bad.txt")};
        if (c.option) args.push_back(c.option);
        ASSERT_EQ(run(args, c.environment), 0) << log();
        EXPECT_NE(log().find("line 1 skipped"), std::string::npos) << "warnings always show\n" << log();
        for (const char* info : {"D/main: native init", "HOST: assets from", "<<<<<<<<<<<<succ>>>>>>>>>>>>>>>"}) {
            EXPECT_EQ(log().find(info) != std::string::npos, c.everyLine) << info << "\n" << log();
        }
    }
}

// Ctrl+C in a terminal, a desktop's log-out or `kill`: the run ends between
// two frames and saves the player record, as closing the window does.
TEST_F(HeadlessRun, ATerminatingSignalSavesTheRecordAndEndsTheRunCleanly) {
    for (const int signal : {SIGTERM, SIGINT}) {
        SCOPED_TRACE(signal);
        fs::remove_all(path("data"));
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            const std::string log = path("log.txt");
            std::freopen(log.c_str(), "w", stderr);
            ::execl(BUBBLES_PROGRAM, BUBBLES_PROGRAM, "--headless", "--verbose", "--no-draw", "--assets",
                    BUBBLES_ASSET_ROOT, "--data-dir", path("data").c_str(), "--frames", "100000000",
                    static_cast<char*>(nullptr));
            ::_exit(127);
        }
        // Signalled once the game runs: its first page has been reported.
        for (int i = 0; i < 600 && text("data/events.jsonl").find("uiclick") == std::string::npos; ++i) ::usleep(50000);
        ASSERT_EQ(::kill(child, signal), 0);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status)) << "killed by the signal instead of stopping\n" << log();
        // A stop by a signal says so in its exit code, as shells expect.
        EXPECT_EQ(WEXITSTATUS(status), 128 + signal) << log();
        EXPECT_NE(log().find("saving and quitting"), std::string::npos) << log();
        EXPECT_TRUE(fs::exists(path("data/DB_TAVO_GAME_0.db"))) << log();
    }
}

TEST_F(HeadlessRun, BadScriptLinesAreLoggedAndTheRunGoesOn) {
    {
        // The inner block closes the file, and so flushes it, before the program reads it.
        std::ofstream script(path("input.txt"));
        script << "# comment\n5 down 360 640\n6 wiggle 1 2\n7 up 360 640\n8 key\n";
    }
    ASSERT_EQ(run(headless({"--frames", "10", "--script", path("input.txt")})), 0) << log();
    EXPECT_NE(log().find("line 3"), std::string::npos) << log();
    EXPECT_NE(log().find("line 5"), std::string::npos) << log();
}

TEST_F(HeadlessRun, BootsThroughLogoAndLoadingToTheCover) {
    // One run is sampled at three stages: frame 100 during the logo, 250 during loading and 440 on
    // the cover.
    ASSERT_EQ(run(headless({"--frames", "440", "--screenshot", "100:" + path("logo.png"), "--screenshot",
                            "440:" + path("cover.png"), "--dump-at", "100:" + path("logo.json"), "--dump-at",
                            "250:" + path("loading.json"), "--dump-state", path("cover.json")})),
              0)
        << log();
    // No page is open yet while the logo shows, so the list is present but empty.
    EXPECT_EQ(json("logo.json")["pages"], nlohmann::json::array());
    EXPECT_EQ(json("loading.json")["pages"], nlohmann::json::array({"LoadingPage"}));
    EXPECT_EQ(json("cover.json")["pages"], nlohmann::json::array({"FengMianPage"}));
    EXPECT_NE(text("data/events.jsonl").find(R"("label":"fengmian")"), std::string::npos) << text("data/events.jsonl");

    // The logo sits at the centre of a black screen.
    const Picture logo = picture("logo.png");
    ASSERT_EQ(logo.width, 720);
    const uint8_t* corner = logo.at(10, 10);
    EXPECT_LT(corner[0] + corner[1] + corner[2], 30);
    int bright = 0;
    // The window of 280 by 160 pixels is centred on (360, 640). Every second pixel each way gives
    // 140 * 80 = 11200 samples, of which more than 50 must be bright.
    for (int y = 560; y < 720; y += 2) {
        for (int x = 220; x < 500; x += 2) {
            const uint8_t* p = logo.at(x, y);
            if (p[0] + p[1] + p[2] > 400) ++bright;
        }
    }
    EXPECT_GT(bright, 50) << "no logo near the centre";

    // The cover: a bright sky, the green play button below the middle, the
    // red exit button in the top right corner (picture rows run downwards).
    const Picture cover = picture("cover.png");
    ASSERT_EQ(cover.height, 1280);
    const struct {
        const char* what;
        int x, y;
        int channel;  // the one that dominates: 0 red, 1 green
    } probes[] = {{"play button", 300, 795, 1}, {"exit button", 655, 100, 0}};
    // Colours are compared by margin rather than by exact value: the named channel must beat both
    // of the others by more than 40, so shading on the button does not matter.
    for (const auto& probe : probes) {
        SCOPED_TRACE(probe.what);
        const uint8_t* p = cover.at(probe.x, probe.y);
        const int other = probe.channel == 0 ? 1 : 0;
        EXPECT_GT(p[probe.channel], p[other] + 40) << int(p[0]) << "," << int(p[1]) << "," << int(p[2]);
        EXPECT_GT(p[probe.channel], p[2] + 40) << int(p[0]) << "," << int(p[1]) << "," << int(p[2]);
    }
    const uint8_t* sky = cover.at(40, 200);
    EXPECT_GT(sky[0] + sky[1] + sky[2], 500) << "the sky is not drawn";
}

TEST_F(HeadlessRun, LevelOptionOpensThePlayPageAndTheDumpShowsTheBoard) {
    // 500 frames leave time to get through the start and open the level, so the dump at the end
    // shows the play page.
    ASSERT_EQ(run(headless({"--frames", "500", "--seed", "2", "--level", "1", "--dump-state", path("play.json")})), 0)
        << log();
    EXPECT_NE(log().find("opening level 1"), std::string::npos) << log();
    const nlohmann::json dump = json("play.json");
    EXPECT_EQ(dump["pages"], nlohmann::json::array({"GameLayerPage"}));
    EXPECT_EQ(dump["level"], 1);
    EXPECT_EQ(dump["levelResult"], 0);
    EXPECT_GT(dump["shotsLeft"].get<int>(), 0);
    for (const char* key : {"g_nscore", "freedTargets", "targetCount", "boardRows", "usedRows", "scrollRows",
                            "comboCount", "currentKind", "nextKind", "thirdKind"}) {
        EXPECT_TRUE(dump[key].is_number_integer()) << key;
    }
    const nlohmann::json& cells = dump["cells"];
    ASSERT_TRUE(cells.is_array());
    // With no cells the loop below would check nothing.
    ASSERT_FALSE(cells.empty());
    int targets = 0;
    for (const nlohmann::json& cell : cells) {
        for (const char* key : {"row", "column", "typeID", "dataValue", "normalBubbleSubType", "extraValue"}) {
            ASSERT_TRUE(cell[key].is_number_integer()) << key << " in " << cell;
        }
        // The tally has to equal targetCount exactly, so a target missing from the dump or listed
        // twice shows up.
        if (cell["normalBubbleSubType"] == 51) ++targets;
    }
    // The level's targets are among the dumped cells.
    EXPECT_EQ(targets, dump["targetCount"].get<int>());
}

TEST_F(HeadlessRun, SameSeedRepeatsTheRunExactly) {
    for (const char* name : {"a", "b"}) {
        // The second run must not find the record saved by the first, or the two would start from
        // different states.
        fs::remove_all(path("data"));
        ASSERT_EQ(run(headless({"--frames", "380", "--seed", "7", "--screenshot",
                                "120:" + path(std::string(name) + "_logo.png"), "--screenshot",
                                "370:" + path(std::string(name) + "_cover.png"), "--dump-state",
                                path(std::string(name) + ".json")})),
                  0)
            << log();
    }
    // Pictures are compared byte by byte as files. Missing files would read as equal empty
    // strings, but a screenshot that cannot be written already makes run() return 1.
    EXPECT_EQ(text("a_logo.png"), text("b_logo.png"));
    EXPECT_EQ(text("a_cover.png"), text("b_cover.png"));
    EXPECT_EQ(text("a.json"), text("b.json"));
}

TEST_F(HeadlessRun, BackOnTheCoverQuitsCleanlyAndSavesTheRecord) {
    {
        std::ofstream script(path("back.txt"));
        // The file holds a single event, so anything that ends the run early comes from this key.
        script << "400 back\n";
    }
    // The limit of 2000 frames lies far beyond the key press at 400, so stopping at 400 can only
    // come from the quit.
    ASSERT_EQ(run(headless({"--frames", "2000", "--script", path("back.txt"), "--dump-state", path("s.json")})), 0)
        << log();
    EXPECT_EQ(json("s.json")["frame"], 400) << "the run ends with the frame that quit";
    EXPECT_NE(log().find("quit requested"), std::string::npos) << log();
    EXPECT_TRUE(fs::exists(path("data/DB_TAVO_GAME_0.db")));
}

// The game's clock follows the frames in a headless run, so the time away is
// exactly what the script says however fast the run goes.
TEST_F(HeadlessRun, ScriptedTripToTheBackgroundDrivesTheReturnAd) {
    struct Case {
        const char* name;
        int foregroundFrame;  // background at frame 400
        bool returnAd;
    };
    // At 60 frames a second the first trip lasts (990 - 400) / 60 = 9.8 s and the second (1070 -
    // 400) / 60 = 11.2 s, one on each side of the limit for the return ad.
    const Case cases[] = {
        {"away 9.8 s", 990, false},
        {"away 11.2 s", 1070, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        {
            std::ofstream script(path("trip.txt"));
            script << "400 background\n" << c.foregroundFrame << " foreground\n";
        }
        // Both cases start without a saved record, so the first trip cannot influence the second.
        fs::remove_all(path("data"));
        // Frame 1080 is 10 frames after the later return, while the ad's loading page is still
        // open. Frame 1200 is 130 frames after it: past the two seconds of waiting, but before the
        // simulated ad has run its own two seconds.
        ASSERT_EQ(run(headless({"--frames", "1200", "--simulate-ads", "--script", path("trip.txt"), "--dump-at",
                                "1080:" + path("back.json"), "--screenshot", "1200:" + path("after.png")})),
                  0)
            << log();
        const nlohmann::json pages = json("back.json")["pages"];
        EXPECT_EQ(std::find(pages.begin(), pages.end(), "ADLoading") != pages.end(), c.returnAd) << pages;
        // The return ad asks for a full-screen ad two seconds on; the
        // simulated one then covers the screen.
        const bool adShown = log().find(R"(full-screen ad "homecustom" shown)") != std::string::npos;
        // Checked both ways: the short trip must also leave no trace of the ad in the log.
        EXPECT_EQ(adShown, c.returnAd) << log();
        const Picture after = picture("after.png");
        const uint8_t* panel = after.at(600, 800);  // inside the ad's yellow panel, beside the cover's button
        // Yellow means strong red and green with little blue, tested with limits and not as one
        // exact colour.
        const bool yellow = panel[0] > 200 && panel[1] > 150 && panel[2] < 80;
        EXPECT_EQ(yellow, c.returnAd);
    }
}

// Needs the generated UI forms: the button's place comes from them.
TEST_F(HeadlessRun, PressingTheCoverExitButtonOpensTheExitDialog) {
    using TAVO_GAME_LIB::FengMianPage;
    using TAVO_GAME_LIB::UIData;
    // The asset root must be set before load(), which is given only a file name. The forms are
    // read in the test process to learn where the button is.
    engine::FileUtils::getInstance()->setAssetRoot(BUBBLES_ASSET_ROOT);
    UIData::getInstance()->load("uiform.bin");
    const engine::Rect exit = UIData::getInstance()->getBlockRectOpenGL(FengMianPage::kForm, FengMianPage::kExitBlock);
    // The rectangle was kept by value, so the forms can be released before it is used.
    UIData::destoryInstance();
    // An empty rectangle means the block was not found, and pressing its centre would test
    // nothing.
    ASSERT_GT(exit.size.width, 0.0f) << "the generated cover form has no exit button";
    const float x = exit.origin.x + exit.size.width / 2.0f;
    const float y = exit.origin.y + exit.size.height / 2.0f;
    {
        std::ofstream script(path("exit.txt"));
        // Press and release fall on the same point two frames apart, at the centre of the button.
        script << "450 down " << x << " " << y << "\n452 up " << x << " " << y << "\n";
    }
    ASSERT_EQ(run(headless({"--frames", "520", "--script", path("exit.txt"), "--screenshot", "440:" + path("cover.png"),
                            "--dump-at", "440:" + path("cover.json"), "--dump-state", path("dialog.json")})),
              0)
        << log();
    // The dump at frame 440 shows that the cover was already open before the press at 450.
    EXPECT_EQ(json("cover.json")["pages"], nlohmann::json::array({"FengMianPage"}));
    // The dialog is added after the cover and does not replace it, so both pages are listed in
    // this order.
    EXPECT_EQ(json("dialog.json")["pages"], nlohmann::json::array({"FengMianPage", "GameExitPage"})) << log();

    // The cover draws its picture: most of the screen is not the black clear colour.
    const Picture cover = picture("cover.png");
    int lit = 0;
    int probes = 0;
    // Samples the middle of each 16 by 16 block. A 720 by 1280 picture gives 45 * 80 = 3600
    // probes, so more than 1800 must be lit. The sum limit of 24 lets nearly black pixels count as
    // dark.
    for (int py = 8; py < cover.height; py += 16) {
        for (int px = 8; px < cover.width; px += 16, ++probes) {
            const uint8_t* p = cover.at(px, py);
            if (p[0] + p[1] + p[2] > 24) ++lit;
        }
    }
    EXPECT_GT(lit, probes / 2);
}

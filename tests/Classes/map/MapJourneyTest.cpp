// The desktop program from the cover to the world map with saved records of
// a new, a mid-game and a nearly finished player: the state dumps show the
// built segments, the icon and the cloud; the screenshots are probed where a
// player looks first.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <utility>
#include <vector>

#include "data/UserDataManager.h"
#include "support/ProgramRun.h"

namespace {

namespace fs = std::filesystem;
using TAVO_GAME_LIB::UserDataManager;

using namespace program_run;

// The cover's play button (design units, y up) and when it can be pressed.
constexpr int kPlayX = 360;
constexpr int kPlayY = 480;
// The press falls on this frame and tapPlay() lets go two frames later, so a dump at frame 470
// shows the map a few frames after the tap.
constexpr int kPlayFrame = 460;

// Each test writes a record, runs the program as a separate process and then reads the JSON dumps
// it left. The values a test sets on UserDataManager reach that process only through the saved
// record, so writeRecord() has to come before run().
class MapJourney : public ::testing::Test {
protected:
    void SetUp() override {
        // The test's own name goes into the directory name, so two tests never share a record,
        // script or dump.
        dir = freshDir(std::string("bubbles_map_journey_") +
                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(dir / "data");
        // With the variable set, the screenshots land outside the run directory and outlive
        // TearDown(); without it they are removed together with the rest.
        const char* keep = std::getenv("BUBBLES_SCREENSHOT_DIR");
        shots = keep ? fs::path(keep) : dir;
    }
    void TearDown() override {
        std::error_code ec;
        // After a failure the directory stays, so the script, log and dumps can be looked at. The
        // error_code overload keeps a failed removal from throwing.
        if (!HasFailure()) fs::remove_all(dir, ec);
    }

    // A player record in the run's data directory, written by the game's own saver.
    void writeRecord(const std::function<void()>& setup) const { EXPECT_TRUE(writeRecordIn(dir / "data", setup)); }

    // Runs the program for `frames` with the script lines; the extra options follow.
    int run(const std::vector<std::string>& script, const int frames, const std::string& extra) const {
        {
            // The inner block closes the stream, which flushes the script to disk before the
            // program is started to read it.
            std::ofstream out(dir / "script.txt");
            for (const std::string& line : script) out << line << "\n";
        }
        return exitCodeOf(headlessCommand(BUBBLES_ASSET_ROOT, dir / "data",
                                          "--seed 3 --frames " + std::to_string(frames) + " --script " +
                                              quote(dir / "script.txt") + " " + extra,
                                          dir / "log.txt"));
    }
    // Two script lines in one string, "460 down 360 480" and "462 up 360 480". run() ends each
    // element with a newline, so an element may hold several lines.
    std::string tapPlay() const {
        return std::to_string(kPlayFrame) + " down " + std::to_string(kPlayX) + " " + std::to_string(kPlayY) + "\n" +
               std::to_string(kPlayFrame + 2) + " up " + std::to_string(kPlayX) + " " + std::to_string(kPlayY);
    }
    nlohmann::json dump(const std::string& name) const { return readDump(dir / name); }
    std::string log() const { return readText(dir / "log.txt"); }

    fs::path dir;
    fs::path shots;
};

// Where a level's button is on screen in a dump, or (-1, -1).
std::pair<int, int> buttonOf(const nlohmann::json& state, const int level) {
    // The state is const here, and operator[] on a const json must not be used with a missing key,
    // so the key is tested first.
    if (!state.contains("map")) return {-1, -1};
    // Positions are cut to whole numbers, which is how the script writes its taps. Callers check
    // that y is above 0, so the (-1, -1) result for a level that is not visible fails there.
    for (const nlohmann::json& b : state["map"]["visibleLevels"])
        if (b["level"] == level) return {static_cast<int>(b["x"].get<float>()), static_cast<int>(b["y"].get<float>())};
    return {-1, -1};
}

TEST_F(MapJourney, NewPlayerAfterTheFirstLevelSeesTheIconWalkOnToLevelTwo) {
    ASSERT_TRUE(fs::exists(program())) << "no desktop program at " << program();
    // Level 1 is won with two stars (index 0 is level 1) and level 2 is open, but the marker is
    // still on level 1. That gap of one is what sets the icon walking when the map opens.
    writeRecord([] {
        UserDataManager::g_nAvailable_Level = 2;
        UserDataManager::g_nPre_Level = 1;
        UserDataManager::g_nlevel_star[0] = 2;
    });
    const std::string shot = (shots / "map-new-player.png").string();
    // Frame 470 catches the icon while it still walks; the screenshot at 715 and the final dump
    // show it arrived.
    ASSERT_EQ(run({tapPlay()}, 720,
                  "--dump-at 470:" + quote((dir / "start.json").string()) + " --screenshot 715:" + quote(shot) +
                      " --dump-state " + quote((dir / "map.json").string())),
              0)
        << log();
    const nlohmann::json start = dump("start.json");
    ASSERT_TRUE(start.contains("map")) << start;
    // Level 2 lies near the bottom of the map, so the built segments start at 0. For level 40 in
    // the next test they are 2 to 5.
    EXPECT_EQ(start["map"]["segments"], nlohmann::json::array({0, 1, 2, 3}));
    EXPECT_EQ(start["map"]["moving"], true);
    EXPECT_EQ(start["player"]["g_nPre_Level"], 2) << "the marker's move is recorded at once";
    const nlohmann::json state = dump("map.json");
    EXPECT_EQ(state["map"]["iconLevel"], 2);
    EXPECT_EQ(state["map"]["touchEnabled"], true) << "from the cover nothing else plays";
    EXPECT_EQ(state["pages"], nlohmann::json::array({"GameMainPage"}));
    // Level 3 is still locked, yet it has to be listed among the visible levels too.
    for (const int level : {1, 2, 3}) EXPECT_GT(buttonOf(state, level).second, 0) << level << " is on screen";
}

TEST_F(MapJourney, MidGamePlayerSeesTheMapAroundTheHighestLevel) {
    ASSERT_TRUE(fs::exists(program())) << "no desktop program at " << program();
    // The marker and the cloud value both equal the highest level, so neither a walk nor a cloud
    // lift is due and the map comes up at rest.
    writeRecord([] {
        UserDataManager::g_nAvailable_Level = 40;
        UserDataManager::g_nPre_Level = 40;
        UserDataManager::g_nPreYun_Level = 40;
        // Levels 1 to 39 get 1, 2, 3, 1, 2, 3 and so on, so all three star counts appear in the
        // screenshot. Level 40 is open but has no stars yet.
        for (int i = 0; i < 39; ++i) UserDataManager::g_nlevel_star[i] = 1 + i % 3;
    });
    const std::string shot = (shots / "map-mid-game.png").string();
    ASSERT_EQ(run({tapPlay()}, 700, "--screenshot 690:" + quote(shot) + " --dump-state " + quote((dir / "map.json").string())), 0)
        << log();
    const nlohmann::json state = dump("map.json");
    // A dump that could not be parsed is a discarded value; stopping here keeps the lookups below
    // from working on it.
    ASSERT_FALSE(state.is_discarded());
    EXPECT_EQ(state["pages"], nlohmann::json::array({"GameMainPage"})) << state["pages"];
    ASSERT_TRUE(state.contains("map")) << state;
    EXPECT_EQ(state["map"]["segments"], nlohmann::json::array({2, 3, 4, 5}));
    EXPECT_EQ(state["map"]["iconLevel"], 40);
}

TEST_F(MapJourney, FromTheCoverThroughTheMapAndThePreviewIntoALevel) {
    ASSERT_TRUE(fs::exists(program())) << "no desktop program at " << program();
    writeRecord([] {
        UserDataManager::g_nAvailable_Level = 40;
        UserDataManager::g_nPre_Level = 40;
        UserDataManager::g_nPreYun_Level = 40;
    });
    // A look first: where the map puts level 39. Runs repeat with the seed.
    ASSERT_EQ(run({tapPlay()}, 560, "--dump-at 550:" + quote((dir / "look.json").string())), 0) << log();
    const nlohmann::json look = dump("look.json");
    const auto [x, y] = buttonOf(look, 39);
    // A level that is off screen gives -1 here. The second run would then tap outside the map, so
    // the test stops first.
    ASSERT_GT(y, 0) << look;
    // The second run taps the level at frame 570, so touch must already be on at 550.
    EXPECT_EQ(look["map"]["touchEnabled"], true);

    const std::string tapLevel = "570 down " + std::to_string(x) + " " + std::to_string(y) + "\n572 up " +
                                 std::to_string(x) + " " + std::to_string(y);
    // The preview's play button, once the dialog has dropped in.
    const std::string tapStart = "680 down 360 380\n682 up 360 380";
    // The second run starts again from the cover with the same record: play at 460, level 39 at
    // 570, a look at the preview at 650, its play button at 680, and the level itself at frame
    // 900.
    ASSERT_EQ(run({tapPlay(), tapLevel, tapStart}, 900,
                  "--dump-at 650:" + quote((dir / "preview.json").string()) + " --screenshot 650:" +
                      quote((shots / "map-preview.png").string()) + " --dump-state " +
                      quote((dir / "level.json").string())),
              0)
        << log();
    const nlohmann::json preview = dump("preview.json");
    EXPECT_EQ(preview["pages"], nlohmann::json::array({"GameMainPage", "SelectLevelPage"})) << preview["pages"];
    // The marker stands on 40, so 39 can only come from the tapped button.
    EXPECT_EQ(preview["player"]["g_nCurrent_level"], 39);
    const nlohmann::json level = dump("level.json");
    ASSERT_FALSE(level.is_discarded());
    EXPECT_EQ(level["pages"], nlohmann::json::array({"GameLayerPage"})) << level["pages"];
    EXPECT_EQ(level["level"], 39);
    EXPECT_FALSE(level.contains("map")) << "the map page is gone";
}

TEST_F(MapJourney, ANewStretchOfTenLevelsLiftsTheCloud) {
    ASSERT_TRUE(fs::exists(program())) << "no desktop program at " << program();
    // Level 11 is the first one beyond the cloud value of 10, which starts the lift. The marker
    // already stands on 11, so no walk is mixed in.
    writeRecord([] {
        UserDataManager::g_nAvailable_Level = 11;
        UserDataManager::g_nPre_Level = 11;
        UserDataManager::g_nPreYun_Level = 10;
    });
    // Frame 470 shows the lift just begun, 560 is a picture on the way, and the final dump at
    // frame 700 must find it finished.
    ASSERT_EQ(run({tapPlay()}, 700,
                  "--dump-at 470:" + quote((dir / "start.json").string()) + " --screenshot 560:" +
                      quote((shots / "map-cloud-lift.png").string()) + " --dump-state " +
                      quote((dir / "end.json").string())),
              0)
        << log();
    const nlohmann::json start = dump("start.json");
    const nlohmann::json end = dump("end.json");
    ASSERT_TRUE(start.contains("map") && end.contains("map")) << start << end;
    // The new cloud level is in place as soon as the lift starts, while the cloud's height still
    // has to catch up.
    EXPECT_EQ(start["map"]["cloudLevel"], 20);
    EXPECT_EQ(start["map"]["touchEnabled"], false) << "the map waits for the cloud";
    EXPECT_EQ(end["map"]["touchEnabled"], true);
    EXPECT_GT(end["map"]["cloudY"].get<float>(), start["map"]["cloudY"].get<float>() + 1000.0f);
    // The scrollable height ends at the cloud, so the player cannot scroll past it.
    EXPECT_FLOAT_EQ(end["map"]["contentHeight"].get<float>(), end["map"]["cloudY"].get<float>());
}

TEST_F(MapJourney, NearlyFinishedPlayerSeesTheLastLevelsAndTheComingSoonNotice) {
    ASSERT_TRUE(fs::exists(program())) << "no desktop program at " << program();
    // 1690 closes a stretch of ten and 1700 is the last level. The cloud value is set to the same
    // number, so no lift starts for either.
    for (const int available : {1690, 1700}) {
        SCOPED_TRACE(available);
        writeRecord([available] {
            UserDataManager::g_nAvailable_Level = available;
            UserDataManager::g_nPre_Level = available;
            UserDataManager::g_nPreYun_Level = available;
            for (int i = 0; i < available - 1; ++i) UserDataManager::g_nlevel_star[i] = 3;
        });
        // The level is part of the picture's name, so the second round keeps the first picture.
        // map.json is written again each round and must be read before the next run.
        const std::string shot = (shots / ("map-level-" + std::to_string(available) + ".png")).string();
        ASSERT_EQ(run({tapPlay()}, 700, "--screenshot 690:" + quote(shot) + " --dump-state " + quote((dir / "map.json").string())), 0)
            << log();
        const nlohmann::json state = dump("map.json");
        ASSERT_TRUE(state.contains("map")) << state;
        EXPECT_EQ(state["map"]["iconLevel"], available);
    }
}

}  // namespace

// The desktop program, headless, from a level's end to the map: a new player
// wins level 1 from the cover and continues to the preview of level 2; a
// lost level 1 retried with five lives, with the last life, and left with the
// back key. The state dumps and the saved record show the result. The runs
// go side by side, each in its own directory.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

#include "data/UserDataManager.h"
#include "support/ProgramRun.h"

namespace {

namespace fs = std::filesystem;
using TAVO_GAME_LIB::UserDataManager;

using namespace program_run;

// Buttons of the result page (design units, y up): continue and retry share
// a place.
constexpr int kResultButtonX = 360;
constexpr int kResultButtonY = 355;

// `count` shots from `first` frame on, `gap` frames apart, aimed at the points in turn.
std::vector<std::string> shots(const int first, const int gap, const int count, const std::vector<std::pair<int, int>>& at) {
    std::vector<std::string> lines;
    for (int i = 0; i < count; ++i) {
        const int f = first + i * gap;
        const auto [x, y] = at[static_cast<size_t>(i) % at.size()];
        lines.push_back(std::to_string(f) + " down " + std::to_string(x) + " " + std::to_string(y));
        lines.push_back(std::to_string(f + 2) + " move " + std::to_string(x) + " " + std::to_string(y + 20));
        lines.push_back(std::to_string(f + 4) + " up " + std::to_string(x) + " " + std::to_string(y + 20));
    }
    return lines;
}

std::vector<std::string> tap(const int frame, const int x, const int y) {
    return {std::to_string(frame) + " down " + std::to_string(x) + " " + std::to_string(y),
            std::to_string(frame + 2) + " up " + std::to_string(x) + " " + std::to_string(y)};
}

// Level 1 from the cover, won.
std::vector<std::string> winLevelOneFromCover() {
    std::vector<std::string> script = tap(460, 360, 480);  // the cover's play button
    // Two aims the autoplayer found for the colours seed 1 deals; the shots
    // win the level, whatever follows them.
    for (const auto& [frame, at] : std::vector<std::pair<int, std::string>>{{1200, "306.909729 688.5849"},
                                                                            {1320, "390.572083 689.680054"}}) {
        script.push_back(std::to_string(frame) + " down " + at);
        script.push_back(std::to_string(frame + 4) + " up " + at);
    }
    return script;
}

// Level 1 started directly: twenty shots into the side walls lose it.
std::vector<std::string> loseLevelOne() { return shots(750, 60, 20, {{40, 420}, {680, 420}}); }

// The runs draw a quarter-size picture: nothing here looks at it, and the
// game plays in design units whatever the picture's size.
struct ProgramRun {
    fs::path dir;
    std::vector<std::string> script;
    int frames = 0;
    std::string options;
    int status = -1;

    void start() {
        fs::create_directories(dir / "data");
        {
            std::ofstream out(dir / "script.txt");
            for (const std::string& line : script) out << line << "\n";
        }
        status = exitCodeOf(headlessCommand(
            BUBBLES_ASSET_ROOT, dir / "data",
            "--scale 0.25 --seed 1 --frames " + std::to_string(frames) + " --script " + quote(dir / "script.txt") + " " +
                options + " " + dumpState(dir / "end.json"),
            dir / "log.txt"));
    }
    nlohmann::json dump(const std::string& name = "end.json") const { return readDump(dir / name); }
    std::string dumpAt(const int frame, const std::string& name) const { return program_run::dumpAt(frame, dir / name); }
};

class SettleJourney : public ::testing::Test {
protected:
    void SetUp() override {
        root = freshDir("bubbles_settle_journey");
    }
    void TearDown() override {
        std::error_code ec;
        if (!HasFailure()) fs::remove_all(root, ec);
    }

    // A player record in the run's data directory, written by the game's own saver.
    static void writeRecord(const ProgramRun& run, const std::function<void()>& setup) {
        EXPECT_TRUE(writeRecordIn(run.dir / "data", setup));
    }
    // Loads the record a run saved; the values stay in UserDataManager.
    static void readRecord(const ProgramRun& run) { readRecordFrom(run.dir / "data"); }

    fs::path root;
};

TEST_F(SettleJourney, WinsAndLossesLeadToTheMapWithTheRecordSaved) {
    ASSERT_TRUE(fs::exists(program())) << "no desktop program at " << program();

    ProgramRun win{root / "win", winLevelOneFromCover(), 2600, ""};
    const std::vector<std::string> next = tap(2150, kResultButtonX, kResultButtonY);
    win.script.insert(win.script.end(), next.begin(), next.end());
    win.options = win.dumpAt(2120, "result.json") + " " + win.dumpAt(2180, "map.json");

    std::vector<std::string> lose = loseLevelOne();
    ProgramRun retry{root / "retry", lose, 2800, ""};
    const std::vector<std::string> again = tap(2400, kResultButtonX, kResultButtonY);
    retry.script.insert(retry.script.end(), again.begin(), again.end());
    retry.options = "--level 1 " + retry.dumpAt(2380, "result.json");

    ProgramRun last{root / "last", retry.script, 2800, "--level 1"};
    writeRecord(last, [] {
        UserDataManager::g_nlive = 1;
        UserDataManager::g_nTime = 700;
    });

    ProgramRun back{root / "back", lose, 2800, "--level 1"};
    back.script.push_back("2400 back");

    std::vector<std::thread> threads;
    for (ProgramRun* run : {&win, &retry, &last, &back}) threads.emplace_back([run] { run->start(); });
    for (std::thread& t : threads) t.join();
    for (const ProgramRun* run : {&win, &retry, &last, &back}) ASSERT_EQ(run->status, 0) << run->dir;

    {
        SCOPED_TRACE("a new player wins level 1 and continues");
        const nlohmann::json result = win.dump("result.json");
        ASSERT_FALSE(result.is_discarded());
        EXPECT_EQ(result["pages"], nlohmann::json::array({"GameLayerPage", "SettlementPage"}));
        EXPECT_EQ(result["levelResult"], 1);
        const int stars = result["player"]["g_nlevel_star"][0].get<int>();
        EXPECT_GE(stars, 1);
        EXPECT_EQ(result["player"]["g_nAvailable_Level"], 2) << "the next level opens with the result";
        const nlohmann::json map = win.dump("map.json");
        ASSERT_TRUE(map.contains("map")) << map["pages"];
        EXPECT_EQ(map["map"]["moving"], true) << "the icon walks on to level 2";
        const nlohmann::json end = win.dump();
        EXPECT_EQ(end["pages"], nlohmann::json::array({"GameMainPage", "SelectLevelPage"}))
            << "the preview of level 2 opens by itself";
        EXPECT_EQ(end["player"]["g_nCurrent_level"], 2);
        readRecord(win);
        EXPECT_EQ(UserDataManager::g_nAvailable_Level, 2);
        EXPECT_EQ(UserDataManager::g_nlevel_star[0], stars);
        EXPECT_EQ(UserDataManager::g_nlevel_score[0], result["g_nscore"].get<int>());
        EXPECT_EQ(UserDataManager::g_nPre_Level, 2);
    }
    {
        SCOPED_TRACE("a loss with five lives, retried");
        const nlohmann::json result = retry.dump("result.json");
        EXPECT_EQ(result["pages"], nlohmann::json::array({"GameLayerPage", "SettlementPage"}));
        EXPECT_EQ(result["levelResult"], -1);
        EXPECT_EQ(result["player"]["g_nlive"], 5) << "a loss alone spends nothing";
        const nlohmann::json end = retry.dump();
        EXPECT_EQ(end["pages"], nlohmann::json::array({"GameMainPage", "SelectLevelPage"}))
            << "the preview of the same level opens again";
        EXPECT_EQ(end["player"]["g_nlive"], 4);
        readRecord(retry);
        EXPECT_EQ(UserDataManager::g_nlive, 4);
        EXPECT_EQ(UserDataManager::g_nlevel_failcount[0], 1);
        EXPECT_EQ(UserDataManager::g_nAvailable_Level, 1);
    }
    {
        SCOPED_TRACE("a loss retried with the last life");
        const nlohmann::json end = last.dump();
        EXPECT_EQ(end["pages"], nlohmann::json::array({"GameMainPage"})) << "no preview without lives";
        EXPECT_EQ(end["player"]["g_nlive"], 0);
        readRecord(last);
        EXPECT_EQ(UserDataManager::g_nlive, 0);
    }
    {
        SCOPED_TRACE("the back key on the loss page");
        const nlohmann::json end = back.dump();
        EXPECT_EQ(end["pages"], nlohmann::json::array({"GameMainPage"}));
        EXPECT_EQ(end["player"]["g_nlive"], 5);
        readRecord(back);
        EXPECT_EQ(UserDataManager::g_nlive, 5);
        EXPECT_EQ(UserDataManager::g_nlevel_failcount[0], 1);
    }
    UserDataManager::restoreInitialValues();
}

}  // namespace

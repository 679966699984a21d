// The desktop program plays a hand-made level 1 headless: a shot straight up
// pops the red group with the level's only target but lands next to a death
// bubble, and the host page opens the settlement page for a loss.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "support/ProgramRun.h"

namespace {

namespace fs = std::filesystem;
using namespace program_run;

// Level 1 in row 0: the red target (0, 4), a red (0, 5) and the death bubble
// (0, 6). The red first shot goes straight up and settles in (1, 5).
constexpr const char* kLevel =
    "<level remainingBubble=\"20\" star1=\"100\" star2=\"200\" star3=\"300\" forcedFirstBubble=\"1\" "
    "forcedSecondBubble=\"0\" redStartChance=\"1\" blueStartChance=\"1\" yellowStartChance=\"1\" "
    "greenStartChance=\"0\" purpleStartChance=\"0\" pinkStartChance=\"0\" MAXY=\"10\" >\n"
    "<cell grid_x=\"4\" grid_y=\"11\" typeID=\"1\" dataValue=\"-1\" normalBubbleSubType=\"51\" />\n"
    "<cell grid_x=\"5\" grid_y=\"11\" typeID=\"1\" dataValue=\"-1\" normalBubbleSubType=\"-1\" />\n"
    "<cell grid_x=\"6\" grid_y=\"11\" typeID=\"13\" dataValue=\"-1\" normalBubbleSubType=\"-1\" />\n"
    "</level>\n";

TEST(DeathScript, ALandingNextToADeathBubbleEndsInTheFailurePageThoughNoTargetIsLeft) {
    ASSERT_TRUE(fs::exists(program())) << "no desktop program at " << program();
    const fs::path dir = freshDir("bubbles_death_script");
    // The generated assets, with a level folder holding only the test's level.
    const fs::path assets = dir / "assets";
    linkAssetsExcept(assets, "map_data");
    fs::create_directories(assets / "map_data");
    std::ofstream(assets / "map_data" / "Level_1_1.txt") << kLevel;
    std::ofstream(dir / "shot.txt") << "800 down 355 700\n802 move 355 720\n804 up 355 720\n";

    const LevelRun run{.dir = dir,
                       .level = 1,
                       .frames = 1100,
                       .script = dir / "shot.txt",
                       .dumps = {{799, "before.json"}},
                       .endDump = "after.json",
                       .assets = assets};
    ASSERT_EQ(exitCodeOf(run.command()), 0) << run.command();

    const nlohmann::json before = readDump(dir / "before.json");
    const nlohmann::json after = readDump(dir / "after.json");
    ASSERT_FALSE(before.is_discarded() || after.is_discarded());
    ASSERT_TRUE(before.contains("cells"));
    EXPECT_EQ(before["cells"].size(), 3u);
    EXPECT_EQ(before["levelResult"], 0);
    // The group and its target went, and so did the death bubble: nothing is
    // left to free, yet the level is lost.
    EXPECT_TRUE(after["cells"].empty());
    EXPECT_EQ(after["freedTargets"], 1);
    EXPECT_EQ(after["levelResult"], -1);
    const nlohmann::json& pages = after["pages"];
    EXPECT_NE(std::find(pages.begin(), pages.end(), "SettlementPage"), pages.end()) << pages.dump();
    const std::string log = readText(dir / "log.txt");
    EXPECT_NE(log.find("failure mode"), std::string::npos);
    EXPECT_EQ(log.find("success mode"), std::string::npos);
    std::error_code ec;
    if (!HasFailure()) fs::remove_all(dir, ec);
}

}  // namespace

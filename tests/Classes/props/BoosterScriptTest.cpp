// The desktop program plays level 40 headless on the generated assets: a tap
// on the entrance's gift box opens the gift dialog, its take button fills the
// left booster button, a tap arms it and the next shot uses it up.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "support/ProgramRun.h"

namespace {

namespace fs = std::filesystem;
using namespace program_run;

TEST(BoosterScript, AGiftBoxBoosterIsTakenArmedAndFired) {
    ASSERT_TRUE(fs::exists(program())) << "no desktop program at " << program();
    const fs::path dir = freshDir("bubbles_booster_script");
    // Frame 700: the entrance is over and the left gift box has slid in.
    std::ofstream(dir / "script.txt") << "700 down 70 320\n702 up 70 320\n"   // the gift box
                                         "880 down 360 454\n882 up 360 454\n"  // the dialog's take button
                                         "1000 down 60 330\n1002 up 60 330\n"  // the left booster button
                                         "1060 down 330 800\n1062 up 330 800\n";  // fire
    const LevelRun run{.dir = dir,
                       .level = 40,
                       .seed = 3,
                       .frames = 1300,
                       .script = dir / "script.txt",
                       .dumps = {{860, "open.json"}, {990, "taken.json"}, {1050, "armed.json"}},
                       .endDump = "after.json"};
    ASSERT_EQ(exitCodeOf(run.command()), 0) << run.command();

    const nlohmann::json open = readDump(dir / "open.json");
    const nlohmann::json taken = readDump(dir / "taken.json");
    const nlohmann::json armed = readDump(dir / "armed.json");
    const nlohmann::json after = readDump(dir / "after.json");
    ASSERT_FALSE(open.is_discarded() || taken.is_discarded() || armed.is_discarded() || after.is_discarded());
    ASSERT_TRUE(open.contains("boosters"));
    EXPECT_NE(readText(dir / "data" / "events.jsonl").find("\"label\":\"daoju\""), std::string::npos);
    EXPECT_NE(readText(dir / "log.txt").find("\"customleft\""), std::string::npos) << "the dialog's ad";
    EXPECT_EQ(open["boosters"]["left"]["type"], -1) << "the dialog is still open";

    const int type = taken["boosters"]["left"]["type"].get<int>();
    const int count = taken["boosters"]["left"]["count"].get<int>();
    ASSERT_GE(type, 0);
    ASSERT_LE(type, 3);
    EXPECT_GE(count, 1);
    EXPECT_FALSE(taken["boosters"]["left"]["armed"].get<bool>());

    const int shots[] = {14, 91, 90, 92};
    EXPECT_TRUE(armed["boosters"]["left"]["armed"].get<bool>());
    EXPECT_EQ(armed["currentKind"], shots[type]);

    EXPECT_FALSE(after["boosters"]["left"]["armed"].get<bool>());
    EXPECT_EQ(after["boosters"]["left"]["count"], count - 1);
    EXPECT_EQ(after["shotsLeft"], armed["shotsLeft"].get<int>() - 1);
    EXPECT_EQ(after["boosters"]["right"]["type"], -1);
    std::error_code ec;
    if (!HasFailure()) fs::remove_all(dir, ec);
}

}  // namespace

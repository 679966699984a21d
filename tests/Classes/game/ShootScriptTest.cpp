// The desktop program plays level 1 headless from a scripted input file and
// its state dumps show the shots.
#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>

#include "support/ProgramRun.h"

namespace {

namespace fs = std::filesystem;
using namespace program_run;

int typeAt(const nlohmann::json& dump, const int row, const int column) {
    for (const nlohmann::json& cell : dump["cells"])
        if (cell["row"] == row && cell["column"] == column) return cell["typeID"].get<int>();
    return -1;
}

TEST(ShootScript, ScriptedShotsOnLevelOneCountDownAndLand) {
    // The test program is built after the desktop program, so it is there.
    ASSERT_TRUE(fs::exists(program())) << "no desktop program at " << program();
    const fs::path dir = freshDir("bubbles_shoot_script");
    const LevelRun run{.dir = dir,
                       .level = 1,
                       .frames = 1300,
                       .script = fs::path(BUBBLES_SOURCE_DIR) / "tests/data/shoot/three_shots.txt",
                       .dumps = {{799, "before.json"}, {950, "first.json"}},
                       .endDump = "after.json"};
    ASSERT_EQ(exitCodeOf(run.command()), 0) << run.command();

    const nlohmann::json before = readDump(dir / "before.json");
    const nlohmann::json first = readDump(dir / "first.json");
    const nlohmann::json after = readDump(dir / "after.json");
    ASSERT_FALSE(before.is_discarded() || first.is_discarded() || after.is_discarded());
    ASSERT_TRUE(before.contains("shotsLeft")) << "no play layer when the first shot is due";
    // Three shots leave the level running.
    const int shots = shippedShots(1);
    ASSERT_GE(shots, 4) << "level 1 starts with " << shots << " shots";
    EXPECT_EQ(before["shotsLeft"], shots);
    EXPECT_EQ(before["currentKind"], 1);
    EXPECT_EQ(typeAt(before, 4, 5), -1);
    // The red first bubble, straight up, stops under the blues of row 3.
    EXPECT_EQ(first["shotsLeft"], shots - 1);
    EXPECT_EQ(typeAt(first, 4, 5), 1);
    EXPECT_EQ(first["currentKind"], 0) << "the next bubble moved up";
    EXPECT_EQ(after["shotsLeft"], shots - 3);
    EXPECT_EQ(after["levelResult"], 0);
    std::error_code ec;
    if (!HasFailure()) fs::remove_all(dir, ec);
}

}  // namespace

// The desktop program plays level 1 headless from a scripted input file and
// its state dumps show the shots.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

namespace {

namespace fs = std::filesystem;

// The program is built next to the generated asset root.
fs::path program() { return fs::path(BUBBLES_ASSET_ROOT).parent_path() / "bubbles"; }

std::string quote(const std::string& text) { return "'" + text + "'"; }

nlohmann::json readDump(const fs::path& path) {
    std::ifstream in(path);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return nlohmann::json::parse(text, nullptr, false);
}

int typeAt(const nlohmann::json& dump, const int row, const int column) {
    for (const nlohmann::json& cell : dump["cells"])
        if (cell["row"] == row && cell["column"] == column) return cell["typeID"].get<int>();
    return -1;
}

TEST(ShootScript, ScriptedShotsOnLevelOneCountDownAndLand) {
    // The test program is built after the desktop program, so it is there.
    ASSERT_TRUE(fs::exists(program())) << "no desktop program at " << program();
    const fs::path dir = fs::temp_directory_path() / ("bubbles_shoot_script_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    const std::string script = std::string(BUBBLES_SOURCE_DIR) + "/tests/data/shoot/three_shots.txt";
    const std::string command = quote(program().string()) + " --headless --assets " + quote(BUBBLES_ASSET_ROOT) +
                                " --data-dir " + quote((dir / "data").string()) +
                                " --level 1 --seed 1 --frames 1300 --script " + quote(script) +
                                " --dump-at 799:" + quote((dir / "before.json").string()) +
                                " --dump-at 950:" + quote((dir / "first.json").string()) +
                                " --dump-state " + quote((dir / "after.json").string()) + " >" +
                                quote((dir / "log.txt").string()) + " 2>&1";
    const int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << command;

    const nlohmann::json before = readDump(dir / "before.json");
    const nlohmann::json first = readDump(dir / "first.json");
    const nlohmann::json after = readDump(dir / "after.json");
    ASSERT_FALSE(before.is_discarded() || first.is_discarded() || after.is_discarded());
    ASSERT_TRUE(before.contains("shotsLeft")) << "no play layer when the first shot is due";
    EXPECT_EQ(before["shotsLeft"], 20);
    EXPECT_EQ(before["currentKind"], 1);
    EXPECT_EQ(typeAt(before, 4, 5), -1);
    // The red first bubble, straight up, stops under the blues of row 3.
    EXPECT_EQ(first["shotsLeft"], 19);
    EXPECT_EQ(typeAt(first, 4, 5), 1);
    EXPECT_EQ(first["currentKind"], 0) << "the next bubble moved up";
    EXPECT_EQ(after["shotsLeft"], 17);
    EXPECT_EQ(after["levelResult"], 0);
    std::error_code ec;
    if (!HasFailure()) fs::remove_all(dir, ec);
}

}  // namespace

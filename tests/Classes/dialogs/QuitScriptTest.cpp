// The desktop program leaves level 12 after a shot through the quit
// confirmation: home ends on the map, replay on the map with the level's
// preview open again, and either way a life is spent.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "support/ProgramRun.h"

namespace {

namespace fs = std::filesystem;
using namespace program_run;

int livesOf(const nlohmann::json& dump) {
    if (!dump.is_object() || !dump.contains("player") || !dump["player"].is_object()) return -1;
    const nlohmann::json& lives = dump["player"]["g_nlive"];
    return lives.is_number_integer() ? lives.get<int>() : -1;
}

TEST(QuitScript, ConfirmingAfterAShotSpendsALifeAndEndsOnTheMap) {
    ASSERT_TRUE(fs::exists(program())) << "no desktop program at " << program();
    // Design units, y up: the level takes touches by frame 440; pause is the
    // round button in the top right; home and replay are the pause dialog's
    // round buttons; confirm is the quit confirmation's right button.
    const std::string shotAndPause = "500 down 355 900\n501 up 355 900\n650 down 666 1220\n651 up 666 1220\n";
    const std::string confirm = "820 down 495 470\n821 up 495 470\n";
    struct Case {
        const char* name;
        std::string leave;
        std::vector<std::string> finalPages;
    };
    const Case cases[] = {
        {"home", "750 down 230 468\n751 up 230 468\n", {"GameMainPage"}},
        {"replay", "750 down 490 468\n751 up 490 468\n", {"GameMainPage", "SelectLevelPage"}},
    };
    const fs::path root = freshDir("bubbles_quit_script");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path dir = root / c.name;
        fs::create_directories(dir);
        std::ofstream(dir / "script.txt") << shotAndPause << c.leave << confirm;
        const LevelRun run{.dir = dir,
                           .level = 12,
                           .frames = 1100,
                           .script = dir / "script.txt",
                           .dumps = {{810, "asking.json"}},
                           .endDump = "end.json"};
        ASSERT_EQ(exitCodeOf(run.command()), 0) << run.command();
        const nlohmann::json asking = readDump(dir / "asking.json");
        const nlohmann::json end = readDump(dir / "end.json");
        EXPECT_EQ(pagesOf(asking), (std::vector<std::string>{"GameLayerPage", "BackHomePage"}));
        EXPECT_EQ(pagesOf(end), c.finalPages);
        EXPECT_EQ(livesOf(end), livesOf(asking) - 1);
    }
    std::error_code ec;
    if (!HasFailure()) fs::remove_all(root, ec);
}

}  // namespace

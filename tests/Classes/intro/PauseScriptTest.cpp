// The desktop program pauses level 12 from a scripted tap and leaves it by
// the home button: straight to the map before any shot, through the quit
// confirmation after one. The state dumps name the open pages.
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

std::vector<std::string> pagesIn(const fs::path& path) { return pagesOf(readDump(path)); }

TEST(PauseScript, HomeGoesToTheMapBeforeAShotAndAsksAfterOne) {
    ASSERT_TRUE(fs::exists(program())) << "no desktop program at " << program();
    // The level opens near frame 340 and takes touches by frame 440. Pause
    // is the round button in the top right, home the left round button of
    // the dialog (design units, y up).
    const std::string shot = "500 down 355 900\n501 up 355 900\n";
    const std::string pauseThenHome = "650 down 666 1220\n651 up 666 1220\n750 down 230 468\n751 up 230 468\n";
    struct Case {
        const char* name;
        std::string script;
        std::vector<std::string> pausedPages;
        std::vector<std::string> finalPages;
    };
    const Case cases[] = {
        {"no shot", pauseThenHome, {"GameLayerPage", "PausePage"}, {"GameMainPage"}},
        {"one shot", shot + pauseThenHome, {"GameLayerPage", "PausePage"}, {"GameLayerPage", "BackHomePage"}},
    };
    const fs::path root = freshDir("bubbles_pause_script");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path dir = root / (c.name[0] == 'n' ? "none" : "one");
        fs::create_directories(dir);
        std::ofstream(dir / "script.txt") << c.script;
        const LevelRun run{.dir = dir,
                           .level = 12,
                           .frames = 900,
                           .script = dir / "script.txt",
                           .dumps = {{700, "paused.json"}},
                           .endDump = "end.json"};
        ASSERT_EQ(exitCodeOf(run.command()), 0) << run.command();
        EXPECT_EQ(pagesIn(dir / "paused.json"), c.pausedPages);
        EXPECT_EQ(pagesIn(dir / "end.json"), c.finalPages);
    }
    std::error_code ec;
    if (!HasFailure()) fs::remove_all(root, ec);
}

}  // namespace

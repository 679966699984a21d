// The desktop program on an installation with a damaged form file: it says
// so and exits with a failure status instead of running a broken game, and
// writes no player record.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/ProgramRun.h"

namespace {

namespace fs = std::filesystem;
using namespace program_run;

TEST(DamagedInstall, ACutFormFileStopsTheProgramWithAMessage) {
    ASSERT_TRUE(fs::exists(program())) << "no desktop program at " << program();
    const fs::path dir = freshDir("bubbles_damaged");
    const fs::path assets = dir / "assets";
    // Everything else of the real installation, by link.
    linkAssetsExcept(assets, "uiform.bin");
    const fs::path form = fs::path(BUBBLES_ASSET_ROOT) / "uiform.bin";
    fs::copy_file(form, assets / "uiform.bin");
    fs::resize_file(assets / "uiform.bin", fs::file_size(form) * 3 / 4);

    const std::string command = headlessCommand(assets, dir / "data", "--frames 30", dir / "log.txt");
    const int code = exitCodeOf(command);
    ASSERT_GE(code, 0) << "the program did not exit by itself: " << command;
    EXPECT_NE(code, 0);
    const std::string log = readText(dir / "log.txt");
    EXPECT_NE(log.find("BOOT: the game data is damaged or incomplete (uiform.bin)"), std::string::npos) << log;
    EXPECT_NE(log.find("Please reinstall the game."), std::string::npos) << log;
    EXPECT_FALSE(fs::exists(dir / "data" / "DB_TAVO_GAME_0.db"));
    std::error_code ec;
    if (!HasFailure()) fs::remove_all(dir, ec);
}

}  // namespace

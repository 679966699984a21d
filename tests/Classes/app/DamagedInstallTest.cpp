// The desktop program on an installation with a damaged file of its first
// pages: it says so and exits with a failure status instead of running a
// broken game, and writes no player record.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/ProgramRun.h"

namespace {

namespace fs = std::filesystem;
using namespace program_run;

// The form file cut, the UI atlas (which holds the Play button) or the font
// emptied: each stops the program before the cover would show without them.
TEST(DamagedInstall, ADamagedFileOfTheFirstPagesStopsTheProgramWithAMessage) {
    ASSERT_TRUE(fs::exists(program())) << "no desktop program at " << program();
    struct Case {
        const char* file;  // in the asset root
        double keep;       // share of its bytes left
    };
    for (const Case& c : {Case{"uiform.bin", 0.75}, Case{"vfs/ui_0.bin", 0.0}, Case{"vfs/ui_0.bin", 0.5},
                          Case{"fonts/Banzai_Jua_Maru_011.ttf", 0.0}}) {
        SCOPED_TRACE(std::string(c.file) + " cut to " + std::to_string(c.keep));
        const fs::path dir = freshDir("bubbles_damaged");
        const fs::path assets = dir / "assets";
        const fs::path relative(c.file);
        const std::string top = relative.begin()->string();
        // Everything else of the real installation, by link; the damaged
        // file's folder is copied whole so that one file in it can change.
        linkAssetsExcept(assets, top);
        const fs::path real = fs::path(BUBBLES_ASSET_ROOT) / c.file;
        if (relative.has_parent_path()) {
            fs::create_directories(assets / top);
            for (const fs::directory_entry& e : fs::directory_iterator(fs::path(BUBBLES_ASSET_ROOT) / top))
                fs::create_symlink(e.path(), assets / top / e.path().filename());
            fs::remove(assets / c.file);
        }
        fs::copy_file(real, assets / c.file);
        fs::resize_file(assets / c.file, static_cast<uintmax_t>(static_cast<double>(fs::file_size(real)) * c.keep));

        const std::string command = headlessCommand(assets, dir / "data", "--frames 30", dir / "log.txt");
        const int code = exitCodeOf(command);
        ASSERT_GE(code, 0) << "the program did not exit by itself: " << command;
        EXPECT_NE(code, 0);
        const std::string log = readText(dir / "log.txt");
        EXPECT_NE(log.find(std::string("BOOT: the game data is damaged or incomplete (") + c.file + ")"),
                  std::string::npos)
            << log;
        EXPECT_NE(log.find("Please reinstall the game."), std::string::npos) << log;
        EXPECT_FALSE(fs::exists(dir / "data" / "DB_TAVO_GAME_0.db"));
        std::error_code ec;
        if (!HasFailure()) fs::remove_all(dir, ec);
    }
}

}  // namespace

// The desktop program on an installation with a damaged form file: it says
// so and exits with a failure status instead of running a broken game, and
// writes no player record.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace {

namespace fs = std::filesystem;

fs::path program() { return fs::path(BUBBLES_ASSET_ROOT).parent_path() / "bubbles"; }

std::string quote(const std::string& text) { return "'" + text + "'"; }

TEST(DamagedInstall, ACutFormFileStopsTheProgramWithAMessage) {
    ASSERT_TRUE(fs::exists(program())) << "no desktop program at " << program();
    const fs::path dir = fs::temp_directory_path() / ("bubbles_damaged_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    const fs::path assets = dir / "assets";
    fs::create_directories(assets);
    // Everything else of the real installation, by link.
    for (const fs::directory_entry& entry : fs::directory_iterator(BUBBLES_ASSET_ROOT)) {
        if (entry.path().filename() != "uiform.bin") fs::create_symlink(entry.path(), assets / entry.path().filename());
    }
    const fs::path form = fs::path(BUBBLES_ASSET_ROOT) / "uiform.bin";
    fs::copy_file(form, assets / "uiform.bin");
    fs::resize_file(assets / "uiform.bin", fs::file_size(form) * 3 / 4);

    const std::string command = quote(program().string()) + " --headless --frames 30 --assets " +
                                quote(assets.string()) + " --data-dir " + quote((dir / "data").string()) + " >" +
                                quote((dir / "log.txt").string()) + " 2>&1";
    const int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status)) << "the program did not exit by itself: " << command;
    EXPECT_NE(WEXITSTATUS(status), 0);
    std::ifstream in(dir / "log.txt");
    const std::string log((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(log.find("BOOT: the game data is damaged or incomplete (uiform.bin)"), std::string::npos) << log;
    EXPECT_NE(log.find("Please reinstall the game."), std::string::npos) << log;
    EXPECT_FALSE(fs::exists(dir / "data" / "DB_TAVO_GAME_0.db"));
    std::error_code ec;
    if (!HasFailure()) fs::remove_all(dir, ec);
}

}  // namespace

// The Debian package of this build, as a player's machine gets it: packed by
// CPack, unpacked under a temporary root with dpkg -x, and started from
// there without being told where its assets are.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

#include "support/ProgramRun.h"

namespace {

using namespace program_run;

// Runs `command` with its output in `log`; its exit code.
int shell(const std::string& command, const fs::path& log) { return exitCodeOf(command + " >" + quote(log) + " 2>&1"); }

}  // namespace

TEST(Package, UnpackedUnderAnyRootItBootsToTheCoverAndHoldsNoTestData) {
    const fs::path dir = freshDir("bubbles_package");
    const fs::path cpackLog = dir / "cpack.log";
    ASSERT_EQ(shell(quote(BUBBLES_CPACK) + " --config " + quote(fs::path(BUBBLES_BUILD_DIR) / "CPackConfig.cmake") +
                        " -B " + quote(dir / "out"),
                    cpackLog),
              0)
        << readText(cpackLog);
    fs::path deb;
    for (const fs::directory_entry& e : fs::directory_iterator(dir / "out"))
        if (e.path().extension() == ".deb") deb = e.path();
    ASSERT_FALSE(deb.empty()) << readText(cpackLog);

    ASSERT_EQ(shell("dpkg-deb -f " + quote(deb) + " Package Section Depends", dir / "control.txt"), 0);
    const std::string control = readText(dir / "control.txt");
    EXPECT_NE(control.find("Package: bubbles"), std::string::npos) << control;
    EXPECT_NE(control.find("libsdl2-2.0-0"), std::string::npos) << "the libraries it links are its dependencies\n"
                                                                 << control;

    const fs::path root = dir / "root";
    ASSERT_EQ(shell("dpkg -x " + quote(deb) + " " + quote(root), dir / "unpack.log"), 0) << readText(dir / "unpack.log");
    for (const char* file : {"usr/bin/bubbles", "usr/share/bubbles/assets/uiform.bin",
                             "usr/share/bubbles/assets/fonts/Banzai_Jua_Maru_011.LICENSE.txt",
                             "usr/share/applications/bubbles.desktop",
                             "usr/share/icons/hicolor/scalable/apps/bubbles.svg", "usr/share/man/man6/bubbles.6.gz"}) {
        EXPECT_TRUE(fs::is_regular_file(root / file)) << file;
    }
    // The sample files the tests read are fixtures only: none of them ships.
    std::set<std::string> fixtures;
    for (const fs::directory_entry& e : fs::recursive_directory_iterator(fs::path(BUBBLES_SOURCE_DIR) / "tests/data"))
        if (e.is_regular_file()) fixtures.insert(e.path().filename().string());
    for (const fs::directory_entry& e : fs::recursive_directory_iterator(root)) {
        if (!e.is_regular_file()) continue;
        EXPECT_EQ(fixtures.count(e.path().filename().string()), 0u) << e.path();
    }

    // Started by its installed path from another folder, with no --assets.
    const std::string program = quote(root / "usr/bin/bubbles");
    ASSERT_EQ(shell("cd " + quote(dir) + " && " + program + " --version", dir / "version.txt"), 0);
    EXPECT_EQ(readText(dir / "version.txt").rfind("bubbles ", 0), 0u) << readText(dir / "version.txt");
    const fs::path log = dir / "boot.log";
    ASSERT_EQ(shell("cd " + quote(dir) + " && " + program + " --headless --verbose --frames 440 --data-dir " +
                        quote(dir / "data") + " --dump-state " + quote(dir / "cover.json"),
                    log),
              0)
        << readText(log);
    EXPECT_EQ(pagesOf(readDump(dir / "cover.json")), std::vector<std::string>{"FengMianPage"}) << readText(log);
    EXPECT_NE(readText(log).find((root / "usr/share/bubbles/assets").string()), std::string::npos)
        << "the program took its assets from the package\n"
        << readText(log);
    fs::remove_all(dir);
}

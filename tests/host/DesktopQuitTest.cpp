// When the game's quit asks the player first.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DesktopHost.h"

// Each row feeds a headless flag and page names to quitNeedsQuestion; a headless run must not ask,
// even with pages that make a window ask.
TEST(DesktopQuit, AWindowAsksUnlessTheGamesExitDialogWasJustAnswered) {
    using Pages = std::vector<std::string>;
    const struct {
        const char* name;
        bool headless;
        // Adding GameExitPage after FengMianPage flips the expected answer from true to false.
        Pages pages;
        bool asks;
    } cases[] = {
        {"back on the cover", false, {"FengMianPage"}, true},
        {"back on the map", false, {"GameMainPage"}, true},
        {"the exit dialog's quit button", false, {"FengMianPage", "GameExitPage"}, false},
        {"headless", true, {"FengMianPage"}, false},
    };
    for (const auto& c : cases) {
        // All rows share one check, so the trace tells which row failed.
        SCOPED_TRACE(c.name);
        EXPECT_EQ(desktop::quitNeedsQuestion(c.headless, c.pages), c.asks);
    }
}

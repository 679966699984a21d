// Playing a level with keys and a gamepad's stick, through the program's
// script input: the aim line shows while the keys aim, Shift gives fine
// steps, the fire key shoots, a swap or the back key never fires.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "support/ProgramRun.h"

namespace {

using namespace program_run;

struct Look {
    int frame;
    const char* what;
    int shotsFired;  // shots fired so far
    double aimAngle;  // < 0: not checked
    bool lineShown;
    const char* topPage;
};

}  // namespace

TEST(KeyAimScript, KeysAndTheStickAimWithTheLineShowingAndFireOnlyWhenAsked) {
    LevelRun run;
    run.dir = freshDir("bubbles_key_aim");
    run.level = 1;
    run.seed = 3;
    run.frames = 1180;
    run.script = run.dir / "keys.txt";
    {
        std::ofstream script(run.script);
        script << "700 key 26\n"         // Left: the finger goes down, the line shows
                  "720 key 74\n"         // Space swaps; the line comes back after
                  "800 keydown 12\n801 key 27\n802 keyup 12\n"  // Shift+Right: half a degree
                  "810 key 28\n"         // Up fires
                  "950 stick 1\n960 stick 0\n"  // ten frames at full tilt
                  "970 key 35\n"         // Enter fires
                  "1100 key 26\n1110 back\n";   // aiming, then the pause dialog
    }
    const Look looks[] = {
        {699, "before any key", 0, 270.0, false, "GameLayerPage"},
        {700, "after Left", 0, 268.0, true, "GameLayerPage"},
        {721, "swapping", 0, -1, false, "GameLayerPage"},
        {760, "swapped", 0, 268.0, true, "GameLayerPage"},
        {802, "after Shift+Right", 0, 268.5, true, "GameLayerPage"},
        {811, "after Up", 1, 268.5, false, "GameLayerPage"},
        {961, "after the stick", 1, 283.5, true, "GameLayerPage"},
        {971, "after Enter", 2, 283.5, false, "GameLayerPage"},
        {1101, "aiming again", 2, 281.5, true, "GameLayerPage"},
        {1111, "paused", 2, 281.5, false, "PausePage"},
    };
    const int shots = shippedShots(1);
    ASSERT_GE(shots, 3) << "level 1 starts with " << shots << " shots";
    for (const Look& look : looks) run.dumps.push_back({look.frame, std::to_string(look.frame) + ".json"});
    ASSERT_EQ(exitCodeOf(run.command()), 0) << readText(run.dir / "log.txt");

    for (const Look& look : looks) {
        SCOPED_TRACE(look.what);
        const nlohmann::json dump = readDump(run.dir / (std::to_string(look.frame) + ".json"));
        ASSERT_TRUE(dump.is_object());
        EXPECT_EQ(pagesOf(dump).back(), look.topPage);
        EXPECT_EQ(dump["shotsLeft"], shots - look.shotsFired);
        if (look.aimAngle >= 0) {
            EXPECT_NEAR(dump["aimAngle"].get<double>(), look.aimAngle, 1e-3);
        }
        EXPECT_EQ(dump["aimDotsShown"].get<int>() > 0, look.lineShown) << dump["aimDotsShown"];
    }
    const nlohmann::json before = readDump(run.dir / "699.json");
    const nlohmann::json swapped = readDump(run.dir / "760.json");
    EXPECT_EQ(swapped["currentKind"], before["nextKind"]);
}

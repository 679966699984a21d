// The calibration plays each run once with plenty of shots and reads from it
// how the run ends with any fewer: the same decisions win with the shots the
// run says it needed, scoring the volley of what is left; on a board where
// nothing takes shots away, one shot fewer loses. Held here on generated
// levels with the real simulator.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "Autoplayer.h"
#include "Simulator.h"
#include "game/LevelInfoData.h"
#include "levelgen/BoardCheck.h"
#include "levelgen/LevelGenerator.h"
#include "levelgen/LevelSources.h"

namespace {

// Plays one complete run with a given shot count. The same seed goes to both the player and the
// simulator options, so two calls that differ only in shots can be compared decision by decision.
autoplay::RunResult play(const LevelInfoData& level, const int number, const int shots, const std::string& skillName,
                         const long seed) {
    // The shot count is overwritten in a copy, so the caller's level keeps its own count for the
    // next run.
    LevelInfoData record = level;
    record.remainingBubble = shots;
    autoplay::Skill skill;
    // ASSERT cannot be used in a function that returns a value, so an unknown skill name is
    // recorded as a failure and the run still goes on.
    EXPECT_TRUE(autoplay::skillByName(skillName, skill));
    autoplay::Autoplayer player(skill, static_cast<uint64_t>(seed));
    autoplay::AutoplayerSource source(player);
    autoplay::SimOptions options;
    options.seed = seed;
    options.screen = autoplay::headlessScreen(levelgen::kRopePictureHeight);
    return autoplay::simulate(record, number, options, source);
}

TEST(ShotsNeeded, ARunWithManyShotsTellsHowItEndsWithFewer) {
    levelgen::LevelSources sources;
    std::string error;
    ASSERT_TRUE(levelgen::loadLevelSources(std::string(BUBBLES_SOURCE_DIR) + "/assets/levels", sources, error)) << error;
    int checked = 0;
    int minimal = 0;
    for (const int number : {12, 160, 455, 1230}) {
        std::string text;
        ASSERT_TRUE(levelgen::generateLevelText(number, sources, sources.curve.seed, text, error)) << error;
        auto level = std::make_unique<LevelInfoData>(number);
        level->load_text(text.c_str());
        // Three times the level's own count: a level with 30 shots is played with 90.
        const int plenty = level->remainingBubble * 3;
        bool takesShots = false;
        for (int r = 0; r < level->rowCount; ++r)
            for (int c = 0; c < 11; ++c) {
                const LevelCell& cell = level->cells[r][c];
                // One occupied cell of these kinds anywhere turns off the one-fewer check below
                // for the whole level.
                takesShots = takesShots || (cell.occupied && (cell.normalBubbleSubType == 14 ||
                                                              cell.normalBubbleSubType == 76 || cell.typeID == 100 ||
                                                              cell.typeID == 12));
            }
        for (const char* skill : {"strong", "average", "weak"}) {
            for (long seed = 1; seed <= 4; ++seed) {
                SCOPED_TRACE(std::to_string(number) + " " + skill + " seed " + std::to_string(seed));
                const autoplay::RunResult many = play(*level, number, plenty, skill, seed);
                if (many.result != "won") {
                    // A run that is not won must report 0, and it does not count towards the
                    // totals at the end.
                    EXPECT_EQ(many.shotsNeeded, 0);
                    continue;
                }
                ASSERT_GE(many.shotsNeeded, 1);
                const autoplay::RunResult exact = play(*level, number, many.shotsNeeded, skill, seed);
                EXPECT_EQ(exact.result, "won");
                EXPECT_EQ(exact.shotsFired, many.shotsFired);
                EXPECT_EQ(exact.playScore, many.playScore);
                // Measured from the shot counter, not from shotsFired. With 90 shots and 70 left,
                // used is 20; if the run needed 22, the exact replay ends with 2 spare, adding 240
                // to the play score.
                const int used = plenty - many.shotsLeft;
                EXPECT_EQ(exact.score, many.playScore + 120 * (many.shotsNeeded - used));
                // A run that needed a single shot is left out, as one fewer would mean starting
                // with none.
                if (many.shotsNeeded > 1 && !takesShots) {
                    const autoplay::RunResult fewer = play(*level, number, many.shotsNeeded - 1, skill, seed);
                    EXPECT_NE(fewer.result, "won");
                    ++minimal;
                }
                ++checked;
            }
        }
    }
    // Four levels, three skills and four seeds give 48 runs. These floors keep the test from
    // passing when nearly all were skipped.
    EXPECT_GT(checked, 20);
    EXPECT_GT(minimal, 5);
}

}  // namespace

// Whole turns played headless on small level files with known outcomes:
// the last shot freeing the last target wins at 0 shots, a board without
// targets wins at once and pays out the volley, the last shot missing loses.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "ShootTest.h"

namespace shoot_test {
namespace {

class EndGameTest : public PlayLayerTest {
protected:
    static std::string levelFile(const char* name) {
        std::ifstream in(std::string(BUBBLES_SOURCE_DIR) + "/tests/data/rules/" + name, std::ios::binary);
        EXPECT_TRUE(in.good()) << name;
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    // Fires straight up and runs frames until the turn has ended in a
    // result page, at most `limit` frames; the frames it took or -1.
    int shootAndPlayOut(const int limit = 900) {
        tap(aimPoint(270.0f));
        for (int frame = 0; frame < limit; ++frame) {
            if (pageOpened()) return frame;
            step();
        }
        return -1;
    }

    bool pageOpened() const { return logged("settlement page opens"); }

    int countSounds(const std::string& needle) const {
        int n = 0;
        for (const std::string& s : sounds()) n += s.find(needle) != std::string::npos ? 1 : 0;
        return n;
    }
};

TEST_F(EndGameTest, LastShotFreesTheLastTargetAndWinsAtZeroShots) {
    GameLayer* layer = play(levelFile("last_target.txt"));
    ASSERT_NE(layer, nullptr);
    ASSERT_EQ(g_LevelInfoData->targetCount, 1);
    ASSERT_GE(shootAndPlayOut(), 0);
    EXPECT_EQ(layer->board.shotsLeft, 0);
    EXPECT_EQ(layer->board.levelResult, 1);
    EXPECT_EQ(layer->board.freedTargets, 1);
    EXPECT_TRUE(layer->resultShown);
    EXPECT_FALSE(layer->board.failScheduled);
    // Four reds at 10 (the target's red scores through its target), the
    // target's 510 and the blue that lost its hold, 120.
    EXPECT_EQ(g_nscore, 4 * 10 + 510 + 120);
    EXPECT_TRUE(logged("won with score 670"));
    for (int column = 0; column < grid::kBoardColumns; ++column) EXPECT_FALSE(model(0, column).occupied);
    EXPECT_EQ(countSounds("sounds/bomb1."), 1);
    EXPECT_EQ(countSounds("mermaidhappy") + countSounds("unbelievable"), 0);
    EXPECT_FALSE(layer->isTouchEnabled());
}

TEST_F(EndGameTest, BoardWithoutTargetsWinsAtTheFirstCheckAndFiresTheShotsLeft) {
    GameLayer* layer = play(levelFile("no_targets.txt"));
    ASSERT_NE(layer, nullptr);
    ASSERT_EQ(g_LevelInfoData->targetCount, 0);
    ASSERT_GE(shootAndPlayOut(), 0);
    EXPECT_EQ(layer->board.levelResult, 1);
    EXPECT_EQ(layer->board.shotsLeft, 5);
    // The loose blue falls, then the rest of the board (two blues and the red
    // shot), 120 each; then five volley bubbles at 120.
    EXPECT_EQ(g_nscore, 4 * 120 + 5 * 120);
    for (int column = 0; column < grid::kBoardColumns; ++column) EXPECT_FALSE(model(0, column).occupied);
    EXPECT_EQ(countSounds("mermaidhappy") + countSounds("unbelievable"), 1);
    EXPECT_EQ(layer->volleyInFlight, 0);
    EXPECT_NE(layer->shotsLabel, nullptr);
    EXPECT_EQ(layer->shotsLabel->getString(), "0");
}

// A level file's shots are taken as they play: none or fewer still give one
// shot, which decides the level; a count beyond the label plays with 999,
// whose volley still reaches the result page in a few seconds.
TEST_F(EndGameTest, HostileShotCountsStillEndTheLevel) {
    struct Case {
        const char* file;
        const char* shots;
        int result;
        int score;
    } const cases[] = {
        {"lose_by_shots.txt", "0", -1, 0},
        {"lose_by_shots.txt", "-1", -1, 0},
        {"no_targets.txt", "100000", 1, 4 * 120 + 998 * 120},
        {"no_targets.txt", "2147483647", 1, 4 * 120 + 998 * 120},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.file) + " with " + c.shots);
        std::string text = levelFile(c.file);
        const size_t at = text.find("remainingBubble=\"");
        ASSERT_NE(at, std::string::npos);
        const size_t value = at + std::string("remainingBubble=\"").size();
        text.replace(value, text.find('"', value) - value, c.shots);
        _log.clear();
        GameLayer* layer = play(text);
        ASSERT_NE(layer, nullptr);
        EXPECT_TRUE(logged(std::string("remainingBubble ") + c.shots + " outside 1-999"));
        ASSERT_GE(shootAndPlayOut(), 0) << "the level ends in a result page";
        EXPECT_EQ(layer->board.levelResult, c.result);
        EXPECT_EQ(g_nscore, c.score);
    }
}

TEST_F(EndGameTest, LastShotMissingLoses) {
    GameLayer* layer = play(levelFile("lose_by_shots.txt"));
    ASSERT_NE(layer, nullptr);
    const int frames = shootAndPlayOut();
    ASSERT_GE(frames, 0);
    EXPECT_EQ(layer->board.levelResult, -1);
    EXPECT_TRUE(layer->board.failScheduled);
    EXPECT_FALSE(layer->resultShown);
    EXPECT_FALSE(layer->isScheduled("game_level_failed"));
    EXPECT_TRUE(logged("lost with score 0"));
    EXPECT_FALSE(layer->shooterBubble->isVisible());
    EXPECT_FALSE(layer->nextBubble->isVisible());
    EXPECT_TRUE(model(0, 0).occupied);
    EXPECT_EQ(layer->board.comboCount, 0);
    // The page comes once.
    step(200);
    int opened = 0;
    for (const std::string& line : _log) opened += line.find("settlement page opens") != std::string::npos ? 1 : 0;
    EXPECT_EQ(opened, 1);
}

}  // namespace
}  // namespace shoot_test

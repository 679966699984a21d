// The landing of the booster shots (rainbow, fire, bomb, hammer) and the
// switch-mode swap of the three launcher bubbles.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Classes/game/LandingTest.h"

using namespace shoot_test;

namespace {

using SpecialShotTest = LandingTest;

TEST_F(SpecialShotTest, ARainbowPopsEveryGroupAroundItButNotTheLowerRightOne) {
    // The rainbow lands in (1, 4), an odd row: red above, blue to the left,
    // green at the lower right, yellow far away.
    Level level;
    level.cells = art({"RRRRR...YYY", "BBBB.......", ".....G....."});
    GameLayer* layer = play(level);
    ASSERT_NE(layer, nullptr);
    land(14, cellAt(1, 4));
    for (int c = 0; c <= 4; ++c) EXPECT_FALSE(occupied(0, c)) << "red " << c;
    for (int c = 0; c <= 3; ++c) EXPECT_FALSE(occupied(1, c)) << "blue " << c;
    EXPECT_FALSE(occupied(1, 4)) << "the rainbow itself";
    EXPECT_TRUE(occupied(2, 5)) << "the lower-right neighbour is not looked at";
    for (int c = 8; c <= 10; ++c) EXPECT_TRUE(occupied(0, c)) << "yellow " << c;
    settle();
    EXPECT_GT(g_nscore, 0);
}

TEST_F(SpecialShotTest, ARainbowTakesAGroupReachedFromTwoNeighboursOnce) {
    // Red above on both sides of (1, 4) in one group, and nothing else.
    Level level;
    level.cells = art({"RRRRRRR...."});
    GameLayer* layer = play(level);
    ASSERT_NE(layer, nullptr);
    layer->board.flyKind = 14;
    layer->add_snap_bubble(cellAt(1, 4), layer->shooterBubble);
    layer->find_around_rainbow(1, 4);
    ASSERT_EQ(layer->board.matchList.size(), 8u);
    for (size_t i = 0; i < layer->board.matchList.size(); ++i)
        for (size_t j = i + 1; j < layer->board.matchList.size(); ++j) EXPECT_NE(layer->board.matchList[i], layer->board.matchList[j]);
    EXPECT_EQ(layer->board.matchList.back(), cellAt(1, 4));
}

TEST_F(SpecialShotTest, FireAndBombShotsPopTheirAreaAndTheirOwnCell) {
    struct Case {
        const char* name;
        int kind;
        std::vector<engine::Vec2> gone;
        std::vector<engine::Vec2> kept;
    };
    // The shot lands in (2, 5), an even row, under a full board of red and
    // blue: the fire shot takes the six neighbours, the bomb two rings.
    const Case cases[] = {
        {"fire", 91, {cellAt(1, 4), cellAt(1, 5), cellAt(2, 4), cellAt(2, 6)}, {cellAt(0, 5), cellAt(2, 3), cellAt(2, 7)}},
        {"bomb", 90, {cellAt(0, 4), cellAt(0, 5), cellAt(0, 6), cellAt(1, 3), cellAt(2, 3), cellAt(2, 7)}, {cellAt(0, 2), cellAt(2, 1)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Level level;
        level.cells = art({"RRRRRRRRRRR", "BBBBBBBBBBB", "RRRRR.RRRRR"});
        GameLayer* layer = play(level);
        ASSERT_NE(layer, nullptr);
        land(c.kind, cellAt(2, 5));
        EXPECT_FALSE(occupied(2, 5)) << "the shot itself";
        for (const engine::Vec2& g : c.gone) EXPECT_FALSE(occupied(int(g.x), int(g.y))) << g.x << "," << g.y;
        for (const engine::Vec2& k : c.kept) EXPECT_TRUE(occupied(int(k.x), int(k.y))) << k.x << "," << k.y;
    }
}

TEST_F(SpecialShotTest, AHammerDropsItsAreaAsFallingBubblesWithBalloonsAndEggs) {
    // Balloon (111) and egg (102) in the hammer's rings hold on by themselves
    // otherwise; the hammer takes them down too.
    Level level;
    // The target in the corner keeps the rest of the board up.
    level.cells = art({".RRRRRRRRRR", "BBBBBBBBBBB", "RRRR...RRRR"});
    level.cells.push_back({0, 0, 1, 51});
    level.cells.push_back({2, 4, 111});
    level.cells.push_back({2, 6, 102});
    GameLayer* layer = play(level);
    ASSERT_NE(layer, nullptr);
    g_nscore = 0;
    land(92, cellAt(2, 5));
    EXPECT_FALSE(occupied(2, 5)) << "the hammer itself";
    for (const engine::Vec2& g : {cellAt(0, 5), cellAt(1, 4), cellAt(1, 5), cellAt(2, 4), cellAt(2, 6), cellAt(2, 3)})
        EXPECT_FALSE(occupied(int(g.x), int(g.y))) << g.x << "," << g.y;
    EXPECT_TRUE(occupied(0, 2));
    EXPECT_TRUE(layer->board.matchList.empty());
    // Nothing popped: everything of the area falls, and the falls score.
    int mostFalling = 0;
    for (int i = 0; i < 60; ++i) {
        step();
        mostFalling = std::max(mostFalling, fallingBubbles());
    }
    EXPECT_GE(mostFalling, 11);
    settle();
    EXPECT_GT(g_nscore, 0);
}

TEST_F(SpecialShotTest, ARainbowBesideABlackBubbleTurnsBlackAndPopsNothing) {
    // Black (85) up-right of (1, 4), red up-left.
    Level level;
    level.cells = art({"RRRRR......", "..........."});
    level.cells.push_back({0, 5, 85});
    GameLayer* layer = play(level);
    ASSERT_NE(layer, nullptr);
    land(14, cellAt(1, 4));
    EXPECT_TRUE(occupied(1, 4));
    EXPECT_EQ(model(1, 4).typeID, 85);
    ASSERT_NE(layer->getBubbleSprite(cellAt(1, 4)), nullptr);
    EXPECT_EQ(layer->getBubbleSprite(cellAt(1, 4))->kind, 85);
    for (int c = 0; c <= 4; ++c) EXPECT_TRUE(occupied(0, c)) << "red " << c;
}

TEST_F(SpecialShotTest, BombAndFireShotsDestroyAUfoAtOnceWhereAnOrdinaryShotOnlyHitsIt) {
    struct Case {
        const char* name;
        int kind;
        bool ufoLeft;
    };
    const Case cases[] = {{"bomb shot", 90, false}, {"fire shot", 91, false}, {"red shot", 1, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Level level;
        level.cells = art({"BBBBB.BBBBB", "BBBB.BBBBBB"});
        level.cells.push_back({0, 0, 0, 51});
        level.cells.push_back({1, 4, 82});
        GameLayer* layer = play(level);
        ASSERT_NE(layer, nullptr);
        land(c.kind, cellAt(2, 4));
        EXPECT_EQ(occupied(1, 4), c.ufoLeft);
    }
}

TEST_F(SpecialShotTest, RandomBubblesBesideABoosterAreaBecomeSpecialBubbles) {
    // The random bubble (112) in (0, 8) lies outside the fire shot's ring but
    // next to (1, 7), which the ring takes.
    Level level;
    level.cells = art({"RRRRRRRR.RR", "BBBBBBBBBBB", "RRRRR.RRRRR"});
    level.cells.push_back({0, 0, 1, 51});
    level.cells.push_back({0, 8, 112});
    GameLayer* layer = play(level);
    ASSERT_NE(layer, nullptr);
    layer->board.flyKind = 91;
    layer->add_snap_bubble(cellAt(2, 7), layer->shooterBubble);
    layer->find_oneAround(2, 7);
    layer->daojuBubbleHappened();
    const int kind = model(0, 8).typeID;
    EXPECT_TRUE(kind == 10 || kind == 82 || kind == 83 || kind == 84 || kind == 85 || kind == 107 || kind == 110 ||
                kind == 89)
        << kind;
    EXPECT_TRUE(occupied(0, 8));
}

TEST_F(SpecialShotTest, TheSwitchModeSwapTurnsThreeBubblesOrExchangesTwo) {
    struct Case {
        const char* name;
        int shots;
        int current, next, third;
    };
    // (A, B, C) = (red 1, yellow 2, blue 0).
    const Case cases[] = {
        {"5 shots", 5, 2, 0, 1},
        {"3 shots", 3, 2, 0, 1},
        {"2 shots", 2, 2, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        g_bswitch = true;
        Level level;
        level.cells = art({"RRRRR.YYYBB"});
        GameLayer* layer = play(level);
        ASSERT_NE(layer, nullptr);
        ASSERT_TRUE(layer->board.switchMode);
        layer->board.shotsLeft = c.shots;
        layer->board.currentKind = 1;
        layer->board.nextKind = 2;
        layer->board.thirdKind = 0;
        key(engine::KeyCode::KEY_SWAP);
        EXPECT_EQ(layer->board.currentKind, c.current);
        EXPECT_EQ(layer->board.nextKind, c.next);
        EXPECT_EQ(layer->board.thirdKind, c.third);
        step(40);
        EXPECT_EQ(layer->shooterBubble->kind, c.current);
        EXPECT_EQ(layer->nextBubble->kind, c.next);
        EXPECT_EQ(layer->thirdBubble->kind, c.third);
        EXPECT_EQ(layer->shooterBubble->getPosition(), launch());
        EXPECT_TRUE(layer->isTouchEnabled());
        // The bubble that flew to the next place is gone again.
        int launcherBubbles = 0;
        for (engine::Node* child : layer->getChildren())
            if (dynamic_cast<MySprite*>(child) && child->getLocalZOrder() == 10) ++launcherBubbles;
        EXPECT_EQ(launcherBubbles, 2) << "the display bubble and the third bubble";
        g_bswitch = false;
    }
}

}  // namespace

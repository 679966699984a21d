// What the special bubbles next to a landing do: shots land in hand-made
// boards on the real play layer and the board model, the sprites and the
// level state are read back.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "Classes/game/LandingTest.h"
#include "bubbles/UFObubble.h"
#include "models/AniPlayer.h"

using namespace shoot_test;

namespace {

// Goes in the fourth field of a Cell, the sub type, and makes that bubble a target; the kind in
// the third field stays what it was.
constexpr int kTarget = 51;

// Each test builds a level, plays it and lands a shot of a given kind in a given cell. occupied()
// and model() read the cell grid, getBubbleSprite() reads the picture. The grid changes within the
// landing while pictures and scores may follow later, so the order of checks and steps matters: a
// check placed before step() or settle() is about the landing itself.
class ImpactTest : public LandingTest {
protected:
    // A yellow target in the top right corner keeps the level going and the
    // board from its final drop.
    static Level board(const std::vector<std::string>& rows, std::vector<Cell> extra = {}) {
        Level level;
        level.cells = art(rows);
        // Row 0 has columns 0 to 10, so column 10 is the corner. Several tests draw only columns 0
        // to 9 of that row to leave room for it.
        level.cells.push_back({0, 10, 2, kTarget});
        level.cells.insert(level.cells.end(), extra.begin(), extra.end());
        return level;
    }
};

// The red shot in (1, 1) joins (0, 1) and (0, 0) to make three, so the last target pops in the
// very landing that touches the death bubble. The loss has to win over the win. A fire shot in the
// same cell removes (0, 1) too but schedules no loss.
TEST_F(ImpactTest, ADeathBubbleLosesTheLevelEvenWhenTheShotPopsTheLastTarget) {
    struct Case {
        const char* name;
        int shot;
        bool lost;
    } const cases[] = {
        {"ordinary shot", 1, true},
        {"fire shot", 91, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The red group's only target is in (0, 0); the death bubble touches
        // the landing cell (1, 1) from above.
        Level level;
        // Built without board(), whose corner target would remain and keep this from being the
        // last one.
        level.cells = {{0, 0, 1, kTarget}, {0, 1, 1}, {0, 2, 13}};
        GameLayer* layer = play(level);
        ASSERT_NE(layer, nullptr);
        // Drops what building the level logged, so that a "failure" found below comes from the
        // landing.
        _log.clear();
        land(c.shot, cellAt(1, 1));
        EXPECT_FALSE(occupied(0, 1)) << "the shot pops its bubbles all the same";
        EXPECT_EQ(layer->board.failScheduled, c.lost);
        // Everything below is about how a loss unfolds, which the fire shot does not start.
        if (!c.lost) continue;
        EXPECT_FALSE(occupied(0, 2));
        EXPECT_FALSE(layer->shooterBubble->isVisible());
        EXPECT_FALSE(layer->isTouchEnabled());
        // The loss is only scheduled by the landing; the page comes up in its own time, so the
        // steps run well past it.
        for (int i = 0; i < 200; ++i) step();
        EXPECT_TRUE(layer->failPageShown);
        EXPECT_FALSE(layer->successStarted) << "no target is left, yet the level is not won";
        EXPECT_FALSE(layer->resultShown);
        EXPECT_FALSE(layer->isTouchEnabled()) << "the shake must not give the touches back";
        EXPECT_TRUE(logged("failure"));
        const std::vector<std::string> played = sounds();
        EXPECT_TRUE(std::any_of(played.begin(), played.end(),
                                [](const std::string& s) { return s.find("sounds/death") != std::string::npos; }));
    }
}

// The arrows go by colour and not by contact: none of the four reds on the board touches the shot,
// yet each leaves the grid within the landing, while the blues stay even right beside a red, as
// (3, 3) does.
TEST_F(ImpactTest, ABowShootsEveryBubbleOfTheShotsColourOnTheBoard) {
    // The bow at (0, 5) touches the landing cell (1, 5); reds lie far away.
    GameLayer* layer = play(board({"R.B..W.BR", "", "", "..RB", "", "", ".......R"}, {{0, 5, 83}}));
    ASSERT_NE(layer, nullptr);
    g_nscore = 0;
    land(1, cellAt(1, 5));
    for (const engine::Vec2& red : {cellAt(0, 0), cellAt(0, 8), cellAt(3, 2), cellAt(6, 7), cellAt(1, 5)})
        EXPECT_FALSE(occupied(int(red.x), int(red.y))) << red.x << "," << red.y;
    EXPECT_FALSE(occupied(0, 5)) << "the bow goes with its arrows";
    for (const engine::Vec2& blue : {cellAt(0, 2), cellAt(0, 7), cellAt(3, 3)})
        EXPECT_TRUE(occupied(int(blue.x), int(blue.y))) << blue.x << "," << blue.y;
    // The cells matched in this turn must not be left over once the landing is done.
    EXPECT_TRUE(layer->board.matchList.empty());
    // The far reds still show until their arrows arrive, then pop with points.
    const int before = g_nscore;
    // The grid cells were freed above, but the sprites and the points wait for the arrows, hence
    // the score taken before these steps and compared after them.
    for (int i = 0; i < 40; ++i) step();
    EXPECT_GT(g_nscore, before);
    EXPECT_EQ(layer->getBubbleSprite(cellAt(6, 7)), nullptr);
}

// The shot in (1, 1) touches both (0, 1) and the eater in (0, 2). With "RR" it makes three reds,
// with ".R" only two. The black hole lets the three pop and eats the shot only when there is no
// group; the UFO eats it first, so even the three reds never pop.
TEST_F(ImpactTest, ABlackHoleSparesAShotThatMakesAGroupButAUfoAlwaysEatsIt) {
    struct Case {
        const char* name;
        int eater;
        std::vector<std::string> rows;  // the shot lands red in (1, 1)
        bool groupPops;
    } const cases[] = {
        {"black hole, group of three", 101, {"RR"}, true},
        {"black hole, group of two", 101, {".R"}, false},
        {"UFO, group of three", 82, {"RR"}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameLayer* layer = play(board(c.rows, {{0, 2, c.eater}}));
        ASSERT_NE(layer, nullptr);
        land(1, cellAt(1, 1));
        EXPECT_EQ(!occupied(0, 1), c.groupPops);
        EXPECT_FALSE(occupied(1, 1)) << "popped or eaten, the shot is gone";
        EXPECT_TRUE(occupied(0, 2)) << "the eater stays";
        if (c.eater == 82) {
            // The eaten shot counts as a hit: a UFO starts with 3 and has 2 left.
            EXPECT_EQ(dynamic_cast<UFObubble*>(layer->getBubbleSprite(cellAt(0, 2)))->hp, 2);
        }
    }
}

// The yellow shots match nothing in the blue row, so whatever happens to the UFO comes from the
// hit alone. Each shot is eaten, which leaves (1, 5) free for the next one.
TEST_F(ImpactTest, AUfoFallsToItsThirdOrdinaryHitOrAtOnceToABombOrFireShot) {
    GameLayer* layer = play(board({"BBBBB.BBBB"}, {{0, 5, 82}}));
    ASSERT_NE(layer, nullptr);
    for (const int hpLeft : {2, 1}) {
        land(2, cellAt(1, 5));
        settle();
        ASSERT_TRUE(occupied(0, 5));
        EXPECT_EQ(dynamic_cast<UFObubble*>(layer->getBubbleSprite(cellAt(0, 5)))->hp, hpLeft);
    }
    land(2, cellAt(1, 5));
    // No step runs between the third hit and these checks: cell and sprite both go within the
    // landing.
    EXPECT_FALSE(occupied(0, 5));
    EXPECT_EQ(layer->getBubbleSprite(cellAt(0, 5)), nullptr);

    for (const int shot : {90, 91}) {
        SCOPED_TRACE(shot);
        // This starts another level, so the checks below go through _layer; the local pointer
        // belongs to the level played before.
        play(board({"YYYYY.YYYY"}, {{0, 5, 82}}));
        land(shot, cellAt(1, 5));
        EXPECT_FALSE(occupied(0, 5));
        EXPECT_EQ(_layer->getBubbleSprite(cellAt(0, 5)), nullptr);
    }
}

// The second shot lands one column to the left of the first and still touches the umbrella: (2, 4)
// lies under the part (1, 4) of the small one, (4, 4) under the part (3, 4) of the big one.
TEST_F(ImpactTest, AnUmbrellaTakesOneHitAndBreaksOnTheSecondWithItsPartsFalling) {
    struct Case {
        const char* name;
        int kind;
        engine::Vec2 anchor;
        std::vector<engine::Vec2> parts;
        int animationTag, hitAction;
        engine::Vec2 firstShot, secondShot;
    } const cases[] = {
        {"small", 106, cellAt(0, 5), {cellAt(1, 4), cellAt(1, 5)}, 12, 2, cellAt(2, 5), cellAt(2, 4)},
        {"big", 105, cellAt(2, 5),
         {cellAt(1, 4), cellAt(1, 5), cellAt(2, 4), cellAt(2, 6), cellAt(3, 4), cellAt(3, 5)}, 10, 4, cellAt(4, 5),
         cellAt(4, 4)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The anchor is the cell with sub type 15, and it owns the sprite that carries the
        // animation; the parts have the same kind but no sub type.
        std::vector<Cell> umbrella = {{int(c.anchor.x), int(c.anchor.y), c.kind, 15}};
        for (const engine::Vec2& part : c.parts) umbrella.push_back({int(part.x), int(part.y), c.kind});
        std::vector<engine::Vec2> cells = c.parts;
        cells.push_back(c.anchor);
        GameLayer* layer = play(board({"R...RR"}, umbrella));
        ASSERT_NE(layer, nullptr);
        land(0, c.firstShot);
        for (const engine::Vec2& at : cells) {
            EXPECT_TRUE(occupied(int(at.x), int(at.y)));
            // One hit lowers the count on every cell of the umbrella and not only on the part that
            // was touched, so a later hit on any other part finds the same count.
            EXPECT_EQ(model(int(at.x), int(at.y)).extraValue, 1);
        }
        auto* animation =
            dynamic_cast<TAVO_GAME_LIB::AniPlayer*>(layer->getBubbleSprite(c.anchor)->getChildByTag(c.animationTag));
        ASSERT_NE(animation, nullptr);
        // Read before settle(), while the hit animation is still the current one.
        EXPECT_EQ(animation->getActionId(), c.hitAction) << "the hit animation";
        settle();

        land(0, c.secondShot);
        for (const engine::Vec2& at : cells) EXPECT_FALSE(occupied(int(at.x), int(at.y))) << at.x << "," << at.y;
        // Every cell of the umbrella falls once, the anchor included.
        std::set<engine::Node*> fallen;
        // A falling bubble is seen in many steps, so the nodes go into a set and count once: 3 for
        // the small umbrella, 7 for the big one. The check on the kind keeps falling shots out.
        for (int i = 0; i < 30; ++i) {
            step();
            for (engine::Node* child : layer->getChildren()) {
                const auto* bubble = dynamic_cast<MySprite*>(child);
                if (child->getTag() == GameLayer::kFallingBubbleTag && bubble && bubble->kind == c.kind)
                    fallen.insert(child);
            }
        }
        EXPECT_EQ(fallen.size(), cells.size());
        EXPECT_EQ(layer->getBubbleSprite(c.anchor), nullptr) << "the anchor has gone with its break";
    }
}

TEST_F(ImpactTest, AnUmbrellaThatLosesItsHoldFallsAnchorAndAll) {
    // A small umbrella (anchor (1, 5)) hangs from the reds of row 0; the red
    // shot in (1, 4) pops them and only hits the umbrella once.
    GameLayer* layer = play(board({"....RRR"}, {{1, 5, 106, 15}, {2, 5, 106}, {2, 6, 106}}));
    ASSERT_NE(layer, nullptr);
    land(1, cellAt(1, 4));
    EXPECT_FALSE(occupied(0, 5));
    // The landing pops the reds, but the umbrella has only taken one hit and is still in the grid.
    // Losing its hold takes effect while the board settles.
    EXPECT_TRUE(occupied(1, 5));
    settle();
    for (const engine::Vec2& at : {cellAt(1, 5), cellAt(2, 5), cellAt(2, 6)}) {
        EXPECT_FALSE(occupied(int(at.x), int(at.y))) << at.x << "," << at.y;
        EXPECT_EQ(layer->getBubbleSprite(at), nullptr) << at.x << "," << at.y;
    }
}

// The order of the ring table decides what survives here: a bubble that comes after the lightning
// is never reached, however close it is to the bomb. Changing that order changes the outcome of
// this board.
TEST_F(ImpactTest, ABombsWalkStopsAtALightningBubbleWhichThenClearsItsRow) {
    // The bomb (2, 5) walks its rings in table order: the red (2, 4) first,
    // then the lightning (2, 6); the greens above come later and stay.
    GameLayer* layer = play(board({"", "....GG", "YY..R.....Y"}, {{2, 5, 107}, {2, 6, 6}}));
    ASSERT_NE(layer, nullptr);
    land(0, cellAt(3, 4));
    EXPECT_FALSE(occupied(2, 5)) << "the bomb";
    EXPECT_FALSE(occupied(2, 4));
    EXPECT_TRUE(occupied(1, 4));
    EXPECT_TRUE(occupied(1, 5));
    // The yellows in columns 0, 1 and 10 are far from the bomb, so their going shows that the
    // lightning cleared the row.
    for (int column = 0; column <= 10; ++column) EXPECT_FALSE(occupied(2, column)) << "row 2, column " << column;
    EXPECT_TRUE(occupied(3, 4)) << "the shot is in the bomb's rings after the lightning";
}

// The walk starts at column 0: it takes the red and the blue, then meets the changer in column 3
// and ends. The changer goes with its two cells in row 4, though the walk is only along row 3.
TEST_F(ImpactTest, TheLightningsRowWalkStopsAtTheFirstColourChangerWhichPopsWhole) {
    // Row 3: red, blue, a small changer (anchor (3, 3) over (4, 3), (4, 4)),
    // yellow, and the lightning at (3, 8), which the shot touches from (2, 8).
    GameLayer* layer = play(board({"", "", "", "RB...Y"}, {{3, 3, 121, 15}, {4, 3, 121}, {4, 4, 121}, {3, 8, 6}}));
    ASSERT_NE(layer, nullptr);
    land(0, cellAt(2, 8));
    for (const engine::Vec2& gone : {cellAt(3, 0), cellAt(3, 1), cellAt(3, 3), cellAt(4, 3), cellAt(4, 4)})
        EXPECT_FALSE(occupied(int(gone.x), int(gone.y))) << gone.x << "," << gone.y;
    EXPECT_TRUE(occupied(3, 5));
    EXPECT_TRUE(occupied(3, 8)) << "the walk ended before the lightning itself";
}

TEST_F(ImpactTest, DartsOnABoardWithTwoOrdinaryBubblesHitThoseTwo) {
    // Built without board(), as its yellow corner target would be a third coloured bubble. The
    // target here sits on another kind, which leaves the red (0, 0) and the blue (0, 9) as the two
    // to hit.
    GameLayer* layer = play(Level{11, 30, 1, 0, {{0, 0, 1}, {0, 2, 10}, {0, 5, 88}, {0, 9, 0}, {0, 10, 103, kTarget}}});
    ASSERT_NE(layer, nullptr);
    g_nscore = 0;
    land(2, cellAt(1, 5));
    EXPECT_FALSE(occupied(0, 0));
    EXPECT_FALSE(occupied(0, 9));
    EXPECT_TRUE(occupied(0, 2)) << "a stone is no dart target";
    EXPECT_FALSE(occupied(0, 5)) << "the dart bubble";
    EXPECT_FALSE(occupied(1, 5)) << "the shot";
    for (int i = 0; i < 40; ++i) step();
    EXPECT_EQ(layer->getBubbleSprite(cellAt(0, 9)), nullptr);
    EXPECT_EQ(layer->getBubbleSprite(cellAt(0, 0)), nullptr);
    EXPECT_GT(g_nscore, 0);
}

TEST_F(ImpactTest, CloudsTheFloatingStepReachesAreLeftAloneButALandingHitsThem) {
    GameLayer* layer = play(board({"BB", "", "", "", "", "", "", "", "", "", ""}, {{3, 5, 63}}));
    ASSERT_NE(layer, nullptr);
    // The floating step is called directly, without a landing. The cloud hangs from nothing, with
    // rows 1 and 2 empty, yet it must keep its cell, its count and its picture.
    layer->process_floating_bubble();
    EXPECT_TRUE(occupied(3, 5));
    EXPECT_EQ(model(3, 5).extraValue, 1);
    ASSERT_NE(layer->getBubbleSprite(cellAt(3, 5)), nullptr);
    EXPECT_NE(layer->getBubbleSprite(cellAt(3, 5))->getChildByTag(14), nullptr);

    land(1, cellAt(4, 5));
    EXPECT_FALSE(occupied(3, 5));
}

// Counted as one bubble, the changer makes three with the shot and the blue in (4, 6), and two
// without that blue. Counted cell by cell, its seven cells would pop with the shot alone, so the
// second case guards against that.
TEST_F(ImpactTest, AColourChangerCountsAsOneBubbleOfTheGroup) {
    // A big changer showing blue: the anchor (2, 5) and its six neighbours.
    std::vector<Cell> changer = {{2, 5, 120, 15}};
    for (const engine::Vec2& part : {cellAt(1, 4), cellAt(1, 5), cellAt(2, 4), cellAt(2, 6), cellAt(3, 4), cellAt(3, 5)})
        changer.push_back({int(part.x), int(part.y), 120});
    for (const bool secondBlue : {true, false}) {
        SCOPED_TRACE(secondBlue ? "two blues and the changer" : "one blue and the changer");
        Level level = board({}, changer);
        level.cells.push_back({0, 5, 1});  // the changer hangs from a red
        if (secondBlue) level.cells.push_back({4, 6, 0});
        GameLayer* layer = play(level);
        ASSERT_NE(layer, nullptr);
        land(0, cellAt(4, 5));
        EXPECT_EQ(occupied(4, 5), !secondBlue);
        EXPECT_EQ(occupied(2, 5), !secondBlue);
        EXPECT_EQ(occupied(3, 4), !secondBlue);
    }
}

TEST_F(ImpactTest, ABrushPaintsItsNeighboursInTheShotsColourWithoutPopping) {
    // The brush (0, 5) touches the landing (1, 5); the yellow target at
    // (0, 6) is left unpainted.
    GameLayer* layer = play(board({"...BB"}, {{0, 5, 84}, {0, 6, 2, kTarget}}));
    ASSERT_NE(layer, nullptr);
    g_nscore = 0;
    land(1, cellAt(1, 5));
    EXPECT_EQ(model(0, 4).typeID, 1);
    EXPECT_EQ(model(0, 5).typeID, 1) << "the brush itself";
    EXPECT_EQ(model(1, 5).typeID, 1);
    EXPECT_EQ(model(0, 6).typeID, 2);
    EXPECT_EQ(model(0, 3).typeID, 0) << "not a neighbour of the brush";
    EXPECT_EQ(layer->getBubbleSprite(cellAt(0, 4))->kind, 1);
    // After the painting (0, 4), (0, 5) and (1, 5) are three touching reds, enough for a group, so
    // this would fail if a match ran on the painted colours.
    EXPECT_TRUE(occupied(1, 5)) << "painting pops nothing this turn";
    EXPECT_EQ(g_nscore, 0);
}

TEST_F(ImpactTest, AMagnifierOnATallBoardShowsItsTopAndComesBack) {
    std::vector<std::string> rows(15, "R.R.R.R.R.R");
    Level level = board(rows, {{13, 5, 110}});
    level.rows = 16;
    GameLayer* layer = play(level);
    ASSERT_NE(layer, nullptr);
    // The test needs more rows in use than ten, so that there is a top to be shown.
    ASSERT_GT(layer->board.usedRows, 10);
    const engine::Vec2 home = layer->bubbleLayer->getPosition();
    engine::Node* swap = layer->getChildByTag(GameLayer::kSwapControlTag);
    ASSERT_NE(swap, nullptr);
    land(0, cellAt(14, 5));
    EXPECT_FALSE(occupied(13, 5));
    EXPECT_FALSE(occupied(14, 5));
    EXPECT_GT(layer->bubbleLayer->getNumberOfRunningActions(), 0u);
    EXPECT_FALSE(swap->isVisible());
    bool sawTop = false;
    // Runs until the board layer has finished moving. The limit of 400 steps makes a move that
    // never ends fail the checks below instead of hanging the test.
    for (int i = 0; i < 400 && layer->bubbleLayer->getNumberOfRunningActions() > 0; ++i) {
        step();
        // Remembers that the low position was reached at some step, since the board is back home
        // by the end of the loop.
        sawTop = sawTop || layer->bubbleLayer->getPositionY() < home.y - 53.0f;
    }
    EXPECT_TRUE(sawTop) << "the board moved down to show its top rows";
    EXPECT_EQ(layer->bubbleLayer->getPosition(), home);
    EXPECT_TRUE(swap->isVisible());
}

// The only other bubbles are the red in (0, 0) and the corner target, neither near the landing, so
// the blue shot can make no group and what happens comes from the special.
TEST_F(ImpactTest, NeighbourEffectsOfTheLandedCell) {
    // The shot lands blue in (1, 5) under the special at (0, 5).
    struct Case {
        const char* name;
        int kind;
        int sub;
    } const cases[] = {
        {"a black bubble turns a shot that pops nothing black", 85, -1},
        {"a random bubble becomes a random special bubble", 112, -1},
        {"a magnifier pops with the shot", 110, -1},
        {"a transparent bubble frees its target and takes the lone shot", 81, kTarget},
        {"a gift bubble throws a booster onto its button", 66, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameLayer* layer = play(board({"R"}, {{0, 5, c.kind, c.sub}}));
        ASSERT_NE(layer, nullptr);
        // Taken before the landing, because the target of the transparent bubble is counted some
        // time after it.
        const int freed = layer->board.freedTargets;
        land(0, cellAt(1, 5));
        switch (c.kind) {
            case 85:
                EXPECT_EQ(model(1, 5).typeID, 85);
                EXPECT_EQ(layer->getBubbleSprite(cellAt(1, 5))->kind, 85);
                break;
            case 112: {
                // The draw is random, so any of the eight kinds will do, but grid and sprite must
                // show the same one.
                const int kind = model(0, 5).typeID;
                EXPECT_NE(kind, 112);
                EXPECT_TRUE(kind == 10 || kind == 82 || kind == 83 || kind == 84 || kind == 85 || kind == 107 ||
                            kind == 110 || kind == 89)
                    << kind;
                EXPECT_EQ(layer->getBubbleSprite(cellAt(0, 5))->kind, kind);
                break;
            }
            case 110:
                EXPECT_FALSE(occupied(0, 5));
                EXPECT_FALSE(occupied(1, 5));
                break;
            case 81:
                EXPECT_FALSE(occupied(1, 5));
                // The landing frees its cell; the bubble shows its pop in its own time.
                EXPECT_FALSE(occupied(0, 5));
                // The cell is already free while the sprite is still there. The sprite goes within
                // two steps, and the freed target is counted last, which the loop below waits for.
                EXPECT_NE(layer->getBubbleSprite(cellAt(0, 5)), nullptr);
                step(2);
                EXPECT_EQ(layer->getBubbleSprite(cellAt(0, 5)), nullptr);
                for (int i = 0; i < 120 && layer->board.freedTargets == freed; ++i) step();
                EXPECT_EQ(layer->board.freedTargets, freed + 1);
                break;
            case 66:
                EXPECT_FALSE(occupied(0, 5));
                for (int i = 0; i < 60; ++i) step();
                // The booster may go to either button, so the two counts are added up; one gift
                // gives from 1 to 3.
                EXPECT_GE(layer->board.leftProp.count + layer->board.rightProp.count, 1);
                EXPECT_LE(layer->board.leftProp.count + layer->board.rightProp.count, 3);
                break;
            // A kind without a branch checks nothing, so a new row in the table needs its own case
            // here.
            default: break;
        }
    }
}

}  // namespace

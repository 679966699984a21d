// Matching and falling on the real play layer: the breadth-first colour
// group, colour-changers and board-only purple, popping with its umbrella
// stop and double shells, the modifiers of an emptied cell, the floating
// search with its anchor row, the fall delay and the fall duration.
#include <gtest/gtest.h>

#include "ShootTest.h"

namespace shoot_test {
namespace {

using RulesTest = PlayLayerTest;

// Copies the cells in list order into a vector, so a comparison checks the order as well as the
// contents.
std::vector<engine::Vec2> listed(const CellList& list) { return std::vector<engine::Vec2>(list.begin(), list.end()); }

// The marks live in the global level record and stay set after a search. Without clearing them a
// second search on the same layer would pass over cells the first one had reached.
void clearVisits() {
    for (auto& row : g_LevelInfoData->cells)
        for (LevelCell& cell : row) cell.visitMark = false;
}

TEST_F(RulesTest, ColourGroupIsBreadthFirstThroughSameKindCells) {
    // The first expected cell is also where the search starts. A cell in row 1 touches the same
    // column and the next one in row 0, so (1, 4) meets (0, 4) and (0, 5), while (0, 3) can be
    // reached only through (0, 4).
    struct Case {
        const char* name;
        std::vector<std::string> board;  // the shot is the red at (1, 4)
        std::vector<engine::Vec2> expected;
    } const cases[] = {
        {"two neighbours make three", {"....RR", "....R"}, {cellAt(1, 4), cellAt(0, 4), cellAt(0, 5)}},
        {"reach through a neighbour", {"...RR", "....R"}, {cellAt(1, 4), cellAt(0, 4), cellAt(0, 3)}},
        {"another colour does not bridge", {"...RBR", "....R"}, {cellAt(1, 4), cellAt(0, 5)}},
        {"queued once though two cells touch it", {"....RR", "....RR", "....R"},
         {cellAt(2, 4), cellAt(1, 4), cellAt(0, 4), cellAt(0, 5), cellAt(1, 5)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Level level;
        level.cells = art(c.board);
        GameLayer* layer = build(level);
        ASSERT_NE(layer, nullptr);
        const engine::Vec2 start = c.expected.front();
        layer->find_bubbleset(start, 1, true, true, false);
        EXPECT_EQ(listed(layer->board.matchList), c.expected);
        // An empty work list shows that the search ran to its end and leaves nothing behind for
        // the next one.
        EXPECT_TRUE(layer->board.workList.empty());
        for (const engine::Vec2& cell : c.expected) EXPECT_TRUE(model(int(cell.x), int(cell.y)).visitMark);
        EXPECT_FALSE(layer->board.notes.colourChangerFound);
    }
}

TEST_F(RulesTest, ColourChangerJoinsOnlyWhenItShowsTheShotsColour) {
    for (const int shown : {1, 2}) {
        SCOPED_TRACE(shown);
        Level level;
        level.cells = art({"....R", "....R"});
        level.cells.push_back({0, 5, 121, 15});
        GameLayer* layer = build(level);
        ASSERT_NE(layer, nullptr);
        // For a colour-changer dataValue is the kind it shows at the moment. Its typeID stays 121,
        // so comparing typeID alone would never match it to a shot.
        g_LevelInfoData->cells[0][5].dataValue = shown;
        layer->find_bubbleset(cellAt(1, 4), 1, true, true, false);
        if (shown == 1) {
            EXPECT_EQ(listed(layer->board.matchList), (std::vector<engine::Vec2>{cellAt(1, 4), cellAt(0, 4), cellAt(0, 5)}));
            EXPECT_TRUE(layer->board.notes.colourChangerFound);
            // Besides joining the group, the changer is noted in a list of its own.
            EXPECT_EQ(listed(layer->board.notes.colourChangerList), std::vector<engine::Vec2>{cellAt(0, 5)});
        } else {
            EXPECT_EQ(layer->board.matchList.size(), 2u);
            EXPECT_FALSE(layer->board.notes.colourChangerFound);
        }
        // The search into a caller's list has no changer rule.
        clearVisits();
        // The changer now shows the shot's colour, so it is the choice of overload alone that
        // keeps the group at two cells.
        g_LevelInfoData->cells[0][5].dataValue = 1;
        CellList own;
        layer->find_bubbleset(cellAt(1, 4), 1, true, own);
        EXPECT_EQ(own.size(), 2u);
    }
}

// The shot at (1, 4) touches purple cells above and below, yet the group must be the shot alone
// for every launcher kind, the rainbow and the special shots included.
TEST_F(RulesTest, BoardOnlyPurpleJoinsNoShot) {
    Level level;
    level.cells = art({"....pp", "....R", "...pp"});
    GameLayer* layer = build(level);
    ASSERT_NE(layer, nullptr);
    for (const int kind : {0, 1, 2, 3, 69, 70, 86, 87, 14, 90, 91, 92}) {
        SCOPED_TRACE(kind);
        clearVisits();
        // Changes the kind in place instead of building a new layer for each one. That is why the
        // visit marks are cleared first.
        g_LevelInfoData->cells[1][4].typeID = kind;
        layer->find_bubbleset(cellAt(1, 4), kind, true, true, false);
        EXPECT_EQ(listed(layer->board.matchList), std::vector<engine::Vec2>{cellAt(1, 4)});
    }
}

TEST_F(RulesTest, AreaSelectionsOfTheSpecialShots) {
    Level level;
    level.cells = art({"RRRRRRR", "RRRRRRR", "RRRRRRR", "RRRRRRR", "RRRRRRR"});
    // Stands in the same cell as one of the reds and replaces it, since later entries are applied
    // after earlier ones.
    level.cells.push_back({1, 2, 121, 15});
    GameLayer* layer = build(level);
    ASSERT_NE(layer, nullptr);
    // The centre itself is not selected, only the cells around it.
    layer->find_oneAround(2, 3);
    // Six neighbours, the colour-changer at (1, 2) left out.
    EXPECT_EQ(listed(layer->board.matchList),
              (std::vector<engine::Vec2>{cellAt(1, 3), cellAt(2, 2), cellAt(2, 4), cellAt(3, 2), cellAt(3, 3)}));
    // Emptied by hand so that the count below comes from the second selection alone.
    layer->board.matchList.clear();
    layer->find_twoAround(2, 3);
    // Two rings hold 6 + 12 = 18 cells without the centre. Unlike the single ring, this selection
    // keeps the colour-changer, as its third entry shows.
    EXPECT_EQ(layer->board.matchList.size(), 18u);
    EXPECT_EQ(layer->board.matchList[2], cellAt(1, 2));
}

TEST_F(RulesTest, PoppingClearsInOrderAndStopsAtAnUmbrella) {
    Level level;
    level.cells = art({"RRR", "", "", "RR"});
    level.cells.push_back({0, 3, 106, 15});
    GameLayer* layer = build(level);
    ASSERT_NE(layer, nullptr);
    // The order is deliberate: an empty cell comes first and must be passed over, then two reds,
    // the umbrella, and one more red behind it that must not pop.
    layer->board.matchList = {cellAt(5, 5), cellAt(0, 0), cellAt(0, 1), cellAt(0, 3), cellAt(0, 2)};
    layer->process_findingbubble(cellAt(0, 0));
    EXPECT_FALSE(model(0, 0).occupied);
    EXPECT_FALSE(model(0, 1).occupied);
    EXPECT_EQ(layer->getBubbleSprite(cellAt(0, 0)), nullptr);
    // The umbrella and everything after it stay.
    EXPECT_TRUE(model(0, 3).occupied);
    EXPECT_TRUE(model(0, 2).occupied);
    // Entries are taken off the front as they are handled, so what remains begins with the
    // umbrella that stopped the run.
    EXPECT_EQ(listed(layer->board.matchList), (std::vector<engine::Vec2>{cellAt(0, 3), cellAt(0, 2)}));
    // The whole run counts as one combo, however many bubbles it pops.
    EXPECT_EQ(layer->board.comboCount, 1);
    // The clones still show and pop one after another, 10 points each.
    EXPECT_EQ(g_nscore, 0);
    // The cells are free at once but the points come later, as each clone pops: two bubbles make
    // 20.
    step(20);
    EXPECT_EQ(g_nscore, 20);
}

TEST_F(RulesTest, DoubleShellBreaksInsteadOfPoppingExceptForAreaShots) {
    for (const int shot : {1, 90}) {
        SCOPED_TRACE(shot);
        Level level;
        level.cells = {{0, 0, 1}, {0, 1, 1, 79}, {0, 2, 1}};
        GameLayer* layer = build(level);
        ASSERT_NE(layer, nullptr);
        // Popping asks the board which kind was shot, so it has to be set before the call. An area
        // shot such as 90 takes a shelled bubble out in one go.
        layer->board.flyKind = shot;
        layer->board.matchList = {cellAt(0, 0), cellAt(0, 1), cellAt(0, 2)};
        layer->process_findingbubble(cellAt(0, 0));
        EXPECT_FALSE(model(0, 0).occupied);
        EXPECT_FALSE(model(0, 2).occupied);
        EXPECT_EQ(model(0, 1).occupied, shot == 1);
        if (shot == 1) {
            // The shell is the sub type; once it is gone the bubble stays in its cell as an
            // ordinary one that the next match can pop.
            EXPECT_EQ(model(0, 1).normalBubbleSubType, -1);
            const MySprite* shell = layer->getBubbleSprite(cellAt(0, 1));
            ASSERT_NE(shell, nullptr);
            // The shell's picture hangs on the bubble's sprite as a child, so it has to go
            // together with the sub type.
            EXPECT_EQ(shell->getChildrenCount(), 0u);
        }
    }
}

TEST_F(RulesTest, EmptyingACellRunsItsModifier) {
    // Every case checks all the counters, not just its own, so a modifier that also touched
    // another one would fail. The shots start at 10: sub type 14 leaves 7 and sub type 77 makes
    // 15.
    struct Case {
        const char* name;
        int subType;
        int shots;
        int freed;
        int cherries;
        int score;
    } const cases[] = {
        {"target is freed for 510", 51, 10, 1, 0, 510},
        {"minus three", 14, 7, 0, 0, 0},
        {"plus three", 62, 13, 0, 0, 0},
        {"minus five", 76, 5, 0, 0, 0},
        {"plus five", 77, 15, 0, 0, 0},
        {"cherry counts", 78, 10, 0, 1, 0},
        {"anchor", 15, 10, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Level level;
        level.shots = 10;
        level.cells = {{2, 3, 1, c.subType}};
        GameLayer* layer = build(level);
        ASSERT_NE(layer, nullptr);
        layer->remove_bubble(cellAt(2, 3));
        // The cell must be wiped completely, kind, sub type and data back to -1. A leftover sub
        // type could otherwise run its modifier again.
        const LevelCell& cell = model(2, 3);
        EXPECT_FALSE(cell.occupied);
        EXPECT_EQ(cell.typeID, -1);
        EXPECT_EQ(cell.normalBubbleSubType, -1);
        EXPECT_EQ(cell.dataValue, -1);
        EXPECT_EQ(layer->getBubbleSprite(cellAt(2, 3)), nullptr);
        EXPECT_EQ(layer->board.shotsLeft, c.shots);
        EXPECT_EQ(layer->board.freedTargets, c.freed);
        EXPECT_EQ(layer->board.cherryCount, c.cherries);
        EXPECT_EQ(g_nscore, c.score);
        if (c.cherries) {
            EXPECT_EQ(listed(layer->board.cherryCells), std::vector<engine::Vec2>{cellAt(2, 3)});
        }
    }
}

TEST_F(RulesTest, FloatingSearchKeepsWhatHangsFromTheAnchorRow) {
    Level level;
    level.cells = art({"R", "B", "", "G", "", "", ".YY"});
    level.cells[0].sub = 51;  // a target to free keeps the board from its final drop
    level.cells.push_back({5, 8, 111});  // a lone balloon: it does not fall, it floats away
    GameLayer* layer = build(level);
    ASSERT_NE(layer, nullptr);
    // Red and blue hang from the top row and stay. The empty row 2 cuts off the green, and the
    // yellows in row 6 touch nothing that hangs.
    layer->find_floatingbubble();
    // Scanned from the bottom up: the balloon goes first, loose clusters after.
    EXPECT_EQ(listed(layer->board.floatList),
              (std::vector<engine::Vec2>{cellAt(5, 8), cellAt(6, 1), cellAt(6, 2), cellAt(3, 0)}));

    const MySprite* onBoard = layer->getBubbleSprite(cellAt(5, 8));
    ASSERT_NE(onBoard, nullptr);
    // Taken before the drop, because the sprite leaves bubbleLayer afterwards. World coordinates
    // let it be compared later with a position on the layer.
    const engine::Vec2 balloonAt = layer->bubbleLayer->convertToWorldSpace(onBoard->getPosition());
    layer->do_floatingbubble();
    // Every listed cell is free at once; the balloon rises off the top of the
    // screen instead of falling.
    EXPECT_FALSE(model(5, 8).occupied);
    EXPECT_EQ(layer->getBubbleSprite(cellAt(5, 8)), nullptr);
    EXPECT_FALSE(model(6, 1).occupied);
    EXPECT_FALSE(model(3, 0).occupied);
    EXPECT_TRUE(model(1, 0).occupied);
    // The reference keeps the balloon alive after the layer lets go of it, so its parent can still
    // be asked for at the end.
    const engine::RefPtr<engine::Node> balloon(layer->getChildByTag(GameLayer::kFloatingAwayTag));
    ASSERT_NE(balloon, nullptr);
    step(30);
    EXPECT_GT(balloon->getPositionY(), layer->convertToNodeSpace(balloonAt).y + 100.0f);
    step(120);
    EXPECT_EQ(balloon->getParent(), nullptr) << "gone once off the screen";
    // The three loose bubbles, two yellow and one green, bring 120 each, 360 in all.
    EXPECT_EQ(g_nscore, 3 * 120) << "the balloon scores nothing";
    EXPECT_EQ(layer->getChildByTag(GameLayer::kFallingBubbleTag), nullptr);
}

TEST_F(RulesTest, TallBoardHangsFromTwentyRowsAboveTheBottom) {
    Level level;
    level.rows = 41;
    level.cells = {{10, 5, 1}, {20, 0, 1}, {21, 0, 2}, {25, 0, 1}, {26, 0, 2}};
    GameLayer* layer = build(level);
    ASSERT_NE(layer, nullptr);
    // Set by hand, since the lowest bubble is only in row 26. With 40 rows in use the anchor row
    // is 40 - 20 = 20, so (20, 0) holds (21, 0), while (25, 0) and (26, 0) have nothing above them
    // and fall.
    layer->board.usedRows = 40;
    layer->find_floatingbubble();
    // Rows 0-19 are empty but row 20 anchors; row 10 is never searched.
    EXPECT_EQ(listed(layer->board.floatList), (std::vector<engine::Vec2>{cellAt(26, 0), cellAt(25, 0)}));
}

TEST_F(RulesTest, FallStartsAfterItsDistanceFromTheClustersCorner) {
    Level level;
    level.cells = {{4, 1, 1}, {5, 3, 2}};
    GameLayer* layer = build(level);
    ASSERT_NE(layer, nullptr);
    // The sprites lose their parent during the test; holding references keeps them valid for the
    // checks on getParent.
    const engine::RefPtr<MySprite> corner(layer->getBubbleSprite(cellAt(4, 1)));
    const engine::RefPtr<MySprite> far(layer->getBubbleSprite(cellAt(5, 3)));
    ASSERT_TRUE(corner && far);
    layer->process_floating_bubble();
    // Both leave their cells at once, so a shot may take them...
    EXPECT_EQ(layer->getBubbleSprite(cellAt(4, 1)), nullptr);
    EXPECT_EQ(layer->getBubbleSprite(cellAt(5, 3)), nullptr);
    // ...but each waits on the board for (row - 4 + column - 1) x 0.06 s:
    // the far one (5 - 4 + 3 - 1) x 0.06 s = 0.18 s.
    step(9);
    // The cluster's corner is its smallest row and column, here 4 and 1, so the bubble there has a
    // delay of 0. Nine steps are about 0.15 s, just short of the 0.18 s of the other; four more
    // pass it.
    EXPECT_EQ(corner->getParent(), nullptr);
    EXPECT_EQ(far->getParent(), layer->bubbleLayer);
    step(4);
    EXPECT_EQ(far->getParent(), nullptr);
    EXPECT_NE(layer->getChildByTag(GameLayer::kFallingBubbleTag), nullptr);
}

TEST_F(RulesTest, FallDurationFollowsTheHeight) {
    Level level;
    level.cells = {{2, 5, 1}};
    GameLayer* layer = build(level);
    ASSERT_NE(layer, nullptr);
    ASSERT_EQ(layer->scale, 1.0f);
    // With the bubble layer at the origin a position means the same in it and in the game layer,
    // so the falling sprite can be compared directly with where it stood.
    layer->bubbleLayer->setPosition(0.0f, 0.0f);
    MySprite* sprite = layer->getBubbleSprite(cellAt(2, 5));
    ASSERT_NE(sprite, nullptr);
    const engine::Vec2 start = sprite->getPosition();
    // The times below hold only for this height and scale 1: the 757 is 1007 - 250.
    ASSERT_FLOAT_EQ(start.y, 1007.0f);
    layer->effect_floating_cluster(sprite, 1, 1);
    EXPECT_EQ(layer->getBubbleSprite(cellAt(2, 5)), nullptr);
    const engine::Node* fallen = layer->getChildByTag(GameLayer::kFallingBubbleTag);
    ASSERT_NE(fallen, nullptr);
    EXPECT_EQ(fallen->getPosition(), start);
    // d = 757 / 56 = 13.5, t = 0.07 d x 1.5 = 1.42 s after the 0.1 s start.
    step(89);
    EXPECT_NE(layer->getChildByTag(GameLayer::kFallingBubbleTag), nullptr);
    // The points are paid when the fall ends, not when the bubble leaves its cell. 89 steps are
    // about 1.48 s and still short of 1.52 s; with five more it is over.
    EXPECT_EQ(g_nscore, 0);
    step(5);
    EXPECT_EQ(layer->getChildByTag(GameLayer::kFallingBubbleTag), nullptr);
    EXPECT_EQ(g_nscore, 120);
}

TEST_F(RulesTest, FinalDropWaitsWhileTargetsCanStillBeFreed) {
    // The board drops when playing on can free nothing more: either no target is left, or the
    // targets share the board with nothing but kind 10. In the first case the coloured bubbles
    // could still free the target, so all stays.
    struct Case {
        const char* name;
        std::vector<Cell> cells;
        bool drops;
    } const cases[] = {
        {"target with bubbles to free it", {{0, 0, 1, 51}, {0, 1, 2}}, false},
        {"no target left", {{0, 0, 1}, {0, 1, 2}, {1, 0, 10}}, true},
        {"target on stones only", {{0, 0, 10, 51}, {0, 1, 10}}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Level level;
        level.cells = c.cells;
        GameLayer* layer = build(level);
        ASSERT_NE(layer, nullptr);
        layer->add_floating_bubble();
        EXPECT_EQ(model(0, 1).occupied, !c.drops);
        EXPECT_EQ(layer->getChildByTag(GameLayer::kFallingBubbleTag) != nullptr, c.drops);
        if (c.drops) {
            // The final drop lists the whole board, row 0 included, although that row anchors
            // everything in the ordinary floating search.
            EXPECT_EQ(layer->board.floatList.size(), c.cells.size());
        }
    }
}

}  // namespace
}  // namespace shoot_test

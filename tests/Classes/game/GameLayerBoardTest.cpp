/*
 * Checks how a level file becomes a board: the fixture writes a LevelSpec, loads it into
 * g_LevelInfoData and builds the layer, and the tests compare sprites, positions and flags with
 * that record. The entrance isn't started here, so the board still stands at its waiting place
 * below the screen. Sprite and record are two views of a cell: a cell can be occupied without a
 * sprite, and the neighbour search goes by the record. Tests that lay out a list of kinds find the
 * cells again with the same index arithmetic.
 */
#include <gtest/gtest.h>

#include "GameLayerTestFixture.h"
#include "engine/sprite/Sprite.h"

namespace {

using engine::Vec2;

class GameLayerBoardTest : public GameLayerTestFixture {};

// Row 1 sits 31 units right of row 0 (687 against 656). Rows are 53 units apart with row 0 on top,
// so ten rows up from row 10 gives 583 + 530 = 1113.
TEST_F(GameLayerBoardTest, GeometryOnTheLayer) {
    LevelSpec design;
    design.maxY = 3;  // a short level still gets 11 rows
    design.cells = {at(design, 3, 4, 0), at(design, 2, 4, 1)};
    GameLayer* layer = buildLayer(design);
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(layer->board.boardRows, 11);
    EXPECT_EQ(layer->getBubblePosition(1, 10).x, 687.0f);
    EXPECT_EQ(layer->getBubblePosition(0, 10).x, 656.0f);
    EXPECT_EQ(layer->getBubblePosition(10, 0).y, 583.0f);  // 53 above the board offset
    EXPECT_EQ(layer->getBubblePosition(0, 0).y, 1113.0f);

    MySprite* odd = layer->getBubbleSprite(cell(3, 4));
    MySprite* even = layer->getBubbleSprite(cell(2, 4));
    ASSERT_NE(odd, nullptr);
    ASSERT_NE(even, nullptr);
    // The tag depends on the row's parity: 40026 is 40000 + 2 * 11 + 4, while 50034 fits 50000 + 3
    // * 10 + 4.
    EXPECT_EQ(odd->getTag(), 50034);
    EXPECT_EQ(even->getTag(), 40026);
    EXPECT_EQ(layer->getBubbleSprite(cell(3.9f, 4.2f)), odd);  // the row is truncated
    EXPECT_EQ(layer->getBubbleSprite(cell(5, 5)), nullptr);
    // Screen positions follow the board's scroll.
    const float before = layer->getMapcoordinate(3, 4).y;
    // Changed on the finished board: getMapcoordinate applies scrollRows at the call, so two rows
    // add 106 units without a rebuild.
    layer->board.scrollRows = 2;
    EXPECT_EQ(layer->getMapcoordinate(3, 4).y, before + 2 * 53.0f);
    EXPECT_EQ(layer->gettiledmapcoordinate(3, 4).x, layer->getMapcoordinate(3, 4).x - 5.0f);
}

// get_MapPosition111 takes a point and the hit cell, and returns the free neighbour of that cell
// nearest to the point, or grid::kNoCell when none is free.
TEST_F(GameLayerBoardTest, NearestFreeNeighbour) {
    LevelSpec design;
    // (0,5) is the hit bubble with its side neighbours taken: (1,4) and (1,5) are free.
    design.cells = {at(design, 0, 5, 0), at(design, 0, 4, 1), at(design, 0, 6, 1)};
    // (0,10): in-bounds neighbours (0,9), (1,9) and (1,10) taken; (0,11) is storage, not a cell.
    for (const auto& n : {std::pair{0, 10}, {0, 9}, {1, 9}, {1, 10}}) design.cells.push_back(at(design, n.first, n.second, 3));
    GameLayer* layer = buildLayer(design);
    ASSERT_NE(layer, nullptr);

    // Equally far from (1,4) and (1,5): the later table entry, (1,0), wins.
    const Vec2 a = layer->getMapcoordinate(1, 4);
    const Vec2 b = layer->getMapcoordinate(1, 5);
    EXPECT_EQ(layer->get_MapPosition111((a + b) * 0.5f, 0, 5), cell(1, 5));
    EXPECT_EQ(layer->get_MapPosition111(a, 0, 5), cell(1, 4));

    // The point lies 60 units right of the last column, so a search that took (0,11) for a cell
    // would choose it.
    const Vec2 right(layer->getMapcoordinate(0, 10).x + 60.0f, layer->getMapcoordinate(0, 10).y);
    EXPECT_EQ(layer->get_MapPosition111(right, 0, 10), grid::kNoCell);

    struct Case {
        const char* name;
        int row;
        int column;
    };
    const Case full[] = {{"even row, every neighbour taken", 4, 5}, {"odd row, every neighbour taken", 7, 5}};
    // Refers to the live record. The cells are marked taken after the layer was built, so they
    // have no sprites and the result shows that the search reads the record. Column 5 keeps all
    // six neighbours on the board, and rows 4 and 7 have no neighbour in common.
    LevelInfoData& model = *g_LevelInfoData;
    for (const Case& c : full) {
        SCOPED_TRACE(c.name);
        // The offsets depend on the row's parity; x is the step in rows and y the step in columns.
        const Vec2* table = grid::neighbourTable(c.row);
        for (int i = 0; i < 6; ++i) {
            LevelCell& n = model.cells[c.row + static_cast<int>(table[i].x)][c.column + static_cast<int>(table[i].y)];
            n.occupied = true;
            n.typeID = 0;
        }
        EXPECT_EQ(layer->get_MapPosition111(layer->getMapcoordinate(c.row, c.column), c.row, c.column), grid::kNoCell);
    }
}

// Kinds 3 and 4 stand on either side of the limit for plain bubbles, and 111 counts as normal
// beyond it. Because an empty cell passes too, isNormalBubble doesn't tell whether a cell holds a
// bubble.
TEST_F(GameLayerBoardTest, KindTestsReadTheModel) {
    LevelSpec design;
    design.cells = {at(design, 0, 0, 3), at(design, 0, 1, 4), at(design, 0, 2, 111), at(design, 0, 3, 103),
                  at(design, 0, 4, 104, 51)};
    GameLayer* layer = buildLayer(design);
    ASSERT_NE(layer, nullptr);
    EXPECT_TRUE(layer->isNormalBubble(0, 0));
    EXPECT_FALSE(layer->isNormalBubble(0, 1));
    EXPECT_TRUE(layer->isNormalBubble(0, 2));
    EXPECT_TRUE(layer->isPlaceholderBubble(0, 3));
    EXPECT_FALSE(layer->isPlaceholderBubble(0, 4));  // it carries a target
    EXPECT_TRUE(layer->isNormalBubble(5, 5));  // an empty cell's kind -1 is "at most 3"
}

TEST_F(GameLayerBoardTest, EveryKindAtItsCell) {
    const int kinds[] = {0,  1,  2,  3,  4,  5,  6,  7,   10,  12,  13,  63,  66,  69,  70,  81,  82,  83,  84,
                         85, 86, 87, 88, 89, 100, 101, 102, 103, 104, 107, 108, 110, 111, 112, 118, 300, 301, 302, 303};
    LevelSpec design;
    design.maxY = 10;
    // Cells are filled row by row, 11 to a row. Kind 100 has index 24, for example, so it goes to
    // row 24 / 11 = 2, column 24 % 11 = 2.
    int i = 0;
    for (const int kind : kinds) {
        design.cells.push_back(at(design, i / 11, i % 11, kind));
        ++i;
    }
    GameLayer* layer = buildLayer(design);
    ASSERT_NE(layer, nullptr);
    i = 0;
    for (const int kind : kinds) {
        SCOPED_TRACE(kind);
        const int row = i / 11;
        const int column = i % 11;
        ++i;
        MySprite* bubble = layer->getBubbleSprite(cell(row, column));
        ASSERT_NE(bubble, nullptr);
        EXPECT_EQ(bubble->getParent(), layer->bubbleLayer);
        EXPECT_EQ(bubble->kind, kind);
        EXPECT_EQ(bubble->row, row);
        EXPECT_EQ(bubble->col, column);
        EXPECT_EQ(bubble->getPosition(), layer->getBubblePosition(row, column));
        // The higher z-order draws kind 5 over the other bubbles of the board, which share z-order
        // 0.
        EXPECT_EQ(bubble->getLocalZOrder(), kind == 5 ? 1 : 0);
        const bool shrunk = kind == 5 || kind == 6 || kind == 7;
        EXPECT_FLOAT_EQ(bubble->getScale(), shrunk ? 0.95f : 1.0f);
    }
    // The cells carry no modifier, so the last two flags stay clear; ModifierDecorations expects
    // both to be set.
    EXPECT_TRUE(layer->board.hasIce);
    EXPECT_TRUE(layer->board.hasEgg);
    EXPECT_TRUE(layer->board.hasProducer);
    EXPECT_FALSE(layer->board.hasChanger);
    EXPECT_FALSE(layer->board.hasCherries);
}

// A null sprite doesn't mean a free cell. Code that looks for room on the board has to ask the
// record, where these kinds still count as occupied.
TEST_F(GameLayerBoardTest, KindsWithoutSpritesStayOccupied) {
    LevelSpec design;
    // 64 becomes 65; 73, 76 and 77 become 72 when the level is read.
    const int kinds[] = {11, 26, 64, 72, 73, 76, 77};
    // Also serves as the count: after the loop it is 7 and bounds the check below.
    int column = 0;
    for (const int kind : kinds) design.cells.push_back(at(design, 4, column++, kind));
    GameLayer* layer = buildLayer(design);
    ASSERT_NE(layer, nullptr);
    for (int c = 0; c < column; ++c) {
        SCOPED_TRACE(kinds[c]);
        EXPECT_EQ(layer->getBubbleSprite(cell(4, c)), nullptr);
        EXPECT_TRUE(g_LevelInfoData->cells[4][c].occupied);
    }
}

TEST_F(GameLayerBoardTest, ModifierDecorations) {
    struct Case {
        int kind;
        int subType;
        bool picture;
    };
    const Case cases[] = {{1, 51, true},  {1, 14, true},   {1, 76, true},   {1, 62, true},
                          {1, 77, true},  {1, 1, true},    {2, 78, true},   {3, 79, true},
                          {1, 15, false}, {103, 51, false}, {104, 51, false}, {120, 15, false}};
    LevelSpec design;
    int i = 0;
    for (const Case& c : cases) {
        // Each cell gets data value 4, so that the reset to 0 checked at the end can be seen.
        design.cells.push_back(at(design, 2 + i / 11, i % 11, c.kind, c.subType, 4));
        ++i;
    }
    GameLayer* layer = buildLayer(design);
    ASSERT_NE(layer, nullptr);
    i = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "kind " << c.kind << " modifier " << c.subType);
        const int row = 2 + i / 11;
        const int column = i % 11;
        // Advanced before the checks, so the continue below can't leave the index behind.
        ++i;
        MySprite* bubble = layer->getBubbleSprite(cell(row, column));
        ASSERT_NE(bubble, nullptr);
        // The decoration is a child of the bubble, tagged by cell: 30022 for the first case at
        // (2,0), 30033 for the last at (3,0).
        engine::Node* mark = bubble->getChildByTag(30000 + row * 11 + column);
        EXPECT_EQ(mark != nullptr, c.picture);
        if (!mark || c.subType != 51) continue;
        EXPECT_FLOAT_EQ(mark->getScale(), 0.3f * layer->scale);
        EXPECT_EQ(mark->getNumberOfRunningActions(), 1u);  // the swing, for ever
    }
    EXPECT_TRUE(layer->board.hasCherries);
    EXPECT_TRUE(layer->board.hasChanger);
    // Index 11, kind 120, lies at row 2 + 11 / 11 = 3, column 0.
    EXPECT_EQ(g_LevelInfoData->cells[3][0].dataValue, 0);  // the colour-changer starts at colour 0
}

TEST_F(GameLayerBoardTest, BoardWaitsBelowTheScreenWithTheRopeOnTop) {
    LevelSpec design;
    design.maxY = 19;
    design.cells = {at(design, 19, 0, 0)};
    GameLayer* layer = buildLayer(design);
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(layer->board.boardRows, 20);
    EXPECT_EQ(layer->board.boardOffsetY, 530.0f);
    ASSERT_NE(layer->bubbleLayer, nullptr);
    // Twenty rows plus 15 spare ones put the layer 53 * 35 = 1855 units down.
    EXPECT_EQ(layer->bubbleLayer->getPosition(), Vec2(0.0f, -53.0f * (15 + 20)));
    EXPECT_EQ(layer->bubbleLayer->getLocalZOrder(), 3);
    EXPECT_EQ(layer->bubbleLayer->getContentSize(), engine::Size(720, 1280));
    ASSERT_NE(layer->ropeSprite, nullptr);
    const engine::Size rope = layer->ropeSprite->getContentSize();
    // Positions are inside the board layer, so the rope rises with it. Without the rope's own
    // height, y comes to 15 + 530 + 1060 = 1605.
    EXPECT_EQ(layer->ropeSprite->getPosition(), Vec2(rope.width / 2, rope.height + 15 + 530 + 53 * 20));
    EXPECT_FALSE(layer->shooterBubble->isVisible());
}

}  // namespace

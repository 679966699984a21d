/*
 * Follows a shot from launch to landing: its collisions, wall bounces and speed, the bubbles it
 * passes through, the cell it takes and the wobble it causes. Some tests tap and step whole
 * frames, while others call get_curve_line, resume_game and update_bubble themselves, in that
 * order, to control one frame exactly. The aim has to be computed before the flight starts, since
 * the flight uses its angle. The landing rules are also called alone on small boards, where
 * get_topcolinsion and get_collinsioncoord return a cell or grid::kNoCell. Landed cells are
 * checked in board.hitCell, in the level data and in the sprites.
 */
#include "ShootTest.h"

#include "game/Circle.h"

namespace shoot_test {
namespace {

using FlightTest = PlayLayerTest;

TEST(CircleTest, CountsOnlyBetweenTheDifferenceAndTheSumOfTheRadii) {
    // Called on the shot (15) with a bubble (31): 16 < d < 46.
    struct Case {
        float distance;
        bool shotOnBubble;
        bool bubbleOnShot;
    } const cases[] = {{0.0f, false, true},   {16.0f, false, true}, {16.5f, true, true},
                       {45.9f, true, true},   {46.0f, false, false}, {60.0f, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.distance);
        const Circle shot(engine::Vec2(100.0f, 100.0f), 15.0f);
        const Circle bubble(engine::Vec2(100.0f + c.distance, 100.0f), 31.0f);
        // The two directions differ because the lower limit is the argument's radius minus the
        // caller's. Called on the shot it is 31 - 15 = 16; called on the bubble it is -16, so even
        // a distance of 0 counts. Both share the upper limit of 46, which is itself excluded.
        EXPECT_EQ(shot.intersectsCircle(bubble), c.shotOnBubble);
        EXPECT_EQ(bubble.intersectsCircle(shot), c.bubbleOnShot);
    }
}

TEST_F(FlightTest, StraightUpIntoAnEmptyBoardLandsInRowZeroByTheTopRule) {
    GameLayer* layer = play(Level{});
    ASSERT_NE(layer, nullptr);
    const int shots = layer->board.shotsLeft;
    tap(aimPoint(270.0f));
    EXPECT_EQ(layer->board.shotsLeft, shots - 1);
    stepUntilLanded();
    // With nothing in the way no bubble is hit, so it is the top rule that ends the flight, in the
    // column above the launcher.
    EXPECT_EQ(layer->board.hitCell, cellAt(0, 5));
    EXPECT_TRUE(model(0, 5).occupied);
    EXPECT_EQ(model(0, 5).typeID, 1);
    // The level data and the sprite are kept separately, so both have to show the new bubble in
    // the same cell.
    const MySprite* landed = layer->getBubbleSprite(cellAt(0, 5));
    ASSERT_NE(landed, nullptr);
    EXPECT_EQ(landed->getTag(), 40005);
    EXPECT_EQ(landed->getPosition(), layer->getBubblePosition(0, 5));
    // The flown sprite jumps back from the next bubble's place.
    EXPECT_NE(layer->getrunningtouchAction(), 0);
    // The jump takes some frames, after which the count of running actions has to be back at 0.
    step(30);
    EXPECT_EQ(layer->getrunningtouchAction(), 0);
}

TEST_F(FlightTest, TopRuleTakesTheFirstFreeOverlappingColumn) {
    // Row-0 columns 5 and 6 meet at x = 377; the shot spans 15 units each way.
    struct Case {
        const char* name;
        float x;
        std::vector<std::string> board;
        engine::Vec2 expected;
    } const cases[] = {
        {"on column 5", 346.0f, {}, cellAt(0, 5)},
        {"over two columns, the left one", 380.0f, {}, cellAt(0, 5)},
        {"touching edges count", 392.0f, {}, cellAt(0, 5)},
        {"just past the edge", 393.0f, {}, cellAt(0, 6)},
        {"left one taken", 380.0f, {".....R"}, cellAt(0, 6)},
        {"both taken", 380.0f, {".....RR"}, grid::kNoCell},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Level level;
        level.cells = art(c.board);
        GameLayer* layer = build(level);
        ASSERT_NE(layer, nullptr);
        // Only x differs between the cases, so the column found depends on the overlap and on
        // which cells are taken.
        EXPECT_EQ(layer->get_topcolinsion(engine::Vec2(c.x, 1160.0f)), c.expected);
    }
}

TEST_F(FlightTest, GrazingTwoBubblesAttachesToTheLowerRowThenTheLeftColumn) {
    struct Case {
        const char* name;
        engine::Vec2 hit;    // the bubble the shot must attach to
        engine::Vec2 other;  // the bubble it also touches
        std::vector<std::string> board;
        float lift;  // the shot's offset above the midpoint of the two centres
    } const cases[] = {
        {"lower row wins", cellAt(2, 4), cellAt(1, 4), {"", "...RR", "....RR"}, 0.0f},
        {"left column wins", cellAt(2, 4), cellAt(2, 5), {"", "....R", "....RR", "....R"}, 17.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Level level;
        level.cells = art(c.board);
        GameLayer* layer = build(level);
        ASSERT_NE(layer, nullptr);
        const engine::Vec2 a = layer->getMapcoordinate(static_cast<int>(c.hit.x), static_cast<int>(c.hit.y));
        const engine::Vec2 b = layer->getMapcoordinate(static_cast<int>(c.other.x), static_cast<int>(c.other.y));
        // The midpoint is equally far from both centres, so distance alone cannot decide and the
        // row and column order has to. Raising the shot by 17 keeps this true for two bubbles side
        // by side: each is about 35.4 away, within the touching limit of 46.
        const engine::Vec2 p((a.x + b.x) / 2, (a.y + b.y) / 2 + c.lift);
        // No flight has run here, so the previous position is supplied by hand.
        layer->shooterBubble->lastPosition = p;
        const engine::Vec2 viaHit = grid::get_MapPosition111(p, static_cast<int>(c.hit.x), static_cast<int>(c.hit.y),
                                                             *g_LevelInfoData, frame());
        const engine::Vec2 viaOther = grid::get_MapPosition111(
            p, static_cast<int>(c.other.x), static_cast<int>(c.other.y), *g_LevelInfoData, frame());
        // If both bubbles led to the same landing cell, the test would pass whichever one was
        // chosen.
        ASSERT_NE(viaHit, viaOther) << "the board must tell the two bubbles apart";
        EXPECT_EQ(layer->get_collinsioncoord(p), viaHit);
    }
}

TEST_F(FlightTest, AHitBubbleWithoutAFreeNeighbourLetsTheShotFlyOn) {
    Level level;
    level.cells = art({"", "...RR", "...RRR", "...RR"});
    GameLayer* layer = build(level);
    ASSERT_NE(layer, nullptr);
    // 17 units from the centre of (2, 4), between two neighbour directions:
    // the shot touches that bubble and none of its neighbours.
    const engine::Vec2 centre = layer->getMapcoordinate(2, 4);
    // The angle is 30 degrees. A distance of 17 is just over the 16 at which a collision starts to
    // count, while the next bubble in the row, 62 units to the right, is about 48 away and so
    // beyond 46.
    const engine::Vec2 p(centre.x + 17.0f * std::cos(0.5236f), centre.y + 17.0f * std::sin(0.5236f));
    layer->shooterBubble->lastPosition = p;
    EXPECT_EQ(layer->get_collinsioncoord(p), grid::kNoCell);

    // Only the level data is changed and the sprite stays, so this also shows that the free
    // neighbour is looked up in the data.
    g_LevelInfoData->cells[1][4] = LevelCell{};
    EXPECT_EQ(layer->get_collinsioncoord(p), cellAt(1, 4)) << "with one neighbour free the shot lands there";
}

TEST_F(FlightTest, WallBouncePutsTheShotExactlyAtTheWallAtItsPreviousHeight) {
    struct Case {
        const char* name;
        float angle;
        float wallX;
    } const cases[] = {{"left wall", 205.0f, 36.0f}, {"right wall", 335.0f, 720.0f - 31.0f}};
    // update_bubble is called directly with this one frame time, so the distance flown can be
    // worked out in advance.
    const float dt = static_cast<float>(kFrameSec);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameLayer* layer = build(Level{});
        ASSERT_NE(layer, nullptr);
        layer->get_curve_line(aimPoint(c.angle));
        layer->resume_game(0.0f);
        // Read before the frame runs, because the bounce replaces the angle.
        const float angleBefore = layer->board.flight.angle;
        // Two of the frame's three sub-steps stay short of the wall; the
        // third would cross it by half a step.
        const double radians = c.angle * 3.14159265358979323846 / 180.0;
        const double stepLength = dt * 0.33 * 2400.0;
        const double dx = stepLength * std::cos(radians);
        const double dy = -stepLength * std::sin(radians);
        // dx carries the sign of the direction, so subtracting it puts the start on the inner side
        // of either wall. From 2.5 steps away, two steps leave half a step to go, and the third
        // would end half a step beyond.
        const engine::Vec2 start(static_cast<float>(c.wallX - 2.5 * dx), 400.0f);
        layer->board.flight.position = layer->board.flight.last = start;
        layer->update_bubble(dt);
        EXPECT_EQ(layer->shooterBubble->getPositionX(), c.wallX);
        // The expected height has two steps of climb and not three, as the step that meets the
        // wall moves the shot sideways only.
        EXPECT_NEAR(layer->shooterBubble->getPositionY(), start.y + 2.0 * dy, 1e-3) << "not where the line crosses the wall";
        // The mirrored angle is not brought back into 0 to 360: 205 becomes -25 and 335 becomes
        // -155.
        EXPECT_EQ(layer->board.flight.angle, 180.0f - angleBefore);
    }
}

TEST_F(FlightTest, SpeedRisesOncePerFrameAndReachesItsMaximumAfter44Frames) {
    GameLayer* layer = build(Level{});
    ASSERT_NE(layer, nullptr);
    // At 201 degrees the shot climbs slowly between the walls, which keeps it in the air for the
    // 46 frames needed.
    layer->get_curve_line(aimPoint(201.0f));
    layer->resume_game(0.0f);
    EXPECT_EQ(layer->board.flight.speed, 2400.0f);
    for (int frame = 1; frame <= 46; ++frame) {
        ASSERT_TRUE(layer->isScheduled("update_bubble")) << "landed after " << frame << " frames";
        layer->update_bubble(static_cast<float>(kFrameSec));
        // The speed gains 25 a frame, so 2400 + 44 x 25 = 3500. Frames 45 and 46 check that it
        // then stays there. Raising it in each sub-step would already fail on the first frame.
        EXPECT_EQ(layer->board.flight.speed, std::min(2400.0f + 25.0f * static_cast<float>(frame), 3500.0f)) << frame;
    }
}

TEST_F(FlightTest, PassThroughKindsAreClearedOnTheWayOrHoldTheShot) {
    struct Case {
        const char* name;
        int kind;
        int sub;
        // Whether the shot goes on to the top row, with the cell emptied behind it, or stops
        // below.
        bool passes;
    } const cases[] = {
        {"transparent without a mark is destroyed", 81, 0, true},
        {"transparent with a mark holds the shot", 81, 1, false},
        {"collectible holder frees its item", 108, 51, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Level level;
        level.cells = {{10, 5, c.kind, c.sub}};
        GameLayer* layer = build(level);
        ASSERT_NE(layer, nullptr);
        layer->get_curve_line(aimPoint(270.0f));
        const engine::Vec2 landed = flyDirect();
        if (c.passes) {
            EXPECT_EQ(landed, cellAt(0, 5));
            EXPECT_FALSE(model(10, 5).occupied);
            EXPECT_EQ(layer->getBubbleSprite(cellAt(10, 5)), nullptr);
        } else {
            // Held below it; the landing's own rule then pops it a moment later.
            EXPECT_EQ(landed.x, 11.0f);
            EXPECT_NE(layer->getBubbleSprite(cellAt(10, 5)), nullptr);
        }
        if (c.kind == 108) {
            // Clearing the holder must also count its item as freed, exactly once.
            EXPECT_EQ(layer->board.freedTargets, 1);
        }
    }
}

TEST_F(FlightTest, LandingWobblesTheNeighboursAndOnlyTheFirstPassesItOn) {
    // A landing shows the wobble, and so does the wobble asked for alone.
    for (const bool landing : {true, false}) {
        SCOPED_TRACE(landing ? "landing" : "asked alone");
        Level level;
        // The landing round leaves column 5 open for the new bubble; the other round has it filled
        // already, so both end up with the same three in a row.
        level.cells = art({"", "", "", "", "", "", "", "", "", "", landing ? "....R.R" : "....RRR"});
        GameLayer* layer = build(level);
        ASSERT_NE(layer, nullptr);
        if (landing) {
            // add_snap_bubble is called without a flight, so the kind of the landing bubble has to
            // be given first.
            layer->board.flyKind = 1;
            layer->add_snap_bubble(cellAt(10, 5), layer->shooterBubble);
        } else {
            layer->effect_addbubblearound(cellAt(10, 5), 2);
        }
        struct Watch {
            engine::Vec2 cell;
            // The neighbours are pushed 16.8 away from the landing, one to each side. The middle
            // bubble moves 8.4, half as far, to the right: the left neighbour passes the push
            // back, and the right one does not.
            float dx;  // the largest sideways move
        } const watches[] = {{cellAt(10, 4), -16.8f}, {cellAt(10, 6), 16.8f}, {cellAt(10, 5), 8.4f}};
        float extreme[3] = {};
        for (int frame = 0; frame < 30; ++frame) {
            step();
            for (int i = 0; i < 3; ++i) {
                const MySprite* s = layer->getBubbleSprite(watches[i].cell);
                ASSERT_NE(s, nullptr);
                const float dx =
                    s->getPositionX() -
                    layer->getBubblePosition(static_cast<int>(watches[i].cell.x), static_cast<int>(watches[i].cell.y))
                        .x;
                // Sizes are compared without the sign but the signed value is kept, so a push in
                // the wrong direction fails as well.
                if (std::fabs(dx) > std::fabs(extreme[i])) extreme[i] = dx;
            }
        }
        for (int i = 0; i < 3; ++i) {
            EXPECT_NEAR(extreme[i], watches[i].dx, 1e-3) << i;
            const MySprite* s = layer->getBubbleSprite(watches[i].cell);
            const engine::Vec2 home =
                layer->getBubblePosition(static_cast<int>(watches[i].cell.x), static_cast<int>(watches[i].cell.y));
            // The wobble must leave no offset behind, since the bubbles have to be back at their
            // cells' positions once it ends.
            EXPECT_NEAR(s->getPositionX(), home.x, 1e-3) << i;
            EXPECT_NEAR(s->getPositionY(), home.y, 1e-3) << i;
        }
        // The layer is taken away before the next round builds its own.
        layer->removeFromParent();
    }
}

TEST_F(FlightTest, ATopFullUnderTheShotLandsItInTheNearestFreeCellOfTheHighestRowWithOne) {
    // Row 0 is full and row 1 is free only at columns 1 and 8. Lower rows are empty, but the
    // highest row with room is used, and there column 1 is expected as the nearer one.
    Level level;
    // No red group for the red shot to join, so the landing stays.
    level.cells = art({"BYBYBYBYBYB", "Y.YBYBYB.YB"});
    GameLayer* layer = build(level);
    ASSERT_NE(layer, nullptr);
    // Between the row-0 bubbles of columns 4 and 5, just below the top line.
    const float between = (layer->getMapcoordinate(0, 4).x + layer->getMapcoordinate(0, 5).x) / 2;
    layer->get_curve_line(aimPoint(270.0f));
    layer->resume_game(0.0f);
    // Both the current and the previous position are set, so the frame starts here and not at the
    // launcher.
    layer->board.flight.position = layer->board.flight.last =
        engine::Vec2(between, layer->ropeSprite->getPositionY() - 4.0f);
    layer->update_bubble(static_cast<float>(kFrameSec));
    // One frame has to end the flight even though no cell at the top is free.
    EXPECT_FALSE(layer->isScheduled("update_bubble")) << "the shot must not fly the same path again";
    EXPECT_EQ(layer->board.hitCell, cellAt(1, 1));
    EXPECT_TRUE(model(1, 1).occupied);
}

}  // namespace
}  // namespace shoot_test

// The shot's flight on the board model alone, with no scene: the cases a
// flight can end in (a bubble touched and snapped beside, the top rule, the
// nearest free cell of a full top, a full board) and what it meets on the
// way (a wall, cells it breaks, a marked bubble that holds it).
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "game/BubbleKinds.h"
#include "game/LevelInfoData.h"
#include "game/ShotFlight.h"

namespace {

using engine::Vec2;
using grid::cellPoint;
using namespace shot_flight;

constexpr float kDt = 1.0f / 60.0f;
const Vec2 kLaunch(355.0f, 211.0f);

struct Board {
    LevelInfoData level{1};
    grid::GridFrame frame;
    int usedRows = 11;

    Board() { frame.boardOffsetY = grid::kBoardOffsetY; }
    void put(const int row, const int column, const int kind, const int subType = -1) {
        LevelCell& cell = level.cells[row][column];
        cell.occupied = true;
        cell.typeID = kind;
        cell.normalBubbleSubType = subType;
    }
    FlightFrame flightFrame() const {
        return makeFrame(frame, 720.0f, ropeHeightInLayer(26.0f, frame.boardOffsetY, frame.boardRows), usedRows);
    }
};

struct Broken : CellBreaker {
    Board* board = nullptr;
    std::vector<Vec2> cells;
    void breakThrough(const int row, const int column) override {
        cells.push_back(cellPoint(row, column));
        board->level.cells[row][column] = LevelCell{};
    }
};

// Flies a whole shot at `angle`; the last frame's step.
FlightStep flyAll(Board& board, const float angle, Flight* out = nullptr, Broken* breaker = nullptr,
                  int* bounces = nullptr) {
    Flight flight = launch(kLaunch, angle);
    const FlightFrame frame = board.flightFrame();
    FlightStep step;
    for (int i = 0; i < 600; ++i) {
        const float before = flight.angle;
        step = stepFrame(flight, frame, board.level, kDt, kLaunch, breaker);
        if (bounces && flight.angle != before) ++*bounces;
        if (step.status != FlightStatus::Flying) break;
    }
    if (out) *out = flight;
    return step;
}

TEST(ShotFlightRules, AShotEndsWhereTheBoardSays) {
    struct Case {
        const char* name;
        float angle;
        std::vector<Vec2> bubbles;  // (row, column) of blue bubbles
        FlightStatus status;
        Vec2 cell;
        bool atTop;
    } const cases[] = {
        {"straight up on an empty board lands by the top rule",
         270.0f,
         {},
         FlightStatus::Landed,
         cellPoint(0, 5),
         true},
        {"straight up under a bubble snaps below it",
         270.0f,
         {cellPoint(4, 5)},
         FlightStatus::Landed,
         cellPoint(5, 5),
         false},
        {"a bank shot off the walls", 205.0f, {}, FlightStatus::Landed, cellPoint(0, 7), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Board board;
        for (const Vec2& b : c.bubbles) board.put(grid::rowOf(b), grid::columnOf(b), 0);
        Flight flight;
        const FlightStep step = flyAll(board, c.angle, &flight);
        EXPECT_EQ(step.status, c.status);
        EXPECT_EQ(step.cell, c.cell);
        EXPECT_EQ(step.atTop, c.atTop);
        if (c.atTop) {
            EXPECT_EQ(flight.position, kLaunch) << "a top landing sends the sprite home";
        }
    }
}

TEST(ShotFlightRules, AWallTurnsTheShotAndItsSpeedGrowsOncePerFrame) {
    Board board;
    int bounces = 0;
    Flight flight;
    // 25 degrees off the horizontal, the shot crosses the board three times
    // on its way up; each wall mirrors the angle.
    flyAll(board, 205.0f, &flight, nullptr, &bounces);
    EXPECT_EQ(bounces, 3);
    EXPECT_EQ(flight.angle, -25.0f);
    // Frame by frame, the speed rises by its step up to the maximum.
    Flight f = launch(kLaunch, 270.0f);
    const FlightFrame frame = board.flightFrame();
    for (int i = 1; i <= 3; ++i) {
        stepFrame(f, frame, board.level, kDt, kLaunch, nullptr);
        EXPECT_EQ(f.speed, kShotSpeed + kSpeedStep * static_cast<float>(i));
    }
}

TEST(ShotFlightRules, TheTopFullUnderTheShotOrAFullBoard) {
    Board board;
    // Row 0 full but column 1 of row 1 free: the shot hangs there.
    for (int c = 0; c < grid::kBoardColumns; ++c) board.put(0, c, 2 + c % 2);
    for (int c = 0; c < grid::kBoardColumns; ++c)
        if (c != 1) board.put(1, c, 3 - c % 2);
    EXPECT_EQ(landAtTop(Vec2(330.0f, 1200.0f), board.level, board.frame), cellPoint(1, 1));
    EXPECT_EQ(topCell(Vec2(330.0f, 1200.0f), board.level, board.frame), grid::kNoCell);
    // With every cell taken nothing is left: the shot is abandoned.
    for (int r = 0; r < level_file::kRows; ++r)
        for (int c = 0; c < grid::kBoardColumns; ++c) board.put(r, c, 0);
    EXPECT_EQ(landAtTop(Vec2(330.0f, 1200.0f), board.level, board.frame), grid::kNoCell);
}

TEST(ShotFlightRules, SeeThroughCellsBreakAndAMarkedOneHolds) {
    struct Case {
        const char* name;
        int kind;
        int subType;
        bool breaks;
    } const cases[] = {
        {"a see-through bubble breaks", bubble_kind::kTransparentKind, 0, true},
        {"a marked see-through bubble holds the shot", bubble_kind::kTransparentKind, 1, false},
        {"an empty target holder breaks", bubble_kind::kHolderKind, bubble_kind::kTargetSubType, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Board board;
        board.put(8, 5, c.kind, c.subType);
        Broken breaker;
        breaker.board = &board;
        const FlightStep step = flyAll(board, 270.0f, nullptr, &breaker);
        EXPECT_EQ(step.status, FlightStatus::Landed);
        if (c.breaks) {
            EXPECT_EQ(breaker.cells, std::vector<Vec2>{cellPoint(8, 5)});
            EXPECT_EQ(step.cell, cellPoint(0, 5));
        } else {
            EXPECT_TRUE(breaker.cells.empty());
            EXPECT_EQ(step.cell, cellPoint(9, 5));
        }
    }
    EXPECT_TRUE(isPassThrough(bubble_kind::kTransparentKind, -1));
    EXPECT_FALSE(isPassThrough(bubble_kind::kHolderKind, -1));
}

TEST(ShotFlightRules, TheProbeSeesOnlyTheShownRowsAndLooksPastSeeThroughCells) {
    Board board;
    board.usedRows = 30;
    board.frame.boardRows = 30;
    board.put(25, 5, 0);
    board.put(10, 5, 0);  // above the shown window of rows 19-30
    board.put(26, 5, bubble_kind::kTransparentKind, 0);
    const Vec2 at25 = grid::getMapcoordinate(25, 5, board.frame);
    const Vec2 at26 = grid::getMapcoordinate(26, 5, board.frame);
    const Vec2 at10 = grid::getMapcoordinate(10, 5, board.frame);
    EXPECT_EQ(probeCell(at25 + Vec2(0.0f, -20.0f), board.level, board.frame, board.usedRows), cellPoint(25, 5));
    EXPECT_EQ(probeCell(at26 + Vec2(0.0f, -20.0f), board.level, board.frame, board.usedRows), grid::kNoCell);
    EXPECT_EQ(probeCell(at10 + Vec2(0.0f, -20.0f), board.level, board.frame, board.usedRows), grid::kNoCell);
}

}  // namespace

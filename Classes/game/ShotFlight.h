// The flight of a shot and of the aiming probe over the board model: the one
// set of numbers (walls, sub-steps, speeds, radii) and the collision, snap
// and top-landing rules. Nothing here touches a node; the play layer moves
// its sprites to what these give, and the preview line, the autoplayer and
// the simulator fly the same way.
#pragma once

#include "engine/base/Geometry.h"
#include "game/GridGeometry.h"

class LevelInfoData;

namespace shot_flight {

constexpr float kMinFireAngle = 200.0f;
constexpr float kMaxFireAngle = 340.0f;
constexpr float kShotSpeed = 2400.0f;  // units a second at the start
constexpr float kSpeedStep = 25.0f;    // added after every frame
constexpr float kMaxSpeed = 3500.0f;
constexpr int kSubSteps = 3;            // collision tests a frame
constexpr double kSubStepShare = 0.33;  // of a frame's way, per sub-step
constexpr float kShotRadius = 15.0f;
constexpr float kCellRadius = 31.0f;
constexpr float kLeftWall = 36.0f;  // 5 units of margin plus half a bubble
constexpr float kRightWallInset = 31.0f;
constexpr float kProbeStep = 16.6f;
constexpr float kProbeRadius = 18.0f;
constexpr float kProbeTopAllowance = 26.5f;
// The rope above the top row stands this far over the row's edge.
constexpr float kRopeGap = 15.0f;

// Where the board and its walls are on the screen at the moment.
struct FlightFrame {
    grid::GridFrame grid;
    float leftWall = 0.0f;
    float rightWall = 0.0f;
    // The height a shot must reach to land by the top rule (the rope, scaled,
    // moved by the rows scrolled).
    float topLine = 0.0f;
    int usedRows = 0;
    // Below this height no bubble of the rows a shot can touch is in reach.
    float reachFloor = 0.0f;
};

// The frame of a board whose visible area starts at `origin` with `width`;
// `ropeY` is the rope's height inside the unscaled board layer.
FlightFrame makeFrame(const grid::GridFrame& grid, float visibleWidth, float ropeY, int usedRows);

// The rope's height inside the board layer: `ropeHeight` is its picture's
// height (0 without the picture).
float ropeHeightInLayer(float ropeHeight, float boardOffsetY, int boardRows);

struct Flight {
    engine::Vec2 position;
    engine::Vec2 last;  // where the previous sub-step ended
    float angle = 270.0f;
    float speed = kShotSpeed;
    // The direction's cosine and sine, kept for the angle they were taken
    // of: the angle only changes at a wall.
    float trigAngle = -1.0f;
    double cosAngle = 0.0;
    double sinAngle = 0.0;
};

// A shot fired from `from` at `angleDeg`.
Flight launch(const engine::Vec2& from, float angleDeg);

// Something the flight breaks on its way (see-through bubbles, empty holders
// of a target): the board empties the cell and the shot flies on.
class CellBreaker {
public:
    virtual ~CellBreaker() = default;
    virtual void breakThrough(int row, int column) = 0;
};

enum class FlightStatus { Flying, Landed, Abandoned };

struct FlightStep {
    FlightStatus status = FlightStatus::Flying;
    engine::Vec2 cell = grid::kNoCell;  // the landing cell when landed
    bool atTop = false;                 // landed by the top rule
    int brokenCells = 0;                // cells broken during this frame
    int freeSubSteps = 0;               // sub-steps that touched nothing
};

// One frame of the flight: up to three sub-steps, each moving the shot,
// bouncing it off a wall, and testing what it touches (the lowest, then
// leftmost, occupied cell); then the speed grows. A shot that reaches the
// top line without touching a bubble lands by the top rule (or is abandoned
// on a board without a free cell); its position is then the launch point
// `home`.
FlightStep stepFrame(Flight& flight, const FlightFrame& frame, const LevelInfoData& level, float dt,
                     const engine::Vec2& home, CellBreaker* breaker);

// The cell a shot at `point` touching the bubble in (row, column) snaps into,
// coming from `last`; (-1, -1) when every neighbour is taken.
engine::Vec2 snapCell(const engine::Vec2& point, const engine::Vec2& last, int row, int column,
                      const LevelInfoData& level, const grid::GridFrame& frame);
// The cell the shot touches at `point`: (row, column) of the bubble hit, or
// (-1, -1); `passThrough` tells a cell the shot breaks and flies through.
struct Contact {
    int row = -1;
    int column = -1;
    bool passThrough = false;
};
Contact touch(const engine::Vec2& point, const LevelInfoData& level, const grid::GridFrame& frame, int usedRows);

// True for the cells a shot breaks and flies through.
bool isPassThrough(int typeID, int normalBubbleSubType);

// The top rule: the first free row-0 cell whose width the shot's band
// overlaps (touching edges count); (-1, -1) when none is.
engine::Vec2 topCell(const engine::Vec2& point, const LevelInfoData& level, const grid::GridFrame& frame);
// The top rule, or the free cell nearest the shot in the highest row that
// has one when every row-0 cell under the shot is taken; (-1, -1) on a full
// board.
engine::Vec2 landAtTop(const engine::Vec2& point, const LevelInfoData& level, const grid::GridFrame& frame);

// One step of the aiming probe from `position` at `angleDeg`: it moves
// kProbeStep units, or stops at a wall and turns; true when it bounced.
bool probeStep(engine::Vec2& position, float& angleDeg, const FlightFrame& frame);

// The aiming probe: the first occupied cell of the shown rows (usedRows up
// to usedRows - 11) the probe at `point` touches, see-through cells left out.
engine::Vec2 probeCell(const engine::Vec2& point, const LevelInfoData& level, const grid::GridFrame& frame,
                       int usedRows);

}  // namespace shot_flight

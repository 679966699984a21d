#include "game/ShotFlight.h"

#include <algorithm>
#include <cmath>

#include "game/BubbleKinds.h"
#include "game/Circle.h"
#include "game/LevelInfoData.h"

namespace shot_flight {

namespace {

using namespace bubble_kind;
using engine::Vec2;
using grid::cellPoint;

constexpr double kPi = 3.14159265358979323846;

bool hitsCell(const Circle& probe, const Vec2& centre, const float scale) {
    return probe.intersectsCircle(Circle(centre, kCellRadius * scale));
}

// The rows whose centres lie close enough to `y` for a circle of `radius`
// to touch their bubbles, widened by a row each way; the exact test decides.
void rowsNear(const float y, const float radius, const grid::GridFrame& frame, int& lowRow, int& highRow) {
    const float pitch = grid::kRowPitch * frame.scale;
    const float row0 = grid::getMapcoordinate(0, 0, frame).y;
    const float reach = radius + kCellRadius * frame.scale;
    // Row r's centre is row0 - r * pitch.
    lowRow = static_cast<int>(std::floor((row0 - y - reach) / pitch)) - 1;
    highRow = static_cast<int>(std::ceil((row0 - y + reach) / pitch)) + 1;
}

// A shot that crossed the hit bubble's centre line goes back to its side.
Vec2 nudgeBack(const Vec2& point, const Vec2& last, const Vec2& centre) {
    Vec2 p = point;
    if (last.x > centre.x && p.x < centre.x) p.x = centre.x + 1.0f;
    if (last.x < centre.x && p.x > centre.x) p.x = centre.x - 1.0f;
    if (last.y > centre.y && p.y < centre.y) p.y = centre.y + 1.0f;
    if (last.y < centre.y && p.y > centre.y) p.y = centre.y - 1.0f;
    return p;
}

}  // namespace

FlightFrame makeFrame(const grid::GridFrame& grid, const float visibleWidth, const float ropeY, const int usedRows) {
    FlightFrame frame;
    frame.grid = grid;
    frame.rightWall = grid.origin.x + visibleWidth - kRightWallInset;
    frame.leftWall = grid.origin.x + kLeftWall;
    frame.topLine = ropeY * grid.scale + grid::kRowPitch * grid.scale * static_cast<float>(grid.scrollRows);
    frame.usedRows = usedRows;
    // A row and a half below the lowest row the collision scan takes: a
    // bound the exact test never reaches.
    const int lowest = std::min(usedRows + 1, level_file::kRows - 1);
    frame.reachFloor =
        grid::getMapcoordinate(lowest, 0, grid).y - (kShotRadius + kCellRadius + 1.5f * grid::kRowPitch) * grid.scale;
    return frame;
}

float ropeHeightInLayer(const float ropeHeight, const float boardOffsetY, const int boardRows) {
    return ropeHeight + kRopeGap + boardOffsetY + grid::kRowPitch * static_cast<float>(boardRows);
}

Flight launch(const Vec2& from, const float angleDeg) {
    Flight flight;
    flight.position = from;
    flight.last = from;
    flight.angle = angleDeg;
    flight.speed = kShotSpeed;
    return flight;
}

bool isPassThrough(const int typeID, const int normalBubbleSubType) {
    if (typeID == kTransparentKind && normalBubbleSubType <= 0) return true;
    return typeID == kHolderKind && normalBubbleSubType == kTargetSubType;
}

Contact touch(const Vec2& point, const LevelInfoData& level, const grid::GridFrame& frame, const int usedRows) {
    Contact contact;
    const Circle shot(point, kShotRadius * frame.scale);
    int low = 0;
    int high = 0;
    rowsNear(point.y, kShotRadius * frame.scale, frame, low, high);
    const int bottom = std::min({usedRows + 1, level_file::kRows - 1, high});
    const int top = std::max(0, low);
    // Only the columns within reach of the shot can be touched (a cell is
    // wider than the reach), so the first hit of the full scan is among them.
    const float pitch = grid::kCellPitch * frame.scale;
    const int near = static_cast<int>(std::floor((point.x - frame.origin.x) / pitch));
    const int firstColumn = std::max(0, near - 2);
    const int lastColumn = std::min(grid::kBoardColumns - 1, near + 2);
    // Lowest row first, then left to right: the first bubble touched counts.
    // A bubble in reach lies within the two radii both across and along (with
    // a hair to spare for the rounding of the exact test).
    const float reach = (kShotRadius + kCellRadius) * frame.scale + 0.01f;
    for (int row = bottom; row >= top; --row) {
        if (std::fabs(grid::detail::screenY(row, frame) - point.y) >= reach) continue;
        for (int column = firstColumn; column <= lastColumn; ++column) {
            const LevelCell& cell = level.cells[row][column];
            if (!cell.occupied) continue;
            const Vec2 centre = grid::getMapcoordinate(row, column, frame);
            if (std::fabs(centre.x - point.x) >= reach) continue;
            if (!hitsCell(shot, centre, frame.scale)) continue;
            contact.row = row;
            contact.column = column;
            contact.passThrough = isPassThrough(cell.typeID, cell.normalBubbleSubType);
            return contact;
        }
    }
    return contact;
}

Vec2 snapCell(const Vec2& point, const Vec2& last, const int row, const int column, const LevelInfoData& level,
              const grid::GridFrame& frame) {
    const Vec2 centre = grid::getMapcoordinate(row, column, frame);
    return grid::get_MapPosition111(nudgeBack(point, last, centre), row, column, level, frame);
}

Vec2 topCell(const Vec2& point, const LevelInfoData& level, const grid::GridFrame& frame) {
    const float r = static_cast<float>(static_cast<int>(kShotRadius * frame.scale));
    const float half = grid::kCellPitch * frame.scale / 2.0f;
    // The shot's band touches the bottom edge of every row-0 cell, so only the
    // horizontal extents decide; touching edges count.
    for (int column = 0; column < grid::kBoardColumns; ++column) {
        const Vec2 c = grid::getMapcoordinate(0, column, frame);
        const bool overlaps = point.x + r >= c.x - half && point.x - r <= c.x + half;
        if (overlaps && !level.cells[0][column].occupied) return cellPoint(0, column);
    }
    return grid::kNoCell;
}

Vec2 landAtTop(const Vec2& point, const LevelInfoData& level, const grid::GridFrame& frame) {
    const Vec2 cell = topCell(point, level, frame);
    if (cell != grid::kNoCell) return cell;
    // Every row-0 cell under the shot is taken. Flying the same path again
    // would loop for ever, so the shot takes the free cell nearest to it in
    // the highest row that has one; every row above that row is full, so the
    // cell hangs from it.
    for (int row = 0; row < level_file::kRows; ++row) {
        Vec2 best = grid::kNoCell;
        float bestDistance = 0.0f;
        for (int column = 0; column < grid::kBoardColumns; ++column) {
            if (level.cells[row][column].occupied) continue;
            const float distance = point.distance(grid::getMapcoordinate(row, column, frame));
            if (best == grid::kNoCell || distance < bestDistance) {
                best = cellPoint(row, column);
                bestDistance = distance;
            }
        }
        if (best != grid::kNoCell) return best;
    }
    return grid::kNoCell;
}

FlightStep stepFrame(Flight& flight, const FlightFrame& frame, const LevelInfoData& level, const float dt,
                     const Vec2& home, CellBreaker* breaker) {
    FlightStep step;
    for (int i = 0; i < kSubSteps; ++i) {
        const Vec2 p = flight.position;
        const double way = dt * kSubStepShare * flight.speed;
        if (flight.trigAngle != flight.angle) {
            const double radians = flight.angle * kPi / 180.0;
            flight.cosAngle = std::cos(radians);
            flight.sinAngle = std::sin(radians);
            flight.trigAngle = flight.angle;
        }
        const double nx = p.x + way * flight.cosAngle;
        const double ny = p.y - way * flight.sinAngle;
        if (nx >= frame.rightWall) {
            flight.angle = 180.0f - flight.angle;
            flight.position = Vec2(frame.rightWall, p.y);
        } else if (nx <= frame.leftWall) {
            flight.angle = 180.0f - flight.angle;
            flight.position = Vec2(frame.leftWall, p.y);
        } else {
            flight.position = Vec2(static_cast<float>(nx), static_cast<float>(ny));
        }
        Vec2 hit = grid::kNoCell;
        const Contact contact = flight.position.y < frame.reachFloor
                                    ? Contact{}
                                    : touch(flight.position, level, frame.grid, frame.usedRows);
        if (contact.row >= 0) {
            if (contact.passThrough) {
                ++step.brokenCells;
                if (breaker) breaker->breakThrough(contact.row, contact.column);
            } else {
                hit = snapCell(flight.position, flight.last, contact.row, contact.column, level, frame.grid);
            }
        }
        flight.last = flight.position;
        if (ny >= frame.topLine && hit == grid::kNoCell) {
            hit = landAtTop(flight.position, level, frame.grid);
            flight.position = home;
            if (hit == grid::kNoCell) {
                step.status = FlightStatus::Abandoned;
                return step;
            }
            step.atTop = true;
        }
        if (hit == grid::kNoCell) {
            ++step.freeSubSteps;
            continue;
        }
        step.status = FlightStatus::Landed;
        step.cell = hit;
        return step;
    }
    flight.speed = std::min(flight.speed + kSpeedStep, kMaxSpeed);
    return step;
}

bool probeStep(Vec2& position, float& angleDeg, const FlightFrame& frame) {
    const double radians = angleDeg * kPi / 180.0;
    const float x = position.x + kProbeStep * static_cast<float>(std::cos(radians));
    const float y = position.y - kProbeStep * static_cast<float>(std::sin(radians));
    if (x >= frame.rightWall) {
        angleDeg = 180.0f - angleDeg;
        position.x = frame.rightWall;
        return true;
    }
    if (x <= frame.leftWall) {
        angleDeg = 180.0f - angleDeg;
        position.x = frame.leftWall;
        return true;
    }
    position = Vec2(x, y);
    return false;
}

Vec2 probeCell(const Vec2& point, const LevelInfoData& level, const grid::GridFrame& frame, const int usedRows) {
    const Circle probe(point, kProbeRadius * frame.scale);
    const int bottom = std::min(usedRows, level_file::kRows - 1);
    const int topRow = usedRows <= 10 ? 0 : usedRows - 11;
    for (int row = bottom; row >= topRow; --row) {
        for (int column = 0; column < grid::kBoardColumns; ++column) {
            const LevelCell& cell = level.cells[row][column];
            if (!cell.occupied || isPassThrough(cell.typeID, cell.normalBubbleSubType)) continue;
            if (hitsCell(probe, grid::getMapcoordinate(row, column, frame), frame.scale)) return cellPoint(row, column);
        }
    }
    return grid::kNoCell;
}

}  // namespace shot_flight

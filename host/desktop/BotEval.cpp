// The autoplayer's look-ahead on a copy of the board model. The play layer's
// own rules are used where they read only the model: cell positions, the
// nearest free neighbour, the top landing and the colour group search, each
// run with g_LevelInfoData pointed at the copy. The flight loop, the fall of
// loose clusters and the target count are modelled here, following the
// layer's rules, because the layer's versions move sprites as they go.
#include "Bot.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <memory>
#include <utility>

#include "engine/skeleton/SkeletonAnimation.h"
#include "engine/sprite/Sprite.h"
#include "game/BubbleKinds.h"
#include "game/Circle.h"
#include "game/GameLayer.h"
#include "game/GridGeometry.h"
#include "game/LevelInfoData.h"

namespace desktop {

namespace {

using namespace bubble_kind;
using grid::cellPoint;

using engine::Vec2;

constexpr double kPi = 3.14159265358979323846;
constexpr float kMinFireAngle = 200.0f;
constexpr float kMaxFireAngle = 340.0f;
constexpr float kAimMargin = 70.0f;
constexpr float kRightWallInset = 31.0f;
constexpr float kLeftWall = 36.0f;
constexpr float kShotSpeed = 2400.0f;
constexpr float kSpeedStep = 25.0f;
constexpr int kSubSteps = 3;
constexpr double kSubStepShare = 0.33;
constexpr float kShotRadius = 15.0f;
constexpr float kCellRadius = 31.0f;
constexpr float kFrameSec = 1.0f / 60.0f;
constexpr int kMaxFlightFrames = 600;
constexpr float kFanStepDeg = 0.5f;
constexpr float kTouchMargin = 30.0f;
constexpr float kSwapAreaSide = 100.0f;
constexpr float kSwapAreaBelow = 50.0f;

// Values of the look-ahead: targets first, then what comes off the board.
constexpr double kWinValue = 1.0e6;
constexpr double kTargetValue = 1.0e4;
constexpr double kDropValue = 60.0;
constexpr double kPopValue = 20.0;
constexpr double kMissValue = -40.0;
constexpr double kSameColourValue = 12.0;
constexpr double kTargetDistanceValue = 3.0;
constexpr double kDeathValue = -1.0e9;
// A shot gained or lost by a popped modifier, worth about a dropped cluster.
constexpr double kShotValue = 150.0;
// A virus spreads down onto the targets and destroys them: take it early.
constexpr double kVirusValue = 3000.0;

// Points g_LevelInfoData at a copy for as long as it lives.
class ModelSwap {
public:
    explicit ModelSwap(LevelInfoData* model) : _saved(g_LevelInfoData) { g_LevelInfoData = model; }
    ~ModelSwap() { g_LevelInfoData = _saved; }
    ModelSwap(const ModelSwap&) = delete;
    ModelSwap& operator=(const ModelSwap&) = delete;

private:
    LevelInfoData* _saved;
};

// The search lists of the layer a group search writes into, kept aside
// while the look-ahead borrows the search.
class SearchListsGuard {
public:
    explicit SearchListsGuard(GameLayer& layer)
        : _layer(layer),
          _match(layer.matchList),
          _work(layer.workList),
          _changers(layer.colourChangerList),
          _changerFound(layer.colourChangerFound),
          _closed(layer.neighbourNotesClosed) {}
    ~SearchListsGuard() {
        _layer.matchList = std::move(_match);
        _layer.workList = std::move(_work);
        _layer.colourChangerList = std::move(_changers);
        _layer.colourChangerFound = _changerFound;
        _layer.neighbourNotesClosed = _closed;
    }
    SearchListsGuard(const SearchListsGuard&) = delete;
    SearchListsGuard& operator=(const SearchListsGuard&) = delete;

private:
    GameLayer& _layer;
    CellList _match, _work, _changers;
    bool _changerFound, _closed;
};

float topLineY(const GameLayer& layer) {
    const float ropeY = layer.ropeSprite ? layer.ropeSprite->getPositionY()
                                         : 15.0f + layer.boardOffsetY + grid::kRowPitch * layer.boardRows;
    return ropeY * layer.scale + grid::kRowPitch * layer.scale * static_cast<float>(layer.scrollRows);
}

void clearCell(LevelCell& cell) {
    cell.typeID = -1;
    cell.dataValue = -1;
    cell.normalBubbleSubType = -1;
    cell.occupied = false;
    cell.visitMark = false;
}

// Screen centres of the cells a shot can touch, taken from the layer once
// per plan: the flight asks for them thousands of times.
struct CellCentres {
    explicit CellCentres(const GameLayer& layer) {
        const int rows = std::min(layer.usedRows + 2, level_file::kRows);
        centres.resize(static_cast<std::size_t>(std::max(rows, 0)));
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < grid::kBoardColumns; ++c) centres[static_cast<std::size_t>(r)][c] = layer.getMapcoordinate(r, c);
    }
    std::vector<std::array<Vec2, grid::kBoardColumns>> centres;
};

struct Flight {
    Vec2 cell = grid::kNoCell;
    int targetsFreed = 0;  // holders the shot broke through
    int passed = 0;        // bubbles the shot broke through
};

// The layer's flight collision: the lowest, then leftmost, bubble the shot
// touches; see-through bubbles and target holders break and the shot goes on.
Vec2 collide(const GameLayer& layer, const CellCentres& geometry, LevelInfoData& model, const Vec2& point,
             const Vec2& last, Flight& flight) {
    const Circle shot(point, kShotRadius * layer.scale);
    // Only rows whose centres lie within the two radii of the shot's height
    // can be touched; the layer scans them in the same order (lowest first).
    const float pitch = grid::kRowPitch * layer.scale;
    if (geometry.centres.empty()) return grid::kNoCell;
    const float row0Y = geometry.centres[0][0].y;
    const float reach = (kShotRadius + kCellRadius) * layer.scale + 1.0f;
    const int nearest = static_cast<int>(std::floor((row0Y - point.y) / pitch));
    const int span = static_cast<int>(std::ceil(reach / pitch)) + 1;
    const int lowest = std::min({layer.usedRows + 1, static_cast<int>(geometry.centres.size()) - 1, nearest + span});
    const int highest = std::max(0, nearest - span);
    for (int row = lowest; row >= highest; --row) {
        for (int column = 0; column < grid::kBoardColumns; ++column) {
            LevelCell& cell = model.cells[row][column];
            if (!cell.occupied) continue;
            const Vec2& centre = geometry.centres[static_cast<std::size_t>(row)][column];
            if (std::fabs(centre.x - point.x) > reach) continue;
            if (!shot.intersectsCircle(Circle(centre, kCellRadius * layer.scale))) continue;
            if (cell.typeID == kTransparentKind && cell.normalBubbleSubType <= 0) {
                clearCell(cell);
                ++flight.passed;
                return grid::kNoCell;
            }
            if (cell.typeID == kHolderKind && cell.normalBubbleSubType == kTargetSubType) {
                clearCell(cell);
                ++flight.passed;
                ++flight.targetsFreed;
                return grid::kNoCell;
            }
            Vec2 p = point;
            if (last.x > centre.x && p.x < centre.x) p.x = centre.x + 1.0f;
            if (last.x < centre.x && p.x > centre.x) p.x = centre.x - 1.0f;
            if (last.y > centre.y && p.y < centre.y) p.y = centre.y + 1.0f;
            if (last.y < centre.y && p.y > centre.y) p.y = centre.y - 1.0f;
            return layer.get_MapPosition111(p, row, column);
        }
    }
    return grid::kNoCell;
}

Vec2 landAtTop(GameLayer& layer, const LevelInfoData& model, const Vec2& point) {
    const Vec2 cell = layer.get_topcolinsion(point);
    if (cell != grid::kNoCell) return cell;
    for (int row = 0; row < level_file::kRows; ++row) {
        Vec2 best = grid::kNoCell;
        float bestDistance = 0.0f;
        for (int column = 0; column < grid::kBoardColumns; ++column) {
            if (model.cells[row][column].occupied) continue;
            const float distance = point.distance(layer.getMapcoordinate(row, column));
            if (best == grid::kNoCell || distance < bestDistance) {
                best = cellPoint(row, column);
                bestDistance = distance;
            }
        }
        if (best != grid::kNoCell) return best;
    }
    return grid::kNoCell;
}

// The shot's flight, sub-step by sub-step as the layer flies it at 60 frames
// a second. `model` must be g_LevelInfoData; broken bubbles leave it.
Flight fly(GameLayer& layer, const CellCentres& geometry, LevelInfoData& model, const float angleDeg) {
    Flight flight;
    const float right = layer.visibleOrigin.x + layer.visibleSize.width - kRightWallInset;
    const float left = layer.visibleOrigin.x + kLeftWall;
    const float top = topLineY(layer);
    Vec2 position(layer.launchX, layer.launchY);
    Vec2 last = position;
    float angle = angleDeg;
    float speed = kShotSpeed;
    for (int frame = 0; frame < kMaxFlightFrames; ++frame) {
        for (int i = 0; i < kSubSteps; ++i) {
            const double step = kFrameSec * kSubStepShare * speed;
            const double radians = angle * kPi / 180.0;
            const double nx = position.x + step * std::cos(radians);
            const double ny = position.y - step * std::sin(radians);
            if (nx >= right) {
                angle = 180.0f - angle;
                position.x = right;
            } else if (nx <= left) {
                angle = 180.0f - angle;
                position.x = left;
            } else {
                position = Vec2(static_cast<float>(nx), static_cast<float>(ny));
            }
            Vec2 hit = collide(layer, geometry, model, position, last, flight);
            last = position;
            if (ny >= top && hit == grid::kNoCell) {
                flight.cell = landAtTop(layer, model, position);
                return flight;
            }
            if (hit != grid::kNoCell) {
                flight.cell = hit;
                return flight;
            }
        }
        speed = std::min(speed + kSpeedStep, GameLayer::kMaxFlySpeed);
    }
    return flight;
}

bool besideDeath(const LevelInfoData& model, const int row, const int column) {
    const Vec2* table = grid::neighbourTable(row);
    for (int n = 0; n < grid::kNeighbourCount; ++n) {
        const int r = row + static_cast<int>(table[n].x);
        const int c = column + static_cast<int>(table[n].y);
        if (grid::isOccupiedCell(model, r, c) && model.cells[r][c].typeID == kDeathKind) return true;
    }
    return false;
}

// The layer's group rule: three or more, or two plus colour-changers met.
bool groupPops(const GameLayer& layer) {
    const int size = static_cast<int>(layer.matchList.size());
    if (!layer.colourChangerFound) return size >= 3;
    const int changers = std::min(static_cast<int>(layer.colourChangerList.size()), 7);
    return size - changers >= 2;
}

// The cells the shot takes off the board before the fall: its colour group,
// or a booster's area. `model` must be g_LevelInfoData.
CellList selection(GameLayer& layer, LevelInfoData& model, const int row, const int column, const int kind) {
    CellList cells;
    const Vec2 at = cellPoint(row, column);
    if (kind == kFireShot || kind == kBombShot || kind == kHammerShot) {
        const bool ring = kind == kFireShot;
        const Vec2* table = ring ? grid::neighbourTable(row) : grid::ringTable(row);
        const int count = ring ? grid::kNeighbourCount : grid::kRingCount;
        for (int n = 0; n < count; ++n) {
            const int r = row + static_cast<int>(table[n].x);
            const int c = column + static_cast<int>(table[n].y);
            if (grid::isOccupiedCell(model, r, c) && !grid::isPlaceholderBubble(model, r, c)) {
                cells.push_back(cellPoint(r, c));
            }
        }
        cells.push_back(at);
        return cells;
    }
    if (kind == kRainbowKind) {
        // The groups of the colours around the landed cell, then the cell.
        const Vec2* table = grid::neighbourTable(row);
        for (int n = 0; n < grid::kNeighbourCount; ++n) {
            const int r = row + static_cast<int>(table[n].x);
            const int c = column + static_cast<int>(table[n].y);
            if (!grid::isOccupiedCell(model, r, c) || model.cells[r][c].visitMark) continue;
            const int colour = model.cells[r][c].typeID;
            if (!grid::isNormalBubble(colour)) continue;
            layer.find_bubbleset(cellPoint(r, c), colour, true, true, true);
            cells.insert(cells.end(), layer.matchList.begin(), layer.matchList.end());
        }
        cells.push_back(at);
        return cells;
    }
    layer.find_bubbleset(at, kind, true, true, true);
    if (groupPops(layer)) cells = layer.matchList;
    return cells;
}

// What leaves the board: the selection (an umbrella stops it, a double
// shell only cracks), then every cluster no longer held from the anchor row.
struct Outcome {
    int shotsGained = 0;  // shot modifiers that leave the board, net
    int viruses = 0;      // viruses that leave the board
    int popped = 0;
    int dropped = 0;
    int targetsFreed = 0;
    int targetsLeft = 0;
};

// Shots a modifier gives (+3, +5) or takes (-3, -5) when its cell is emptied.
int shotChange(const int subType) {
    switch (subType) {
        case 62: return 3;
        case 77: return 5;
        case 14: return -3;
        case 76: return -5;
        default: return 0;
    }
}

void removeSelection(LevelInfoData& model, const CellList& cells, const int kind, Outcome& out) {
    const bool areaShot = kind == kBombShot || kind == kFireShot || kind == kHammerShot;
    for (const Vec2& c : cells) {
        LevelCell& cell = model.cells[static_cast<int>(c.x)][static_cast<int>(c.y)];
        if (!cell.occupied) continue;
        if (isUmbrella(cell.typeID)) break;
        if (cell.normalBubbleSubType == kDoubleShellSubType) {
            cell.normalBubbleSubType = -1;
            if (!areaShot) continue;
        }
        if (cell.normalBubbleSubType == kTargetSubType) ++out.targetsFreed;
        out.shotsGained += shotChange(cell.normalBubbleSubType);
        if (cell.typeID == kVirusKind) ++out.viruses;
        clearCell(cell);
        ++out.popped;
    }
}

void dropLoose(LevelInfoData& model, const int usedRows, Outcome& out) {
    const int anchor = usedRows > 20 ? usedRows - 20 : 0;
    const int bottom = std::min(usedRows + 1, level_file::kRows - 1);
    for (int r = 0; r < level_file::kRows; ++r)
        for (int c = 0; c < grid::kBoardColumns; ++c) model.cells[r][c].visitMark = false;
    std::vector<Vec2> component;
    for (int row = bottom; row >= anchor; --row) {
        for (int column = 0; column < grid::kBoardColumns; ++column) {
            LevelCell& start = model.cells[row][column];
            if (!start.occupied || start.visitMark) continue;
            component.clear();
            start.visitMark = true;
            component.push_back(cellPoint(row, column));
            bool anchored = false;
            for (std::size_t i = 0; i < component.size(); ++i) {
                const int r0 = static_cast<int>(component[i].x);
                const int c0 = static_cast<int>(component[i].y);
                if (r0 <= anchor || holdsOn(model.cells[r0][c0].typeID)) anchored = true;
                const Vec2* table = grid::neighbourTable(r0);
                for (int n = 0; n < grid::kNeighbourCount; ++n) {
                    const int r = r0 + static_cast<int>(table[n].x);
                    const int c = c0 + static_cast<int>(table[n].y);
                    if (!grid::isOccupiedCell(model, r, c) || model.cells[r][c].visitMark) continue;
                    model.cells[r][c].visitMark = true;
                    component.push_back(cellPoint(r, c));
                }
            }
            if (anchored) continue;
            for (const Vec2& p : component) {
                LevelCell& cell = model.cells[static_cast<int>(p.x)][static_cast<int>(p.y)];
                if (grid::isPlaceholderBubble(cell.typeID, cell.normalBubbleSubType)) continue;
                if (cell.normalBubbleSubType == kTargetSubType) ++out.targetsFreed;
                out.shotsGained += shotChange(cell.normalBubbleSubType);
                if (cell.typeID == kVirusKind) ++out.viruses;
                clearCell(cell);
                ++out.dropped;
            }
        }
    }
}

int countTargets(const LevelInfoData& model, const int lastRow) {
    int n = 0;
    for (int r = 0; r <= std::min(lastRow, level_file::kRows - 1); ++r)
        for (int c = 0; c < grid::kBoardColumns; ++c) {
            const LevelCell& cell = model.cells[r][c];
            if (cell.occupied && cell.normalBubbleSubType == kTargetSubType) ++n;
        }
    return n;
}

// Hex distance in rows and columns, enough to lean towards the targets.
int nearestTargetDistance(const LevelInfoData& model, const int row, const int column, const int lastRow) {
    int best = 1000;
    for (int r = 0; r <= std::min(lastRow, level_file::kRows - 1); ++r)
        for (int c = 0; c < grid::kBoardColumns; ++c) {
            const LevelCell& cell = model.cells[r][c];
            if (!cell.occupied || cell.normalBubbleSubType != kTargetSubType) continue;
            best = std::min(best, std::abs(r - row) + std::abs(c - column));
        }
    return best;
}

int sameColourNeighbours(const LevelInfoData& model, const int row, const int column, const int kind) {
    int n = 0;
    const Vec2* table = grid::neighbourTable(row);
    for (int i = 0; i < grid::kNeighbourCount; ++i) {
        const int r = row + static_cast<int>(table[i].x);
        const int c = column + static_cast<int>(table[i].y);
        if (grid::isOccupiedCell(model, r, c) && model.cells[r][c].typeID == kind) ++n;
    }
    return n;
}

void scoreLanding(GameLayer& layer, LevelInfoData& model, const Flight& flight, const int kind, BotShot& shot) {
    shot.cell = flight.cell;
    const int row = static_cast<int>(flight.cell.x);
    const int column = static_cast<int>(flight.cell.y);
    const int lastRow = layer.usedRows + 4;
    if (flight.cell == grid::kNoCell || !grid::isInGrid(row, column)) {
        shot.value = kMissValue * 4;
        return;
    }
    if (besideDeath(model, row, column)) {
        shot.deadly = true;
        shot.value = kDeathValue;
        return;
    }
    LevelCell& landed = model.cells[row][column];
    landed.occupied = true;
    landed.typeID = kind;
    Outcome out;
    out.targetsFreed = flight.targetsFreed;
    const CellList cells = selection(layer, model, row, column, kind);
    removeSelection(model, cells, kind, out);
    if (out.popped > 0) dropLoose(model, layer.usedRows, out);
    out.targetsLeft = countTargets(model, lastRow);
    shot.targetsFreed = out.targetsFreed;
    shot.removed = out.popped + out.dropped + flight.passed;
    double value = kTargetValue * out.targetsFreed + kDropValue * out.dropped + kPopValue * out.popped +
                   kPopValue * flight.passed;
    if (out.targetsLeft == 0) value += kWinValue;
    value += kShotValue * out.shotsGained + kVirusValue * out.viruses;
    if (out.popped == 0) {
        value += kMissValue + kSameColourValue * sameColourNeighbours(model, row, column, kind);
    }
    if (out.targetsLeft > 0) {
        value -= kTargetDistanceValue * nearestTargetDistance(model, row, column, lastRow);
    }
    shot.value = value;
}

bool insideWidened(const engine::Node* node, const Vec2& p, const float margin) {
    if (!node || !node->isVisible()) return false;
    engine::Rect area = node->getBoundingBox();
    area.origin.x -= margin;
    area.origin.y -= margin;
    area.size.width += 2.0f * margin;
    area.size.height += 2.0f * margin;
    return area.containsPoint(p);
}

// A touch there would do something other than aim.
bool isBusyPoint(GameLayer& layer, const Vec2& p) {
    for (const engine::Node* node : {static_cast<const engine::Node*>(layer.leftGift),
                                     static_cast<const engine::Node*>(layer.rightGift),
                                     static_cast<const engine::Node*>(layer.leftPropButton),
                                     static_cast<const engine::Node*>(layer.rightPropButton)}) {
        if (insideWidened(node, p, kTouchMargin)) return true;
    }
    if (const engine::Node* swap = layer.getChildByTag(GameLayer::kSwapControlTag)) {
        engine::Rect area = swap->getBoundingBox();
        area.origin.x -= kSwapAreaSide;
        area.origin.y -= kSwapAreaBelow;
        area.size.width += 2.0f * kSwapAreaSide;
        area.size.height += kSwapAreaBelow;
        const Vec2 design((p.x - layer.visibleOrigin.x) * 720.0f / layer.visibleSize.width, p.y);
        if (area.containsPoint(design) || area.containsPoint(p)) return true;
    }
    return false;
}

// A touch point in direction `angleDeg` from the launcher that only aims.
bool aimPoint(GameLayer& layer, const float angleDeg, Vec2& out) {
    const double radians = angleDeg * kPi / 180.0;
    const float left = layer.visibleOrigin.x + 2.0f;
    const float right = layer.visibleOrigin.x + layer.visibleSize.width - 2.0f;
    const float top = layer.visibleSize.height - layer.topBarSize.height - 2.0f;
    for (const float reach : {480.0f, 420.0f, 360.0f, 300.0f, 250.0f, 215.0f}) {
        const Vec2 p(layer.launchX + reach * static_cast<float>(std::cos(radians)),
                     layer.launchY - reach * static_cast<float>(std::sin(radians)));
        if (p.x < left || p.x > right || p.y > top || p.y <= layer.launchY + kAimMargin + 1.0f) continue;
        if (isBusyPoint(layer, p)) continue;
        const float angle = botAimAngle(layer, p);
        if (angle < kMinFireAngle || angle >= kMaxFireAngle) continue;
        out = p;
        return true;
    }
    return false;
}

}  // namespace

float botAimAngle(const GameLayer& layer, const Vec2& touch) {
    // The play layer's own expression, in float, so the angle is the same bit
    // for bit.
    float angle = std::atan2(layer.launchY - touch.y, touch.x - layer.launchX) * 180.0f / static_cast<float>(kPi);
    if (angle < 0.0f) angle += 360.0f;
    return angle;
}

std::vector<BotShot> planBotShots(GameLayer& layer, const int kind) {
    std::vector<BotShot> shots;
    if (!g_LevelInfoData) return shots;
    auto base = std::make_unique<LevelInfoData>(*g_LevelInfoData);
    auto work = std::make_unique<LevelInfoData>(*base);
    const ModelSwap swap(work.get());
    const SearchListsGuard lists(layer);
    const CellCentres geometry(layer);

    // Fly the fan on the base board; fan angles that end in the same cell
    // with nothing broken on the way share one evaluation.
    struct Run {
        std::vector<Vec2> touches;
        BotShot shot;
    };
    std::map<std::pair<int, int>, Run> byCell;
    std::vector<BotShot> broken;  // flights that broke bubbles: evaluated alone
    for (float a = kMinFireAngle + kFanStepDeg / 2; a < kMaxFireAngle; a += kFanStepDeg) {
        Vec2 touch;
        if (!aimPoint(layer, a, touch)) continue;
        *work = *base;
        BotShot shot;
        shot.touch = touch;
        shot.angleDeg = botAimAngle(layer, touch);
        const Flight flight = fly(layer, geometry, *work, shot.angleDeg);
        if (flight.cell == grid::kNoCell) continue;
        if (flight.passed > 0) {
            scoreLanding(layer, *work, flight, kind, shot);
            broken.push_back(shot);
            continue;
        }
        const std::pair<int, int> key(static_cast<int>(flight.cell.x), static_cast<int>(flight.cell.y));
        Run& run = byCell[key];
        if (run.touches.empty()) {
            scoreLanding(layer, *work, flight, kind, shot);
            run.shot = shot;
        }
        run.touches.push_back(touch);
    }
    for (auto& [cell, run] : byCell) {
        // The middle of the fan angles that land there is the safest aim.
        BotShot shot = run.shot;
        shot.touch = run.touches[run.touches.size() / 2];
        shot.angleDeg = botAimAngle(layer, shot.touch);
        shots.push_back(shot);
    }
    shots.insert(shots.end(), broken.begin(), broken.end());
    std::stable_sort(shots.begin(), shots.end(), [](const BotShot& a, const BotShot& b) { return a.value > b.value; });
    return shots;
}

}  // namespace desktop

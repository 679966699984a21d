#include "Autoplayer.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <utility>

#include "game/Board.h"
#include "game/BubbleKinds.h"
#include "game/LevelInfoData.h"
#include "game/PlayLayout.h"

namespace autoplay {

namespace {

using namespace bubble_kind;
using engine::Vec2;

constexpr double kPi = 3.14159265358979323846;
using play_layout::kAimMargin;
constexpr float kFrameSec = 1.0f / 60.0f;
constexpr int kMaxFlightFrames = 600;
constexpr float kFanStepDeg = 0.5f;

// Values of the look-ahead: targets first, then what comes off the board.
constexpr double kWinValue = 1.0e6;
constexpr double kTargetValue = 1.0e4;
constexpr double kDropValue = 60.0;
constexpr double kPopValue = 20.0;
constexpr double kMissValue = -40.0;
constexpr double kSameColourValue = 12.0;
constexpr double kTargetDistanceValue = 3.0;
constexpr double kDeathValue = -1.0e9;
// A landing that leaves too few targets to win loses the level.
constexpr double kLostValue = -5.0e5;
// A shot gained or lost by a popped modifier, worth about a dropped cluster.
constexpr double kShotValue = 150.0;
// A virus spreads down onto the targets and destroys them: take it early.
constexpr double kVirusValue = 3000.0;
// A swap must gain at least this much to be worth the turn it costs.
constexpr double kSwapGain = 50.0;
// A booster is scarce: it is armed when it frees about a target more.
constexpr double kBoosterGain = 5000.0;

uint64_t splitMix(uint64_t& state) {
    uint64_t z = (state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

int countKind(const LevelInfoData& level, const int kind, const int lastRow) {
    int n = 0;
    for (int r = 0; r <= std::min(lastRow, level_file::kRows - 1); ++r)
        for (int c = 0; c < grid::kBoardColumns; ++c)
            if (level.cells[r][c].occupied && level.cells[r][c].typeID == kind) ++n;
    return n;
}

// Hex distance in rows and columns, enough to lean towards the targets.
int nearestTargetDistance(const LevelInfoData& level, const int row, const int column, const int lastRow) {
    int best = 1000;
    for (int r = 0; r <= std::min(lastRow, level_file::kRows - 1); ++r)
        for (int c = 0; c < grid::kBoardColumns; ++c) {
            const LevelCell& cell = level.cells[r][c];
            if (!cell.occupied || cell.normalBubbleSubType != kTargetSubType) continue;
            best = std::min(best, std::abs(r - row) + std::abs(c - column));
        }
    return best;
}

int sameColourNeighbours(const LevelInfoData& level, const int row, const int column, const int kind) {
    int n = 0;
    const Vec2* table = grid::neighbourTable(row);
    for (int i = 0; i < grid::kNeighbourCount; ++i) {
        const int r = row + static_cast<int>(table[i].x);
        const int c = column + static_cast<int>(table[i].y);
        if (grid::isOccupiedCell(level, r, c) && level.cells[r][c].typeID == kind) ++n;
    }
    return n;
}

// What a shot's whole turn did: its flight, its landing and the settling.
struct Tally {
    int targetsFreed = 0;
    int popped = 0;
    int fallen = 0;
    int shotsGained = 0;
    void add(const board_outcome::Outcome& o) {
        targetsFreed += o.targetsFreed;
        popped += o.popped;
        fallen += o.fallen;
        shotsGained += o.shotsGained;
    }
};

// The rest of the turn once the shot has landed in `cell`, valued.
void landAndValue(Board& work, const engine::Vec2& cell, const int kind, const int virusesBefore, Tally tally,
                  Shot& shot) {
    shot.cell = cell;
    const int row = grid::rowOf(cell);
    const int column = grid::columnOf(cell);
    if (!grid::isInGrid(row, column)) {
        shot.value = kMissValue * 4;
        return;
    }
    work.condition_collinsion(cell);
    tally.add(work.outcome);
    if (work.deathStruck) {
        shot.deadly = true;
        shot.value = kDeathValue;
        return;
    }
    work.update_floating();
    tally.add(work.outcome);
    work.update_checkstate(work.restingLayerY());
    tally.add(work.outcome);
    const LevelInfoData& level = work.level();
    const int lastRow = work.usedRows + 4;
    shot.targetsFreed = tally.targetsFreed;
    shot.removed = tally.popped + tally.fallen;
    double value = kTargetValue * tally.targetsFreed + kDropValue * tally.fallen + kPopValue * tally.popped;
    if (work.levelResult == 1) value += kWinValue;
    if (work.levelResult == -1 && work.shotsLeft > 0) value += kLostValue;
    const int virusesAfter = countKind(level, kVirusKind, lastRow);
    value += kShotValue * tally.shotsGained + kVirusValue * std::max(0, virusesBefore - virusesAfter);
    if (tally.popped == 0) value += kMissValue + kSameColourValue * sameColourNeighbours(level, row, column, kind);
    if (work.levelResult != 1) value -= kTargetDistanceValue * nearestTargetDistance(level, row, column, lastRow);
    shot.value = value;
}

bool insideSquare(const Vec2& p, const Vec2& centre, const float half) {
    return std::fabs(p.x - centre.x) < half && std::fabs(p.y - centre.y) < half;
}

}  // namespace

bool skillByName(const std::string& name, Skill& out) {
    // The strong player aims exactly and always takes the best landing; the
    // others stand for players who miss by a degree or two and see less.
    static const Skill kSkills[] = {
        {"strong", 0.0f, 0.0f, 1},
        {"average", 0.7f, 0.25f, 3},
        {"weak", 1.6f, 0.5f, 5},
    };
    for (const Skill& skill : kSkills) {
        if (skill.name == name) {
            out = skill;
            return true;
        }
    }
    return false;
}

float aimAngle(const Board& board, const Vec2& touch) {
    // The play layer's own expression, in float, so the angle is the same bit
    // for bit.
    const Vec2 launch = board.launchPoint();
    float angle = std::atan2(launch.y - touch.y, touch.x - launch.x) * 180.0f / static_cast<float>(kPi);
    if (angle < 0.0f) angle += 360.0f;
    return angle;
}

bool aimPoint(const Board& board, const float angleDeg, Vec2& out) {
    const double radians = angleDeg * kPi / 180.0;
    const Vec2 launch = board.launchPoint();
    const float left = board.screen.origin.x + 2.0f;
    const float right = board.screen.origin.x + board.screen.width - 2.0f;
    for (const float reach : {480.0f, 420.0f, 360.0f, 300.0f, 250.0f, 215.0f}) {
        const Vec2 p(launch.x + reach * static_cast<float>(std::cos(radians)),
                     launch.y - reach * static_cast<float>(std::sin(radians)));
        if (p.x < left || p.x > right || p.y <= launch.y + kAimMargin + 1.0f) continue;
        if (insideSquare(p, play_layout::kLeftPropPlace, kButtonClearance) ||
            insideSquare(p, play_layout::kRightPropPlace, kButtonClearance))
            continue;
        const float angle = aimAngle(board, p);
        if (angle < shot_flight::kMinFireAngle || angle >= shot_flight::kMaxFireAngle) continue;
        out = p;
        return true;
    }
    return false;
}

namespace {

// Flies the shot at `angleDeg` on `board` frame by frame; the flight's
// outcome counts go into `tally`.
shot_flight::FlightStep fly(Board& board, const float angleDeg, Tally* tally, int& broke) {
    board.startFlight(angleDeg);
    shot_flight::FlightStep step;
    broke = 0;
    for (int frame = 0; frame < kMaxFlightFrames; ++frame) {
        step = board.flyFrame(kFrameSec);
        if (tally) tally->add(board.outcome);
        broke += step.brokenCells;
        if (step.status != shot_flight::FlightStatus::Flying) break;
    }
    return step;
}

}  // namespace

std::vector<FanFlight> flyFan(const Board& base) {
    std::vector<FanFlight> fan;
    if (!base.hasLevel()) return fan;
    auto record = std::make_unique<LevelInfoData>(base.level());
    TAVO_GAME_LIB::Rand48 random = base.random();
    Board board(base, *record, random);
    for (float a = shot_flight::kMinFireAngle + kFanStepDeg / 2; a < shot_flight::kMaxFireAngle; a += kFanStepDeg) {
        FanFlight flight;
        if (!aimPoint(base, a, flight.touch)) continue;
        flight.angleDeg = aimAngle(base, flight.touch);
        int broke = 0;
        const shot_flight::FlightStep step = fly(board, flight.angleDeg, nullptr, broke);
        if (broke > 0) board.copyFrom(base);
        if (step.status != shot_flight::FlightStatus::Landed) continue;
        flight.cell = step.cell;
        flight.broke = broke > 0;
        fan.push_back(flight);
    }
    return fan;
}

std::vector<Shot> planShots(const Board& base, const int kind) { return planShots(base, kind, flyFan(base)); }

std::vector<Shot> planShots(const Board& base, const int kind, const std::vector<FanFlight>& fan) {
    std::vector<Shot> shots;
    if (!base.hasLevel()) return shots;
    // One copy of the record for the landings; each evaluation copies back
    // only the rows a move can reach.
    auto record = std::make_unique<LevelInfoData>(base.level());
    TAVO_GAME_LIB::Rand48 random = base.random();
    Board work(base, *record, random);
    const int virusesBefore = countKind(base.level(), kVirusKind, base.usedRows + 4);

    // Fan angles that end in the same cell with nothing broken on the way
    // share one evaluation.
    struct Run {
        std::vector<Vec2> touches;
        Shot shot;
    };
    std::map<std::pair<int, int>, Run> byCell;
    std::vector<Shot> broken;  // flights that broke bubbles: evaluated alone
    for (const FanFlight& flight : fan) {
        Shot shot;
        shot.touch = flight.touch;
        shot.angleDeg = flight.angleDeg;
        if (flight.broke) {
            // The landing sees what the flight broke: fly it again on the copy.
            random = base.random();
            work.copyFrom(base);
            work.currentKind = kind;
            Tally tally;
            int broke = 0;
            const shot_flight::FlightStep step = fly(work, flight.angleDeg, &tally, broke);
            landAndValue(work, step.cell, kind, virusesBefore, tally, shot);
            shot.removed += broke;
            broken.push_back(shot);
            continue;
        }
        const std::pair<int, int> key(grid::rowOf(flight.cell), grid::columnOf(flight.cell));
        Run& run = byCell[key];
        if (run.touches.empty()) {
            random = base.random();
            work.copyFrom(base);
            work.currentKind = kind;
            work.flyKind = kind;
            landAndValue(work, flight.cell, kind, virusesBefore, Tally(), shot);
            run.shot = shot;
        }
        run.touches.push_back(flight.touch);
    }
    for (auto& [cell, run] : byCell) {
        // The middle of the fan angles that land there is the safest aim.
        Shot shot = run.shot;
        shot.touch = run.touches[run.touches.size() / 2];
        shot.angleDeg = aimAngle(base, shot.touch);
        shots.push_back(shot);
    }
    shots.insert(shots.end(), broken.begin(), broken.end());
    std::stable_sort(shots.begin(), shots.end(), [](const Shot& a, const Shot& b) { return a.value > b.value; });
    return shots;
}

Autoplayer::Autoplayer(Skill skill, const uint64_t seed) : _skill(std::move(skill)) { reset(seed); }

void Autoplayer::reset(const uint64_t seed) {
    _rng = seed ^ 0x5DEECE66Dull;
    _shotsFired = 0;
    _swappedAtShotsLeft = -1;
    _boosterAtShotsLeft = -1;
}

double Autoplayer::nextUniform() { return static_cast<double>(splitMix(_rng) >> 11) * (1.0 / 9007199254740992.0); }

double Autoplayer::nextGaussian() {
    const double u1 = std::max(nextUniform(), 1e-12);
    const double u2 = nextUniform();
    return std::sqrt(-2.0 * std::log(u1)) * std::cos(2.0 * kPi * u2);
}

const Shot* Autoplayer::pick(const std::vector<Shot>& shots) {
    if (shots.empty()) return nullptr;
    if (_skill.weakChoiceDepth <= 1 || nextUniform() >= _skill.weakChoiceShare) return &shots.front();
    // A weaker player sees one of the better landings, never a deadly one.
    int depth = 0;
    while (depth < _skill.weakChoiceDepth && depth < static_cast<int>(shots.size()) && !shots[depth].deadly) ++depth;
    if (depth == 0) return &shots.front();
    return &shots[static_cast<std::size_t>(nextUniform() * depth) % static_cast<std::size_t>(depth)];
}

Vec2 Autoplayer::withAimError(const Board& board, const Shot& shot) {
    if (_skill.aimErrorDeg <= 0.0f) return shot.touch;
    // The error turns the aim; the finger still goes where a touch only
    // aims (never on a button or a gift box), so every decision is a shot.
    const double error = nextGaussian() * _skill.aimErrorDeg;
    const float limit = 0.25f;
    const float angle = std::clamp(static_cast<float>(shot.angleDeg + error), shot_flight::kMinFireAngle + limit,
                                   shot_flight::kMaxFireAngle - limit);
    Vec2 touch;
    return aimPoint(board, angle, touch) ? touch : shot.touch;
}

Decision Autoplayer::decide(const Board& board) {
    Decision decision;
    if (board.levelResult != 0 || board.failScheduled || board.shotsLeft < 1) return decision;
    const std::vector<FanFlight> fan = flyFan(board);
    std::vector<Shot> shots = planShots(board, board.currentKind, fan);
    const double now = shots.empty() ? -1e18 : shots.front().value;
    if (!board.leftProp.armed && !board.rightProp.armed && _boosterAtShotsLeft != board.shotsLeft) {
        for (const bool left : {true, false}) {
            const PropSlot& slot = board.prop(left);
            if (slot.type < 0 || slot.count < 1) continue;
            const int kind = Board::propShotKind(slot.type);
            if (kind < 0) continue;
            const std::vector<Shot> boosted = planShots(board, kind, fan);
            if (boosted.empty() || boosted.front().value < now + kBoosterGain) continue;
            // A tap on the button arms it; the next decision flies its shot.
            _boosterAtShotsLeft = board.shotsLeft;
            decision.kind = Decision::Kind::Arm;
            decision.left = left;
            return decision;
        }
    }
    // The swap is worth it when the next bubble lands clearly better.
    if (!board.switchMode && board.shotsLeft > 1 && board.nextKind != board.currentKind &&
        _swappedAtShotsLeft != board.shotsLeft) {
        const std::vector<Shot> swapped = planShots(board, board.nextKind, fan);
        if (!swapped.empty() && swapped.front().value > now + kSwapGain) {
            _swappedAtShotsLeft = board.shotsLeft;
            decision.kind = Decision::Kind::Swap;
            return decision;
        }
    }
    const Shot* best = pick(shots);
    if (!best) {
        // Nothing in the fan lands (a full board): aim straight up.
        Shot up;
        up.touch = board.launchPoint() + Vec2(0.0f, 300.0f);
        shots.push_back(up);
        best = &shots.back();
    }
    decision.kind = Decision::Kind::Fire;
    decision.touch = withAimError(board, *best);
    ++_shotsFired;
    return decision;
}

}  // namespace autoplay

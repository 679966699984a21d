#include "Simulator.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "base/Rand48.h"
#include "game/BubbleKinds.h"
#include "game/LevelInfoData.h"
#include "game/PlayLayout.h"

namespace autoplay {

namespace {

using board_outcome::Event;
using board_outcome::Step;

constexpr float kFrameSec = 1.0f / 60.0f;
constexpr int kMaxFlightFrames = 600;
using play_layout::kAimMargin;
using play_layout::kGoldChanceStep;
using play_layout::kLeftGiftAbove;
using play_layout::kRightGiftAbove;
using play_layout::kVolleyPoints;
// The level whose teaser's last stage opens into the box.
constexpr int kLeftTeaserLast = play_layout::kLeftTeaserFirst + play_layout::kTeaserStages - 1;
constexpr int kRightTeaserLast = play_layout::kRightTeaserFirst + play_layout::kTeaserStages - 1;

// The game's frames between the moments of a turn at 60 frames a second,
// from the play screen's own durations (held to the program by
// scripts/simcheck, which compares whole runs).
constexpr int framesOf(const float seconds) { return static_cast<int>(seconds * 60.0f + 0.5f); }
constexpr int kFireToFlight = framesOf(play_layout::kFireDelaySec);
constexpr int kReloadFrames = framesOf(play_layout::kReloadSec);
// The settling, the result test and the autoplayer's next look, measured.
constexpr int kSettleFrames = 4;
// A scroll down waits for the landing's wobble and the settling, then moves
// after its delay at a row per kScrollRowFrames; measured on the program.
constexpr int kScrollMinFrames = 55;
constexpr int kScrollBaseFrames = 34;
constexpr int kScrollRowFrames = framesOf(play_layout::kScrollRowSec);
// The booster's flight, seen landed a frame or two later.
constexpr int kGiftFlightFrames = framesOf(play_layout::kGiftFlightSec) + 2;
constexpr int kSwapFrames = framesOf(play_layout::kSwapFlySec);
// The combo's timer starts again on the frame the combo grows and first
// ticks the frame after.
constexpr int kComboResetFrames = framesOf(play_layout::kComboResetSec) + 1;
constexpr int kShownRows = play_layout::kZoomShownRows;

int secondsToFrames(const double seconds) { return static_cast<int>(std::ceil(seconds * 60.0 - 1e-6)); }

struct TurnTime {
    int restFrames = kReloadFrames;  // from the landing to the board at rest
    int scrollRows = 0;
    bool gift = false;
    // From the landing to the next decision.
    int readyFrames() const {
        int ready = restFrames + kSettleFrames;
        if (scrollRows > 0)
            ready = std::max(ready, restFrames - kReloadFrames +
                                        std::max(kScrollMinFrames, kScrollBaseFrames + kScrollRowFrames * scrollRows));
        if (gift) ready = std::max(ready, kGiftFlightFrames);
        return ready;
    }
};

// How long the game takes from a landing to the next decision, from what
// the landing and the settling did.
void addToTurn(const board_outcome::Outcome& outcome, TurnTime& time) {
    for (const Event& e : outcome.events) {
        switch (e.step) {
            case Step::Zoom: {
                const double down = static_cast<double>(e.value - kShownRows) * play_layout::kZoomRowSec;
                time.restFrames =
                    std::max(time.restFrames, secondsToFrames(down + play_layout::kZoomHoldSec + down / 2.0));
                break;
            }
            case Step::ScrollDown: time.scrollRows = e.value; break;
            case Step::GiftFlight: time.gift = true; break;
            default: break;
        }
    }
}

// The gift boxes the level's intro brings, drawing the gold chance of each
// from the play stream as the intro does.
void openIntro(Board& board, TAVO_GAME_LIB::Rand48& random, const int level, const int goldChance) {
    const int chance = goldChance + kGoldChanceStep;
    if (level > kLeftGiftAbove) {
        random.canHappen(chance, 100);
        board.leftGiftBox = true;
    }
    if (level > kRightGiftAbove) {
        random.canHappen(chance, 100);
        board.rightGiftBox = true;
    }
    // The last teaser level of each run turns its teaser into a plain box.
    if (level == kLeftTeaserLast) board.leftGiftBox = true;
    if (level == kRightTeaserLast) board.rightGiftBox = true;
}

// The boosters a landing's gift bubbles throw arrive before the next
// decision: the autoplayer waits for them as a player sees them land.
void deliverGifts(Board& board, const board_outcome::Outcome& outcome) {
    for (const Event& e : outcome.events)
        if (e.step == Step::GiftFlight) board.giftArrived(e.value, e.amount);
}

// The most shots one landing (or a turn's countdown) can take away on this
// board. Near the end the look-ahead sees such a loss cut short by the shots
// left, so the same decisions need that many shots in hand.
int mostShotsTaken(const LevelInfoData& level, const int usedRows) {
    int most = 0;
    const int last = std::min(usedRows + 4, level_file::kRows - 1);
    for (int row = 0; row <= last; ++row)
        for (int column = 0; column < grid::kBoardColumns; ++column) {
            const LevelCell& cell = level.cells[row][column];
            if (!cell.occupied) continue;
            if (cell.normalBubbleSubType == 76) return 5;
            if (cell.normalBubbleSubType == 14 || cell.typeID == bubble_kind::kCountdownKind ||
                cell.typeID == bubble_kind::kIceKind)
                most = 3;
        }
    return most;
}

bool wantsLateSettling(const board_outcome::Outcome& outcome) {
    for (const Event& e : outcome.events)
        if (e.step == Step::SettleLater) return true;
    return false;
}

}  // namespace

BoardScreen headlessScreen(const float ropeHeight) {
    BoardScreen screen;
    screen.origin = engine::Vec2(0.0f, 0.0f);
    screen.width = 720.0f;
    screen.height = 1280.0f;
    screen.scale = 1.0f;
    screen.ropeHeight = ropeHeight;
    screen.hasRope = ropeHeight > 0.0f;
    return screen;
}

int starsFor(const LevelInfoData& level, const int score) {
    return Board::starsForScore(score, level.star1, level.star2, level.star3);
}

RunResult simulate(const LevelInfoData& input, const int levelNumber, const SimOptions& options, DecisionSource& source,
                   const std::function<void(const Board&)>& onTurn) {
    auto record = std::make_unique<LevelInfoData>(input);
    TAVO_GAME_LIB::Rand48 random(options.seed);
    Board board(record.get(), random, false, false);
    board.build(options.screen);
    openIntro(board, random, levelNumber, options.goldGiftChance);

    RunResult run;
    run.shotsGiven = record->remainingBubble;
    run.targets = record->targetCount;
    long long frame = 0;
    long long lastCombo = 0;
    int score = 0;
    bool decided = false;
    for (int turn = 0; turn < options.maxTurns && !decided; ++turn) {
        const Decision decision = source.next(board);
        ++frame;
        if (decision.kind == Decision::Kind::None) break;
        // Every decision was taken with this many shots in hand; with fewer
        // than the most a landing can take away, plus the shot itself, the
        // look-ahead would have valued the landings otherwise.
        run.shotsNeeded = std::max(run.shotsNeeded, board.startShots - board.shotsLeft + 1 +
                                                        mostShotsTaken(board.level(), board.usedRows));
        if (decision.kind == Decision::Kind::Arm) {
            PropSlot& slot = board.prop(decision.left);
            if (!board.prop(!decision.left).armed && slot.type >= 0 && slot.count >= 1) {
                if (slot.armed) {
                    board.disarm(decision.left);
                } else {
                    board.arm(decision.left);
                }
            }
            continue;
        }
        if (decision.kind == Decision::Kind::Swap) {
            if (board.shotsLeft > 1 && !board.leftProp.armed && !board.rightProp.armed) {
                // A swap needs a shot to spare: with one shot fewer the same
                // decision could not have been made.
                run.shotsNeeded = std::max(run.shotsNeeded, board.startShots - board.shotsLeft + 2);
                board.swapShooterKinds();
                frame += kSwapFrames;
            }
            continue;
        }
        const engine::Vec2 launch = board.launchPoint();
        const float angle = aimAngle(board, decision.touch);
        if (decision.touch.y <= launch.y + kAimMargin || angle < shot_flight::kMinFireAngle ||
            angle >= shot_flight::kMaxFireAngle)
            continue;
        run.shotsNeeded = std::max(run.shotsNeeded, board.startShots - board.shotsLeft + 1);
        board.fire();
        frame += kFireToFlight;
        board.usePropShots();
        board.startFlight(angle);
        shot_flight::FlightStep step;
        for (int f = 0; f < kMaxFlightFrames; ++f) {
            ++frame;
            // The combo goes back to nothing five seconds after it last grew,
            // also while a shot flies (it may break bubbles on its way).
            if (frame - lastCombo >= kComboResetFrames) board.update_comboCount();
            step = board.flyFrame(kFrameSec);
            score += board.outcome.points;
            if (step.status != shot_flight::FlightStatus::Flying) break;
        }
        TurnTime time;
        if (step.status == shot_flight::FlightStatus::Landed) {
            board.condition_collinsion(step.cell);
            const board_outcome::Outcome landing = board.outcome;
            score += landing.points;
            for (const Event& e : landing.events)
                if (e.step == Step::ComboUp) lastCombo = frame;
            addToTurn(landing, time);
            if (board.deathStruck) {
                run.result = "lost";
                decided = true;
                break;
            }
            deliverGifts(board, landing);
            const bool late = wantsLateSettling(landing);
            board.update_floating();
            score += board.outcome.points;
            board.update_checkstate(board.restingLayerY());
            addToTurn(board.outcome, time);
            if (late && board.levelResult == 1) {
                board.settleAfterNewBubbles();
                score += board.outcome.points;
            }
        } else if (step.status == shot_flight::FlightStatus::Abandoned) {
            board.update_floating();
            score += board.outcome.points;
            board.update_checkstate(board.restingLayerY());
        }
        frame += time.readyFrames();
        if (onTurn) onTurn(board);
        if (board.levelResult == 1) {
            run.result = "won";
            run.playScore = score;
            score += kVolleyPoints * board.shotsLeft;
            decided = true;
        } else if (board.levelResult == -1) {
            run.result = "lost";
            decided = true;
        }
    }
    run.shotsLeft = board.shotsLeft;
    run.shotsFired = board.shotsFired;
    run.score = score;
    run.freedTargets = board.freedTargets;
    run.stars = run.result == "won" ? starsFor(*record, score) : 0;
    if (run.result != "won") {
        run.shotsNeeded = 0;
        run.playScore = score;
        run.lossReason = board.deathStruck ? 3 : board.lossReason();
    }
    run.frames = frame;
    return run;
}

}  // namespace autoplay

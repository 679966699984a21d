// What a move on the board did, for whoever shows it: the play layer turns
// each step into its animation, in order; the simulator and the autoplayer
// read the counts. The board has already changed when an outcome is read:
// a step carries what its animation needs (kinds, points, cells), so showing
// it never asks the board again.
#pragma once

#include <vector>

#include "engine/base/Geometry.h"

namespace board_outcome {

enum class Step {
    // The shot takes its cell; `shown` when the kind has a bubble to show.
    Snap,
    // The launcher reloads after the shot, with `value` shots left.
    Reload,
    // A neighbour of the landing wobbles away from it and back; `amount` is
    // the direction slot (0-5) and `value` the depth (push distance).
    Wobble,
    // A target is freed at `cell` (510 points); `kind` 103/104 bursts an air holder.
    TargetFreed,
    // The air holder's burst at `cell` before its parts go.
    AirHolderBurst,
    // `amount` shots gained (> 0) or lost (< 0) by the modifier of `cell`;
    // `value` is the count after the change.
    ShotsChanged,
    // The bubble of `cell` loses its decorations (a cell with data is emptied).
    StripDecorations,
    // The bubble of `cell` goes without an effect.
    RemoveSprite,
    // A popped bubble of a group: shown after `value` pop steps (0.045 s each).
    GroupPop,
    // A bubble popped by a blast: its copy pops on the next frame.
    ClonePop,
    // A bubble leaves its cell and pops with its points at once.
    DetachPop,
    // A bubble hit from `from` by an arrow (bow) or a dart (`kind` 83 / 88):
    // it leaves its cell now and pops when the missile arrives.
    MissilePop,
    // A see-through bubble's pop, `value` steps of 0.03 s after the landing;
    // `shown` when it still held its cell then.
    LucencyPop,
    // A bubble the flight broke: a see-through one pops from a copy; a target
    // holder (`kind` 108) scores itself as it goes.
    FlightBreak,
    // The bubble of `cell` plays its own end, without points.
    Die,
    // A death bubble's show at `cell`.
    DeathPulse,
    // The level is lost to a death bubble.
    Death,
    // A bubble of `cell` comes loose: it falls after `delay` seconds (or at
    // once), scoring `points` when it lands; `shown` keeps the sprite on the
    // board (an umbrella anchor still to break).
    Fall,
    // The same after `delay` seconds: the bubble leaves its cell at once.
    FallLater,
    // A freed target's carrier goes with its target (no fall).
    TargetCarrierGone,
    // A balloon with nothing left to hold leaves `cell` and rises off the
    // top of the screen, without points.
    FloatAway,
    // A new bubble of `kind` in `cell`: a random special bubble, the brush's
    // paint, a cherry's throw or a producer's bubble from `from`, a virus.
    PlaceSpecial,
    // The brush paints with the shot of `cell`: its bubble is the paint.
    PaintSource,
    Paint,
    CherryThrow,
    Produce,
    Infect,
    // Re-skins: thawed ice (`value` 1 when its arrows became a -3 mark), a
    // black bubble, an egg's crack, an umbrella's hit, a UFO's hit (`value`
    // the hit points left), a countdown (`value` its count, `amount` 1 when
    // it went off and restarted), a virus's count or its stop, the warning on
    // a target under a virus, warnings cleared, a changer's colour, a double
    // shell's break.
    IceThaw,
    Blacken,
    EggCrack,
    UmbrellaHit,
    UfoHit,
    Countdown,
    VirusCount,
    VirusStopped,
    VirusAlarm,
    TargetWarning,
    ClearWarning,
    ChangerColour,
    ShellBreak,
    // Effects: a blast skeleton (`kind` the shot), the rainbow's particles,
    // the screen shake, a sound, the magnifier's look down the board, a gift
    // bubble's booster flying to side `value` with `amount` uses, a UFO or
    // black hole eating the shot at `cell` from `from`, a black hole's
    // swallow.
    Blast,
    RainbowParticle,
    Shake,
    Sound,
    Zoom,
    GiftFlight,
    UfoEat,
    Swallow,
    // The combo grew to `value` (its sound, and its timer starts again).
    ComboUp,
    // The board layer moves up a row, or down `value` rows.
    BoardUp,
    ScrollDown,
    // New bubbles arrive in `delay` seconds: a won board settles again then.
    SettleLater,
    // The queue moved on: the launcher shows `kind` / `value` / `amount`
    // (current, next, third) with `shots` shots left.
    QueueAdvanced,
    // The colours at rest: the launcher bubbles show the kinds repaired.
    QueueRepaired,
};

struct Event {
    Step step;
    engine::Vec2 cell{-1.0f, -1.0f};
    engine::Vec2 from{-1.0f, -1.0f};
    int kind = -1;
    int subType = -1;
    int value = 0;
    int amount = 0;
    int points = 0;
    float delay = 0.0f;
    bool shown = false;
    const char* sound = nullptr;
};

// The outcome of one move: the steps in the order they happened, and what
// they add up to.
struct Outcome {
    std::vector<Event> events;
    int points = 0;  // every point the steps bring, bonus volley aside
    int targetsFreed = 0;
    int popped = 0;       // bubbles popped (with or without points)
    int fallen = 0;       // bubbles that came loose
    int shotsGained = 0;  // net shots from modifiers
    bool landed = false;

    void clear() {
        events.clear();
        points = targetsFreed = popped = fallen = shotsGained = 0;
        landed = false;
    }
};

}  // namespace board_outcome

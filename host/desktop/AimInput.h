// Aiming without a mouse: the turn keys (Left/Right, A/D), a gamepad's d-pad
// and stick turn an aim that the host hands to the play layer as the touches
// a finger makes — down at a point along the aim, moves as it turns, up to
// fire. The layer then draws its aim line and fires exactly as for a finger,
// so the game itself needs nothing for keys.
#pragma once

#include <functional>

#include "engine/base/Geometry.h"
#include "engine/event/KeyCode.h"

namespace desktop {

// What the host sees of the play layer before a frame.
struct AimTarget {
    // A level runs and its page has the screen (no dialog or hint above it).
    bool inPlay = false;
    // Also: the launcher is at rest and takes a touch, with a shot left.
    bool ready = false;
    engine::Vec2 launch;   // the launch point, design units (y up)
    engine::Vec2 release;  // where a touch may end without firing or swapping
};

// Where the touches go (design units).
struct AimTouches {
    std::function<void(const engine::Vec2&)> down;
    std::function<void(const engine::Vec2&)> move;
    std::function<void(const engine::Vec2&)> up;
};

class AimInput {
public:
    // Degrees, 270 straight up; the layer fires from 200 up to (not at) 340.
    static constexpr float kStartAngle = 270.0f;
    static constexpr float kMinAngle = 201.0f;
    static constexpr float kMaxAngle = 339.0f;
    static constexpr float kStep = 2.0f;
    static constexpr float kFineStep = 0.5f;  // with Shift held
    // A held turn key steps again after this many frames, then every few.
    static constexpr int kRepeatDelayFrames = 18;
    static constexpr int kRepeatEveryFrames = 3;
    // The stick: no turn inside the dead zone, up to this much a frame at
    // full tilt.
    static constexpr float kStickDeadZone = 0.25f;
    static constexpr float kStickDegPerFrame = 1.5f;
    // The aim point sits this far above the launcher, on the aim's line:
    // over the board, clear of the launcher's buttons and of the top bar.
    static constexpr float kAimPointHeight = 400.0f;

    explicit AimInput(AimTouches touches);

    // A key went down or up. True when it belongs to the aim and goes no
    // further: Shift always; the turn and fire keys while a level is in play
    // (or while they turn an aim). Other keys are left to the game; the back
    // key first ends a touch being held, without firing.
    bool keyDown(engine::KeyCode key, const AimTarget& target);
    bool keyUp(engine::KeyCode key, const AimTarget& target);
    // The gamepad's stick, -1 (full left) to 1 (full right).
    void setStick(float x);
    // Once per frame, before the game's: held keys and the stick turn the
    // aim; a touch whose target stops taking it ends without firing, and
    // comes back when it takes touches again.
    void update(const AimTarget& target);
    // Ends a touch being held without firing (the mouse takes over).
    void cancel();

    bool isAiming() const { return _touching; }
    // No key held, the stick at rest and no touch or aim of ours pending:
    // update would change nothing, so the host need not read the target.
    bool idle() const;
    float angle() const { return _angle; }

    // A point whose direction from `launch` is `angleDeg`, at kAimPointHeight.
    static engine::Vec2 aimPoint(const engine::Vec2& launch, float angleDeg);

private:
    enum Turn { kLeft = 0, kRight = 1 };
    struct Held {
        bool down = false;
        int frames = 0;
    };
    static bool turnOf(engine::KeyCode key, Turn& turn);
    static bool isFireKey(engine::KeyCode key);
    float step() const { return _shift ? kFineStep : kStep; }
    void turnBy(float degrees);
    // Puts the touch where the aim is: starts it when the target is ready.
    void follow(const AimTarget& target, bool turned);
    void fire(const AimTarget& target);
    void endTouch();

    AimTouches _touches;
    float _angle = kStartAngle;
    Held _held[2];
    bool _shift = false;
    float _stick = 0.0f;
    bool _touching = false;   // a touch of ours is down
    bool _wantsAim = false;   // the player has turned since the last shot
    engine::Vec2 _release;    // where the touch down now may end harmlessly
};

}  // namespace desktop

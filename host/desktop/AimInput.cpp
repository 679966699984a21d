#include "AimInput.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace desktop {

namespace {

using engine::KeyCode;

constexpr float kPi = 3.14159265358979f;
// Shift slows the stick as it shortens the key steps.
constexpr float kFineStickShare = 0.25f;

}  // namespace

AimInput::AimInput(AimTouches touches) : _touches(std::move(touches)) {}

bool AimInput::turnOf(const KeyCode key, Turn& turn) {
    switch (key) {
        case KeyCode::KEY_LEFT_ARROW:
        case KeyCode::KEY_A: turn = kLeft; return true;
        case KeyCode::KEY_RIGHT_ARROW:
        case KeyCode::KEY_D: turn = kRight; return true;
        default: return false;
    }
}

bool AimInput::isFireKey(const KeyCode key) { return key == KeyCode::KEY_UP_ARROW || key == KeyCode::KEY_ENTER; }

engine::Vec2 AimInput::aimPoint(const engine::Vec2& launch, const float angleDeg) {
    // The layer's angle is atan2(launchY - y, x - launchX): y grows upwards,
    // so the direction of an angle is (cos, -sin).
    const float a = angleDeg * kPi / 180.0f;
    const float up = -std::sin(a);
    const float reach = up > 0.01f ? kAimPointHeight / up : kAimPointHeight;
    return engine::Vec2(launch.x + std::cos(a) * reach, launch.y + up * reach);
}

void AimInput::turnBy(const float degrees) { _angle = std::clamp(_angle + degrees, kMinAngle, kMaxAngle); }

bool AimInput::keyDown(const KeyCode key, const AimTarget& target) {
    if (key == KeyCode::KEY_SHIFT) {
        _shift = true;
        return true;
    }
    if (key == KeyCode::KEY_BACK) {
        // The pause dialog it opens takes the layer's touches, and a later
        // release with them, so the line would stay drawn: lift first.
        cancel();
        return false;
    }
    Turn turn = kLeft;
    if (turnOf(key, turn)) {
        if (!target.inPlay && !_touching) return false;
        _held[turn] = Held{true, 0};
        // Left turns towards 180, the left wall.
        turnBy(turn == kLeft ? -step() : step());
        _wantsAim = true;
        follow(target, true);
        return true;
    }
    if (isFireKey(key)) {
        if (!target.inPlay && !_touching) return false;
        fire(target);
        return true;
    }
    return false;
}

bool AimInput::keyUp(const KeyCode key, const AimTarget& target) {
    if (key == KeyCode::KEY_SHIFT) {
        _shift = false;
        return true;
    }
    Turn turn = kLeft;
    if (turnOf(key, turn)) {
        const bool wasHeld = _held[turn].down;
        _held[turn] = Held();
        return wasHeld || target.inPlay;
    }
    return isFireKey(key) && target.inPlay;
}

void AimInput::setStick(const float x) { _stick = std::clamp(x, -1.0f, 1.0f); }

bool AimInput::idle() const {
    return !_touching && !_wantsAim && !_held[kLeft].down && !_held[kRight].down && std::fabs(_stick) <= kStickDeadZone;
}

void AimInput::update(const AimTarget& target) {
    if (!target.inPlay) {
        // A dialog or the end of the level: the finger lifts, and the aim
        // waits for the next turn of a key.
        endTouch();
        _wantsAim = false;
        return;
    }
    float delta = 0.0f;
    for (int t = kLeft; t <= kRight; ++t) {
        Held& held = _held[t];
        if (!held.down) continue;
        ++held.frames;
        const int past = held.frames - kRepeatDelayFrames;
        if (past >= 0 && past % kRepeatEveryFrames == 0) delta += t == kLeft ? -step() : step();
    }
    const float tilt = std::fabs(_stick);
    if (tilt > kStickDeadZone) {
        const float share = (tilt - kStickDeadZone) / (1.0f - kStickDeadZone);
        delta += std::copysign(share * kStickDegPerFrame * (_shift ? kFineStickShare : 1.0f), _stick);
    }
    if (delta != 0.0f) {
        turnBy(delta);
        _wantsAim = true;
    }
    // A swap or a hint switched the layer's touches off: lift the finger,
    // and put it back once the launcher takes touches again.
    if (!target.ready) endTouch();
    follow(target, delta != 0.0f);
}

void AimInput::follow(const AimTarget& target, const bool turned) {
    if (!_wantsAim || !target.ready) return;
    const engine::Vec2 at = aimPoint(target.launch, _angle);
    if (!_touching) {
        _touching = true;
        _release = target.release;
        _touches.down(at);
    } else if (turned) {
        _touches.move(at);
    }
}

void AimInput::fire(const AimTarget& target) {
    // While a shot still flies the press is dropped, as a tap would be.
    if (!target.ready) return;
    const engine::Vec2 at = aimPoint(target.launch, _angle);
    if (!_touching) _touches.down(at);
    _touches.up(at);
    _touching = false;
    _wantsAim = false;
}

void AimInput::endTouch() {
    if (!_touching) return;
    _touching = false;
    _touches.up(_release);
}

void AimInput::cancel() {
    endTouch();
    _wantsAim = false;
}

}  // namespace desktop

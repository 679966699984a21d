// The autoplayer: a player of a given skill deciding each turn on the board
// model alone. It fans aim points across the firing range, flies each one
// and plays its landing and the settling after it on a copy of the board
// (every special bubble and per-turn rule included), values what happened,
// and picks a shot, a swap or a booster. The same decisions drive the real
// program (through touches and keys) and the simulator.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/base/Geometry.h"

class Board;

namespace autoplay {

// How well the autoplayer plays: aiming error and how often it settles for
// a weaker choice.
struct Skill {
    std::string name;
    float aimErrorDeg = 0.0f;      // standard deviation of the aim, in degrees
    float weakChoiceShare = 0.0f;  // share of turns that take a weaker landing
    int weakChoiceDepth = 1;       // a weaker choice is one of the best this many
};

// "strong", "average" or "weak"; false for any other name.
bool skillByName(const std::string& name, Skill& out);

// One aim point and where the rules say it ends.
struct Shot {
    engine::Vec2 touch;
    float angleDeg = 0.0f;  // the angle the play layer computes from `touch`
    engine::Vec2 cell{-1.0f, -1.0f};
    double value = 0.0;
    int targetsFreed = 0;
    int removed = 0;  // popped, dropped and broken bubbles
    bool deadly = false;
};

// Around the booster buttons and the gift boxes (play_layout's places) the
// autoplayer never aims, whether or not something shows there now.
constexpr float kButtonClearance = 100.0f;

// The angle the play layer computes for a touch at `touch` (float, bit for bit).
float aimAngle(const Board& board, const engine::Vec2& touch);
// A touch point in direction `angleDeg` from the launcher that only aims;
// false when none of the reaches tried is clear.
bool aimPoint(const Board& board, float angleDeg, engine::Vec2& out);

// One flight of the fan: where it lands, and whether it broke bubbles on its
// way (its landing then sees a board the flight changed).
struct FanFlight {
    engine::Vec2 touch;
    float angleDeg = 0.0f;
    engine::Vec2 cell{-1.0f, -1.0f};
    bool broke = false;
};

// The fan's flights on `board`; a flight does not depend on the bubble flown.
std::vector<FanFlight> flyFan(const Board& board);

// The fan's landings with `kind` in the launcher, one entry per landing,
// best first. `board` is left as it was; its play stream is not drawn from.
std::vector<Shot> planShots(const Board& board, int kind, const std::vector<FanFlight>& fan);
std::vector<Shot> planShots(const Board& board, int kind);

// What to do next.
struct Decision {
    enum class Kind { None, Fire, Swap, Arm };
    Kind kind = Kind::None;
    engine::Vec2 touch;  // Fire: where the finger goes down and up
    bool left = false;   // Arm: which booster
};

class Autoplayer {
public:
    Autoplayer(Skill skill, uint64_t seed);

    // The decision for a board waiting for a shot.
    Decision decide(const Board& board);
    // Shots fired since the last reset.
    int shotsFired() const { return _shotsFired; }
    // Forget the level: a new one is starting.
    void reset(uint64_t seed);
    const Skill& skill() const { return _skill; }

private:
    double nextUniform();
    double nextGaussian();
    const Shot* pick(const std::vector<Shot>& shots);
    engine::Vec2 withAimError(const Board& board, const Shot& shot);

    Skill _skill;
    uint64_t _rng = 0;
    int _shotsFired = 0;
    int _swappedAtShotsLeft = -1;  // one swap per shot
    int _boosterAtShotsLeft = -1;  // one booster tap per shot
};

}  // namespace autoplay

// The autoplayer: plays the running level through the same touches and keys
// as a person. Each turn it fans aim points across the firing range, flies
// each one with the play layer's own flight, collision and snapping rules on
// a copy of the board model, scores the landing with the game's group search
// and its own model of the fall and target rules, and fires the best.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/event/KeyCode.h"

class GameLayer;
class LevelInfoData;

namespace desktop {

// How well the autoplayer plays: aiming error and how often it settles for
// a weaker choice.
struct BotSkill {
    std::string name;
    float aimErrorDeg = 0.0f;   // standard deviation of the aim, in degrees
    float weakChoiceShare = 0.0f;  // share of turns that take a weaker landing
    int weakChoiceDepth = 1;    // a weaker choice is one of the best this many
};

// "strong", "average" or "weak"; false for any other name.
bool botSkillByName(const std::string& name, BotSkill& out);

// What the autoplayer does to the game: the host delivers these as if a
// finger or a key did them.
class BotInput {
public:
    virtual ~BotInput() = default;
    virtual void botTouchDown(const engine::Vec2& design) = 0;
    virtual void botTouchUp(const engine::Vec2& design) = 0;
    virtual void botKey(engine::KeyCode key) = 0;
};

// One aim point and where the model says it ends.
struct BotShot {
    engine::Vec2 touch;
    float angleDeg = 0.0f;  // the angle the play layer computes from `touch`
    engine::Vec2 cell{-1.0f, -1.0f};
    double value = 0.0;
    int targetsFreed = 0;
    int removed = 0;  // popped and dropped bubbles
    bool deadly = false;
};

// The aim points of the fan, one per landing, best first, each with where
// the layer's rules put it and its value; the board model (g_LevelInfoData)
// and the layer's search lists are left as they were. Points that would
// touch a button, the swap control or a gift box are left out.
std::vector<BotShot> planBotShots(GameLayer& layer, int kind);

// The angle the play layer computes for a touch at `touch`.
float botAimAngle(const GameLayer& layer, const engine::Vec2& touch);

class Autoplayer {
public:
    Autoplayer(BotSkill skill, uint64_t seed);

    // Called before every frame: when the running play layer waits for a
    // shot, plans it and acts through `input`. Returns true when it acted.
    bool beforeFrame(BotInput& input);

    // Shots fired since the last reset.
    int shotsFired() const { return _shotsFired; }
    // Forget the level: a new one is starting.
    void reset(uint64_t seed);
    const BotSkill& skill() const { return _skill; }

private:
    double nextUniform();
    double nextGaussian();
    // The layer waits for a touch: at rest, touches on, no turn step pending.
    static bool isWaitingForShot(GameLayer& layer);
    const BotShot* pick(const std::vector<BotShot>& shots);
    // Taps a booster button when its shot would do clearly better than `shots`.
    bool armBoosterIfBetter(GameLayer& layer, const std::vector<BotShot>& shots, BotInput& input);
    engine::Vec2 withAimError(const GameLayer& layer, const BotShot& shot);

    BotSkill _skill;
    uint64_t _rng = 0;
    int _shotsFired = 0;
    int _swappedAtShotsLeft = -1;  // one swap per shot
    int _boosterAtShotsLeft = -1;  // one booster tap per shot
    int _idleFrames = 0;
    int _coveredFrames = 0;
};

}  // namespace desktop

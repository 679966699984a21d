// The autoplayer at the controls of the desktop program: when the running
// play layer waits for a shot, it asks the autoplayer (autoplay/) what to do
// with the layer's board and does it through the same touches and keys a
// person uses.
#pragma once

#include <cstdint>
#include <string>

#include "Autoplayer.h"
#include "engine/base/Geometry.h"
#include "engine/event/KeyCode.h"

class GameLayer;

namespace desktop {

using BotSkill = autoplay::Skill;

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

class Autoplayer {
public:
    Autoplayer(BotSkill skill, uint64_t seed);

    // Called before every frame: when the running play layer waits for a
    // shot, decides and acts through `input`. Returns true when it acted.
    bool beforeFrame(BotInput& input);

    // Shots fired since the last reset.
    int shotsFired() const { return _player.shotsFired(); }
    // Forget the level: a new one is starting.
    void reset(uint64_t seed);
    const BotSkill& skill() const { return _player.skill(); }

    // The layer waits for a touch: at rest, touches on, no turn step pending,
    // no booster on its way to a button.
    static bool isWaitingForShot(GameLayer& layer);

private:
    autoplay::Autoplayer _player;
    int _coveredFrames = 0;
};

}  // namespace desktop

// A node that plays one action of a frame animation, one step per engine
// frame: it swaps the frame's module nodes as the sequences change and plays
// the sounds attached to them.
#pragma once

#include <functional>

#include "data/FlagEx.h"
#include "engine/base/Geometry.h"
#include "engine/scene/Node.h"
#include "models/Animation.h"

namespace TAVO_GAME_LIB {

class AniPlayer : public engine::Node {
public:
    // Autoreleased; its update is scheduled at once and the action's first
    // frame is built (and its sound played). `keyFrameEffect` is the key-frame
    // effect mask (the game passes 0x1EF6). Null for a null animation. An
    // action out of range (logged) gives a player that shows nothing and
    // never steps until setActionId picks a valid one.
    static AniPlayer* create(Animation* animation, int action, int keyFrameEffect);

    // Ignored unless 0 <= action < the number of actions; otherwise restarts
    // at the action's first sequence.
    void setActionId(int action);
    int getActionId() const { return action; }
    // false: rest on the last sequence for good (and never call
    // actionOverCallback); true: wrap around.
    void setIsLoop(bool loop) { playOnce = !loop; }
    void setIsPlaySound(bool play) { playSound = play; }
    // Restarts the current action.
    void resetAsc();

    bool isLastFrame() const;
    // True right after the action wrapped to its first sequence (and before
    // the first step).
    bool isActionOver() const { return state.sequence == 0 && state.counter == 0; }
    engine::Rect getCollisionBox() const;
    engine::Rect getAttackBox() const;
    bool isAttackFrame() const;

    Animation* getAnimation() const { return animation; }
    int getSequence() const { return state.sequence; }
    int getCounter() const { return state.counter; }
    int getLastFrameId() const { return lastFrameId; }
    engine::Node* getFrameNode() const { return frameNode.get(); }
    const FlagEx& getKeyFrameEffect() const { return keyFrameEffect; }

    // The time step is not used: the player counts engine frames.
    void update(float dt) override;
    // Fading or tinting the player reaches every module.
    void onEnter() override;
    // Keeps the player alive to the end of the frame, so one removed from
    // inside its own actionOverCallback finishes its update safely.
    void onExit() override;

    virtual void onSequnceChanged();
    virtual void updateAnimation();

    // Called each time the action wraps from its last sequence to its first.
    // Callers assign it directly; it may remove the player, switch its action
    // or clear itself.
    std::function<void()> actionOverCallback;

protected:
    AniPlayer() = default;
    bool initWithAnimation(Animation* animation, int action, int keyFrameEffect);
    // Builds the frame of the current sequence, reusing the previous one.
    void refreshNode();

private:
    Animation* animation = nullptr;  // not owned: the scene configuration's cache owns it
    int action = -1;
    Animation::State state;
    bool playSound = true;
    bool playOnce = false;
    FlagEx keyFrameEffect;
    int lastFrameId = -1;
    engine::RefPtr<engine::Node> frameNode;
    // Counts sequence changes, so an update can tell that its callback
    // already rebuilt the frame.
    unsigned changeCount = 0;
};

}  // namespace TAVO_GAME_LIB

/*
 * Drives one action of a shared Animation and keeps a node tree in step with it. Each engine
 * update advances the player's own State; when the sequence changes, onSequnceChanged rebuilds the
 * frame and plays its sound. Switching or restarting an action takes that same route, so frame,
 * sound and changeCount move together. The Animation is only pointed to and must outlive the
 * player.
 */
#include "models/AniPlayer.h"

#include "engine/base/Log.h"
#include "media/SoundEffectManager.h"

namespace TAVO_GAME_LIB {

AniPlayer* AniPlayer::create(Animation* animation, const int action, const int keyFrameEffect) {
    if (!animation) {
        engine::logOnce("ANIMATION: a player was asked for without an animation");
        return nullptr;
    }
    auto* player = new AniPlayer();
    if (!player->initWithAnimation(animation, action, keyFrameEffect)) {
        player->release();
        return nullptr;
    }
    player->autorelease();
    return player;
}

bool AniPlayer::initWithAnimation(Animation* ani, const int actionId, const int effect) {
    if (!Node::init()) return false;
    animation = ani;
    keyFrameEffect = FlagEx(effect);
    scheduleUpdate();
    if (actionId < 0 || actionId >= animation->getActionCount())
        engine::logOnce("ANIMATION: [%s] has no action %d", animation->getName().c_str(), actionId);
    // This builds the first frame. An invalid id is ignored here, which leaves action at -1 and
    // keeps updateAnimation from stepping.
    setActionId(actionId);
    return true;
}

void AniPlayer::setActionId(const int actionId) {
    if (actionId < 0 || actionId >= animation->getActionCount()) return;
    action = actionId;
    state = Animation::State();
    onSequnceChanged();
}

void AniPlayer::resetAsc() {
    // Restarting on the frame already shown leaves the nodes alone, since old and new frame ids
    // match, but the sound is played again.
    state = Animation::State();
    onSequnceChanged();
}

bool AniPlayer::isLastFrame() const { return animation->isLastFrame(action, state); }

engine::Rect AniPlayer::getCollisionBox() const { return animation->getCollisionBox(action, state.sequence); }

engine::Rect AniPlayer::getAttackBox() const { return animation->getAttackBox(action, state.sequence); }

bool AniPlayer::isAttackFrame() const {
    const engine::Rect box = getAttackBox();
    // An empty box is also what the animation returns when the frame has no attack box.
    return box.size.width > 0 && box.size.height > 0;
}

void AniPlayer::update(float) { updateAnimation(); }

void AniPlayer::onEnter() {
    Node::onEnter();
    setCascadeColorEnabled(true);
    setCascadeOpacityEnabled(true);
}

void AniPlayer::onExit() {
    Node::onExit();
    retain();
    autorelease();
}

void AniPlayer::updateAnimation() {
    if (animation->getSequnceCount(action) <= 0) return;  // no valid action yet
    // Stops one step short of the wrap: with a delay of 3 the counter rests at 2, so the callback
    // below is not reached.
    if (playOnce && isLastFrame()) return;
    // The callback may drop the last reference to this player.
    const engine::RefPtr<AniPlayer> hold(this);
    const int steppedAction = action;
    const unsigned changesBefore = changeCount;
    const bool changed = animation->updateAnimation(action, state);
    // After a step, sequence and counter are both 0 only on a wrap; a step that stays on sequence
    // 0 leaves the counter at 1 or more.
    if (isActionOver() && actionOverCallback) {
        // A copy: the callback may replace or clear itself while it runs.
        const std::function<void()> callback = actionOverCallback;
        callback();
    }
    // setActionId or resetAsc inside the callback already rebuilt the frame.
    if (changed && action == steppedAction && changeCount == changesBefore) onSequnceChanged();
}

void AniPlayer::onSequnceChanged() {
    ++changeCount;
    refreshNode();
    if (!playSound) return;
    const int soundId = animation->getSoundId(action, state.sequence);
    if (soundId != -1) SoundEffectManager::getInstance()->playSoundEffect(soundId, false);
}

void AniPlayer::refreshNode() {
    const int frameId = animation->getFrameId(action, state.sequence);
    if (!frameNode) {
        frameNode = animation->createFrame(frameId);
        frameNode->setCascadeColorEnabled(true);
        frameNode->setCascadeOpacityEnabled(true);
        addChild(frameNode.get());
    } else {
        // lastFrameId must name the frame frameNode shows now, because the children are matched by
        // that frame's module list.
        animation->createFrame(frameNode.get(), lastFrameId, frameId);
    }
    lastFrameId = frameId;
}

}  // namespace TAVO_GAME_LIB

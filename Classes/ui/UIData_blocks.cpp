// Building the display nodes of blocks: still frames, animation players and
// skeleton effects, and the opening-then-normal variants.
#include "ui/UIData.h"

#include "base/Tools.h"
#include "engine/action/ActionInterval.h"
#include "engine/base/Log.h"
#include "engine/scene/Node.h"
#include "engine/skeleton/SkeletonAnimation.h"
#include "models/AniPlayer.h"
#include "models/Animation.h"
#include "models/CacheHelper.h"

namespace TAVO_GAME_LIB {

namespace {

// A full turn of 360 degrees in this time is 10 degrees per second.
constexpr float kTurnDurationSec = 36.0f;

}  // namespace

// Checks against classNames, which load() keeps as long as animations, so an accepted index is
// valid in both lists.
bool UIData::hasClass(const int classIndex, const int formIndex, const int blockIndex) const {
    if (classIndex >= 0 && classIndex < static_cast<int>(classNames.size())) return true;
    engine::logOnce("UI: block %d of form %d names animation class %d; the form file has %d", blockIndex, formIndex,
                    classIndex, static_cast<int>(classNames.size()));
    return false;
}

// The node must not be null. RotateBy is relative and a full 360 degrees ends at the angle it
// began with, so the endless repeat shows no jump from whatever start angle was drawn.
void UIData::applyTurning(const Block& b, engine::Node* node) const {
    if (b[kTurning] != 1) return;
    node->setRotation(static_cast<float>(Tools::nextCosmeticValue(360)));
    node->runAction(engine::RepeatForever::create(engine::RotateBy::create(kTurnDurationSec, 360.0f)));
}

// The class index must have passed hasClass(), as it is not checked here. The sequence count then
// chooses the node: none gives null, one a still frame, two or more a player. `loop` reaches only
// the skeleton effect.
engine::Node* UIData::createFrameNode(const int classIndex, const int action, const bool loop) {
    const std::string& name = classNames[static_cast<size_t>(classIndex)];
    Animation* ani = animations[static_cast<size_t>(classIndex)];
    if (!ani) return CacheHelper::createSpineEffect(name.c_str(), action, loop);
    const int sequences = ani->getSequnceCount(action);
    if (sequences <= 0) {
        engine::logOnce("UI: animation class [%s] has no action %d", name.c_str(), action);
        return nullptr;
    }
    // `loop` does not apply: a player always loops, a still frame never moves.
    if (sequences < 2) return ani->createFrame(ani->getFrameId(action, 0));
    return AniPlayer::create(ani, action, kPlayerEffectMask);
}

engine::Node* UIData::createBlock(const int form, const int block, const bool selected, const bool loop) {
    const Block* b = requireBlock(form, block, "createBlock");
    if (!b) return nullptr;
    int classIndex = (*b)[kNormalClass];
    int action = (*b)[kNormalAction];
    if (selected) {
        // Other kinds have no selected state, so they give null without a log line.
        if ((*b)[kKind] != kPressableKind) return nullptr;
        classIndex = (*b)[kSelectedClass];
        action = (*b)[kSelectedAction];
    }
    // Negative values are tested first because they are the regular mark for "no animation";
    // hasClass() then logs only an index that is too large.
    if (classIndex < 0 || action < 0 || !hasClass(classIndex, form, block)) return nullptr;
    engine::Node* node = createFrameNode(classIndex, action, loop);
    if (node) applyTurning(*b, node);
    return node;
}

engine::Node* UIData::createOpToNormalFrameNode(Animation* ani, const int opAction, const int normalAction) {
    if (ani->getSequnceCount(opAction) <= 0) {
        engine::logOnce("UI: opening action %d is not in its animation class", opAction);
        return nullptr;
    }
    AniPlayer* player = AniPlayer::create(ani, opAction, kPlayerEffectMask);
    if (!player) return nullptr;
    // The lambda holds a plain pointer to the player that stores it, so the callback adds no
    // reference that would keep the player alive.
    player->actionOverCallback = [player, normalAction]() {
        // The listener runs once: copy what it needs, then drop itself (its
        // captures die with it).
        AniPlayer* const self = player;
        const int next = normalAction;
        self->actionOverCallback = nullptr;
        if (next >= 0) {
            self->setActionId(next);
        } else {
            // Nothing may touch the player after this call, since its parent may have held the
            // last reference.
            self->removeFromParent();
        }
    };
    return player;
}

// The block's normal class is not used while an opening plays: with opening class 4, opening
// action 2 and normal action 0, both actions come from class 4.
engine::Node* UIData::createOpToNormalBlock(const int form, const int block, const bool op) {
    const Block* b = requireBlock(form, block, "createOpToNormalBlock");
    if (!b) return nullptr;
    if (!op || (*b)[kOpClass] < 0 || (*b)[kOpAction] < 0) return createBlock(form, block, false, true);
    const int classIndex = (*b)[kOpClass];
    // An opening class beyond the list gives null; there is no fall back to the normal state here.
    if (!hasClass(classIndex, form, block)) return nullptr;
    // Opening and normal animation are two actions of the opening class.
    const int opAction = (*b)[kOpAction];
    const int normalAction = (*b)[kNormalAction];
    Animation* ani = animations[static_cast<size_t>(classIndex)];
    // A null animation means a skeleton class, which is built by name. A normal action of -1 is
    // passed on as it is; for a frame player it means removal after the opening.
    engine::Node* node = ani ? createOpToNormalFrameNode(ani, opAction, normalAction)
                             : CacheHelper::createOpToNormalSpineEffect(
                                   classNames[static_cast<size_t>(classIndex)].c_str(), opAction, normalAction);
    if (node) applyTurning(*b, node);
    return node;
}

}  // namespace TAVO_GAME_LIB

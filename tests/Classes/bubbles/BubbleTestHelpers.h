// Small readers of what a bubble put into the scene graph.
#pragma once

#include <string>

#include "engine/scene/Node.h"
#include "engine/skeleton/AnimationState.h"
#include "engine/skeleton/SkeletonAnimation.h"
#include "engine/skeleton/Timeline.h"
#include "models/AniPlayer.h"
#include "ui/ScenesHelper.h"

namespace bubble_test {

// Name of the animation on track 0, empty when there is none.
inline std::string currentAnimation(const engine::SkeletonAnimation* skeleton) {
    if (!skeleton) return std::string();
    const engine::skeleton::TrackEntry* entry = skeleton->getCurrent(0);
    return entry && entry->getAnimation() ? entry->getAnimation()->getName() : std::string();
}

inline bool isLooping(const engine::SkeletonAnimation* skeleton) {
    const engine::skeleton::TrackEntry* entry = skeleton ? skeleton->getCurrent(0) : nullptr;
    return entry && entry->getLoop();
}

// True when `node` is a player of that frame-animation class and action.
inline bool playsAction(const engine::Node* node, const char* className, int action) {
    const auto* player = dynamic_cast<const TAVO_GAME_LIB::AniPlayer*>(node);
    return player && player->getAnimation() == TAVO_GAME_LIB::ScenesHelper::getInstance()->getAniByClassName(className) &&
           player->getActionId() == action;
}

}  // namespace bubble_test

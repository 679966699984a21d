// The character beside the launcher: one skeleton ("songshu") whose animation
// follows a small set of states (jump, happy, lose, balloon, stand, losing).
#pragma once

#include "engine/base/Geometry.h"
#include "engine/scene/Node.h"

namespace engine {
class SkeletonAnimation;
}

class GirlSpineNode : public engine::Node {
public:
    static constexpr int kStateCount = 6;
    static constexpr const char* kSkeleton = "songshu";

    // Starts the state's animation looping; null for a state outside 0-5.
    static GirlSpineNode* create(int state);
    // The animation name of a state, or null outside 0-5.
    static const char* animationForState(int state);

    // Back to the set-up pose, then the state's animation once (state 1, the
    // happy one, loops and drops any pending completion switch).
    void setForeSpine(int state);
    // When the current animation completes, the state's animation loops; once.
    void setCompleteSpine(int state);
    void setConnectSpine(int first, int then);

    int getState() const { return state; }
    engine::SkeletonAnimation* getSpine() const { return spine; }

protected:
    GirlSpineNode() = default;
    bool initWithState(int state);

private:
    int state = 0;
    engine::Size visibleSize;
    engine::Vec2 visibleOrigin;
    float scaleFactor = 1.0f;
    engine::SkeletonAnimation* spine = nullptr;  // child
};

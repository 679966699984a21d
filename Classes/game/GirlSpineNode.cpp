/*
 * Plays one skeleton animation per numbered state and chains one state into the next. create()
 * builds the skeleton as a child, looping the first animation. Afterwards setForeSpine() switches
 * at once, while setCompleteSpine() leaves the switch to a completion listener. Both work on the
 * same skeleton, listener and state field, so their order matters.
 */
#include "game/GirlSpineNode.h"

#include "engine/scene/Director.h"
#include "engine/skeleton/SkeletonAnimation.h"
#include "models/CacheHelper.h"

namespace {

const char* const kStateAnimations[GirlSpineNode::kStateCount] = {"jump", "happy", "lose", "huanqiu", "stand", "losing"};
constexpr int kHappyState = 1;
constexpr float kSkeletonScale = 0.6f;
constexpr float kSkeletonXFraction = 0.25f;
constexpr float kSkeletonY = 210.0f;

bool isState(const int state) { return state >= 0 && state < GirlSpineNode::kStateCount; }

}  // namespace

const char* GirlSpineNode::animationForState(const int state) {
    return isState(state) ? kStateAnimations[state] : nullptr;
}

GirlSpineNode* GirlSpineNode::create(const int state) {
    auto* node = new GirlSpineNode();
    if (!node->initWithState(state)) {
        node->release();
        return nullptr;
    }
    node->autorelease();
    return node;
}

bool GirlSpineNode::initWithState(const int initialState) {
    if (!isState(initialState) || !Node::init()) return false;
    const engine::Director* director = engine::Director::getInstance();
    visibleSize = director->getVisibleSize();
    visibleOrigin = director->getVisibleOrigin();
    scaleFactor = visibleSize.width / 720.0f;
    state = initialState;
    spine = TAVO_GAME_LIB::CacheHelper::createSpineEffect(kSkeleton, kStateAnimations[state], true);
    if (!spine) return false;
    spine->setPosition(visibleOrigin.x + visibleSize.width * kSkeletonXFraction, visibleOrigin.y + kSkeletonY);
    // Width and height scale separately: a 1440 x 1280 area gives 0.6 * 2 = 1.2 across but 0.6
    // upwards.
    spine->setScale(kSkeletonScale * scaleFactor, kSkeletonScale * visibleSize.height / 1280.0f);
    addChild(spine);
    return true;
}

void GirlSpineNode::setForeSpine(const int newState) {
    if (!isState(newState) || !spine) return;
    state = newState;
    spine->setToSetupPose();
    if (newState == kHappyState) {
        spine->setCompleteListener(nullptr);
        spine->setAnimation(0, kStateAnimations[newState], true);
        return;
    }
    // Unlike the happy branch, this leaves a listener from setCompleteSpine() installed, so the
    // pending switch can follow this one-shot run.
    spine->setAnimation(0, kStateAnimations[newState], false);
}

void GirlSpineNode::setCompleteSpine(const int newState) {
    if (!isState(newState) || !spine) return;
    engine::SkeletonAnimation* skeleton = spine;
    // getState() keeps reporting the old state until the listener runs.
    spine->setCompleteListener([this, skeleton, newState](engine::skeleton::TrackEntry*) {
        // The skeleton calls a copy of its listener, so clearing it here is safe.
        state = newState;
        skeleton->setCompleteListener(nullptr);
        skeleton->setAnimation(0, kStateAnimations[newState], true);
    });
}

// The order is needed: a happy `first` clears the listener, so installing it beforehand would lose
// the switch to `then`.
void GirlSpineNode::setConnectSpine(const int first, const int then) {
    setForeSpine(first);
    setCompleteSpine(then);
}

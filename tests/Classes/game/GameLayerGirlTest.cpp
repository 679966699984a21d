// The character beside the launcher on the game's own skeleton: the state's
// animation, a one-shot animation followed once by a loop, and the states
// that do not exist.
#include <gtest/gtest.h>

#include <string>

#include "GameLayerTestFixture.h"
#include "engine/skeleton/AnimationState.h"
#include "engine/skeleton/SkeletonAnimation.h"
#include "engine/skeleton/Timeline.h"
#include "game/GirlSpineNode.h"

namespace {

class GameLayerGirlTest : public GameLayerTestFixture {
protected:
    // Hands back null for a state that does not exist, so callers assert before use. Adding the
    // node to the scene lets step() advance its animation.
    GirlSpineNode* girl(const int state) {
        GirlSpineNode* node = GirlSpineNode::create(state);
        if (node) scene()->addChild(node);
        return node;
    }
    // Gives an empty text when track 0 has no animation, so a finished or missing entry fails a
    // comparison instead of crashing the test.
    static std::string playing(const GirlSpineNode* node) {
        engine::skeleton::TrackEntry* entry = node->getSpine()->getCurrent(0);
        return entry && entry->getAnimation() ? entry->getAnimation()->getName() : "";
    }
    static bool looping(const GirlSpineNode* node) {
        engine::skeleton::TrackEntry* entry = node->getSpine()->getCurrent(0);
        return entry && entry->getLoop();
    }
    // Frames until the current animation has played through once.
    static int framesOf(const GirlSpineNode* node) {
        // Needs an animation on track 0, as nothing is checked for null. Call it again after each
        // switch, because the length is that of the animation playing now.
        return framesFor(node->getSpine()->getCurrent(0)->getAnimation()->getDuration());
    }
};

TEST_F(GameLayerGirlTest, CreateLoopsTheStateAnimationAtItsPlace) {
    // The position in this list is the state number, so it needs one name for each of the
    // kStateCount states, in order.
    const char* names[] = {"jump", "happy", "lose", "huanqiu", "stand", "losing"};
    for (int state = 0; state < GirlSpineNode::kStateCount; ++state) {
        SCOPED_TRACE(names[state]);
        GirlSpineNode* node = girl(state);
        ASSERT_NE(node, nullptr);
        EXPECT_EQ(playing(node), names[state]);
        EXPECT_TRUE(looping(node));
    }
    GirlSpineNode* node = girl(4);
    EXPECT_EQ(node->getSpine()->getPosition(), engine::Vec2(720 * 0.25f, 210));
    EXPECT_FLOAT_EQ(node->getSpine()->getScaleX(), 0.6f);
    EXPECT_FLOAT_EQ(node->getSpine()->getScaleY(), 0.6f);
    EXPECT_EQ(GirlSpineNode::create(-1), nullptr);
    EXPECT_EQ(GirlSpineNode::create(6), nullptr);
}

TEST_F(GameLayerGirlTest, JumpThenStandLoops) {
    GirlSpineNode* node = girl(4);
    ASSERT_NE(node, nullptr);
    // Plays state 0 once and leaves state 4 waiting for its end.
    node->setConnectSpine(0, 4);
    EXPECT_EQ(playing(node), "jump");
    EXPECT_FALSE(looping(node));
    step(framesOf(node));
    EXPECT_EQ(playing(node), "stand");
    EXPECT_TRUE(looping(node));
    // The switch happens once: a later one-shot animation just ends.
    node->setForeSpine(2);
    EXPECT_EQ(playing(node), "lose");
    step(framesOf(node));
    // If the first switch were still pending, the end of "lose" would bring "stand" back.
    EXPECT_NE(playing(node), "stand");
}

TEST_F(GameLayerGirlTest, HappyLoopsAndDropsAPendingSwitch) {
    GirlSpineNode* node = girl(4);
    ASSERT_NE(node, nullptr);
    // Leaves "losing" waiting behind "lose"; the next call replaces "lose" before it can end. Two
    // full lengths of "happy" are then stepped, so a switch left pending would show at the end of
    // the first loop.
    node->setConnectSpine(2, 5);
    node->setForeSpine(1);
    EXPECT_EQ(playing(node), "happy");
    EXPECT_TRUE(looping(node));
    step(framesOf(node) * 2);
    EXPECT_EQ(playing(node), "happy");
    // States outside 0-5 change nothing.
    node->setForeSpine(9);
    node->setCompleteSpine(-2);
    EXPECT_EQ(playing(node), "happy");
    EXPECT_EQ(node->getState(), 1);
}

}  // namespace

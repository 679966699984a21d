/*
 * Checks the helper that builds skeleton effect nodes: looping or single effects, effects that
 * leave their parent once played through, and an opening animation that runs into a looping normal
 * one. A test creates a node, adds it to the scene where time has to pass, steps the engine and
 * then looks at what plays on track 0. A bad animation index still yields a node, but one with
 * nothing on its track.
 */
#include <gtest/gtest.h>

#include "SkeletonFixtures.h"
#include "engine/skeleton/SkeletonAnimation.h"
#include "engine/skeleton/SkeletonRuntime.h"
#include "models/CacheHelper.h"

using engine::SkeletonAnimation;
using TAVO_GAME_LIB::CacheHelper;
using namespace skeleton_fixture;
namespace sk = engine::skeleton;

namespace {

class CacheHelperEffects : public SkeletonFixture {
protected:
    void SetUp() override {
        SkeletonFixture::SetUp();
        writeAlien();
    }
    // Gives an empty string when track 0 plays nothing, so a finished or never started effect can
    // be told from a running one without a null check.
    static std::string currentName(const SkeletonAnimation* node) {
        const sk::TrackEntry* entry = node->getCurrent(0);
        return entry ? entry->getAnimation()->getName() : std::string();
    }
};

}  // namespace

TEST_F(CacheHelperEffects, EffectsChooseTheirAnimationByIndexOrName) {
    SkeletonAnimation* byIndex = CacheHelper::createSpineEffect("alien", kRun, true);
    ASSERT_NE(byIndex, nullptr);
    EXPECT_EQ(currentName(byIndex), "run");
    EXPECT_TRUE(byIndex->getCurrent(0)->getLoop());
    SkeletonAnimation* byName = CacheHelper::createSpineEffect("alien", "jump", false);
    EXPECT_EQ(currentName(byName), "jump");
    EXPECT_FALSE(byName->getCurrent(0)->getLoop());
    EXPECT_EQ(byIndex->getSkeletonData(), byName->getSkeletonData());  // one parse, shared

    SkeletonAnimation* outOfRange = CacheHelper::createSpineEffect("alien", 4, true);
    ASSERT_NE(outOfRange, nullptr);
    EXPECT_EQ(outOfRange->getCurrent(0), nullptr);
    EXPECT_TRUE(logged("Spine: Animation index out of bounds. aniId=4"));
}

TEST_F(CacheHelperEffects, ShowOnceEffectLeavesItsParentWhenPlayedThrough) {
    // The test holds its own reference, because the effect drops out of the scene by itself and is
    // still read afterwards.
    const engine::RefPtr<SkeletonAnimation> effect(CacheHelper::createShowOnceSpineEffect("alien", kHit));
    ASSERT_NE(effect.get(), nullptr);
    scene()->addChild(effect.get());
    step(15);  // "hit" lasts 0.3333 s, 20 frames
    EXPECT_EQ(effect->getParent(), scene());
    step(10);
    EXPECT_EQ(effect->getParent(), nullptr);

    const engine::RefPtr<SkeletonAnimation> byName(CacheHelper::createShowOnceSpineEffect("alien", "hit"));
    scene()->addChild(byName.get());
    // Replaced before its end, it is no show-once effect any more: it stays.
    step(5);
    byName->setAnimation(0, "run", true);
    // 5 + 40 steps are well past the 20 frames of "hit", so a removal still tied to the replaced
    // animation would have happened by now.
    step(40);
    EXPECT_EQ(byName->getParent(), scene());
}

TEST_F(CacheHelperEffects, OpeningRunsIntoTheLoopingNormalAnimationWithoutAGap) {
    SkeletonAnimation* effect = CacheHelper::createOpToNormalSpineEffect("alien", kHit, kRun);
    ASSERT_NE(effect, nullptr);
    scene()->addChild(effect);
    ASSERT_EQ(currentName(effect), "hit");
    const float opening = effect->getCurrent(0)->getAnimationEnd();
    // The normal animation is queued at creation, so no callback or extra frame is needed to start
    // it.
    ASSERT_NE(effect->getCurrent(0)->getNext(), nullptr);
    EXPECT_TRUE(effect->getCurrent(0)->getNext()->getLoop());

    double elapsed = 0.0;
    int switchedAt = -1;
    for (int frame = 1; frame <= 60; ++frame) {
        step();
        elapsed += kFrameSec;
        const std::string name = currentName(effect);
        ASSERT_FALSE(name.empty()) << "no animation at frame " << frame;
        if (name == "run" && switchedAt < 0) {
            switchedAt = frame;
            // The normal animation starts where the opening one ended.
            EXPECT_NEAR(effect->getCurrent(0)->getTrackTime(), elapsed - opening, kFrameSec);
        }
    }
    // The opening is shown at its end time first; the next frame is the normal animation.
    EXPECT_GE((switchedAt - 1) * kFrameSec, opening);
    EXPECT_LT((switchedAt - 2) * kFrameSec, opening);
    EXPECT_EQ(currentName(effect), "run");
}

TEST_F(CacheHelperEffects, OpeningWithoutNormalOrOutOfRangeQueuesNothing) {
    // A normal index of -1 asks for an opening alone, so the track runs empty after its 20 frames.
    SkeletonAnimation* alone = CacheHelper::createOpToNormalSpineEffect("alien", kHit, -1);
    ASSERT_NE(alone->getCurrent(0), nullptr);
    EXPECT_EQ(alone->getCurrent(0)->getNext(), nullptr);
    scene()->addChild(alone);
    step(30);
    EXPECT_EQ(alone->getCurrent(0), nullptr);
    EXPECT_EQ(alone->getParent(), scene());  // only show-once effects remove themselves

    // With a bad opening index the valid normal animation is not started either, neither at once
    // nor after 30 steps.
    SkeletonAnimation* bad = CacheHelper::createOpToNormalSpineEffect("alien", 9, kRun);
    EXPECT_EQ(bad->getCurrent(0), nullptr);
    EXPECT_TRUE(logged("Spine: Animation index out of bounds. aniId=9"));
    scene()->addChild(bad);
    step(30);
    EXPECT_EQ(bad->getCurrent(0), nullptr);
}

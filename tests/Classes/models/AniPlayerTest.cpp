/*
 * Steps an animation player through a scene one engine frame at a time and checks which frame
 * shows, which sounds play and when the end-of-action callback runs. The fixture decodes one small
 * actor file with three actions, play() puts a player for one of them on the scene, and step()
 * moves the engine on. The expected numbers follow from the sequence delays chosen in SetUp, so
 * changing a delay there shifts them.
 */
#include <gtest/gtest.h>

#include "ActorFixtures.h"
#include "ModelsFixture.h"
#include "engine/base/AutoreleasePool.h"
#include "models/AniPlayer.h"

using engine::RefPtr;
using TAVO_GAME_LIB::AniPlayer;
using TAVO_GAME_LIB::Animation;
using namespace actor_fixture;

namespace {

constexpr int kEffects = 0x1EF6;

class AniPlayerTest : public ModelsFixture {
protected:
    void SetUp() override {
        ModelsFixture::SetUp();
        assetc::ActorFile f = baseFile();
        f.collisionBoxes = {{-10, -30, 10, 0}};
        // Attack box 0 is empty and box 1 is 6 wide, so frame 0 can be hit but does not attack,
        // while frame 1 attacks and has no collision box.
        f.attackBoxes = {{0, 0, 0, 0}, {0, -4, 6, 0}};
        f.addFrame({piece(0, 0, 0)}, 0, 0);
        f.addFrame({piece(1, 0, 0)}, -1, 1);
        f.addFrame({piece(3, 0, 0)});
        // The delays add up to 3 + 1 + 2 = 6 engine frames per round; sounds 1 and 3 sit on the
        // first and last sequence.
        f.addAction({seq(0, 3, 1), seq(1, 1), seq(2, 2, 3)});  // 0
        f.addAction({seq(1, 4)});                                // 1: one sequence, delay 4
        f.addAction({seq(2, 1, 5)});                             // 2: one sequence with a sound
        ani = decode(f);
        ASSERT_NE(ani, nullptr);
    }

    // A player on the scene, stepping from the next frame.
    AniPlayer* play(const int action) {
        AniPlayer* player = AniPlayer::create(ani.get(), action, kEffects);
        scene()->addChild(player);
        return player;
    }

    std::unique_ptr<Animation> ani;
};

}  // namespace

TEST_F(AniPlayerTest, CreationBuildsTheFirstFrameAndPlaysItsSound) {
    AniPlayer* player = play(0);
    ASSERT_NE(player, nullptr);
    EXPECT_EQ(playedSounds(), std::vector<std::string>{soundPath(1)});
    EXPECT_EQ(player->getLastFrameId(), 0);
    ASSERT_NE(player->getFrameNode(), nullptr);
    EXPECT_EQ(player->getChildrenCount(), 1u);
    EXPECT_TRUE(player->getFrameNode()->isCascadeOpacityEnabled());
    EXPECT_TRUE(player->isCascadeColorEnabled());  // enabled on entering the scene
    EXPECT_TRUE(player->isCascadeOpacityEnabled());
    EXPECT_EQ(player->getKeyFrameEffect().getFlagValue(), 7926);
    EXPECT_EQ(AniPlayer::create(nullptr, 0, kEffects), nullptr);
}

TEST_F(AniPlayerTest, SequencesLastTheirDelayAndWrap) {
    AniPlayer* player = play(0);
    int overs = 0;
    player->actionOverCallback = [&overs] { ++overs; };
    std::vector<int> frames;
    for (int i = 0; i < 9; ++i) {
        step();
        frames.push_back(player->getLastFrameId());
    }
    // Delays 3, 1, 2: frame 0 shows for the creation frame and two more steps.
    EXPECT_EQ(frames, (std::vector<int>{0, 0, 1, 2, 2, 0, 0, 0, 1}));
    // The round ends on the sixth step, where frame 0 returns, so nine steps hold one wrap and
    // sound 1 plays a second time.
    EXPECT_EQ(overs, 1);
    EXPECT_EQ(playedSounds(), (std::vector<std::string>{soundPath(1), soundPath(3), soundPath(1)}));
}

TEST_F(AniPlayerTest, SingleSequenceCallsBackEveryDelay) {
    AniPlayer* player = play(1);
    std::vector<int> calls;
    int frame = 0;
    // Reads the outer frame variable by reference, which the loop below uses as its counter, so
    // the callback records the step it ran in.
    player->actionOverCallback = [&] { calls.push_back(frame); };
    for (frame = 1; frame <= 12; ++frame) step();
    EXPECT_EQ(calls, (std::vector<int>{4, 8, 12}));
}

TEST_F(AniPlayerTest, PlayOnceRestsOnTheLastSequenceWithoutCallingBack) {
    AniPlayer* player = play(0);
    player->setIsLoop(false);
    int overs = 0;
    player->actionOverCallback = [&overs] { ++overs; };
    // Two more steps of sequence 0, one of sequence 1, then the first of sequence 2.
    step(4);
    EXPECT_EQ(player->getSequence(), 2);
    EXPECT_FALSE(player->isLastFrame());
    step();
    EXPECT_TRUE(player->isLastFrame());  // its delay of 2 is used up
    step(30);
    EXPECT_EQ(player->getSequence(), 2);
    // The counter rests at 1, just below the delay of 2, instead of growing over the 30 steps.
    // With looping back on, the next step can therefore wrap at once.
    EXPECT_EQ(player->getCounter(), 1);
    EXPECT_EQ(overs, 0);
    player->setIsLoop(true);
    step();
    EXPECT_EQ(player->getSequence(), 0);
    EXPECT_EQ(overs, 1);
}

TEST_F(AniPlayerTest, ActionOutOfRangeIsIgnored) {
    AniPlayer* player = play(0);
    step();
    clearSounds();
    // The action count is one past the last valid id. A counter still at 1 shows that the refused
    // id did not restart the running action.
    for (const int bad : {-1, ani->getActionCount()}) {
        SCOPED_TRACE(bad);
        player->setActionId(bad);
        EXPECT_EQ(player->getActionId(), 0);
        EXPECT_EQ(player->getSequence(), 0);
        EXPECT_EQ(player->getCounter(), 1);
    }
    EXPECT_TRUE(playedSounds().empty());

    // Created on a missing action: shows nothing and never steps until given one.
    AniPlayer* idle = play(7);
    ASSERT_NE(idle, nullptr);
    int overs = 0;
    idle->actionOverCallback = [&overs] { ++overs; };
    step(3);
    EXPECT_EQ(idle->getFrameNode(), nullptr);
    EXPECT_EQ(overs, 0);
    idle->setActionId(2);
    EXPECT_EQ(idle->getLastFrameId(), 2);
}

TEST_F(AniPlayerTest, RestartingFromTheCallbackRefreshesOnce) {
    AniPlayer* player = play(2);
    int overs = 0;
    player->actionOverCallback = [&] {
        ++overs;
        player->setActionId(2);  // the same action again
    };
    // Action 2 has one sequence with delay 1, so a step is a full round: three steps, three
    // callbacks, three plays of sound 5.
    clearSounds();
    step(3);
    EXPECT_EQ(overs, 3);
    EXPECT_EQ(playedSounds().size(), 3u);  // one sound per wrap, not two

    // Switching to another action from the callback: the new action's frame shows at once.
    player->actionOverCallback = [&] {
        player->setActionId(0);
        player->actionOverCallback = nullptr;  // clears itself while running
    };
    clearSounds();
    step();
    EXPECT_EQ(player->getActionId(), 0);
    EXPECT_EQ(player->getLastFrameId(), 0);
    // Sound 5 of the action being left stays silent: the switch replaces what the wrap would have
    // played.
    EXPECT_EQ(playedSounds(), std::vector<std::string>{soundPath(1)});
    EXPECT_FALSE(player->actionOverCallback);
}

TEST_F(AniPlayerTest, PlayerRemovedInItsCallbackLivesToTheFrameEnd) {
    AniPlayer* player = play(2);
    bool pooled = false;
    player->actionOverCallback = [&] {
        // This takes the player off the scene in the middle of its own update; the autorelease
        // pool still holds it, which keeps it valid until the update returns.
        player->removeFromParent();
        pooled = engine::AutoreleasePool::getInstance()->contains(player);
    };
    clearSounds();
    step();  // the update goes on after the removal: it still plays the sequence's sound
    EXPECT_TRUE(pooled);
    EXPECT_EQ(scene()->getChildrenCount(), 0u);
    EXPECT_EQ(playedSounds(), std::vector<std::string>{soundPath(5)});
    step(2);
}

TEST_F(AniPlayerTest, ResetBoxesAndSilence) {
    AniPlayer* player = play(0);
    player->setIsPlaySound(false);
    step(3);
    EXPECT_EQ(player->getSequence(), 1);
    EXPECT_TRUE(player->isAttackFrame());
    EXPECT_FLOAT_EQ(player->getAttackBox().size.width, 6.0f);
    EXPECT_FLOAT_EQ(player->getCollisionBox().size.width, 0.0f);
    clearSounds();
    player->resetAsc();
    EXPECT_EQ(player->getSequence(), 0);
    EXPECT_EQ(player->getLastFrameId(), 0);
    EXPECT_FALSE(player->isAttackFrame());  // frame 0's attack box is empty
    EXPECT_FLOAT_EQ(player->getCollisionBox().size.height, 30.0f);
    // Ten steps cover sequence 2 and a wrap, both of which would play a sound if the player were
    // not silenced.
    step(10);
    EXPECT_TRUE(playedSounds().empty());
}

/*
 * Checks how the blocks of a UI form turn into nodes, and how the animations behind them are
 * cached. The fixture writes a frame animation, a skeleton package and a form file that names both
 * as classes 0 and 1, then loads the form through the shared UIData. A block picks a class and an
 * action, and the result is a still frame, an AniPlayer or a SkeletonAnimation, or null if the
 * state does not exist. The second fixture reaches the same two animations through ScenesHelper
 * and counts file reads to show when the cache answers and when it does not.
 */
#include <string>

#include "UiAssetFixture.h"
#include "data/DataOutputStreamEx.h"
#include "engine/base/Ref.h"
#include "engine/skeleton/AnimationState.h"
#include "engine/skeleton/SkeletonAnimation.h"
#include "models/AniPlayer.h"
#include "models/Animation.h"
#include "models/CacheHelper.h"
#include "writers/ActorWriter.h"
#include "writers/SceneConfigWriter.h"
#include "writers/SkeletonPackageWriter.h"
#include "writers/UIFormWriter.h"

using assetc::UIFormBlock;
using TAVO_GAME_LIB::AniPlayer;
using TAVO_GAME_LIB::Animation;
using TAVO_GAME_LIB::DataOutputStreamEx;
using TAVO_GAME_LIB::ScenesHelper;
using TAVO_GAME_LIB::UIData;

namespace {

// Class "frames": action 0 is a single sequence, action 1 two sequences of
// two frames each (it wraps after 4 frames), action 2 two sequences of one.
assetc::ActorFile framesActor() {
    assetc::ActorFile a;
    a.imageSets.push_back({"pic.png", {}});
    a.modules.push_back({0, 0, 0, 8, 8});
    // Each frame is the same picture piece moved by i, so frame numbers 0 to 2 exist for the
    // actions below.
    for (int i = 0; i < 3; ++i) {
        assetc::ActorFrameModule piece;
        piece.x = i;
        a.addFrame({piece});
    }
    auto seq = [](const int frame, const int delay) {
        assetc::ActorSequence s;
        s.frameId = frame;
        s.delay = delay;
        return s;
    };
    a.addAction({seq(0, 1)});
    a.addAction({seq(1, 2), seq(2, 2)});
    a.addAction({seq(2, 1), seq(0, 1)});
    return a;
}

// A small published skeleton (one animation, "bounce") as a class package;
// its page picture is left out.
void writeSkeletonPackage(const std::string& path) {
    const std::string dir = std::string(BUBBLES_TESTDATA_DIR) + "/spine/3.7/powerup/";
    const std::string atlas = engine::FileUtils::getInstance()->getStringFromFile(dir + "powerup.atlas");
    const std::string json = engine::FileUtils::getInstance()->getStringFromFile(dir + "powerup-ess.json");
    // A failed ASSERT returns from this helper, so no package is written from empty text.
    ASSERT_FALSE(atlas.empty());
    ASSERT_FALSE(json.empty());
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    ASSERT_TRUE(assetc::SkeletonPackageWriter::writeFile(atlas, json, path));
}

// Sets just the normal state. The selected and opening fields keep what make() gives them, and the
// tests rely on an unset selected action being -1.
UIFormBlock block(const int kind, const int normalClass, const int normalAction) {
    UIFormBlock b = UIFormBlock::make(kind, 0, 0, 100, 100);
    b.values[UIFormBlock::kNormalClass] = normalClass;
    b.values[UIFormBlock::kNormalAction] = normalAction;
    return b;
}

UIFormBlock opening(const int opClass, const int opAction, const int normalAction) {
    // The normal class is set to the skeleton class to show it is not used.
    UIFormBlock b = block(0, 1, normalAction);
    b.values[UIFormBlock::kOpClass] = opClass;
    b.values[UIFormBlock::kOpAction] = opAction;
    return b;
}

// The names are indexes into the form's blocks, so their order must be the order of the push_back
// calls in forms(). A block inserted in one place alone would shift every test after it.
enum BlockIndex {
    kStill,
    kPressable,
    kNoSelectedState,
    kOpToNormal,
    kOpThenGone,
    kTurning,
    kClassPastTable,
    kMissingAction,
    kSkeleton,
    kSkeletonOpening,
};

assetc::UIFormFile forms() {
    assetc::UIFormFile f;
    f.classNames = {"frames", "skel"};
    assetc::UIForm form;
    form.blocks.push_back(block(0, 0, 0));
    UIFormBlock pressable = block(3, 0, 1);
    pressable.values[UIFormBlock::kSelectedClass] = 0;
    pressable.values[UIFormBlock::kSelectedAction] = 2;
    form.blocks.push_back(pressable);
    // The selected class is set but the selected action is not, so the block has a class for that
    // state and nothing to play.
    UIFormBlock noSelected = block(3, 0, 1);
    noSelected.values[UIFormBlock::kSelectedClass] = 0;
    form.blocks.push_back(noSelected);
    // Both openings play action 1. This one goes on to action 2, the next has -1 and so nothing to
    // go on to.
    form.blocks.push_back(opening(0, 1, 2));
    form.blocks.push_back(opening(0, 1, -1));
    UIFormBlock turning = block(0, 0, 1);
    turning.values[UIFormBlock::kTurning] = 1;
    form.blocks.push_back(turning);
    // The form has two class names and the frame animation three actions, so class 5 here and
    // action 9 in the next block are both out of range.
    form.blocks.push_back(block(0, 5, 0));
    form.blocks.push_back(block(0, 0, 9));
    form.blocks.push_back(block(0, 1, 0));
    form.blocks.push_back(opening(1, 0, 0));
    f.forms.push_back(form);
    return f;
}

class UIDataBlockTest : public UiAssetFixture {
protected:
    void SetUp() override {
        // The base setup has to run first, because the files below are written into the asset
        // folder it provides.
        UiAssetFixture::SetUp();
        ASSERT_TRUE(assetc::ActorWriter::writeFile(framesActor(), asset("ANIMATION/frames.actor")));
        ASSERT_TRUE(assetc::UIFormWriter::writeFile(forms(), asset("uiform.bin")));
        writeSkeletonPackage(asset("effects/skel.ja"));
        _ui = UIData::getInstance();
        _ui->load("uiform.bin");
        // If the frame animation did not load, the block tests would get null nodes for the wrong
        // reason, so the setup stops here.
        ASSERT_NE(_ui->getClassAnimation(0), nullptr);
    }

    // Shows the node in the running scene and keeps a reference to it.
    engine::RefPtr<engine::Node> show(engine::Node* node) {
        // The reference is taken before the node joins the scene. It keeps a player that removes
        // itself alive, so a test can still ask for its parent.
        engine::RefPtr<engine::Node> held(node);
        if (node) scene()->addChild(node);
        return held;
    }

    UIData* _ui = nullptr;
};

TEST_F(UIDataBlockTest, FrameAnimationBlocksAreStillFramesOrPlayers) {
    engine::Node* still = _ui->createBlock(0, kStill, false, true);
    ASSERT_NE(still, nullptr);
    // Action 0 has a single sequence and nothing to advance, so the block is a plain node with the
    // one piece of its frame as a child.
    EXPECT_EQ(dynamic_cast<AniPlayer*>(still), nullptr);
    EXPECT_EQ(still->getChildrenCount(), 1u);

    auto* normal = dynamic_cast<AniPlayer*>(_ui->createBlock(0, kPressable, false, false));
    ASSERT_NE(normal, nullptr);
    EXPECT_EQ(normal->getActionId(), 1);
    EXPECT_EQ(normal->getKeyFrameEffect().getFlagValue(), 0x1EF6);

    auto* selected = dynamic_cast<AniPlayer*>(_ui->createBlock(0, kPressable, true, true));
    // The selected state plays action 2 from its own pair of fields, while the same block gave
    // action 1 in its normal state.
    ASSERT_NE(selected, nullptr);
    EXPECT_EQ(selected->getActionId(), 2);
}

TEST_F(UIDataBlockTest, BlocksWithoutTheAskedStateGiveNoNode) {
    struct Case {
        const char* name;
        int block;
        bool selected;
        // Null means that no log line is expected for the case: asking for a state the block does
        // not have is normal, while a bad class or action number is reported.
        const char* logLine;
    };
    const Case cases[] = {
        {"kind 0 has no selected state", kStill, true, nullptr},
        {"kind 3 with selected action -1", kNoSelectedState, true, nullptr},
        {"class past the class table", kClassPastTable, false, "names animation class 5; the form file has 2"},
        {"action past the animation", kMissingAction, false, "[frames] has no action 9"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(_ui->createBlock(0, c.block, c.selected, true), nullptr);
        if (c.logLine) {
            EXPECT_TRUE(logged(c.logLine));
        }
    }
}

TEST_F(UIDataBlockTest, OpeningAnimationHandsOverToTheNormalActionOnce) {
    auto held = show(_ui->createOpToNormalBlock(0, kOpToNormal, true));
    auto* player = dynamic_cast<AniPlayer*>(held.get());
    ASSERT_NE(player, nullptr);
    EXPECT_EQ(player->getActionId(), 1);
    // Action 1 lasts 2 + 2 = 4 frames, so it still plays after three steps and the fourth one
    // hands over.
    step(3);
    EXPECT_EQ(player->getActionId(), 1);
    step(1);
    EXPECT_EQ(player->getActionId(), 2);
    // The callback is cleared at the handover. If it stayed, the end of action 2 would set it off
    // again.
    EXPECT_FALSE(static_cast<bool>(player->actionOverCallback));
    // Action 2 wraps every two frames, so ten steps take it past its end several times without
    // another change.
    step(10);
    EXPECT_EQ(player->getActionId(), 2);
    EXPECT_EQ(player->getParent(), scene());
}

TEST_F(UIDataBlockTest, OpeningWithoutNormalActionRemovesItsPlayer) {
    auto held = show(_ui->createOpToNormalBlock(0, kOpThenGone, true));
    ASSERT_NE(dynamic_cast<AniPlayer*>(held.get()), nullptr);
    step(3);
    // The opening lasts four frames here as well, so the player is still in the scene after three.
    EXPECT_EQ(held->getParent(), scene());
    step(1);
    // Removing the player from its parent would free it without the reference in held.
    EXPECT_EQ(held->getParent(), nullptr);
}

TEST_F(UIDataBlockTest, WithoutTheFlagTheBlockShowsItsNormalState) {
    // The normal state of this block is the skeleton class (field 19); the
    // opening path would have used the frame class of the opening.
    engine::Node* node = _ui->createOpToNormalBlock(0, kOpToNormal, false);
    EXPECT_NE(dynamic_cast<engine::SkeletonAnimation*>(node), nullptr);
    EXPECT_EQ(dynamic_cast<AniPlayer*>(node), nullptr);
}

TEST_F(UIDataBlockTest, TurningBlocksStartAtAWholeAngleAndTurnOncePer36Seconds) {
    auto node = show(_ui->createBlock(0, kTurning, false, true));
    ASSERT_TRUE(node);
    const float start = node->getRotation();
    EXPECT_GE(start, 0.0f);
    EXPECT_LT(start, 360.0f);
    // The start angle differs from run to run, so the test checks its range and that it has no
    // fraction, not a fixed value.
    EXPECT_EQ(start, static_cast<float>(static_cast<int>(start)));
    step(1);
    const float first = node->getRotation();
    step(60);
    // A full turn in 36 seconds is 10 degrees a second, and the 60 steps make one second.
    // Measuring from the angle after the first step keeps the unknown start out of the result.
    EXPECT_NEAR(node->getRotation() - first, 10.0f, 0.01f);
    // A block without the turning field is not given a start angle.
    EXPECT_EQ(show(_ui->createBlock(0, kStill, false, true))->getRotation(), 0.0f);
}

TEST_F(UIDataBlockTest, SkeletonClassesPlayTheirAnimationByIndexOnTrackZero) {
    // A skeleton class has no frame animation, so null here is the normal answer and not a failed
    // load.
    EXPECT_EQ(_ui->getClassAnimation(1), nullptr);
    struct Case {
        const char* name;
        bool loop;
    };
    for (const Case& c : {Case{"looping", true}, Case{"once", false}}) {
        SCOPED_TRACE(c.name);
        auto* node = dynamic_cast<engine::SkeletonAnimation*>(_ui->createBlock(0, kSkeleton, false, c.loop));
        ASSERT_NE(node, nullptr);
        engine::skeleton::TrackEntry* entry = node->getCurrent(0);
        ASSERT_NE(entry, nullptr);
        // The block stores action 0, which is used as an index into the skeleton's animations, and
        // "bounce" is the single one there.
        EXPECT_EQ(entry->getAnimation()->getName(), "bounce");
        EXPECT_EQ(entry->getLoop(), c.loop);
    }
}

TEST_F(UIDataBlockTest, SkeletonOpeningIsFollowedByTheNormalAnimationLooping) {
    auto* node = dynamic_cast<engine::SkeletonAnimation*>(_ui->createOpToNormalBlock(0, kSkeletonOpening, true));
    ASSERT_NE(node, nullptr);
    engine::skeleton::TrackEntry* entry = node->getCurrent(0);
    ASSERT_NE(entry, nullptr);
    // The opening must not loop, or the normal animation queued behind it would never get its
    // turn.
    EXPECT_FALSE(entry->getLoop());
    ASSERT_NE(entry->getNext(), nullptr);
    EXPECT_TRUE(entry->getNext()->getLoop());
}

class ScenesHelperAnimationTest : public UiAssetFixture {
protected:
    void SetUp() override {
        UiAssetFixture::SetUp();
        ASSERT_TRUE(assetc::ActorWriter::writeFile(framesActor(), asset("ANIMATION/frames.actor")));
        assetc::SceneConfig c;
        // "frames" has to stay fourth, because type 1 is tied to class index 3.
        for (const char* name : {"a", "b", "c", "frames", "skel"}) c.classes.push_back({true, 0, 0, 0, name});
        ASSERT_TRUE(assetc::SceneConfigWriter::writeFile(c, asset("Scene/scene.config")));
        _scenes = ScenesHelper::getInstance();
        _scenes->load("Scene/scene.config");
    }
    ScenesHelper* _scenes = nullptr;
};

TEST_F(ScenesHelperAnimationTest, AnimationsAreReadOnceAndSharedUntilUnlocked) {
    Animation* ani = _scenes->getAniByClassName("frames");
    ASSERT_NE(ani, nullptr);
    EXPECT_EQ(ani->getActionCount(), 3);
    EXPECT_EQ(_scenes->getAniByType(1), ani);  // type 1 is class 3
    EXPECT_EQ(_scenes->getAniByClassId(3), ani);
    EXPECT_EQ(_scenes->loadAnimation("frames"), ani);
    // Four requests by name, type, id and loadAnimation cost one read, so they all share one
    // cache.
    EXPECT_EQ(readsOf("ANIMATION/frames.actor"), 1);

    std::string name = "frames";
    // unlock drops the cached animation, and the next request reads the file again. The test does
    // not use ani after this, since the cache no longer holds it.
    _scenes->unlock(name);
    ASSERT_NE(_scenes->getAniByClassName("frames"), nullptr);
    EXPECT_EQ(readsOf("ANIMATION/frames.actor"), 2);
}

TEST_F(ScenesHelperAnimationTest, PreloadStepsReadTheActorFileOrTheSkeletonPackage) {
    writeSkeletonPackage(asset("effects/skel.ja"));
    std::string frames = "frames";
    std::string skel = "skel";
    _scenes->stepNext(frames);
    // The second step for the same name finds the animation cached and reads nothing.
    _scenes->stepNext(frames);
    EXPECT_EQ(readsOf("ANIMATION/frames.actor"), 1);
    EXPECT_NE(_scenes->getAniByClassName("frames"), nullptr);
    EXPECT_EQ(readsOf("ANIMATION/frames.actor"), 1);

    _scenes->stepNext(skel);
    // The actor file is tried first. As there is none for "skel", the step goes on to the skeleton
    // package.
    EXPECT_EQ(readsOf("ANIMATION/skel.actor"), 1);
    EXPECT_EQ(readsOf("effects/skel.ja"), 1);
    EXPECT_NE(TAVO_GAME_LIB::CacheHelper::getSpineData("skel"), nullptr);
    // getSpineData is served from what the step loaded, so the count stays at 1.
    EXPECT_EQ(readsOf("effects/skel.ja"), 1);
    // unlock works for skeletons as well as for frame animations, so the next getSpineData has to
    // read the package a second time.
    _scenes->unlock(skel);
    EXPECT_NE(TAVO_GAME_LIB::CacheHelper::getSpineData("skel"), nullptr);
    EXPECT_EQ(readsOf("effects/skel.ja"), 2);
    _scenes->unlock(frames);
    EXPECT_NE(_scenes->getAniByClassName("frames"), nullptr);
    EXPECT_EQ(readsOf("ANIMATION/frames.actor"), 2);
}

TEST_F(ScenesHelperAnimationTest, ADamagedActorFileIsNotCached) {
    DataOutputStreamEx full(asset("unused").c_str());
    assetc::ActorWriter::write(framesActor(), full);
    // Half of a good file starts out readable and then breaks off, so loading fails partway and
    // not at the beginning.
    writeCut(full, "ANIMATION/frames.actor", full.size() / 2);
    EXPECT_EQ(_scenes->getAniByClassName("frames"), nullptr);
    EXPECT_EQ(_scenes->getAniByClassName("frames"), nullptr);
    // Two requests give two reads: the failed result is neither handed out nor kept.
    EXPECT_EQ(readsOf("ANIMATION/frames.actor"), 2);
}

}  // namespace

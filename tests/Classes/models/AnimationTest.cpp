/*
 * Checks the actor animation from file bytes to scene nodes. The tests fill an in-memory actor
 * file, encode and decode it, and then read the tables, step a playback state through an action,
 * or have nodes built for a frame or a single frame module. Plain tests cover reading, stepping
 * and writing, which need no engine; the AnimationNodes fixture adds pictures on disk for the
 * tests that build sprites. Files store y pointing down while the decoded animation has it
 * pointing up, so expected y values are negated throughout. Bad indices are expected to give
 * neutral values or empty nodes, whereas a truncated file or a negative count gives no animation
 * at all.
 */
#include <gtest/gtest.h>

#include "ActorFixtures.h"
#include "ModelsFixture.h"
#include "engine/scene/Node.h"
#include "engine/sprite/Sprite.h"
#include "engine/texture/Texture2D.h"
#include "engine/texture/TextureCache.h"
#include "ui/ScenesHelper.h"
#include "writers/SceneConfigWriter.h"

using engine::Node;
using engine::Rect;
using engine::Sprite;
using TAVO_GAME_LIB::Animation;
using namespace actor_fixture;

namespace {

void expectRect(const Rect& r, float x, float y, float w, float h) {
    EXPECT_FLOAT_EQ(r.origin.x, x);
    EXPECT_FLOAT_EQ(r.origin.y, y);
    EXPECT_FLOAT_EQ(r.size.width, w);
    EXPECT_FLOAT_EQ(r.size.height, h);
}

// Every table, every skipped section and every discarded sequence field.
assetc::ActorFile fullFile() {
    assetc::ActorFile f = baseFile();
    f.header = 7;
    f.unusedBytes = {1, 2, 3};
    f.unusedInts = {-5, 99};
    assetc::ActorFrameModule particle = piece(2, 0, 0);
    particle.particleGroup = 3;
    particle.unused[0] = 11;
    particle.unused[1] = -12;
    f.addFrame({piece(0, 5, 7, 1, 0), piece(1, -3, 4, 5)}, 0, 1);
    // Box index -1 means that the frame has no box of that kind.
    f.addFrame({particle}, -1, -1);
    assetc::ActorSequence a = seq(1, 3, 2);
    a.hurtId = -4;
    a.skipNum = 5;
    a.moveDistance = -600;
    a.reserve = 9;
    // These counts announce extra data after the sequence that the reader has to step over. They
    // are nonzero so that a wrong skip would shift the values read after it and fail the round
    // trip.
    a.pairCount = 2;
    a.quintupleCount = 1;
    // The last argument picks the motion record: action 0 uses record 1 and action 1 uses record
    // 0, crossed on purpose so that mixing up the two indices shows.
    f.addAction({seq(0, 1), a}, 1);
    f.addAction({seq(1, 200)}, 0);
    f.collisionBoxes = {{-10, -30, 10, 0}};
    f.attackBoxes = {{0, 0, 0, 0}, {1, 2, 5, 8}};
    // -128 and 127 are the ends of a signed byte, so reading the field as unsigned would fail the
    // checks on action 0.
    f.motionRecords = {{1, -2, 3, -4, 5}, {-128, 127, 0, 0, 0}};
    f.colorEntries = {{30, 150, 50, 0x80FF0000u}};
    return f;
}

}  // namespace

TEST(AnimationRead, RoundTripKeepsEveryTableWithTheAxesTurnedUp) {
    const auto ani = decode(fullFile());
    ASSERT_NE(ani, nullptr);

    ASSERT_EQ(ani->getImageSets().size(), 2u);
    EXPECT_EQ(ani->getImageSets()[0].name, "pieces.png");
    EXPECT_EQ(ani->getImageSets()[0].alternativeNames, std::vector<std::string>{"pieces_hd.png"});
    ASSERT_EQ(ani->getModules().size(), 4u);
    EXPECT_EQ(ani->getModules()[1].x, 40);
    EXPECT_EQ(ani->getModules()[2].imageSet, 1);
    EXPECT_EQ(ani->getModules()[3].height, 10);

    ASSERT_EQ(ani->getFrames().size(), 2u);
    EXPECT_EQ(ani->getFrames()[0].collisionBox, 0);
    EXPECT_EQ(ani->getFrames()[0].attackBox, 1);
    EXPECT_EQ(ani->getFrames()[1].collisionBox, -1);
    EXPECT_EQ(ani->getFrames()[1].moduleCount, 1);
    // Frame 0 owns frame modules 0 and 1, so frame 1 starts at 2 in the shared table.
    EXPECT_EQ(ani->getFrames()[1].firstModule, 2);

    ASSERT_EQ(ani->getFrameModules().size(), 3u);
    const Animation::FrameModule& fm = ani->getFrameModules()[0];
    EXPECT_EQ(fm.transform, 1);
    EXPECT_EQ(fm.module, 0);
    EXPECT_FLOAT_EQ(fm.x, 5.0f);
    // The file holds 7 with y down, which becomes -7 with y up; x is kept as it is.
    EXPECT_FLOAT_EQ(fm.y, -7.0f);
    EXPECT_EQ(fm.colorEntry, 0);
    const Animation::FrameModule& pm = ani->getFrameModules()[2];
    EXPECT_EQ(pm.particleGroup, 3);
    EXPECT_EQ(pm.extra[0], 11);
    EXPECT_EQ(pm.extra[1], -12);

    ASSERT_EQ(ani->getActionCount(), 2);
    EXPECT_EQ(ani->getSequnceCount(0), 2);
    // Sequences of all actions lie in one table. Action 0 takes entries 0 and 1, so the first
    // sequence of action 1 is entry 2.
    EXPECT_EQ(ani->getSequenceIndex(1, 0), 2);
    EXPECT_EQ(ani->getFrameId(0, 1), 1);
    EXPECT_EQ(ani->getDelayCount(0, 1), 3);
    EXPECT_EQ(ani->getDelayCount(1, 0), 200);  // the delay byte is unsigned
    EXPECT_EQ(ani->getSoundId(0, 1), 2);
    EXPECT_EQ(ani->getSoundId(0, 0), -1);
    EXPECT_EQ(ani->getKeyFrameHurtID(0, 1), -4);
    EXPECT_EQ(ani->getKeyFrameSkipNum(0, 1), 5);
    EXPECT_EQ(ani->getKeyFrameMoveDistance(0, 1), -600);
    EXPECT_EQ(ani->getKeyFrameReserve(0, 1), 9);
    EXPECT_EQ(ani->getActionVX(0), -128);
    EXPECT_EQ(ani->getActionVY(0), 127);
    EXPECT_EQ(ani->getActionAX(1), 3);
    EXPECT_EQ(ani->getActionAY(1), -4);

    // Edges (-10, -30, 10, 0) with y down: origin (-10, 0), 20 x 30 with y up.
    expectRect(ani->getCollisionBox(0, 0), -10, 0, 20, 30);
    // Edges (1, 2, 5, 8) with y down give width 5 - 1 = 4 and height 8 - 2 = 6. The bottom edge 8
    // becomes the origin's y, -8.
    expectRect(ani->getAttackBox(0, 0), 1, -8, 4, 6);
    expectRect(ani->getCollisionBox(0, 1), 0, 0, 0, 0);  // frame 1 names no box

    ASSERT_EQ(ani->getColorEntries().size(), 1u);
    const Animation::ColorEntry& c = ani->getColorEntries()[0];
    EXPECT_FLOAT_EQ(c.rotationDeg, 30.0f);
    // Scales are stored in percent: 150 becomes 1.5 and 50 becomes 0.5. The colour 0x80FF0000
    // splits into opacity 0x80 = 128 and red 255.
    EXPECT_FLOAT_EQ(c.scaleX, 1.5f);
    EXPECT_FLOAT_EQ(c.scaleY, 0.5f);
    EXPECT_EQ(c.opacity, 128);
    EXPECT_EQ(c.color, engine::Color3B(255, 0, 0));
}

TEST(AnimationRead, DamagedFilesGiveNoAnimationAndNameTheFile) {
    LogCapture log;
    const std::vector<uint8_t> whole = bytesOf(fullFile());
    // Every cut, through every section; under the sanitizers this also proves
    // no read leaves the buffer.
    for (size_t cut = 0; cut < whole.size(); ++cut) {
        SCOPED_TRACE(cut);
        const std::vector<uint8_t> part(whole.begin(), whole.begin() + static_cast<long>(cut));
        EXPECT_EQ(decode(part, "Cut"), nullptr);
    }
    // One message per cut: the lengths run from 0 to whole.size() - 1, which makes whole.size()
    // damaged files.
    EXPECT_EQ(log.count("ANIMATION: [Cut] damaged: "), static_cast<int>(whole.size()));

    std::vector<uint8_t> negativeModules = {0, 0, 0xFF, 0xFF};  // header, no image sets, M = -1
    assetc::ActorFile negativeSkip = baseFile();
    negativeSkip.addAction({seq(0, 1)});
    negativeSkip.sequences[0].pairCount = -1;
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
    };
    const Case cases[] = {{"negative module count", negativeModules}, {"negative skip count", bytesOf(negativeSkip)}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Cleared per case, so that the count of 1 below belongs to this case alone.
        log.lines.clear();
        EXPECT_EQ(decode(c.bytes, "Broken"), nullptr);
        EXPECT_EQ(log.count("ANIMATION: [Broken] damaged: a negative count"), 1);
    }
}

TEST(AnimationStep, DelayCountsEngineFramesAndZeroCountsAsOne) {
    assetc::ActorFile f = baseFile();
    f.addFrame({piece(0, 0, 0)});
    f.addAction({seq(0, 3), seq(0, 0), seq(0, 1)});
    const auto ani = decode(f);
    ASSERT_NE(ani, nullptr);

    Animation::State s;
    std::vector<int> framesShown;
    int shown = 0;
    for (int frame = 0; frame < 5; ++frame) {
        // Counts the engine frames the current sequence has been up. updateAnimation returns true
        // on the frame that moves to the next sequence, and the count then starts again.
        ++shown;
        if (ani->updateAnimation(0, s)) {
            framesShown.push_back(shown);
            shown = 0;
        }
    }
    // Delay 0 takes one frame just as delay 1 does, so the round is 3 + 1 + 1 = 5 frames and the
    // loop ends exactly on the wrap.
    EXPECT_EQ(framesShown, (std::vector<int>{3, 1, 1}));
    EXPECT_EQ(s.sequence, 0);  // wrapped

    Animation::State last;
    // Sequence 2 has delay 1, so its first frame, counter 0, is already the last frame of the
    // action.
    last.sequence = 2;
    EXPECT_TRUE(ani->isLastFrame(0, last));
    last.sequence = 0;
    last.counter = 1;
    EXPECT_FALSE(ani->isLastFrame(0, last));
    EXPECT_FALSE(ani->isKeyFrame(0, last));
}

TEST(AnimationStep, AccessorsOutsideTheTablesAreNeutral) {
    LogCapture log;
    assetc::ActorFile f = baseFile();
    f.addFrame({piece(0, 0, 0)}, 4, 9);  // box indices past the tables
    f.addAction({seq(7, 2, 1)}, 3);     // frame and motion record that do not exist
    f.actions.push_back({0, 4, 0});      // claims more sequences than the table has
    const auto ani = decode(f);
    ASSERT_NE(ani, nullptr);

    // The file has two actions, so 2 is the first index past the end. The sound default is -1, the
    // same value a sequence without a sound gives, while the other defaults are 0.
    for (const int action : {-1, 2, 1000}) {
        SCOPED_TRACE(action);
        EXPECT_EQ(ani->getSequnceCount(action), 0);
        EXPECT_EQ(ani->getFrameId(action, 0), 0);
        EXPECT_EQ(ani->getDelayCount(action, 0), 0);
        EXPECT_EQ(ani->getSoundId(action, 0), -1);
        EXPECT_EQ(ani->getActionVX(action), 0);
        Animation::State s;
        EXPECT_FALSE(ani->updateAnimation(action, s));
    }
    EXPECT_EQ(ani->getActionVY(0), 0);
    expectRect(ani->getCollisionBox(0, 0), 0, 0, 0, 0);
    expectRect(ani->getAttackBox(0, 0), 0, 0, 0, 0);
    // Action 1 claims four sequences but the table holds one, so sequence 3 passes the action's
    // own count and has to be stopped by the size of the table.
    EXPECT_EQ(ani->getDelayCount(1, 3), 0);
    EXPECT_EQ(ani->getSoundId(1, 3), -1);
}

// Puts the two pictures of the base file into the temporary asset root. The base SetUp has to run
// first, since it creates that root and points the engine at it.
class AnimationNodes : public ModelsFixture {
protected:
    void SetUp() override {
        ModelsFixture::SetUp();
        writeContainer("vfs/pieces.png", makePng(100, 100, engine::Color4B(0, 255, 0, 255)));
        writeContainer("vfs/glow.png", makePng(30, 30, engine::Color4B(255, 255, 0, 255)),
                       assetc::ImageContainerKind::WholeFile);
    }
};

TEST_F(AnimationNodes, TransformsTurnFlipAndCentreTheModule) {
    // Module 0 is 40 x 20; the file offset (5, 7) is (5, -7) with y up.
    struct Case {
        int transform;
        float rotation;
        bool flipped;
        float x, y;
    };
    // A sprite is placed by its centre. Unturned, that is half the size from the offset: (5 + 20,
    // -7 - 10) = (25, -17). The quarter turns 1 and 3 swap width and height, giving (5 + 10, -7 -
    // 20) = (15, -27). Half turns and flips leave the centre where it was.
    const Case cases[] = {
        {0, 0, false, 25, -17}, {1, 270, false, 15, -27}, {2, 180, false, 25, -17},
        {3, 90, false, 15, -27}, {4, 0, true, 25, -17},   {5, 180, true, 25, -17},
    };
    assetc::ActorFile f = baseFile();
    for (const Case& c : cases) f.frameModules.push_back(piece(0, 5, 7, c.transform));
    const auto ani = decode(f);
    ASSERT_NE(ani, nullptr);
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.transform);
        // createSubNode takes an index into the frame module table, so the file needs no frame or
        // action here.
        auto* sprite = dynamic_cast<Sprite*>(ani->createSubNode(static_cast<int>(i)));
        ASSERT_NE(sprite, nullptr);
        EXPECT_FLOAT_EQ(sprite->getRotation(), c.rotation);
        EXPECT_EQ(sprite->isFlippedX(), c.flipped);
        EXPECT_FLOAT_EQ(sprite->getPositionX(), c.x);
        EXPECT_FLOAT_EQ(sprite->getPositionY(), c.y);
        EXPECT_FLOAT_EQ(sprite->getAnchorPoint().x, 0.5f);
        EXPECT_TRUE(sprite->isCascadeOpacityEnabled());
        EXPECT_TRUE(sprite->isCascadeColorEnabled());
    }
}

TEST_F(AnimationNodes, PicturesComeFromTheContainerBesideTheImageName) {
    assetc::ActorFile f = baseFile();
    f.addFrame({piece(1, 0, 0), piece(2, 0, 0)});
    const auto ani = decode(f);
    ASSERT_NE(ani, nullptr);

    Node* frame = ani->createFrame(0);
    ASSERT_EQ(frame->getChildrenCount(), 2u);
    for (int i = 0; i < 2; ++i) {
        // A child's tag is its position within the frame, and the z order repeats it so that later
        // modules draw on top.
        EXPECT_EQ(frame->getChildByTag(i)->getLocalZOrder(), i);
    }
    auto* sprite = dynamic_cast<Sprite*>(frame->getChildByTag(0));
    ASSERT_NE(sprite, nullptr);
    // The pixels come from the container file, but the texture is cached under the name of the
    // picture.
    engine::Texture2D* pieces = engine::TextureCache::getInstance()->getTextureForKey("vfs/pieces.png");
    ASSERT_NE(pieces, nullptr);
    EXPECT_EQ(sprite->getTexture(), pieces);
    expectRect(sprite->getTextureRect(), 40, 0, 20, 20);
    EXPECT_FALSE(sprite->isTextureRectRotated());
    auto* glow = dynamic_cast<Sprite*>(frame->getChildByTag(1));
    ASSERT_NE(glow, nullptr);
    EXPECT_EQ(glow->getTexture(), engine::TextureCache::getInstance()->getTextureForKey("vfs/glow.png"));
    // Without a blend list nothing is additive.
    EXPECT_EQ(glow->getBlendFunc(), engine::BlendFunc::ALPHA_NON_PREMULTIPLIED);
}

TEST_F(AnimationNodes, ImagesOnTheBlendListDrawAdditively) {
    assetc::SceneConfig config;
    // Being listed is not enough: the flag decides. glow.png is listed with true and turns
    // additive, pieces.png is listed with false and keeps normal blending.
    config.blends = {{"glow.png", true}, {"pieces.png", false}};
    ASSERT_TRUE(assetc::SceneConfigWriter::writeFile(config, assetPath("Scene/scene.config")));
    // The list goes into a singleton that the nodes' blend choice depends on, so it is loaded
    // before they are built. The fixture's TearDown destroys it, which keeps it out of the next
    // test.
    TAVO_GAME_LIB::ScenesHelper::getInstance()->load("Scene/scene.config");

    assetc::ActorFile f = baseFile();
    f.addFrame({piece(0, 0, 0), piece(2, 0, 0)});
    const auto ani = decode(f);
    ASSERT_NE(ani, nullptr);
    Node* frame = ani->createFrame(0);
    EXPECT_EQ(dynamic_cast<Sprite*>(frame->getChildByTag(0))->getBlendFunc(),
              engine::BlendFunc::ALPHA_NON_PREMULTIPLIED);
    EXPECT_EQ(dynamic_cast<Sprite*>(frame->getChildByTag(1))->getBlendFunc(), engine::BlendFunc::ADDITIVE);
}

TEST_F(AnimationNodes, ColourEntryTintsTurnsAndScales) {
    assetc::ActorFile f = baseFile();
    f.colorEntries = {{30, 150, 50, 0x80FF0000u}};
    f.frameModules.push_back(piece(0, 5, 7, 1, 0));
    const auto ani = decode(f);
    ASSERT_NE(ani, nullptr);
    auto* sprite = dynamic_cast<Sprite*>(ani->createSubNode(0));
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->getOpacity(), 128);
    EXPECT_EQ(sprite->getColor(), engine::Color3B(255, 0, 0));
    // The entry's 30 degrees are added to the 270 of transform 1.
    EXPECT_FLOAT_EQ(sprite->getRotation(), 300.0f);
    EXPECT_FLOAT_EQ(sprite->getScaleX(), 1.5f);
    EXPECT_FLOAT_EQ(sprite->getScaleY(), 0.5f);
    // Centring uses the unscaled size.
    EXPECT_FLOAT_EQ(sprite->getPositionX(), 15.0f);
    EXPECT_FLOAT_EQ(sprite->getPositionY(), -27.0f);
}

TEST_F(AnimationNodes, FrameChangeKeepsSharedModulesAndRebuildsTheRest) {
    assetc::ActorFile f = baseFile();
    // Module 0 starts with this entry and has none in the second frame, so leftovers of its tint,
    // turn or scale would show in the checks below.
    f.colorEntries = {{45, 200, 200, 0x40102030u}};
    f.addFrame({piece(0, 0, 0, 0, 0), piece(1, 10, 10, 4), piece(3, 0, 0)});  // 0, 1, 3
    f.addFrame({piece(1, 50, 0, 1), piece(2, 0, 0), piece(0, 5, 7)});         // 1, 2, 0
    const auto ani = decode(f);
    ASSERT_NE(ani, nullptr);

    // The references keep the old nodes alive through the change. Without them the dropped node of
    // module 3 could be gone before its parent is checked, and the pointer comparisons would mean
    // nothing.
    const engine::RefPtr<Node> frame(ani->createFrame(0));
    const engine::RefPtr<Node> oldModule0(frame->getChildByTag(0));
    const engine::RefPtr<Node> oldModule1(frame->getChildByTag(1));
    const engine::RefPtr<Node> oldModule3(frame->getChildByTag(2));

    // Nodes are matched by module and not by position: module 1 moves from tag 1 to 0, module 0
    // from tag 0 to 2, module 3 is dropped and module 2 is built new.
    ani->createFrame(frame.get(), 0, 1);
    ASSERT_EQ(frame->getChildrenCount(), 3u);
    EXPECT_EQ(frame->getChildByTag(0), oldModule1.get());
    EXPECT_EQ(frame->getChildByTag(2), oldModule0.get());
    EXPECT_NE(frame->getChildByTag(1), nullptr);
    EXPECT_EQ(oldModule3->getParent(), nullptr);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(frame->getChildByTag(i)->getLocalZOrder(), i);
    EXPECT_EQ(frame->getChildren()[2], oldModule0.get());  // draw order follows the new frame

    // The kept nodes are placed afresh: module 1 (20 x 20) unflipped, turned by
    // 270 and centred; module 0 back to plain colour, rotation and scale.
    auto* m1 = dynamic_cast<Sprite*>(oldModule1.get());
    EXPECT_FALSE(m1->isFlippedX());
    EXPECT_FLOAT_EQ(m1->getRotation(), 270.0f);
    EXPECT_FLOAT_EQ(m1->getPositionX(), 60.0f);
    EXPECT_FLOAT_EQ(m1->getPositionY(), -10.0f);
    auto* m0 = dynamic_cast<Sprite*>(oldModule0.get());
    EXPECT_FLOAT_EQ(m0->getRotation(), 0.0f);
    EXPECT_FLOAT_EQ(m0->getScaleX(), 1.0f);
    EXPECT_EQ(m0->getOpacity(), 255);
    EXPECT_EQ(m0->getColor(), engine::Color3B::WHITE);
    EXPECT_FLOAT_EQ(m0->getPositionX(), 25.0f);
    EXPECT_FLOAT_EQ(m0->getPositionY(), -17.0f);

    // An unchanged frame id touches nothing.
    m0->setRotation(12.0f);
    ani->createFrame(frame.get(), 1, 1);
    EXPECT_FLOAT_EQ(m0->getRotation(), 12.0f);
}

TEST_F(AnimationNodes, DamagedIndicesGiveEmptyNodesAndAreLoggedOnce) {
    assetc::ActorFile f = baseFile();
    f.modules.push_back({9, 0, 0, 5, 5});  // image set 9 does not exist
    // Three kinds of bad index: a module past the table, module 4 with the missing image set
    // pushed above, and a valid module with a missing colour entry.
    f.addFrame({piece(99, 0, 0), piece(4, 0, 0), piece(0, 0, 0, 0, 7)});
    f.frames.push_back({-1, -1, 3, 60000});  // frame modules past the table
    const auto ani = decode(f);
    ASSERT_NE(ani, nullptr);

    // The second round runs into the same bad indices again, so the counts of 1 after the loop
    // prove that a message is not repeated each time a frame is built.
    for (int round = 0; round < 2; ++round) {
        Node* frame = ani->createFrame(0);
        ASSERT_EQ(frame->getChildrenCount(), 3u);
        EXPECT_EQ(dynamic_cast<Sprite*>(frame->getChildByTag(0)), nullptr);
        EXPECT_EQ(dynamic_cast<Sprite*>(frame->getChildByTag(1)), nullptr);
        auto* plain = dynamic_cast<Sprite*>(frame->getChildByTag(2));
        ASSERT_NE(plain, nullptr);  // a missing colour entry leaves the module untinted
        EXPECT_EQ(plain->getOpacity(), 255);
        // The three frame modules do not exist, yet the frame still gets three children, so its
        // tags keep matching the module positions.
        EXPECT_EQ(ani->createFrame(1)->getChildrenCount(), 3u);
        EXPECT_EQ(ani->createFrame(5)->getChildrenCount(), 0u);
        // Changing to a frame that does not exist empties the node instead of leaving the old
        // picture up.
        ani->createFrame(frame, 0, 5);
        EXPECT_EQ(frame->getChildrenCount(), 0u);
    }
    EXPECT_EQ(loggedCount("ANIMATION: [test] module 99 is out of range"), 1);
    EXPECT_EQ(loggedCount("ANIMATION: [test] image set 9 is out of range"), 1);
    EXPECT_EQ(loggedCount("ANIMATION: [test] colour entry 7 is out of range"), 1);
    EXPECT_EQ(loggedCount("ANIMATION: [test] frame 5 is out of range"), 1);
    EXPECT_TRUE(logged("ANIMATION: [test] frame module 60000 is out of range"));
}

TEST_F(AnimationNodes, MissingPictureKeepsTheFrameLayout) {
    assetc::ActorFile f = baseFile();
    f.imageSets[0].name = "absent.png";
    f.frameModules.push_back(piece(0, 5, 7, 1));
    const auto ani = decode(f);
    ASSERT_NE(ani, nullptr);
    for (int round = 0; round < 2; ++round) {
        auto* sprite = dynamic_cast<Sprite*>(ani->createSubNode(0));
        ASSERT_NE(sprite, nullptr);
        EXPECT_EQ(sprite->getTexture(), nullptr);
        // The centre is worked out from the module's 40 x 20 in the actor file and not from the
        // texture, so it is right even without a picture.
        EXPECT_FLOAT_EQ(sprite->getPositionX(), 15.0f);
        EXPECT_FLOAT_EQ(sprite->getPositionY(), -27.0f);
    }
    EXPECT_EQ(loggedCount("[vfs/absent.bin] image container is missing"), 1);
}

TEST_F(AnimationNodes, ParticleModulesHoldTheirGroupsSystems) {
    assetc::ActorFile f = baseFile();
    assetc::ActorFrameModule p = piece(0, 10, 20);
    p.particleGroup = 2;
    f.frameModules.push_back(p);
    const auto ani = decode(f);
    ASSERT_NE(ani, nullptr);

    Node* empty = ani->createSubNode(0);
    EXPECT_EQ(dynamic_cast<Sprite*>(empty), nullptr);
    EXPECT_EQ(empty->getChildrenCount(), 0u);
    // A particle node sits at the offset itself, (10, -20), with no shift by half the module's
    // size as sprites have.
    EXPECT_FLOAT_EQ(empty->getPositionX(), 10.0f);
    EXPECT_FLOAT_EQ(empty->getPositionY(), -20.0f);

    // Nothing in the asset root matches the second name, but it still counts as a child. The files
    // apply to nodes built from here on; the earlier node had none.
    ani->setParticleGroupFiles(2, {BUBBLES_TESTDATA_DIR "/particles/SpookyPeas.plist", "lizi/absent.plist"});
    EXPECT_EQ(ani->createSubNode(0)->getChildrenCount(), 2u);
}

TEST(AnimationWrite, CountsThatDoNotFitTheirFieldAreRefused) {
    LogCapture log;
    assetc::ActorFile sets = baseFile();
    // 256 is the smallest count that an unsigned byte cannot hold.
    sets.imageSets.resize(256);
    assetc::ActorFile longFrame = baseFile();
    longFrame.addFrame(std::vector<assetc::ActorFrameModule>(256));
    assetc::ActorFile longAction = baseFile();
    longAction.addAction(std::vector<assetc::ActorSequence>(300));
    for (const assetc::ActorFile* f : {&sets, &longFrame, &longAction}) {
        // checkFits returns a description of the problem, and an empty result means that the file
        // can be written.
        EXPECT_FALSE(assetc::ActorWriter::checkFits(*f).empty());
        // Refused before anything is written, so the path is never touched.
        EXPECT_FALSE(assetc::ActorWriter::writeFile(*f, "never-written.actor"));
    }
    EXPECT_EQ(log.count("cannot be written"), 3);
    EXPECT_TRUE(assetc::ActorWriter::checkFits(fullFile()).empty());
}

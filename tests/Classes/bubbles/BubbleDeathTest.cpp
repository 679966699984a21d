// What each class leaves behind when it dies, and the pop-sound throttle.
#include "BubbleFixture.h"
#include "BubbleTestHelpers.h"
#include "bubbles/MySprite.h"
#include "bubbles/UFObubble.h"
#include "data/UserDataManager.h"
#include "engine/particle/ParticleDefinition.h"
#include "engine/particle/ParticleSystem.h"

using bubble_test::currentAnimation;
using bubble_test::playsAction;
using TAVO_GAME_LIB::UserDataManager;

namespace {

// The whole recorded sound list is compared with this path, so the bubbles must ask for exactly
// this file, folder and extension included.
constexpr const char* kPop = "sounds/BubblePop.ogg";

// Compares exactly, with no tolerance: a particle definition has to hold the very values the table
// names, not merely close ones.
bool sameColour(const engine::Color4F& a, const engine::Color4F& b) {
    return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}

}  // namespace

using BubbleDeath = BubbleFixture;

// Each row runs one full life: a bubble is put on the board and killed, the single node it leaves
// is examined, frames are stepped until that node is gone, and the recorded sounds are compared.
TEST_F(BubbleDeath, EachClassLeavesItsEffectAndGoes) {
    enum Effect { None, Particle, Animation, Skeleton };
    const engine::Color4F white(1, 1, 1, 1);
    const engine::Color4F black(0, 0, 0, 1);
    // A row's effect decides which fields count: colour is read for particles alone, action for
    // animations alone, and a tag of -1 means the tag is not checked.
    struct Case {
        const char* name;
        int kind;
        int subType;
        Effect effect;
        int tag;  // of the effect, for animations and skeletons
        int z;
        const char* what;  // particle file, animation class or skeleton animation
        int action;
        engine::Color4F colour;  // particles
        bool pops;               // plays the pop sound
    };
    // The 0.5 grey of the transparent and virus rows is the colour written in the fixture's
    // particle files, so those effects must keep the file's colour while the others are
    // recoloured. A colour changer cell stores its colour as kind plus one: subType 2 expects the
    // colour of kind 1, and 71 that of kind 70.
    const Case cases[] = {
        {"blue", 0, -1, Particle, -1, 2, "bubble_boom", 0, MySprite::getBubbleColor(0), true},
        {"dark blue", 87, -1, Particle, -1, 2, "bubble_boom", 0, MySprite::getBubbleColor(87), true},
        {"countdown pops like a plain bubble", 100, -1, Particle, -1, 2, "bubble_boom", 0, white, true},
        {"black", 85, -1, Particle, -1, 2, "bubble_boom", 0, black, true},
        {"transparent", 81, -1, Particle, -1, 2, "touming_bubble", 0, engine::Color4F(0.5f, 0.5f, 0.5f, 1), true},
        {"virus", 89, -1, Particle, -1, 2, "bingdu", 0, engine::Color4F(0.5f, 0.5f, 0.5f, 1), true},
        {"colour changer anchor", 120, 15, Particle, -1, 2, "bubble_boom", 0, white, false},
        {"red colour changer cell", 120, 2, Particle, -1, 2, "bubble_boom", 0, MySprite::getBubbleColor(1), false},
        {"pink small changer cell", 121, 71, Particle, -1, 2, "bubble_boom", 0, MySprite::getBubbleColor(70), false},
        {"lightning", 6, -1, Skeleton, 10, 8, "ge3", 0, white, false},
        {"ufo", 82, -1, Skeleton, 8, 8, "baozha_05", 0, white, false},
        {"ice", 12, -1, Animation, 10, 8, "bingqiu", 0, white, false},
        {"stone", 10, -1, Animation, 10, 8, "stone", 0, white, false},
        {"cloud", 63, -1, Animation, 14, 8, "s", 14, white, false},
        {"egg", 102, -1, Animation, 10, 8, "s", 11, white, false},
        {"big umbrella anchor", 105, 15, Animation, 10, 8, "s", 5, white, false},
        {"small umbrella anchor", 106, 15, Animation, 10, 8, "s", 3, white, false},
        {"big umbrella cell", 105, -1, None, -1, 0, "", 0, white, false},
        {"small umbrella cell", 106, -1, None, -1, 0, "", 0, white, false},
        {"black hole", 101, -1, None, -1, 0, "", 0, white, false},
        {"bow", 83, -1, None, -1, 0, "", 0, white, false},
        {"brush", 84, -1, None, -1, 0, "", 0, white, false},
        {"balloon", 111, -1, None, -1, 0, "", 0, white, false},
        {"rainbow", 14, -1, None, -1, 0, "", 0, white, false},
        {"magnifier", 110, -1, None, -1, 0, "", 0, white, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The fixture's clock stands at 1000.0, so a pop in an earlier row would keep the gap
        // closed for the rest of the table. Zero puts the last pop far in the past and opens it
        // again.
        UserDataManager::playMusicCount = 0.0;  // the throttle is tested below
        clearSounds();
        MySprite* bubble = addBubble(c.kind, c.subType);
        ASSERT_NE(bubble, nullptr);
        // Dying takes the bubble off the board, which gives up the board's reference. The extra
        // one keeps the pointer valid for the parent check, and the release below pays it back.
        bubble->retain();
        bubble->die();
        EXPECT_EQ(bubble->getParent(), nullptr);
        bubble->release();

        const auto& left = board()->getChildren();
        if (c.effect == None) {
            EXPECT_TRUE(left.empty());
        } else {
            // Exactly one child also proves that the bubble itself is gone, and the assertion
            // guards front() against an empty list.
            ASSERT_EQ(left.size(), 1u);
            engine::Node* effect = left.front();
            // This is where addBubble puts every bubble, so the effect has to take over the
            // position of the bubble it replaces.
            EXPECT_EQ(effect->getPosition(), engine::Vec2(100.0f, 200.0f));
            EXPECT_EQ(effect->getLocalZOrder(), c.z);
            if (c.tag >= 0) {
                EXPECT_EQ(effect->getTag(), c.tag);
            }
            switch (c.effect) {
                case Particle: {
                    auto* particle = dynamic_cast<engine::ParticleSystem*>(effect);
                    ASSERT_NE(particle, nullptr);
                    // A substring is enough here: the table holds the bare name, while the fixture
                    // file is lizi/bubble_boom.plist.
                    EXPECT_NE(particle->getDefinition().fileName.find(c.what), std::string::npos);
                    EXPECT_TRUE(sameColour(particle->getDefinition().startColor, c.colour));
                    EXPECT_TRUE(sameColour(particle->getDefinition().endColor, c.colour));
                    break;
                }
                case Animation:
                    EXPECT_TRUE(playsAction(effect, c.what, c.action));
                    break;
                case Skeleton:
                    EXPECT_EQ(currentAnimation(dynamic_cast<engine::SkeletonAnimation*>(effect)), c.what);
                    break;
                // Rows without an effect took the other branch above; the label just keeps the
                // switch complete.
                case None:
                    break;
            }
            // Every effect cleans up after itself.
            step(skeletonFrames() + 2);
            // One wait suits all three effects: the skeletons last 0.25 s, the particles at most
            // 0.05 + 0.1 = 0.15 s, and the animations two frames.
            EXPECT_TRUE(board()->getChildren().empty());
        }
        // Comparing whole lists checks the number of sounds too: a popping row has to play one, a
        // silent row none.
        EXPECT_EQ(playedSounds(), c.pops ? std::vector<std::string>{kPop} : std::vector<std::string>{});
        // Starts the next row with an empty board even when the cleanup check above has failed.
        board()->removeAllChildren();
    }
}

// The picture child is looked up on the dead anchor itself, which is why the anchor is retained
// across die().
TEST_F(BubbleDeath, AnchorOfAColourChangerDropsItsPictureFirst) {
    for (const auto& [kind, tag] : {std::pair{120, 10}, std::pair{121, 12}}) {
        SCOPED_TRACE(kind);
        MySprite* anchor = addBubble(kind, 15);
        anchor->retain();
        // Without this check the null test after die() would also pass for an anchor that never
        // had a picture.
        ASSERT_NE(anchor->getChildByTag(tag), nullptr);
        anchor->die();
        EXPECT_EQ(anchor->getChildByTag(tag), nullptr);
        anchor->release();
        board()->removeAllChildren();
    }
}

// Death needs a parent to put the effect on. Without one, die() must leave the children, the UFO's
// hit points and the sound list untouched.
TEST_F(BubbleDeath, ABubbleWithoutParentDoesNotDie) {
    for (const int kind : {0, 6, 12, 63, 81, 82, 85, 89, 101, 105, 120}) {
        SCOPED_TRACE(kind);
        // SubType 15 makes the umbrella and colour changer kinds anchors, so they own a decoration
        // that a wrong death could strip.
        MySprite* bubble = MySprite::createForKind(kind, 15, 0, 0);
        const size_t children = bubble->getChildrenCount();
        bubble->die();
        EXPECT_EQ(bubble->getChildrenCount(), children);
        if (auto* ufo = dynamic_cast<UFObubble*>(bubble)) {
            // 3 is what a new UFObubble starts with, so the call must not count as a hit either.
            EXPECT_EQ(ufo->hp, 3);
        }
    }
    // The pop gap is open here, since SetUp zeroes the last pop time, so the throttle cannot be
    // what causes this silence.
    EXPECT_TRUE(playedSounds().empty());
}

TEST_F(BubbleDeath, ManyPopsInOneInstantSoundOnce) {
    // Two colours alternate to show that they share one gap. The first pop sees 1000 - 0 seconds
    // and sounds; the other 199 see no time passed and stay silent.
    for (int i = 0; i < 200; ++i) addBubble(i % 2)->die();
    EXPECT_EQ(playedSounds().size(), 1u);

    // Black, transparent and virus bubbles are not throttled.
    clearSounds();
    for (const int kind : {85, 81, 89}) {
        // The pops above have just closed the gap, so 3 kinds times 3 bubbles giving 9 sounds
        // shows that these kinds ignore it.
        for (int i = 0; i < 3; ++i) addBubble(kind)->die();
    }
    EXPECT_EQ(playedSounds().size(), 9u);

    // Once the gap has passed, the next pop sounds again.
    clearSounds();
    // 0.061 s lies just beyond the 0.06 s gap. The first of the two pops sounds and closes the gap
    // again, which leaves the second silent.
    UserDataManager::playMusicCount = MySprite::getCurrentTime() - 0.061;
    addBubble(2)->die();
    addBubble(3)->die();
    EXPECT_EQ(playedSounds().size(), 1u);
}

TEST_F(BubbleDeath, MutedPopsStaySilentAndLeaveTheGapAlone) {
    UserDataManager::g_bsound_flag = false;
    for (const int kind : {0, 85, 81, 89}) addBubble(kind)->die();
    EXPECT_TRUE(playedSounds().empty());
    // A muted pop that claimed the gap would have stored the fixture's time, 1000.0, here.
    EXPECT_EQ(UserDataManager::playMusicCount, 0.0);
}

// Runs without the fixture and so on the real clock; the last pop time is shared static state and
// has to be saved and put back by hand.
TEST(BubbleClock, IsTimeOKOpensOnceEveryGap) {
    const double saved = UserDataManager::playMusicCount;
    const double before = MySprite::getCurrentTime();
    UserDataManager::playMusicCount = 0.0;
    EXPECT_TRUE(MySprite::isTimeOK());
    // Opening the gap also stamps the current time, and that stamp makes the next call fail.
    EXPECT_GE(UserDataManager::playMusicCount, before);
    EXPECT_FALSE(MySprite::isTimeOK());
    UserDataManager::playMusicCount -= 0.05;  // not yet past 0.06 s
    EXPECT_FALSE(MySprite::isTimeOK());
    // The refused call must not have moved the stamp: 0.05 + 0.02 = 0.07 s now lie behind it, more
    // than 0.06, so the gap opens.
    UserDataManager::playMusicCount -= 0.02;
    EXPECT_TRUE(MySprite::isTimeOK());
    // Wall-clock seconds with a sub-second part.
    EXPECT_GT(before, 1.6e9);
    UserDataManager::playMusicCount = saved;
}

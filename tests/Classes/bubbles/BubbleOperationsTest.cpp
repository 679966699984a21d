// The class operations the board rules call: hits, cracks, colour changes,
// counters and the UFO's hit points.
#include "BubbleFixture.h"
#include "BubbleTestHelpers.h"
#include "bubbles/BigDiscolorBubble.h"
#include "bubbles/BigUmbrellaBubble.h"
#include "bubbles/EggBubble.h"
#include "bubbles/IceBubble.h"
#include "bubbles/ReduceBubble.h"
#include "bubbles/SmallDiscolorBubble.h"
#include "bubbles/SmallUmbrellaBubble.h"
#include "bubbles/UFObubble.h"
#include "bubbles/VirusBubble.h"
#include "engine/sprite/Sprite.h"
#include "engine/text/Label.h"
#include "engine/texture/SpriteFrameCache.h"

using bubble_test::currentAnimation;
using bubble_test::isLooping;
using bubble_test::playsAction;

namespace {

// Looks the frame up by name in the cache and compares it with what the sprite displays. A null
// node, a node that is not a sprite and a name missing from the cache all give false.
bool shows(const engine::Node* node, const std::string& frameName) {
    const auto* sprite = dynamic_cast<const engine::Sprite*>(node);
    const engine::SpriteFrame* frame = engine::SpriteFrameCache::getInstance()->findSpriteFrame(frameName);
    return sprite && frame && sprite->isFrameDisplayed(frame);
}

}  // namespace

using BubbleOperations = BubbleFixture;

TEST_F(BubbleOperations, UfoTakesThreeHits) {
    auto* ufo = dynamic_cast<UFObubble*>(addBubble(82));
    ASSERT_NE(ufo, nullptr);
    // The test holds its own reference because the third hit takes the UFO off the board, and the
    // checks after that still read the object. The release() further down pairs with it.
    ufo->retain();

    // hurt() returns the hit points left, so a fresh UFO goes 2, 1, 0. A hit it survives plays
    // chiqiu_04 once and then settles into a loop that depends on the points left: bianse_02 at 2,
    // yaobai_03 at 1.
    EXPECT_EQ(ufo->hurt(), 2);
    EXPECT_EQ(currentAnimation(ufo->spine.get()), "chiqiu_04");
    step(skeletonFrames());
    EXPECT_EQ(currentAnimation(ufo->spine.get()), "bianse_02");
    EXPECT_TRUE(isLooping(ufo->spine.get()));

    EXPECT_EQ(ufo->hurt(), 1);
    EXPECT_EQ(currentAnimation(ufo->spine.get()), "chiqiu_04");
    step(skeletonFrames());
    EXPECT_EQ(currentAnimation(ufo->spine.get()), "yaobai_03");
    EXPECT_TRUE(isLooping(ufo->spine.get()));
    EXPECT_EQ(ufo->getParent(), board());

    EXPECT_EQ(ufo->hurt(), 0);
    EXPECT_EQ(ufo->getParent(), nullptr);
    // The last hit leaves a separate skeleton as the board's only child. It plays chiqiu_04, then
    // baozha_05, and takes itself off the board when the second one ends.
    ASSERT_EQ(board()->getChildrenCount(), 1u);
    auto* wreck = dynamic_cast<engine::SkeletonAnimation*>(board()->getChildren().front());
    ASSERT_NE(wreck, nullptr);
    EXPECT_EQ(wreck->getPosition(), engine::Vec2(100.0f, 200.0f));
    EXPECT_FLOAT_EQ(wreck->getScale(), 0.4f);
    EXPECT_EQ(currentAnimation(wreck), "chiqiu_04");
    step(skeletonFrames());
    EXPECT_EQ(currentAnimation(wreck), "baozha_05");
    step(skeletonFrames());
    EXPECT_EQ(board()->getChildrenCount(), 0u);

    // Off the board a UFO takes no hits.
    EXPECT_EQ(ufo->hurt(), 0);
    ufo->release();
    auto* loose = UFObubble::createCustom(
        engine::SpriteFrameCache::getInstance()->getSpriteFrameByName("bubbles/nothing.png"), 82, -1, 0, 0);
    // The 0 just above could also come from a count that stops at zero. This UFO still has 3
    // points, so an unchanged 3 shows that it is the missing parent that blocks the hit.
    EXPECT_EQ(loose->hurt(), 3);
    EXPECT_EQ(loose->hp, 3);
}

TEST_F(BubbleOperations, HitsPlayTheirAnimationOnceAndRest) {
    struct Case {
        const char* name;
        int kind;
        int tag;
        int action;
    };
    // A row gives the cell kind, the tag of the child that plays the hit, and the action expected
    // on it within the "s" animation class.
    const Case cases[] = {{"egg", 102, 10, 10}, {"big umbrella", 105, 10, 4}, {"small umbrella", 106, 12, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MySprite* bubble = addBubble(c.kind, 15);
        // The row's kind decides which cast succeeds; a failed cast gives null and skips its call.
        if (auto* egg = dynamic_cast<EggBubble*>(bubble)) egg->hitOnce();
        if (auto* big = dynamic_cast<BigUmbrellaBubble*>(bubble)) big->hitOnce();
        if (auto* small = dynamic_cast<SmallUmbrellaBubble*>(bubble)) small->hitOnce();
        engine::Node* animation = bubble->getChildByTag(c.tag);
        EXPECT_TRUE(playsAction(animation, "s", c.action));
        step(3 * kActionFrames);
        // Not looping: it rests on its last frame.
        EXPECT_TRUE(dynamic_cast<TAVO_GAME_LIB::AniPlayer*>(animation)->isLastFrame());
        // The same node must still be there, so the player is neither removed nor replaced once
        // its action has ended. The ice crack in the next test behaves the other way.
        EXPECT_EQ(bubble->getChildByTag(c.tag), animation);
    }
    // A cell without the animation shrugs the hit off.
    dynamic_cast<BigUmbrellaBubble*>(addBubble(105, -1))->hitOnce();
    dynamic_cast<SmallUmbrellaBubble*>(addBubble(106, -1))->hitOnce();
}

TEST_F(BubbleOperations, IceCracksOnTheBoardAndStays) {
    auto* ice = dynamic_cast<IceBubble*>(addBubble(12));
    ice->changeAnimation();
    EXPECT_EQ(ice->getParent(), board());
    // The crack is a child of the board and not of the ice cell, so it is looked up on board() and
    // has to copy the cell's position.
    engine::Node* crack = board()->getChildByTag(8);
    ASSERT_NE(crack, nullptr);
    EXPECT_TRUE(playsAction(crack, "bingqiu", 0));
    EXPECT_EQ(crack->getLocalZOrder(), 8);
    EXPECT_EQ(crack->getPosition(), ice->getPosition());
    // One frame past kActionFrames is enough for the crack to be gone, while the ice cell keeps
    // its place.
    step(kActionFrames + 1);
    EXPECT_EQ(board()->getChildByTag(8), nullptr);
    EXPECT_EQ(ice->getParent(), board());
}

TEST_F(BubbleOperations, ColourChangersShowTheNewColour) {
    struct Case {
        int colour;
        const char* big;
        const char* small;
    };
    // Picture numbers do not simply follow the colour: 2 shows picture 4 and 3 shows picture 3,
    // while 69 and 70 map to 5 and 6.
    const Case cases[] = {
        {0, "da1", "xiao1"}, {1, "da2", "xiao2"}, {2, "da4", "xiao4"},
        {3, "da3", "xiao3"}, {69, "da5", "xiao5"}, {70, "da6", "xiao6"},
    };
    // Both cells serve the whole table, so a row also checks that its picture replaces the one
    // from the row before.
    auto* big = dynamic_cast<BigDiscolorBubble*>(addBubble(120, 15));
    auto* small = dynamic_cast<SmallDiscolorBubble*>(addBubble(121, 15));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.colour);
        big->changeAnimation(c.colour);
        small->changeAnimation(c.colour);
        EXPECT_TRUE(shows(big->getChildByTag(10), std::string("bubbles/") + c.big + ".png"));
        EXPECT_TRUE(shows(small->getChildByTag(12), std::string("bubbles/") + c.small + ".png"));
    }
    // Colours without a picture leave the last one.
    for (const int colour : {4, 86, 87, -1}) {
        // The table ended on colour 70, so da6 and xiao6 are the pictures that must survive these
        // four calls.
        big->changeAnimation(colour);
        small->changeAnimation(colour);
    }
    EXPECT_TRUE(shows(big->getChildByTag(10), "bubbles/da6.png"));
    EXPECT_TRUE(shows(small->getChildByTag(12), "bubbles/xiao6.png"));
    // A colour cell has no anchor picture to change.
    dynamic_cast<BigDiscolorBubble*>(addBubble(120, 2))->changeAnimation(1);
}

TEST_F(BubbleOperations, CountersFollowTheirStep) {
    auto* countdown = dynamic_cast<ReduceBubble*>(addBubble(100));
    // Later checks read the text through this pointer, which works only while updateStep() and
    // reset() keep reusing the same label.
    engine::Label* label = countdown->stepLabel.get();
    countdown->step = 1;
    countdown->updateStep();
    EXPECT_EQ(countdown->stepLabel.get(), label);  // one label, new text
    EXPECT_EQ(label->getString(), "1");
    // reset() puts the count back to 3 and refreshes the text itself, with no separate
    // updateStep() call.
    countdown->reset();
    EXPECT_EQ(countdown->step, 3);
    EXPECT_EQ(label->getString(), "3");

    auto* virus = dynamic_cast<VirusBubble*>(addBubble(89));
    virus->step = 12;
    virus->updateStep();
    EXPECT_EQ(virus->stepLabel->getString(), "12");
    // An extra label left behind by updateStep() would raise this count.
    EXPECT_EQ(virus->getChildrenCount(), 2u);
}

TEST_F(BubbleOperations, AStoppedVirusLoopsStillWithoutCounter) {
    auto* virus = dynamic_cast<VirusBubble*>(addBubble(89));
    virus->stopInfect();
    EXPECT_TRUE(virus->stopped);
    // stopInfect() clears the stepLabel reference as well as removing the child, so stepLabel must
    // be checked for null before use on a stopped virus.
    EXPECT_EQ(virus->stepLabel, nullptr);
    EXPECT_EQ(virus->getChildByTag(1111), nullptr);
    EXPECT_EQ(currentAnimation(virus->spine.get()), "bingduqiu02");
    EXPECT_TRUE(isLooping(virus->spine.get()));
    // Three more rounds show that nothing is queued behind the loop to replace it.
    step(3 * skeletonFrames());
    EXPECT_EQ(currentAnimation(virus->spine.get()), "bingduqiu02");
    virus->stopInfect();  // twice is harmless
    EXPECT_TRUE(virus->stopped);
}

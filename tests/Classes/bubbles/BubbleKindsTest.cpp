// Which class, picture and decorations each kind gets, clones, the colour
// tables and re-skinning.
#include <typeindex>
#include <typeinfo>

#include "BubbleFixture.h"
#include "BubbleTestHelpers.h"
#include "bubbles/BigDiscolorBubble.h"
#include "bubbles/BigUmbrellaBubble.h"
#include "bubbles/BlackBubble.h"
#include "bubbles/BlackholeBubble.h"
#include "bubbles/BoltBubble.h"
#include "bubbles/BowBubble.h"
#include "bubbles/BrushBubble.h"
#include "bubbles/CloudBubble.h"
#include "bubbles/EggBubble.h"
#include "bubbles/FloatBubble.h"
#include "bubbles/IceBubble.h"
#include "bubbles/LucencyBubble.h"
#include "bubbles/MySprite.h"
#include "bubbles/RainbowBubble.h"
#include "bubbles/ReduceBubble.h"
#include "bubbles/SmallDiscolorBubble.h"
#include "bubbles/SmallUmbrellaBubble.h"
#include "bubbles/StoneBubble.h"
#include "bubbles/UFObubble.h"
#include "bubbles/VirusBubble.h"
#include "bubbles/ZoomBubble.h"
#include "engine/sprite/Sprite.h"
#include "engine/text/Label.h"
#include "engine/texture/SpriteFrame.h"
#include "engine/texture/SpriteFrameCache.h"
#include "engine/texture/TextureCache.h"

using bubble_test::currentAnimation;
using bubble_test::isLooping;
using bubble_test::playsAction;

namespace {

// A frame name missing from the sheet counts as not shown, so a wrong name in a table fails the
// check instead of dereferencing null. The sprite itself must not be null.
bool shows(const engine::Sprite* sprite, const char* frameName) {
    const engine::SpriteFrame* frame = engine::SpriteFrameCache::getInstance()->findSpriteFrame(frameName);
    return frame && sprite->isFrameDisplayed(frame);
}

}  // namespace

using BubbleKinds = BubbleFixture;

// Each kind goes through the one general factory, and the object that comes back is checked for
// its exact class, its picture and the cell data it was given.
TEST_F(BubbleKinds, EveryKindGetsItsClassAndPicture) {
    struct Case {
        int kind;
        // typeid yields a type_info, which cannot be copied into a table; type_index is the
        // copyable wrapper for it.
        std::type_index type;
        const char* picture;
    };
    // A picture does not identify a kind: 3, 5, 7 and 303 all show the green bubble, 4 and 69 the
    // purple one. That is why the stored kind is checked as well.
    const Case cases[] = {
        {0, typeid(MySprite), "bubbles/blue_bubble.png"},
        {1, typeid(MySprite), "bubbles/red_bubble.png"},
        {2, typeid(MySprite), "bubbles/yellow_bubble.png"},
        {3, typeid(MySprite), "bubbles/green_bubble.png"},
        {4, typeid(MySprite), "bubbles/purple_bubble.png"},
        {5, typeid(MySprite), "bubbles/green_bubble.png"},
        {6, typeid(BoltBubble), "bubbles/lucency.png"},
        {7, typeid(MySprite), "bubbles/green_bubble.png"},
        {10, typeid(StoneBubble), "bubbles/iron.png"},
        {12, typeid(IceBubble), "bubbles/ice.png"},
        {13, typeid(MySprite), "bubbles/bei.png"},
        {14, typeid(RainbowBubble), "bubbles/b.png"},
        {63, typeid(CloudBubble), "bubbles/nothing.png"},
        {66, typeid(MySprite), "bubbles/libao.png"},
        {69, typeid(MySprite), "bubbles/purple_bubble.png"},
        {70, typeid(MySprite), "bubbles/pink_bubble.png"},
        {81, typeid(LucencyBubble), "bubbles/lucency.png"},
        {82, typeid(UFObubble), "bubbles/nothing.png"},
        {83, typeid(BowBubble), "bubbles/gongjian.png"},
        {84, typeid(BrushBubble), "bubbles/shuazi.png"},
        {85, typeid(BlackBubble), "bubbles/heiqiu.png"},
        {86, typeid(MySprite), "bubbles/brown_bubble.png"},
        {87, typeid(MySprite), "bubbles/darkblue_bubble.png"},
        {88, typeid(MySprite), "bubbles/nothing.png"},
        {89, typeid(VirusBubble), "bubbles/nothing.png"},
        {90, typeid(MySprite), "bubbles/g.png"},
        {91, typeid(MySprite), "bubbles/f.png"},
        {92, typeid(MySprite), "bubbles/h.png"},
        {100, typeid(ReduceBubble), "bubbles/nothing.png"},
        {101, typeid(BlackholeBubble), "bubbles/nothing.png"},
        {102, typeid(EggBubble), "bubbles/nothing.png"},
        {103, typeid(MySprite), "bubbles/nothing.png"},
        {104, typeid(MySprite), "bubbles/nothing.png"},
        {105, typeid(BigUmbrellaBubble), "bubbles/nothing.png"},
        {106, typeid(SmallUmbrellaBubble), "bubbles/nothing.png"},
        {107, typeid(MySprite), "bubbles/g.png"},
        {108, typeid(MySprite), "bubbles/nothing.png"},
        {110, typeid(ZoomBubble), "bubbles/fangdaj.png"},
        {111, typeid(FloatBubble), "bubbles/qiqiu.png"},
        {112, typeid(MySprite), "bubbles/renyi.png"},
        {118, typeid(MySprite), "bubbles/superEgg.png"},
        {120, typeid(BigDiscolorBubble), "bubbles/nothing.png"},
        {121, typeid(SmallDiscolorBubble), "bubbles/nothing.png"},
        {300, typeid(MySprite), "bubbles/blue_bubble.png"},
        {301, typeid(MySprite), "bubbles/red_bubble.png"},
        {302, typeid(MySprite), "bubbles/yellow_bubble.png"},
        {303, typeid(MySprite), "bubbles/green_bubble.png"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        // SubType, row and column get three different numbers so that two swapped arguments would
        // show up below.
        MySprite* bubble = MySprite::createForKind(c.kind, 7, 4, 9);
        ASSERT_NE(bubble, nullptr);
        // Compares the dynamic type exactly; a cast would also accept a class derived from the
        // expected one.
        EXPECT_EQ(std::type_index(typeid(*bubble)), c.type);
        EXPECT_TRUE(shows(bubble, c.picture));
        EXPECT_EQ(bubble->kind, c.kind);
        EXPECT_EQ(bubble->subType, 7);
        EXPECT_EQ(bubble->row, 4);
        EXPECT_EQ(bubble->col, 9);
        // A new bubble starts with (-1, -1) as its last position.
        EXPECT_EQ(bubble->lastPosition, engine::Vec2(-1.0f, -1.0f));
    }
    // Kinds whose cells hold space without a picture, and kinds no level uses.
    for (const int kind : {11, 26, 64, 65, 72, 73, 76, 77, -1, 999}) {
        SCOPED_TRACE(kind);
        // Both answers have to agree: no picture name for the kind, and therefore no bubble. The
        // values -1 and 999 cover numbers outside the table on either side.
        EXPECT_EQ(MySprite::pictureForKind(kind), nullptr);
        EXPECT_EQ(MySprite::createForKind(kind, -1, 0, 0), nullptr);
    }
}

// Covers the two ways to build a bubble directly, from a sprite frame and from a bare texture, and
// what each does when given null.
TEST_F(BubbleKinds, FactoriesTakeAFrameOrATextureCorner) {
    engine::SpriteFrame* red = engine::SpriteFrameCache::getInstance()->getSpriteFrameByName("bubbles/red_bubble.png");
    MySprite* framed = MySprite::createCustom(red, 1, 51, 2, 3);
    ASSERT_NE(framed, nullptr);
    EXPECT_TRUE(framed->isFrameDisplayed(red));
    // The bubble takes the frame's original size, which a sprite sheet may store apart from the
    // trimmed area it really holds.
    EXPECT_EQ(framed->getContentSize(), red->getOriginalSize());

    engine::Texture2D* sheet = red->getTexture();
    // Goes through a derived class to show that the texture factory also sets up that class's own
    // state, the hit points and the skeleton.
    UFObubble* textured = UFObubble::createCustom(sheet, 82, -1, 5, 6);
    ASSERT_NE(textured, nullptr);
    EXPECT_EQ(textured->getTexture(), sheet);
    // A texture carries no frame information, so the factory cuts a 62 by 62 square from its top
    // left corner, whatever the sheet holds there.
    EXPECT_EQ(textured->getTextureRect(), engine::Rect(0, 0, 62, 62));
    EXPECT_EQ(textured->row, 5);
    EXPECT_EQ(textured->hp, 3);
    EXPECT_NE(textured->getChildByTag(8), nullptr);  // decorated like the frame factory

    // Nothing to initialise from: no bubble.
    EXPECT_EQ(MySprite::createCustom(static_cast<engine::SpriteFrame*>(nullptr), 0, -1, 0, 0), nullptr);
    // The cast picks the overload; a bare nullptr would fit the frame factory and the texture
    // factory equally well.
    EXPECT_EQ(VirusBubble::createCustom(static_cast<engine::Texture2D*>(nullptr), 89, -1, 0, 0), nullptr);
}

// The decorations must be there as soon as the factory returns, so the bubbles are never added to
// the board and no frame is stepped.
TEST_F(BubbleKinds, CreationDecorationsSitOnTheBubble) {
    enum Look { Animation, Skeleton, Picture };
    // The look decides how the last fields are read: action belongs to animations alone, while
    // tag, z, scale and drop hold for every row.
    struct Case {
        const char* name;
        int kind;
        int subType;
        int tag;
        int z;
        Look look;
        const char* what;  // animation class, skeleton animation or picture
        int action;
        float scale;
        float drop;  // below the centre
    };
    // Tags are unique within one bubble but not across kinds: 10 is an animation on the egg and a
    // picture on the big colour changer anchor. Code that looks up a decoration by tag has to know
    // the kind first.
    const Case cases[] = {
        {"cloud", 63, -1, 14, 8, Animation, "s", 13, 1.0f, 0.0f},
        {"egg", 102, -1, 10, 8, Animation, "s", 15, 1.0f, 0.0f},
        {"big umbrella anchor", 105, 15, 10, 8, Animation, "s", 16, 0.85f, 0.0f},
        {"small umbrella anchor", 106, 15, 12, 8, Animation, "s", 17, 0.85f, 20.0f},
        {"ufo", 82, -1, 8, 8, Skeleton, "fangdasuxiao_01", 0, 0.4f, 0.0f},
        {"virus", 89, -1, 8, 0, Skeleton, "bingduqiu01", 0, 1.0f, 0.0f},
        {"countdown", 100, -1, 8, 0, Skeleton, "jianbuqiu", 0, 1.0f, 0.0f},
        {"big colour changer anchor", 120, 15, 10, 8, Picture, "bubbles/da1.png", 0, 3.0f, 0.0f},
        {"small colour changer anchor", 121, 15, 12, 8, Picture, "bubbles/xiao1.png", 0, 2.0f, 30.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MySprite* bubble = MySprite::createForKind(c.kind, c.subType, 0, 0);
        ASSERT_NE(bubble, nullptr);
        engine::Node* decoration = bubble->getChildByTag(c.tag);
        // Stops the test here, because every check below dereferences the decoration.
        ASSERT_NE(decoration, nullptr);
        EXPECT_EQ(decoration->getLocalZOrder(), c.z);
        EXPECT_FLOAT_EQ(decoration->getScale(), c.scale);
        const engine::Size& size = bubble->getContentSize();
        // Child positions count from the bubble's lower left corner, so half the size is the
        // centre and the drop is subtracted from the height. On a bubble 62 high, a drop of 20
        // gives 31 - 20 = 11.
        EXPECT_EQ(decoration->getPosition(), engine::Vec2(size.width / 2, size.height / 2 - c.drop));
        switch (c.look) {
            case Animation:
                EXPECT_TRUE(playsAction(decoration, c.what, c.action));
                break;
            case Skeleton: {
                auto* skeleton = dynamic_cast<engine::SkeletonAnimation*>(decoration);
                EXPECT_EQ(currentAnimation(skeleton), c.what);
                // These skeletons play for as long as the bubble lives, unlike the death effects,
                // which play once and disappear.
                EXPECT_TRUE(isLooping(skeleton));
                break;
            }
            case Picture:
                EXPECT_TRUE(shows(dynamic_cast<engine::Sprite*>(decoration), c.what));
                break;
        }
    }
}

// The bubbles keep members pointing at their skeleton and label. The test makes sure those are the
// very nodes on display, so that a later change through the member is visible.
TEST_F(BubbleKinds, CountersAndStoredSkeletons) {
    auto* virus = dynamic_cast<VirusBubble*>(MySprite::createForKind(89, -1, 0, 0));
    ASSERT_NE(virus, nullptr);
    // Compares addresses: an equal but separate skeleton would animate without being seen.
    EXPECT_EQ(virus->spine.get(), virus->getChildByTag(8));
    ASSERT_NE(virus->stepLabel, nullptr);
    EXPECT_EQ(virus->stepLabel.get(), virus->getChildByTag(1111));
    // The skeleton sits at z 0, so 1 keeps the number in front of it.
    EXPECT_EQ(virus->stepLabel->getLocalZOrder(), 1);
    // The starting count of a virus is 5; the countdown bubble below starts at 3.
    EXPECT_EQ(virus->stepLabel->getString(), "5");
    EXPECT_FALSE(virus->stopped);

    auto* countdown = dynamic_cast<ReduceBubble*>(MySprite::createForKind(100, -1, 0, 0));
    ASSERT_NE(countdown, nullptr);
    ASSERT_NE(countdown->stepLabel, nullptr);
    EXPECT_EQ(countdown->stepLabel->getString(), "3");

    auto* ufo = dynamic_cast<UFObubble*>(MySprite::createForKind(82, -1, 0, 0));
    ASSERT_NE(ufo, nullptr);
    // The UFO has a stored skeleton but no counter label to check.
    EXPECT_EQ(ufo->spine.get(), ufo->getChildByTag(8));
}

// For the multi-cell kinds the subType says what a cell is: 15 marks the anchor, a colour number a
// coloured cell, and -1 a cell that just takes up room.
TEST_F(BubbleKinds, OnlyAnchorsAndColourCellsAreDecorated) {
    // The other cells of a multi-cell bubble hold space only.
    for (const int kind : {105, 106, 120, 121}) {
        SCOPED_TRACE(kind);
        // A child here would draw the large picture once more for every cell the bubble covers.
        EXPECT_EQ(MySprite::createForKind(kind, -1, 0, 0)->getChildrenCount(), 0u);
    }
    // Bubbles without a creation decoration.
    for (const int kind : {0, 6, 10, 12, 81, 83, 84, 85, 88, 101, 103, 110, 111, 14}) {
        SCOPED_TRACE(kind);
        // SubType 51 is neither the anchor mark nor one of the colour numbers tested below, so
        // nothing may be added on its account.
        EXPECT_EQ(MySprite::createForKind(kind, 51, 0, 0)->getChildrenCount(), 0u);
    }

    struct Colour {
        int subType;
        const char* picture;
    };
    // The subType is the colour's kind plus one: 1 is blue, kind 0, and 71 is pink, kind 70.
    // Passing a kind here without adding one would give the neighbouring colour.
    const Colour colours[] = {
        {1, "bubbles/blue_bubble.png"},   {2, "bubbles/red_bubble.png"},    {3, "bubbles/yellow_bubble.png"},
        {4, "bubbles/green_bubble.png"},  {70, "bubbles/purple_bubble.png"}, {71, "bubbles/pink_bubble.png"},
    };
    // Fetched just for its sheet texture, which the texture factories need at the end of the loop.
    engine::SpriteFrame* nothing = engine::SpriteFrameCache::getInstance()->getSpriteFrameByName("bubbles/nothing.png");
    for (const Colour& c : colours) {
        SCOPED_TRACE(c.subType);
        for (const int kind : {120, 121}) {
            MySprite* cell = MySprite::createForKind(kind, c.subType, 0, 0);
            // Besides checking the count, this protects front() below, which must not be called on
            // an empty list.
            ASSERT_EQ(cell->getChildrenCount(), 1u);
            const auto* picture = dynamic_cast<const engine::Sprite*>(cell->getChildren().front());
            ASSERT_NE(picture, nullptr);
            EXPECT_TRUE(shows(picture, c.picture));
            // The colour picture is centred on the cell, with no drop as on the small anchor.
            EXPECT_EQ(picture->getPosition(), engine::Vec2(cell->getContentSize().width / 2, cell->getContentSize().height / 2));
        }
        // The texture factory leaves the colour to whoever draws the texture.
        EXPECT_EQ(BigDiscolorBubble::createCustom(nothing->getTexture(), 120, c.subType, 0, 0)->getChildrenCount(), 0u);
        EXPECT_EQ(SmallDiscolorBubble::createCustom(nothing->getTexture(), 121, c.subType, 0, 0)->getChildrenCount(), 0u);
    }
}

// The clone is compared with its original piece by piece: class, cell data, frame and the tags of
// its children in order.
TEST_F(BubbleKinds, CloneKeepsClassCellPictureAndDecorations) {
    struct Case {
        int kind;
        int subType;
    };
    // The choice covers a plain bubble, an ice bubble, animation and skeleton decorations, both
    // counters, anchors, a bare umbrella cell and a coloured cell.
    const Case cases[] = {{1, 51}, {12, -1}, {63, -1}, {82, -1}, {89, -1}, {100, 62}, {105, 15}, {106, -1}, {120, 3}, {121, 15}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        // Row 6 and column 8 differ from the defaults of 0, so a clone that forgot them would be
        // noticed.
        MySprite* original = addBubble(c.kind, c.subType, 6, 8);
        ASSERT_NE(original, nullptr);
        MySprite* copy = original->clone();
        ASSERT_NE(copy, nullptr);
        EXPECT_NE(copy, original);
        // clone() is called through the base pointer, so this fails for a class that falls back to
        // making a plain MySprite.
        EXPECT_EQ(std::type_index(typeid(*copy)), std::type_index(typeid(*original)));
        EXPECT_EQ(copy->kind, c.kind);
        EXPECT_EQ(copy->subType, c.subType);
        EXPECT_EQ(copy->row, 6);
        EXPECT_EQ(copy->col, 8);
        // The clone belongs to no node yet; the caller has to add it wherever it is wanted.
        EXPECT_EQ(copy->getParent(), nullptr);
        EXPECT_TRUE(copy->isFrameDisplayed(original->getSpriteFrame()));
        // Has to stop the test on a mismatch, because the loop below indexes both child lists with
        // one counter.
        ASSERT_EQ(copy->getChildrenCount(), original->getChildrenCount());
        for (size_t i = 0; i < copy->getChildrenCount(); ++i) {
            EXPECT_EQ(copy->getChildren()[i]->getTag(), original->getChildren()[i]->getTag());
        }
    }
    // The clone shows what the bubble shows now, not the kind's first picture.
    MySprite* shooter = addBubble(0);
    // Changes the picture after creation, from blue to yellow, so the clone cannot simply repeat
    // what the bubble was made with.
    MySprite::swap_texture(2, shooter);
    EXPECT_TRUE(shows(shooter->clone(), "bubbles/yellow_bubble.png"));
}

// Needs no engine fixture: both colour functions are static and answer from the kind alone.
TEST(BubbleColours, EffectColoursOfEveryColour) {
    struct Case {
        int kind;
        engine::Color4F colour;
        engine::Color3B colour3B;
    };
    const engine::Color4F white(1, 1, 1, 1);
    // The two colour tables are independent and cannot be derived from each other: kind 0 is (6,
    // 183, 190) in one and (102, 251, 250) in the other, while kind 2 agrees in both. Kinds 120
    // and 121 give a fully transparent colour beside white. Kinds without an entry, -1 included,
    // fall back to white, and so does kind 4 although its picture is purple.
    const Case cases[] = {
        {0, engine::Color4F(6 / 255.0f, 183 / 255.0f, 190 / 255.0f, 1), engine::Color3B(102, 251, 250)},
        {1, engine::Color4F(1, 0, 0, 1), engine::Color3B(252, 134, 150)},
        {2, engine::Color4F(254 / 255.0f, 247 / 255.0f, 68 / 255.0f, 1), engine::Color3B(254, 247, 68)},
        {3, engine::Color4F(0, 1, 0, 1), engine::Color3B(133, 250, 134)},
        {69, engine::Color4F(198 / 255.0f, 112 / 255.0f, 246 / 255.0f, 1), engine::Color3B(198, 112, 246)},
        {70, engine::Color4F(1, 0, 1, 1), engine::Color3B(255, 0, 255)},
        {87, engine::Color4F(22 / 255.0f, 112 / 255.0f, 241 / 255.0f, 1), engine::Color3B(22, 112, 241)},
        {120, engine::Color4F(0, 0, 0, 0), engine::Color3B::WHITE},
        {121, engine::Color4F(0, 0, 0, 0), engine::Color3B::WHITE},
        {86, white, engine::Color3B::WHITE},
        {4, white, engine::Color3B::WHITE},
        {14, white, engine::Color3B::WHITE},
        {-1, white, engine::Color3B::WHITE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        const engine::Color4F got = MySprite::getBubbleColor(c.kind);
        // Fractions such as 183 / 255 are rounded, so the float parts are compared with a small
        // tolerance; the byte colours below must match exactly.
        EXPECT_FLOAT_EQ(got.r, c.colour.r);
        EXPECT_FLOAT_EQ(got.g, c.colour.g);
        EXPECT_FLOAT_EQ(got.b, c.colour.b);
        EXPECT_FLOAT_EQ(got.a, c.colour.a);
        EXPECT_EQ(MySprite::getBubbleColor3B(c.kind), c.colour3B);
    }
}

// Every row starts from a cloud because it shows nothing.png and has a child, so both a changed
// picture and a removed decoration can be told from the starting state.
TEST_F(BubbleKinds, SwapTextureReskinsAndStripsDecorations) {
    struct Case {
        int kind;
        const char* picture;
    };
    const Case cases[] = {
        {0, "bubbles/blue_bubble.png"},   {1, "bubbles/red_bubble.png"},       {2, "bubbles/yellow_bubble.png"},
        {3, "bubbles/green_bubble.png"},  {69, "bubbles/purple_bubble.png"},   {70, "bubbles/pink_bubble.png"},
        {85, "bubbles/heiqiu.png"},       {86, "bubbles/brown_bubble.png"},    {87, "bubbles/darkblue_bubble.png"},
        {14, "bubbles/b.png"},            {90, "bubbles/g.png"},               {91, "bubbles/f.png"},
        {92, "bubbles/h.png"},
        // Kinds without a re-skin picture keep the frame they show.
        {4, "bubbles/nothing.png"},       {112, "bubbles/nothing.png"},        {-1, "bubbles/nothing.png"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        MySprite* bubble = addBubble(63);  // a cloud: nothing.png with an animation child
        // Makes sure there is something to strip; otherwise the zero count at the end would prove
        // nothing.
        ASSERT_EQ(bubble->getChildrenCount(), 1u);
        MySprite::swap_texture(c.kind, bubble);
        // The kind changes even where the picture does not: after a swap to 4 or 112 the bubble
        // carries the new kind but still shows nothing.png.
        EXPECT_EQ(bubble->kind, c.kind);
        EXPECT_TRUE(shows(bubble, c.picture));
        // Children go in every case, including the rows whose picture stays the same.
        EXPECT_EQ(bubble->getChildrenCount(), 0u);
    }
    MySprite::swap_texture(1, nullptr);  // no bubble: nothing to do
}

TEST_F(BubbleKinds, AReskinnedCounterBubbleStaysSafe) {
    // Re-skinning strips the counter label; the bubble must neither draw on a
    // label it no longer holds nor lose its count.
    auto* virus = dynamic_cast<VirusBubble*>(addBubble(89));
    // The object remains a VirusBubble although its kind is now 1, so the counter methods can
    // still be called on it.
    MySprite::swap_texture(1, virus);
    // This is the bubble's own count, not the fixture's step(), which runs engine frames. Setting
    // 2 rather than the initial 5 shows that the label is written from the current count.
    virus->step = 2;
    virus->updateStep();
    // updateStep() has to provide a label again after the swap removed the old one; the next check
    // makes sure it is attached to the bubble and not just held.
    ASSERT_NE(virus->stepLabel, nullptr);
    EXPECT_EQ(virus->stepLabel->getParent(), virus);
    EXPECT_EQ(virus->stepLabel->getString(), "2");
    virus->stopInfect();
    // Stopping the infection takes the counter off the bubble, found here by the tag the label
    // gets at creation.
    EXPECT_EQ(virus->getChildByTag(1111), nullptr);
    // Runs a few frames with the label gone, so that any per-frame work of the bubble is exercised
    // in that state too.
    step(3);
}

// Booster buttons in play: filling, arming and disarming, using up, the gift
// bubble's booster and the unused boosters given back when the level is left.
#include <gtest/gtest.h>

#include <set>

#include "Classes/game/ShootTest.h"
#include "data/UserDataManager.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/skeleton/SkeletonAnimation.h"
#include "engine/text/Label.h"
#include "models/CacheHelper.h"

using namespace shoot_test;
using TAVO_GAME_LIB::UserDataManager;

namespace {

// Two rows to shoot into, with a free column in the middle and a target in
// the corner so that the level goes on.
Level board() {
    Level level;
    // The first row leaves its first and sixth places open. The corner place is taken by the
    // target added below, and the sixth is the gap to shoot into.
    level.cells = art({".RRRR.RRRRR", "BBBBBBBBBBB"});
    level.cells.push_back({0, 0, 1, 51});
    return level;
}

using Touch = GameLayer::PropTouch;

// Most tests call the layer's booster handlers directly and read the outcome from board.leftProp,
// board.rightProp and the launcher's bubble. Arming swaps the bubble's kind for the booster's shot
// and keeps the old one in savedKind; firing or disarming ends that. A fresh layer comes from
// play(), so loops over cases start each one from an untouched board.
class BoosterButtonTest : public PlayLayerTest {
protected:
    // Hands the end of a touch straight to the button's handler, without a screen position or hit
    // test. Used twice in a row on the same side it arms and then disarms.
    void release(const bool left) {
        if (left) {
            _layer->leftPropEvent(_layer->leftPropButton, Touch::Ended);
        } else {
            _layer->rightPropEvent(_layer->rightPropButton, Touch::Ended);
        }
    }
    // Plays one whole shot through real touches and returns when the turn is over, so a following
    // release() finds the launcher ready.
    void fireUp() {
        const engine::Vec2 p = aimPoint(270.0f);
        touchDown(p.x, p.y);
        touchUp(p.x, p.y);
        stepUntilLanded();
        settle();
    }
    // Until the launcher is back and the turn has settled.
    void settle() {
        // Both scheduled updates must have finished as well as the launcher being back. The wait
        // ends after 240 frames in any case, so a turn that hangs shows up in the caller's next
        // expectations.
        for (int i = 0; i < 240 && (!ready() || _layer->isScheduled("update_floating") ||
                                    _layer->isScheduled("update_checkstate"));
             ++i)
            step();
    }
    bool armed(const bool left) const { return left ? _layer->board.leftProp.armed : _layer->board.rightProp.armed; }
};

TEST_F(BoosterButtonTest, FillingShowsTheBoosterAndItsCountAndRefusesUnknownTypes) {
    GameLayer* layer = play(board());
    ASSERT_NE(layer, nullptr);
    ASSERT_NE(layer->leftPropButton, nullptr);
    EXPECT_FALSE(layer->leftPropButton->isVisible());

    // The arguments are type, count and whether it is the left button.
    layer->setPropType(3, 2, true);
    EXPECT_TRUE(layer->leftPropButton->isVisible());
    EXPECT_EQ(layer->board.leftProp.type, 3);
    EXPECT_EQ(layer->board.leftProp.count, 2);
    ASSERT_NE(layer->leftPropLabel, nullptr);
    EXPECT_EQ(layer->leftPropLabel->getString(), "2");
    EXPECT_EQ(layer->leftPropLabel->getParent(), layer->leftPropButton);
    // A second fill replaces what the button showed instead of piling up.
    layer->setPropType(1, 4, true);
    // The label is one of the two children, so a fill that left the old content in place would
    // give a higher count.
    EXPECT_EQ(layer->leftPropButton->getChildrenCount(), 2u);
    EXPECT_EQ(layer->leftPropLabel->getString(), "4");

    // Types 0 to 3 are in use, so these are the nearest values on either side. The right button
    // has not been filled before, so it must stay hidden with type -1.
    for (const int bad : {-1, 4}) {
        SCOPED_TRACE(bad);
        layer->setPropType(bad, 1, false);
        layer->setFlowerPropType(bad, 1, false);
        EXPECT_FALSE(layer->rightPropButton->isVisible());
        EXPECT_EQ(layer->board.rightProp.type, -1);
    }
    EXPECT_TRUE(logged("booster type 4 refused"));
}

TEST_F(BoosterButtonTest, ArmingPutsTheShotInTheLauncherAndDisarmingRestoresTheBubble) {
    struct Case {
        const char* name;
        int type;
        bool left;
        int shot;
    };
    // Pairs each booster type with the kind its shot has in the launcher, and uses both sides in
    // turn.
    const Case cases[] = {
        {"rainbow, left", 0, true, 14},
        {"fire, right", 1, false, 91},
        {"bomb, left", 2, true, 90},
        {"hammer, right", 3, false, 92},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameLayer* layer = play(board());
        ASSERT_NE(layer, nullptr);
        // The launcher's kind is read before arming, as this is what disarming must bring back.
        const int before = layer->board.currentKind;
        layer->setPropType(c.type, 1, c.left);
        release(c.left);
        EXPECT_TRUE(armed(c.left));
        EXPECT_EQ(layer->board.currentKind, c.shot);
        EXPECT_EQ(layer->shooterBubble->kind, c.shot);
        // The replaced kind is parked here while the booster is armed; without it the second
        // release could not restore the bubble.
        EXPECT_EQ(layer->board.savedKind, before);
        release(c.left);
        EXPECT_FALSE(armed(c.left));
        EXPECT_EQ(layer->board.currentKind, before);
        EXPECT_EQ(layer->shooterBubble->kind, before);
    }
}

TEST_F(BoosterButtonTest, ATapOnTheButtonArmsItWithoutAimingOrFiring) {
    GameLayer* layer = play(board());
    ASSERT_NE(layer, nullptr);
    layer->setPropType(2, 1, false);
    const int shots = layer->board.shotsLeft;
    const engine::Vec2 p = layer->rightPropButton->getPosition();
    // A real touch at the button's place, so it also passes through the layer's own touch
    // handling, which could have aimed or fired.
    tap(p);
    step(10);
    EXPECT_TRUE(layer->board.rightProp.armed);
    EXPECT_EQ(layer->board.currentKind, 90);
    // The shot count is unchanged, so arming alone does not cost a shot.
    EXPECT_EQ(layer->board.shotsLeft, shots);
    EXPECT_FALSE(layer->isScheduled("resume_game"));
    // Pressed on the button and released elsewhere: nothing changes.
    touchDown(p.x, p.y);
    // Let go 300 units away in both directions. Had this counted as a release on the button, the
    // armed booster would have been disarmed.
    touchUp(p.x + 300.0f, p.y + 300.0f);
    step(10);
    EXPECT_TRUE(layer->board.rightProp.armed);
}

TEST_F(BoosterButtonTest, OneSideCannotArmWhileTheOtherIsArmed) {
    for (const bool leftFirst : {true, false}) {
        SCOPED_TRACE(leftFirst ? "left armed first" : "right armed first");
        GameLayer* layer = play(board());
        ASSERT_NE(layer, nullptr);
        // Two uses on each side, so the second button is refused because the other is armed and
        // not because it is empty.
        layer->setPropType(0, 2, true);
        layer->setPropType(3, 2, false);
        release(leftFirst);
        release(!leftFirst);
        EXPECT_TRUE(armed(leftFirst));
        EXPECT_FALSE(armed(!leftFirst));
        // The launcher keeps the shot of the side that came first: 14 for the rainbow on the left,
        // 92 for the hammer on the right.
        EXPECT_EQ(layer->board.currentKind, leftFirst ? 14 : 92);
    }
}

TEST_F(BoosterButtonTest, ArmingWaitsForTheLauncherAndOnlyTheReleaseCounts) {
    GameLayer* layer = play(board());
    ASSERT_NE(layer, nullptr);
    layer->setPropType(1, 1, true);
    // The three other touch phases must leave the booster alone; just Ended arms it.
    for (const Touch phase : {Touch::Began, Touch::Moved, Touch::Cancelled}) layer->leftPropEvent(nullptr, phase);
    EXPECT_FALSE(layer->board.leftProp.armed);
    // A shot on its way: the launcher holds the flying bubble.
    const engine::Vec2 p = aimPoint(270.0f);
    touchDown(p.x, p.y);
    touchUp(p.x, p.y);
    // Three frames after the release the bubble is still in flight.
    step(3);
    // Ignored, and not remembered for later: it takes another release once the turn has settled to
    // arm the booster.
    release(true);
    EXPECT_FALSE(layer->board.leftProp.armed);
    stepUntilLanded();
    settle();
    release(true);
    EXPECT_TRUE(layer->board.leftProp.armed);
}

TEST_F(BoosterButtonTest, FiringUsesTheBoosterUpAndTheLastUseDisablesTheButton) {
    GameLayer* layer = play(board());
    ASSERT_NE(layer, nullptr);
    // Two uses let the test see both outcomes: 2 to 1 keeps the button enabled, 1 to 0 disables
    // it.
    layer->setPropType(1, 2, false);
    release(false);
    fireUp();
    EXPECT_FALSE(layer->board.rightProp.armed);
    EXPECT_EQ(layer->board.rightProp.count, 1);
    EXPECT_EQ(layer->rightPropLabel->getString(), "1");
    EXPECT_TRUE(layer->rightPropLabel->isVisible());
    EXPECT_TRUE(layer->isPropButtonEnabled(false));

    release(false);
    fireUp();
    EXPECT_EQ(layer->board.rightProp.count, 0);
    EXPECT_FALSE(layer->rightPropLabel->isVisible());
    // 128 of 255 is about half opacity: a used-up button stays on screen but dimmed, and its count
    // is hidden.
    EXPECT_EQ(layer->rightPropButton->getOpacity(), 128);
    EXPECT_TRUE(layer->rightPropButton->isVisible());
    EXPECT_FALSE(layer->isPropButtonEnabled(false));
    const int kind = layer->board.currentKind;
    // A release on the empty button must change neither the armed flag nor the bubble in the
    // launcher.
    release(false);
    EXPECT_FALSE(layer->board.rightProp.armed);
    EXPECT_EQ(layer->board.currentKind, kind);
}

TEST_F(BoosterButtonTest, AGiftBubbleThrowsABombShotRightOrARainbowLeft) {
    GameLayer* layer = play(board());
    ASSERT_NE(layer, nullptr);
    int bombs = 0;
    // With 1000 draws at a chance of 0.6 the standard deviation is about 0.015, so the tolerance
    // of 0.05 is a little over three of them. Fewer draws would need a wider one.
    const int draws = 1000;
    for (int i = 0; i < draws; ++i) {
        MySprite* gift = layer->createFlowerBubble();
        ASSERT_NE(gift, nullptr);
        const bool bomb = gift->kind == 90;
        EXPECT_TRUE(bomb || gift->kind == 14) << gift->kind;
        // Drawing the bubble also sets the side it will fly to, and the two must agree: a bomb
        // goes right, a rainbow left.
        EXPECT_EQ(layer->flyingPropSide, bomb ? GameLayer::kRightPropSide : GameLayer::kLeftPropSide);
        bombs += bomb ? 1 : 0;
    }
    EXPECT_NEAR(static_cast<double>(bombs) / draws, 0.6, 0.05);
}

TEST_F(BoosterButtonTest, AGiftBubbleBoosterAddsOneToThreeUsesToItsButton) {
    struct Case {
        const char* name;
        int side;
        int type;
    };
    const Case cases[] = {{"rainbow to the left", GameLayer::kLeftPropSide, 0},
                          {"bomb to the right", GameLayer::kRightPropSide, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameLayer* layer = play(board());
        ASSERT_NE(layer, nullptr);
        const bool left = c.side == GameLayer::kLeftPropSide;
        // Reads the board anew on each call, since every drop changes the count.
        const auto count = [&] { return left ? layer->board.leftProp.count : layer->board.rightProp.count; };
        std::set<int> seen;
        int total = 0;
        for (int i = 0; i < 30; ++i) {
            // The drawn bubble may be of either kind. The side passed to dropToTargetPos comes
            // from the case, and that side alone decides which booster is filled.
            engine::Node* flying = layer->createFlowerBubble();
            layer->bubbleLayer->addChild(flying);
            layer->dropToTargetPos(flying, c.side);
            // The drop takes the flying bubble out of the tree.
            EXPECT_EQ(flying->getParent(), nullptr);
            // The uses add up on the button, so one drop's share is the difference: a count going
            // from 4 to 6 means 2 were added.
            const int added = count() - total;
            seen.insert(added);
            total = count();
        }
        // Needs 1, 2 and 3 each to turn up within 30 drops, and no other amount. If they are
        // equally likely, missing one has a chance of roughly 1 in 60000.
        EXPECT_EQ(seen, (std::set<int>{1, 2, 3}));
        EXPECT_EQ(left ? layer->board.leftProp.type : layer->board.rightProp.type, c.type);
        engine::Label* label = left ? layer->leftPropLabel : layer->rightPropLabel;
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->getString(), std::to_string(total));
    }
}

TEST_F(BoosterButtonTest, AShotBesideAGiftBubbleFillsABoosterButton) {
    Level level = board();
    // Kind 66 is the gift bubble, placed in row 1, column 5.
    level.cells.push_back({1, 5, 66});
    GameLayer* layer = play(level);
    ASSERT_NE(layer, nullptr);
    // A red shot into (2, 5), below the gift bubble: nothing pops, the gift opens.
    layer->board.flyKind = 1;
    // Lands the shot by calling the collision handler itself, so no flight has to be aimed.
    layer->condition_collinsion(cellAt(2, 5), layer->shooterBubble);
    EXPECT_FALSE(model(1, 5).occupied);
    // The side is drawn at random, so the test reads which button to watch and accepts either.
    const bool left = layer->flyingPropSide == GameLayer::kLeftPropSide;
    engine::Sprite* button = left ? layer->leftPropButton : layer->rightPropButton;
    EXPECT_FALSE(button->isVisible()) << "the booster is still on its way";
    // Sixty frames, one second, are enough for the booster to reach its button.
    step(60);
    EXPECT_TRUE(button->isVisible());
    EXPECT_EQ(left ? layer->board.leftProp.type : layer->board.rightProp.type, left ? 0 : 2);
    const int count = left ? layer->board.leftProp.count : layer->board.rightProp.count;
    EXPECT_GE(count, 1);
    EXPECT_LE(count, 3);
}

TEST_F(BoosterButtonTest, AGiftBubbleBoosterRevivesAUsedUpButtonAndReplacesAnotherType) {
    GameLayer* layer = play(board());
    ASSERT_NE(layer, nullptr);
    // A single bomb, so one shot uses it up and leaves the button disabled.
    layer->setPropType(2, 1, false);
    release(false);
    fireUp();
    ASSERT_FALSE(layer->isPropButtonEnabled(false));
    // The flying node may be null; the button is filled all the same.
    layer->dropToTargetPos(nullptr, GameLayer::kRightPropSide);
    EXPECT_TRUE(layer->isPropButtonEnabled(false));
    EXPECT_EQ(layer->rightPropButton->getOpacity(), 255);
    EXPECT_TRUE(layer->rightPropLabel->isVisible());
    EXPECT_GE(layer->board.rightProp.count, 1);

    // The left side holds an armed fire shot: the rainbow takes its place and
    // the launcher gets its bubble back, so no fire shot goes off on rainbow uses.
    const int kind = layer->board.currentKind;
    layer->setPropType(1, 5, true);
    release(true);
    ASSERT_EQ(layer->board.currentKind, 91);
    layer->dropToTargetPos(nullptr, GameLayer::kLeftPropSide);
    EXPECT_EQ(layer->board.leftProp.type, 0);
    // Filled with at most 3 uses, which shows that the old 5 were replaced: adding to them would
    // have given 6 to 8.
    EXPECT_LE(layer->board.leftProp.count, 3);
    EXPECT_FALSE(layer->board.leftProp.armed);
    EXPECT_EQ(layer->board.currentKind, kind);
    // Both the board's record and the bubble on screen have to go back to the kind from before
    // arming.
    EXPECT_EQ(layer->shooterBubble->kind, kind);
}

TEST_F(BoosterButtonTest, AGiftBoxWaitingOnTheSideGoesWhenTheButtonFills) {
    GameLayer* layer = play(board());
    ASSERT_NE(layer, nullptr);
    for (const bool left : {true, false}) {
        engine::SkeletonAnimation* box = TAVO_GAME_LIB::CacheHelper::createSpineEffect("liwuhedongzuo", "liwuheyaobai_01", true);
        // The layer owns the box as its child; leftGift and rightGift merely point at it, so they
        // must be cleared when the box is removed.
        layer->addChild(box, 100);
        (left ? layer->leftGift : layer->rightGift) = box;
    }
    layer->dropToTargetPos(nullptr, GameLayer::kLeftPropSide);
    EXPECT_EQ(layer->leftGift, nullptr);
    EXPECT_TRUE(layer->leftPropButton->isVisible());
    // The gift bubble's own fill leaves a box alone.
    layer->setFlowerPropType(2, 1, false);
    EXPECT_NE(layer->rightGift, nullptr);
    // A fill by setPropType removes the box, where the same fill by setFlowerPropType just above
    // kept it.
    layer->setPropType(2, 1, false);
    EXPECT_EQ(layer->rightGift, nullptr);
}

TEST_F(BoosterButtonTest, LeavingGivesTheSwapGiftBackOnlyBeforeTheFirstShotEvenWithExtraShots) {
    for (const bool shoot : {false, true}) {
        SCOPED_TRACE(shoot ? "one shot fired" : "nothing shot");
        // Booster 2 starts from zero, so the count read at the end is exactly what leaving has
        // given back.
        UserDataManager::g_nboosters_count[2] = 0;
        g_bswitch = true;
        addBubbleCount = 3;
        GameLayer* layer = play(board());
        ASSERT_NE(layer, nullptr);
        // The sign brings the extra shots at the end of the entrance.
        for (int i = 0; i < 300 && layer->board.shotsLeft != 33; ++i) step();
        ASSERT_EQ(layer->board.shotsLeft, 33);
        if (shoot) fireUp();
        layer->removeFromParent();
        // The fixture's pointer is cleared because the layer has left the tree and must not be
        // used again.
        _layer = nullptr;
        // Drops references the pool may still hold to the layer before the count is read.
        engine::AutoreleasePool::getInstance()->clear();
        // One is returned if nothing was shot and none after a shot. The extra shots must not
        // mislead that check, since they change the shot count too.
        EXPECT_EQ(UserDataManager::g_nboosters_count[2], shoot ? 0 : 1);
    }
}

TEST_F(BoosterButtonTest, LeavingWithAnArmedRainbowGivesItBack) {
    UserDataManager::g_nboosters_count[0] = 0;
    GameLayer* layer = play(board());
    ASSERT_NE(layer, nullptr);
    layer->setPropType(0, 1, true);
    // Armed but not fired, so the use has not been spent and the stored count must go from 0 to 1
    // on leaving.
    release(true);
    layer->removeFromParent();
    _layer = nullptr;
    engine::AutoreleasePool::getInstance()->clear();
    EXPECT_EQ(UserDataManager::g_nboosters_count[0], 1);
}

}  // namespace

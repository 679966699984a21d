// The special bubbles that strike at a distance or take the shot, as shown:
// the rules run on the board (Board_impact.cpp); here the bow's arrows and
// the darts flying to the bubbles they pop, a UFO's hits and its meal, a
// black hole's swallow, see-through bubbles popping one after another, a
// bubble turning black and the bubbles a flight breaks on its way.
#include "game/GameLayer.h"

#include <cmath>

#include "bubbles/MySprite.h"
#include "bubbles/UFObubble.h"
#include "engine/action/ActionInstant.h"
#include "engine/action/ActionInterval.h"
#include "engine/skeleton/SkeletonAnimation.h"
#include "engine/sprite/Sprite.h"
#include "game/BubbleKinds.h"
#include "game/LevelInfoData.h"
#include "models/AniPlayer.h"
#include "models/CacheHelper.h"
#include "ui/ScenesHelper.h"

namespace {

using namespace bubble_kind;
using grid::columnOf;
using grid::rowOf;

constexpr double kPi = 3.14159265358979323846;
// Finds the child that plays a bubble's animation. It shares its number with the swallow action
// below, but one is a node tag and the other an action id, so either can change without the other.
constexpr int kAnimationTag = 8;
constexpr int kBlackholeSwallowAction = 8;
constexpr int kKeyFrameEffects = 7926;
// One flight time for arrows and darts alike, whatever the distance: a far target means a faster
// missile, and missiles launched together land together.
constexpr float kArrowFlightSec = 0.4f;
constexpr float kEatSec = 0.5f;
constexpr float kEatenScale = 0.3f;
// Gap between neighbouring pops in a see-through group; a bubble whose event value is 5 pops after
// 0.15 seconds.
constexpr float kLucencyStepSec = 0.03f;
constexpr const char* kArrowPicture = "bubbles/gongjian_1.png";

}  // namespace

// --- Forwards of the board's rules ----------------------------------------------

void GameLayer::doCollideBowLogic(const engine::Vec2& cell) {
    runRule([&](Board& b) { b.doCollideBowLogic(cell); });
}

void GameLayer::doCollideUFOLogic(const engine::Vec2& cell) {
    runRule([&](Board& b) { b.doCollideUFOLogic(cell); });
}

void GameLayer::doCollideBrushLogic(const engine::Vec2& cell) {
    runRule([&](Board& b) { b.doCollideBrushLogic(cell); });
}

void GameLayer::doCollideDartLogic(const engine::Vec2& cell) {
    runRule([&](Board& b) { b.doCollideDartLogic(cell); });
}

void GameLayer::doCollideLucencyLogic(const engine::Vec2& cell, const bool smallGroup) {
    runRule([&](Board& b) { b.doCollideLucencyLogic(cell, smallGroup); });
}

void GameLayer::doCollideBallLogic(const engine::Vec2& cell) {
    runRule([&](Board& b) { b.doCollideBallLogic(cell); });
}

// --- Bow and darts --------------------------------------------------------------------

void GameLayer::showMissilePop(const board_outcome::Event& e) {
    MySprite* target = getBubbleSprite(e.cell);
    if (!target) return;
    const int points = e.points;
    // The cell is free from now on; the bubble waits for its missile.
    target->setTag(engine::Node::kInvalidTag);
    // The launcher may already have left the board when its missile starts. The centre of its cell
    // then serves as the starting point, so the shot still comes from the right place.
    MySprite* launcher = getBubbleSprite(e.from);
    const engine::Vec2 from = launcher ? launcher->getPosition() : getBubblePosition(rowOf(e.from), columnOf(e.from));
    engine::Node* missile = nullptr;
    if (e.value == kBowKind) {
        engine::Sprite* arrow = bubbleLayer ? engine::Sprite::createWithSpriteFrameName(kArrowPicture) : nullptr;
        if (arrow) {
            const engine::Vec2 to = target->getPosition();
            engine::Vec2 direction = to - from;
            const float length = direction.length();
            // A target lying exactly on the launcher has length 0; skipping the division keeps the
            // direction at zero instead of turning it into NaN.
            if (length > 0.0f) direction = direction * (1.0f / length);
            // Turns the flight direction into the picture's rotation. Straight up gives atan2(1,
            // 0) = 90 degrees, less 90 is 0, so the picture is used unturned; a target to the
            // right gives 180 - 90 = 90 and one to the left 0 - 90 = -90.
            arrow->setRotation(static_cast<float>(std::atan2(direction.y, -direction.x) * 180.0 / kPi) - 90.0f);
        }
        missile = arrow;
    } else if (bubbleLayer) {
        missile = TAVO_GAME_LIB::CacheHelper::createSpineEffect("UFO", "feibiaoqiu_06", true);
    }
    // Without a layer, picture or skeleton there is nothing to fly, yet the target has already
    // lost its tag. It is popped at once so that it does not stay behind and its points are not
    // lost.
    if (!missile) {
        popOnArrival(target, points);
        return;
    }
    missile->setPosition(from);
    bubbleLayer->addChild(missile, 10);
    // The callback keeps this counted reference, so the target stays valid until the missile lands
    // even if something else takes it off the board during the flight.
    const engine::RefPtr<MySprite> hold(target);
    // The destination is fixed at launch and does not follow a target that moves later. The pop
    // comes before RemoveSelf because the sequence runs on the missile, which that last step takes
    // away.
    missile->runAction(engine::Sequence::create(engine::MoveTo::create(kArrowFlightSec, target->getPosition()),
                                                engine::CallFunc::create([this, hold, points] {
                                                    popOnArrival(hold.get(), points);
                                                }),
                                                engine::RemoveSelf::create()));
}

// --- UFO and black hole ----------------------------------------------------------------------

void GameLayer::showUfoHit(const board_outcome::Event& e) {
    // The cast gives null for an empty cell as well as for a bubble of another class, so in both
    // cases the event passes without effect.
    if (auto* ufo = dynamic_cast<UFObubble*>(getBubbleSprite(e.cell))) ufo->hurt();
}

void GameLayer::showSwallow(const board_outcome::Event& e) {
    MySprite* sprite = getBubbleSprite(e.cell);
    // The swallow is played by the animation player already attached to the bubble. A missing
    // child and a child of another type both end as null here.
    auto* hole = sprite ? dynamic_cast<TAVO_GAME_LIB::AniPlayer*>(sprite->getChildByTag(kAnimationTag)) : nullptr;
    // With no player to show the swallow, the bubble is removed immediately rather than left
    // waiting for an animation that would not end.
    if (!hole) {
        if (sprite) sprite->removeFromParentAndCleanup(true);
        return;
    }
    // The cell is given up before the animation starts, so lookups by cell no longer find the hole
    // while it is still visible.
    sprite->setTag(engine::Node::kInvalidTag);
    hole->setActionId(kBlackholeSwallowAction);
    hole->setIsLoop(true);
    const engine::RefPtr<MySprite> holder(sprite);
    hole->actionOverCallback = [hole, holder] {
        hole->actionOverCallback = nullptr;
        if (holder->getParent()) holder->removeFromParentAndCleanup(true);
    };
}

void GameLayer::showUfoEat(const board_outcome::Event& e) {
    MySprite* shot = getBubbleSprite(e.cell);
    if (!shot || !bubbleLayer) return;
    const engine::Vec2 mouth = getBubblePosition(rowOf(e.from), columnOf(e.from));
    // Only a copy flies into the UFO. The shot itself is neither moved nor removed here, and if
    // cloning fails the meal simply goes unseen.
    if (MySprite* copy = shot->clone()) {
        copy->setPosition(shot->getPosition());
        bubbleLayer->addChild(copy, 5);
        // Spawn moves and shrinks the copy over the same half second, so it reaches the mouth at
        // 0.3 scale. RemoveSelf must stay last, as nothing else here disposes of the copy.
        copy->runAction(engine::Sequence::create(
            engine::Spawn::create(engine::MoveTo::create(kEatSec, mouth), engine::ScaleTo::create(kEatSec, kEatenScale)),
            engine::RemoveSelf::create()));
    }
}

// --- Transparent and black bubbles --------------------------------------------------------------------

void GameLayer::showLucencyPop(const board_outcome::Event& e) {
    MySprite* bubble = getBubbleSprite(e.cell);
    if (!bubble) return;
    // The bubble keeps its place until its turn to pop comes; by then the
    // board has decided whether it still held its cell.
    const engine::RefPtr<MySprite> hold(bubble);
    // The event is only a reference and may be gone when the delay ends, so the callback takes its
    // own copies of the points and the flag.
    const int points = e.points;
    const bool stillThere = e.shown;
    bubble->runAction(engine::Sequence::create(
        engine::DelayTime::create(static_cast<float>(e.value) * kLucencyStepSec),
        engine::CallFunc::create([this, hold, points, stillThere] {
            // The tag is cleared only for a bubble that still held its cell; otherwise it is left
            // as it is, and the pop follows in both cases.
            if (stillThere) hold->setTag(engine::Node::kInvalidTag);
            popOnArrival(hold.get(), points);
        })));
}

void GameLayer::showBlacken(const board_outcome::Event& e) {
    MySprite* sprite = getBubbleSprite(e.cell);
    if (!sprite) return;
    TAVO_GAME_LIB::Animation* animation = TAVO_GAME_LIB::ScenesHelper::getInstance()->getAniByClassName("heiqiu");
    if (animation && bubbleLayer) {
        if (TAVO_GAME_LIB::AniPlayer* player = TAVO_GAME_LIB::AniPlayer::create(animation, 0, kKeyFrameEffects)) {
            player->setPosition(sprite->getPosition());
            // The player holds this callback, so it captures itself as a plain pointer; a counted
            // reference would make it own itself.
            player->actionOverCallback = [player] { player->removeFromParentAndCleanup(true); };
            bubbleLayer->addChild(player, 8);
        }
    }
    // Stands outside the animation branch on purpose: the bubble turns black at once, under the
    // effect, and also when the effect cannot be created.
    swap_texture(kBlackKind, sprite);
}

// --- Cells the flight breaks --------------------------------------------------------------------------

void GameLayer::showFlightBreak(const board_outcome::Event& e) {
    MySprite* sprite = getBubbleSprite(e.cell);
    if (!sprite || !bubbleLayer) return;
    // A holder survives the hit: it keeps its sprite, loses its subtype and scores straight away.
    // Other kinds pop through a copy, while the original sprite is left untouched here.
    if (e.kind == kHolderKind) {
        sprite->subType = -1;
        effect_cluster_score(sprite, e.points);
        return;
    }
    if (MySprite* copy = sprite->clone()) {
        // The score text is placed at the copy's position within the bubble layer, so the copy
        // needs both its place and its parent before the pop effect runs.
        copy->setPosition(sprite->getPosition());
        bubbleLayer->addChild(copy);
        effect_clusteringsuccess(copy, e.points);
    }
}

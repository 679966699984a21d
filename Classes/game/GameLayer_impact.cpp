// Impact effects of special bubbles, as shown: the rules run on the board
// (Board_impact.cpp); here the death bubble's show, a gift's booster flying
// to its button, new special bubbles, bubbles popped by blasts and lines,
// the magnifier's look down the board, an umbrella's hit and the other
// re-skins of a bubble.
#include "game/GameLayer.h"

#include "base/Tools.h"
#include "bubbles/BigUmbrellaBubble.h"
#include "bubbles/DiscolorBubble.h"
#include "bubbles/EggBubble.h"
#include "bubbles/MySprite.h"
#include "bubbles/ReduceBubble.h"
#include "bubbles/SmallUmbrellaBubble.h"
#include "bubbles/VirusBubble.h"
#include "engine/action/ActionInstant.h"
#include "engine/action/ActionInterval.h"
#include "engine/skeleton/SkeletonAnimation.h"
#include "engine/sprite/Sprite.h"
#include "game/BubbleKinds.h"
#include "game/GirlSpineNode.h"
#include "game/LevelInfoData.h"
#include "game/PlayLayout.h"
#include "models/CacheHelper.h"

namespace {

using namespace bubble_kind;
using board_outcome::Step;
using grid::columnOf;
using grid::rowOf;

constexpr int kShownRows = play_layout::kZoomShownRows;
constexpr int kWarningTag = 8;
using play_layout::kZoomHoldSec;
using play_layout::kZoomRowSec;
// The pulse of the death bubble lasts six steps of 0.15 seconds and a fade of 0.1, together 1.0.
// When both start together, the failure page leaves it 0.3 seconds to spare.
constexpr float kDeathPageDelaySec = 1.3f;
constexpr float kDeathPulseSec = 0.15f;
using play_layout::kGiftFlightSec;
constexpr float kShakeStepSec = 0.1f;
constexpr const char* kDeathPicture = "img/death.png";

}  // namespace

// --- Forwards of the board's rules ----------------------------------------------

void GameLayer::find_functionalBubble(const int row, const int column) {
    // The forwards reach the board through runRule instead of calling it directly. Their lambdas
    // capture arguments by reference, so they are valid only until the forward returns.
    runRule([&](Board& b) { b.find_functionalBubble(row, column); });
}

void GameLayer::findChangerGroup() {
    runRule([](Board& b) { b.findChangerGroup(); });
}

void GameLayer::runLandingEffects(const engine::Vec2& cell, const bool specialShot) {
    runRule([&](Board& b) { b.runLandingEffects(cell, specialShot); });
}

void GameLayer::runTransparentRule(const engine::Vec2& cell) {
    runRule([&](Board& b) { b.runTransparentRule(cell); });
}

void GameLayer::doDeadLogic(const engine::Vec2& cell) {
    runRule([&](Board& b) { b.doDeadLogic(cell); });
}

void GameLayer::doFlowerLogic(const engine::Vec2& cell) {
    runRule([&](Board& b) { b.doFlowerLogic(cell); });
}

void GameLayer::doFlowerLogic1(const engine::Vec2& cell) {
    runRule([&](Board& b) { b.doFlowerLogic1(cell); });
}

void GameLayer::doRandomLogic(const engine::Vec2& cell) {
    runRule([&](Board& b) { b.doRandomLogic(cell); });
}

MySprite* GameLayer::createRandomSpecitalBubble() {
    // The board chooses the kind and this turns it into a sprite. It is not yet on any layer or in
    // any cell, so the caller has to place it.
    return MySprite::createForKind(board.createRandomSpecitalKind(), -1, -1, -1);
}

void GameLayer::dobombLogic(const engine::Vec2& bombAt) {
    runRule([&](Board& b) { b.dobombLogic(bombAt); });
}

void GameLayer::doZoomLogic(const engine::Vec2& cell) {
    runRule([&](Board& b) { b.doZoomLogic(cell); });
}

void GameLayer::doFloatLogic(const engine::Vec2& cell) {
    runRule([&](Board& b) { b.doFloatLogic(cell); });
}

void GameLayer::doCloudLogic(const engine::Vec2& cell) {
    runRule([&](Board& b) { b.doCloudLogic(cell); });
}

void GameLayer::doUmbrellaLogic(const engine::Vec2& cell) {
    runRule([&](Board& b) { b.doUmbrellaLogic(cell); });
}

void GameLayer::hasUmbrellaAround(const engine::Vec2& cell) {
    runRule([&](Board& b) { b.hasUmbrellaAround(cell); });
}

void GameLayer::findUmbrellaList() {
    runRule([](Board& b) { b.findUmbrellaList(); });
}

void GameLayer::effect_bluefire(const engine::Vec2& cell) {
    runRule([&](Board& b) { b.effect_bluefire(cell); });
}

void GameLayer::popCellWithPoints(const engine::Vec2& cell) {
    runRule([&](Board& b) { b.popCellWithPoints(cell); });
}

void GameLayer::clearAroundBubble(const engine::Vec2& cell, const int kind) {
    runRule([&](Board& b) { b.clearAroundBubble(cell, kind); });
}

// --- Death ----------------------------------------------------------------------------

void GameLayer::showDeathPulse(const board_outcome::Event& e) {
    MySprite* bubble = getBubbleSprite(e.cell);
    // Without a sprite or a board layer the pulse is skipped; showDeath does not depend on it.
    if (!bubble || !bubbleLayer) return;
    // The cell is free now: the bubble stays on the board layer for its
    // show, but no longer answers for the cell.
    bubble->setTag(engine::Node::kInvalidTag);
    bubble->setLocalZOrder(5);
    // The skull lies one order above the bubble, doubles in size, fades and removes itself after
    // 0.35 seconds. If the picture cannot be loaded, the bubble still pulses.
    if (engine::Sprite* skull = engine::Sprite::create(kDeathPicture)) {
        skull->setPosition(bubble->getPosition());
        bubbleLayer->addChild(skull, 6);
        skull->runAction(engine::Sequence::create(engine::ScaleBy::create(0.25f, 2.0f), engine::FadeOut::create(0.1f),
                                                  engine::RemoveSelf::create()));
    }
    // The bubble must stay alive until the last step, which calls die on it. The node handed to
    // that step is the one running the action, here the bubble itself, which makes the static cast
    // valid.
    bubble->runAction(engine::Sequence::create(
        engine::ScaleTo::create(kDeathPulseSec, 4.0f), engine::ScaleTo::create(kDeathPulseSec, 1.0f),
        engine::ScaleTo::create(kDeathPulseSec, 3.0f), engine::ScaleTo::create(kDeathPulseSec, 1.0f),
        engine::ScaleTo::create(kDeathPulseSec, 3.0f), engine::ScaleTo::create(kDeathPulseSec, 1.0f),
        engine::FadeOut::create(0.1f),
        engine::CallFuncN::create([](engine::Node* node) { static_cast<MySprite*>(node)->die(); })));
}

void GameLayer::showDeath(const board_outcome::Event&) {
    // The shake ends after 0.3 seconds and would then switch touches back on, long before the
    // failure page at 1.3. It holds back only if board.failScheduled is set by then.
    shakeScreen();
    playSound("sounds/death.mp3");
    if (girl) girl->setConnectSpine(2, 5);
    // The casts give the list a single element type. Launcher bubbles that do not exist are null
    // and are passed over.
    for (engine::Node* launcher : {static_cast<engine::Node*>(shooterBubble), static_cast<engine::Node*>(nextBubble),
                                   getChildByTag(kThirdBubbleTag)})
        if (launcher) launcher->setVisible(false);
    setTouchEnabled(false);
    scheduleOnce([this](float) { goto_gamefaillayer(); }, kDeathPageDelaySec, "goto_gamefaillayer");
}

// --- Gift -------------------------------------------------------------------------------

void GameLayer::showGiftFlight(const board_outcome::Event& e) {
    flyingPropSide = e.value;
    // The side and the uses are copied because the callback runs after the event reference has
    // gone out of use here.
    const int side = e.value;
    const int uses = e.amount;
    MySprite* booster = createShootBubble(e.kind);
    engine::Sprite* button = side == kRightPropSide ? rightPropButton : leftPropButton;
    // This path does not touch giftsInFlight, since nothing flies and no callback would count it
    // down again.
    if (!booster || !bubbleLayer || !button) {
        // Nothing to show in flight: the uses still arrive.
        dropToTargetPos(nullptr, side, uses);
        return;
    }
    // The button's position is taken in this layer's space, but the booster flies as a child of
    // the board layer. The point therefore goes through world space, and is fixed at the moment of
    // launch.
    const engine::Vec2 target = bubbleLayer->convertToNodeSpace(convertToWorldSpace(button->getPosition()));
    booster->setPosition(getBubblePosition(rowOf(e.cell), columnOf(e.cell)));
    bubbleLayer->addChild(booster, 10);
    ++giftsInFlight;
    booster->runAction(engine::Sequence::create(
        engine::MoveTo::create(kGiftFlightSec, target), engine::CallFuncN::create([this, side, uses](engine::Node* node) {
            // The count drops before the booster is handed over, so dropToTargetPos already sees
            // this gift as landed. Each increase above is matched by this one decrease when the
            // flight completes.
            --giftsInFlight;
            dropToTargetPos(node, side, uses);
        })));
}

// --- New bubbles ----------------------------------------------------------------------------

void GameLayer::showPlaced(const board_outcome::Event& e) {
    MySprite* bubble = nullptr;
    // The source step places nothing; it only remembers the sprite. It must come before the Paint
    // steps that clone it.
    if (e.step == Step::PaintSource) {
        // Every copy of the paint comes from the shot itself, even after the
        // shot's own cell has been painted over.
        _paint = getBubbleSprite(e.cell);
        return;
    }
    if (e.step == Step::Paint) {
        if (_paint) bubble = _paint->clone();
    } else {
        bubble = MySprite::createForKind(e.kind, -1, -1, -1);
    }
    // The old sprite leaves before the new one is placed, so that two sprites never answer for the
    // same cell. The comparison keeps a sprite from being removed just before it is placed again.
    if (MySprite* old = getBubbleSprite(e.cell); old && old != bubble) old->removeFromParentAndCleanup(true);
    placeSprite(e.cell, bubble);
}

// --- Pops ------------------------------------------------------------------------------------

void GameLayer::showClonePop(const board_outcome::Event& e) {
    MySprite* bubble = getBubbleSprite(e.cell);
    if (!bubble || !bubbleLayer) return;
    // A colour-changer's copy takes the cell's colour for its particles.
    bubble->subType = e.subType;
    // The copy plays the pop, so the original can leave the board at once. Its position and scale
    // are set explicitly to put it exactly over the original.
    if (MySprite* copy = bubble->clone()) {
        copy->setPosition(bubble->getPosition());
        copy->setScale(bubble->getScaleX(), bubble->getScaleY());
        bubbleLayer->addChild(copy);
        // The points are copied for the callback, which must not hold on to the event.
        const int points = e.points;
        copy->runAction(engine::Sequence::create(
            engine::ToggleVisibility::create(),
            engine::CallFuncN::create([this, points](engine::Node* node) { effect_clusteringsuccess(node, points); })));
    }
    // The original goes even if no copy could be made; the cell is then cleared without a pop
    // effect.
    bubble->removeFromParentAndCleanup(true);
}

void GameLayer::showDetachPop(const board_outcome::Event& e) {
    MySprite* bubble = getBubbleSprite(e.cell);
    if (!bubble) return;
    // The bubble no longer answers for its cell, which a later shot may take.
    bubble->setTag(engine::Node::kInvalidTag);
    // No copy is needed here: with its tag gone, the sprite itself can go through the pop.
    popOnArrival(bubble, e.points);
}

void GameLayer::popOnArrival(MySprite* bubble, const int points) {
    // The effect may take the bubble off its parent, which could release the last reference.
    // Holding one here keeps the parent check below from reading a destroyed object.
    const engine::RefPtr<MySprite> hold(bubble);
    bubble->setVisible(false);
    effect_clusteringsuccess(bubble, points);
    // Umbrella parts have no pop of their own.
    if (bubble->getParent()) bubble->removeFromParentAndCleanup(true);
}

// --- Bomb and boosters' blasts -----------------------------------------------------------------

void GameLayer::effect_specialbubble(const engine::Vec2& cell, const int kind) {
    // The blast takes its place from the cell's sprite, so this has to run while that sprite is
    // still on the board.
    MySprite* sprite = getBubbleSprite(cell);
    if (!sprite || !bubbleLayer) return;
    const char* name = nullptr;
    const char* animation = nullptr;
    float effectScale = 1.0f;
    switch (kind) {
        case kFireShot: name = "gongnengqiu"; animation = "bomb"; break;
        case kHammerShot: name = "liwuhedongzuo"; animation = "qianjiu1111111"; break;
        case kBombShot:
            name = "gongnengqiu";
            animation = "bomb2";
            effectScale = 2.0f;
            break;
        // Other kinds have no blast and leave without drawing anything.
        default: return;
    }
    engine::SkeletonAnimation* blast = TAVO_GAME_LIB::CacheHelper::createShowOnceSpineEffect(name, animation);
    if (!blast) return;
    blast->setPosition(sprite->getPosition());
    blast->setScale(effectScale);
    // The blast is added to the board layer, not to the bubble, so it plays on when the bubble is
    // removed.
    bubbleLayer->addChild(blast, 10);
}

void GameLayer::shakeScreen() {
    setTouchEnabled(false);
    // The three moves add up to zero, 10 - 20 + 10 across and -10 + 20 - 10 up, so the layer ends
    // where it started. Any change to one must be balanced in the others.
    runAction(engine::Sequence::create(
        engine::MoveBy::create(kShakeStepSec, engine::Vec2(10.0f, -10.0f)),
        engine::MoveBy::create(kShakeStepSec, engine::Vec2(-20.0f, 20.0f)),
        engine::MoveBy::create(kShakeStepSec, engine::Vec2(10.0f, -10.0f)), engine::CallFunc::create([this] {
            // A lost level keeps its touches off for the failure page.
            if (!board.failScheduled) setTouchEnabled(true);
        })));
}

// --- Magnifier -------------------------------------------------------------------------------

void GameLayer::showZoom(const board_outcome::Event& e) {
    if (!bubbleLayer) return;
    // The swap control is hidden for the whole trip, and the last action of the sequence shows it
    // again.
    if (engine::Node* swap = getChildByTag(kSwapControlTag)) swap->setVisible(false);
    const engine::Vec2 home = bubbleLayer->getPosition();
    // With 5 rows more than kShownRows in e.amount, the layer moves to 5 row pitches below the
    // visible origin.
    const engine::Vec2 top(visibleOrigin.x, visibleOrigin.y - static_cast<float>(e.amount - kShownRows) * grid::kRowPitch);
    // The time comes from e.value instead, at kZoomRowSec for each row beyond the shown ones. It
    // should be at least kShownRows, or the duration would be negative. The way back takes half as
    // long.
    const float downSec = static_cast<float>(e.value - kShownRows) * kZoomRowSec;
    bubbleLayer->runAction(engine::Sequence::create(
        engine::MoveTo::create(downSec, top), engine::DelayTime::create(kZoomHoldSec),
        engine::MoveTo::create(downSec / 2.0f, home), engine::CallFunc::create([this] { showSwitchButton(); })));
}

void GameLayer::showSwitchButton() {
    // The control is looked up by its tag, so nothing happens if it was never created.
    if (engine::Node* swap = getChildByTag(kSwapControlTag)) swap->setVisible(true);
}

// --- Re-skins ------------------------------------------------------------------------------------

void GameLayer::showReskin(const board_outcome::Event& e) {
    MySprite* sprite = getBubbleSprite(e.cell);
    // An event for a cell without a sprite is ignored. In the cases below a sprite of an
    // unexpected class is passed over as well, because its dynamic cast gives null.
    if (!sprite) return;
    switch (e.step) {
        case Step::EggCrack:
            if (auto* egg = dynamic_cast<EggBubble*>(sprite)) egg->hitOnce();
            break;
        case Step::UmbrellaHit:
            // One step serves both sizes of umbrella, so each class is tried in turn.
            if (auto* big = dynamic_cast<BigUmbrellaBubble*>(sprite)) big->hitOnce();
            if (auto* small = dynamic_cast<SmallUmbrellaBubble*>(sprite)) small->hitOnce();
            break;
        case Step::Countdown:
            if (auto* countdown = dynamic_cast<ReduceBubble*>(sprite)) {
                // The new count is stored before the sprite redraws. A nonzero e.amount then
                // chooses a reset, and zero a plain update of the shown step.
                countdown->step = e.value;
                if (e.amount) {
                    countdown->reset();
                } else {
                    countdown->updateStep();
                }
            }
            break;
        case Step::VirusCount:
            if (auto* virus = dynamic_cast<VirusBubble*>(sprite)) {
                virus->step = e.value;
                virus->updateStep();
            }
            break;
        case Step::VirusStopped:
            if (auto* virus = dynamic_cast<VirusBubble*>(sprite)) {
                // The count is set to zero before the infection is stopped, so stopInfect already
                // finds the final value.
                virus->step = 0;
                virus->stopInfect();
            }
            break;
        // The warning is a child of the bubble found by its tag, and the bubble itself stays.
        case Step::ClearWarning: sprite->removeChildByTag(kWarningTag); break;
        default: break;
    }
}

void GameLayer::showChangerColour(const board_outcome::Event& e) {
    // An empty cell needs no test of its own, since a dynamic cast of null is null again.
    if (auto* changer = dynamic_cast<DiscolorBubble*>(getBubbleSprite(e.cell))) changer->changeAnimation(e.value);
}

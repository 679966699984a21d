// The level entrance: the board rises into place, the grass comes up, the
// launcher slides in, the sign and the character arrive and the shooter
// bubbles show; the ready step that follows is in GameLayer_hints.cpp. Each
// step is started by the end of a timed action. The goal banner shows on its
// own clock beside them.
#include "game/GameLayer.h"

#include <algorithm>
#include <functional>

#include "bubbles/MySprite.h"
#include "engine/action/ActionInstant.h"
#include "engine/action/ActionInterval.h"
#include "engine/sprite/Sprite.h"
#include "game/GirlSpineNode.h"
#include "game/PlayHud.h"
#include "text/I18NEngine.h"

namespace {

// Plays the opening of a level as a chain of callbacks, where a step begins when the move before
// it ends. moveThen carries the chain: it appends the next step to a node's action, or calls it
// directly when the node is absent. curtainHasReady starts the chain, a tap may shorten the first
// move through action_moveQuickly, and action_girlStart splits it into three moves that run side
// by side. The flags curtainStarted and boardArrived bound the span in which the tap counts. The
// goal banner runs apart from the chain, and goalBanner stays set until the card has left.
constexpr float kGrassRiseSec = 0.3f;
constexpr float kLauncherSlideSec = 0.3f;
constexpr float kSignSlideSec = 0.5f;
constexpr float kGirlWalkSec = 0.4f;
constexpr float kHopSec = 0.2f;
constexpr float kDropSec = 0.5f;
constexpr float kCrystalRiseSec = 0.5f;
constexpr int kJumpState = 0;
constexpr int kStandState = 4;
// The goal banner: over the board and its hints, under the pages; it is
// gone about when touches come on for a plain level.
constexpr const char* kGoalCardPicture = "img/goal_card.png";
constexpr const char* kGoalTargetPicture = "bubbles/songguo.png";
constexpr int kGoalZOrder = 1100;
constexpr int kGoalOneTextId = 11;
constexpr int kGoalManyTextId = 12;
constexpr float kGoalHeight = 0.55f;  // of the visible height
constexpr float kGoalTargetSize = 80.0f;
constexpr float kGoalTargetLeft = 70.0f;
constexpr float kGoalCountLeft = 10.0f;
// Both rows are fractions of the card's height from its bottom edge, so the target and its count
// sit above the line of text.
constexpr float kGoalTopRow = 0.66f;
constexpr float kGoalLineRow = 0.30f;
constexpr float kGoalLineSize = 34.0f;
constexpr float kGoalLineMargin = 60.0f;
constexpr float kGoalPopSec = 0.25f;
constexpr float kGoalSettleSec = 0.1f;
constexpr float kGoalOvershoot = 1.12f;
// With the pop and settle times this makes 0.25 + 0.1 + 1.5 = 1.85 seconds before the card leaves
// by itself, and 2.3 seconds until it is gone.
constexpr float kGoalHoldSec = 1.5f;
constexpr float kGoalLeaveSec = 0.45f;
constexpr float kGoalLeaveScale = 0.15f;

// Runs `action` on `node`, then `next`. A node that is missing (its picture
// could not be loaded) must not stop the entrance, so `next` then runs at once.
void moveThen(engine::Node* node, engine::FiniteTimeAction* action, const std::function<void()>& next) {
    if (!node) {
        if (next) next();
        return;
    }
    if (!next) {
        node->runAction(action);
        return;
    }
    node->runAction(engine::Sequence::create(action, engine::CallFunc::create(next)));
}

// For the second part of a pair. It has no follow-up, so the step after the pair is started once,
// by the part given to moveThen.
void moveTo(engine::Node* node, const float durationSec, const engine::Vec2& to) {
    if (node) node->runAction(engine::MoveTo::create(durationSec, to));
}

}  // namespace

engine::Vec2 GameLayer::launcherPlace() const {
    return engine::Vec2(0.5f * visibleSize.width + visibleOrigin.x, 0.2f * visibleSize.height + visibleOrigin.y - 50.0f);
}

void GameLayer::curtainHasReady() {
    // Without a bubble layer the flag stays unset, so a later call can still start the entrance.
    if (curtainStarted || !bubbleLayer) return;
    curtainStarted = true;
    // The time is distance over speed, so a taller board takes longer but rises at the same pace.
    moveThen(bubbleLayer, engine::MoveTo::create(riseDistance() / kBoardRiseSpeed, visibleOrigin),
             [this] { action_basket(); });
    showGoalBanner();
}

// --- Goal banner -------------------------------------------------------------------

void GameLayer::showGoalBanner() {
    const int targets = board.hasLevel() ? board.level().targetCount : 0;
    if (goalBanner || targets <= 0) return;
    engine::Sprite* card = engine::Sprite::create(kGoalCardPicture);
    if (!card) return;  // the texture cache has logged the missing picture
    // The closing FadeOut acts on the card; cascading passes its opacity on to the picture and the
    // two labels.
    card->setCascadeOpacityEnabled(true);
    const engine::Size size = card->getContentSize();
    const float midX = size.width / 2.0f;
    if (engine::Sprite* target = engine::Sprite::createWithSpriteFrameName(kGoalTargetPicture)) {
        // Brings the picture to a height of 80: one 160 high is scaled by 0.5. The lower bound of
        // 1 keeps a height of zero out of the division.
        target->setScale(kGoalTargetSize / std::max(1.0f, target->getContentSize().height));
        target->setPosition(midX - kGoalTargetLeft, size.height * kGoalTopRow);
        card->addChild(target, 1);
    }
    const engine::Color3B stroke(168, 0, 0);
    // As the play page's counter starts, smaller from two digits on.
    goalBannerCount = createStrokeLabel("0/" + std::to_string(targets),
                                        init_strokefont(targets < 10 ? 56.0f : 44.0f, stroke, engine::Color3B::WHITE));
    if (goalBannerCount) {
        // Anchored at its left edge, so a longer count grows to the right, away from the target
        // picture.
        goalBannerCount->setAnchorPoint(engine::Vec2(0.0f, 0.5f));
        goalBannerCount->setPosition(midX - kGoalCountLeft, size.height * kGoalTopRow);
        card->addChild(goalBannerCount, 1);
    }
    const TAVO_GAME_LIB::I18NEngine* texts = TAVO_GAME_LIB::I18NEngine::getInstance();
    const std::string line = targets == 1 ? texts->getStr(kGoalOneTextId).toUTF8()
                                          : texts->getStrWith(kGoalManyTextId, std::to_string(targets));
    goalBannerLine = createStrokeLabel(line, init_strokefont(kGoalLineSize, engine::Color3B(60, 30, 110),
                                                             engine::Color3B::WHITE));
    if (goalBannerLine) {
        goalBannerLine->setPosition(midX, size.height * kGoalLineRow);
        // A long translation still fits the card.
        const float width = goalBannerLine->getContentSize().width;
        // A card 600 wide leaves 540 for the text, so a line of 720 is scaled by 540 / 720 = 0.75.
        if (width > size.width - kGoalLineMargin) goalBannerLine->setScale((size.width - kGoalLineMargin) / width);
        card->addChild(goalBannerLine, 1);
    }
    card->setPosition(visibleOrigin.x + 0.5f * visibleSize.width, visibleOrigin.y + kGoalHeight * visibleSize.height);
    card->setScale(0.0f);
    addChild(card, kGoalZOrder);
    goalBanner = card;
    goalBannerLeaving = false;
    card->runAction(engine::Sequence::create(
        engine::ScaleTo::create(kGoalPopSec, kGoalOvershoot * scale), engine::ScaleTo::create(kGoalSettleSec, scale),
        engine::DelayTime::create(kGoalHoldSec), engine::CallFunc::create([this] { dismissGoalBanner(); })));
}

void GameLayer::dismissGoalBanner() {
    // While the card is on its way out the flag turns a second call away, which would otherwise
    // restart the move.
    if (!goalBanner || goalBannerLeaving) return;
    goalBannerLeaving = true;
    engine::Node* card = goalBanner;
    // Ends a pop, settle or hold still under way, so its scaling does not work against the leaving
    // move.
    card->stopAllActions();
    // Towards the counter it is about: the goal "goes into" the top bar.
    engine::Vec2 to = card->getPosition() + engine::Vec2(0.0f, 0.3f * visibleSize.height);
    // Without a counter the card keeps the point set above, 0.55 + 0.3 = 0.85 of the visible
    // height for a card at rest. The counter's position is in its own parent's coordinates, so it
    // goes through world space to reach this layer's, in which the card moves.
    if (engine::Node* counter = _hud ? _hud->targetTitleNode() : nullptr) {
        if (const engine::Node* parent = counter->getParent())
            to = convertToNodeSpace(parent->convertToWorldSpace(counter->getPosition()));
    }
    card->runAction(engine::Sequence::create(
        engine::Spawn::create(engine::MoveTo::create(kGoalLeaveSec, to),
                              engine::ScaleTo::create(kGoalLeaveSec, kGoalLeaveScale * scale),
                              engine::FadeOut::create(kGoalLeaveSec)),
        engine::CallFunc::create([this] {
            if (!goalBanner) return;
            goalBanner->removeFromParentAndCleanup(true);
            // The labels are children of the card and go with it, so the three pointers are
            // cleared together. A null goalBanner also lets showGoalBanner build a new card.
            goalBanner = nullptr;
            goalBannerCount = nullptr;
            goalBannerLine = nullptr;
        })));
}

void GameLayer::action_moveQuickly() {
    // Only while the board is still rising; afterwards a tap changes nothing.
    if (!curtainStarted || boardArrived || !bubbleLayer) return;
    // Drops the running rise together with its follow-up; otherwise action_basket would run twice.
    bubbleLayer->stopAllActions();
    const float c = riseDistance();
    const float oy = visibleOrigin.y;
    const float y = bubbleLayer->getPositionY();
    // With the origin at 0 this is kBoardRiseSpeed / 1.3, and the doubling below makes the rest of
    // the rise 2 / 1.3, about 1.54 times as fast. At a board speed of 1000 with 600 to go, that is
    // 0.39 seconds where 0.6 were left. A speed that is not positive gives a duration of zero.
    const float speed = (c - oy) / (1.3f * c / kBoardRiseSpeed);
    const float durationSec = speed > 0.0f ? std::max(0.0f, (oy - y) / (2.0f * speed)) : 0.0f;
    moveThen(bubbleLayer, engine::MoveTo::create(durationSec, visibleOrigin), [this] { action_basket(); });
}

void GameLayer::action_basket() {
    // Set before anything else starts, so a late tap cannot send the board off again and repeat
    // this step.
    boardArrived = true;
    if (_hud) _hud->boardArrived();
    const engine::Vec2 grassHome(visibleOrigin.x, visibleOrigin.y - 40.0f);
    moveThen(grassNode, engine::MoveTo::create(kGrassRiseSec, grassHome), [this] { action_girlStart(); });
}

void GameLayer::action_girlStart() {
    const float w = visibleSize.width;
    const float h = visibleSize.height;
    const float ox = visibleOrigin.x;
    const float oy = visibleOrigin.y;
    const engine::Vec2 place = launcherPlace();
    // With extMode a separate intro pair slides in first and the playing launcher follows in
    // action_superBatteryUp. The shooter bubbles then show after 0.3 + 0.2 + 0.5 + 0.5 = 1.5
    // seconds, against 0.3 on a plain level.
    if (board.extMode) {
        moveThen(introLauncherBase, engine::MoveTo::create(kLauncherSlideSec, place), [this] { action_batteryDrop(); });
        moveTo(introLauncherBarrel, kLauncherSlideSec, place);
    } else {
        moveThen(launcherBase, engine::MoveTo::create(kLauncherSlideSec, place), [this] { show_attackBobble(); });
        moveTo(launcherBarrel, kLauncherSlideSec, place);
    }
    // Takes 0.5 seconds against the girl's 0.4, so with both nodes present add_readytitle is
    // called before the extra shots are added.
    moveThen(signSprite, engine::MoveTo::create(kSignSlideSec, engine::Vec2(0.25f * w + ox, 0.145f * h - 35.0f + oy)),
             [this] {
                 extraShotsGiven = true;
                 addBubbleCountAction();
             });
    if (girl) girl->setConnectSpine(kJumpState, kStandState);
    moveThen(girl, engine::MoveTo::create(kGirlWalkSec, engine::Vec2(ox + 370.0f, oy - 55.0f)),
             [this] { add_readytitle(); });
}

void GameLayer::action_batteryDrop() {
    // Builds a new sequence on each call, because a running action belongs to one node and base
    // and barrel need their own. They rise 50 and fall 500, ending 450 below the launcher's place.
    const auto hopAndDrop = [] {
        return engine::Sequence::create(engine::MoveBy::create(kHopSec, engine::Vec2(0.0f, 50.0f)),
                                        engine::MoveBy::create(kDropSec, engine::Vec2(0.0f, -500.0f)));
    };
    if (introLauncherBarrel) introLauncherBarrel->runAction(hopAndDrop());
    moveThen(introLauncherBase, hopAndDrop(), [this] { action_superBatteryUp(); });
}

void GameLayer::action_superBatteryUp() {
    // The loop goes over the addresses of the members, so setting null clears the layer's fields
    // and not copies of them.
    for (engine::Sprite** sprite : {&introLauncherBarrel, &introLauncherBase}) {
        if (*sprite) (*sprite)->removeFromParentAndCleanup(true);
        *sprite = nullptr;
    }
    const engine::Vec2 place = launcherPlace();
    moveTo(launcherBarrel, kCrystalRiseSec, place);
    moveThen(launcherBase, engine::MoveTo::create(kCrystalRiseSec, place), [this] { show_attackBobble(); });
}

void GameLayer::switchOnIntroTouches() {
    introTouchesOn = true;
    setTouchEnabled(true);
}

void GameLayer::show_attackBobble() {
    // With extMode touches come on here, once the playing launcher is up; on a plain level this
    // step leaves them as they are.
    if (board.extMode) switchOnIntroTouches();
    if (shooterBubble) shooterBubble->setVisible(true);
    if (thirdBubble) thirdBubble->setVisible(board.switchMode);
    if (nextBubble) nextBubble->setVisible(true);
}

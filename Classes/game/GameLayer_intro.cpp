// The level entrance: the board rises into place, the grass comes up, the
// launcher slides in, the sign and the character arrive and the shooter
// bubbles show; the ready step that follows is in GameLayer_intro2.cpp. Each
// step is started by the end of a timed action.
#include "game/GameLayer.h"

#include <algorithm>
#include <functional>

#include "bubbles/MySprite.h"
#include "engine/action/ActionInstant.h"
#include "engine/action/ActionInterval.h"
#include "engine/sprite/Sprite.h"
#include "game/GirlSpineNode.h"
#include "game/PlayHud.h"

namespace {

constexpr float kGrassRiseSec = 0.3f;
constexpr float kLauncherSlideSec = 0.3f;
constexpr float kSignSlideSec = 0.5f;
constexpr float kGirlWalkSec = 0.4f;
constexpr float kHopSec = 0.2f;
constexpr float kDropSec = 0.5f;
constexpr float kCrystalRiseSec = 0.5f;
constexpr int kJumpState = 0;
constexpr int kStandState = 4;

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

void moveTo(engine::Node* node, const float durationSec, const engine::Vec2& to) {
    if (node) node->runAction(engine::MoveTo::create(durationSec, to));
}

}  // namespace

engine::Vec2 GameLayer::launcherPlace() const {
    return engine::Vec2(0.5f * visibleSize.width + visibleOrigin.x, 0.2f * visibleSize.height + visibleOrigin.y - 50.0f);
}

void GameLayer::curtainHasReady() {
    if (curtainStarted || !bubbleLayer) return;
    curtainStarted = true;
    moveThen(bubbleLayer, engine::MoveTo::create(riseDistance() / kBoardRiseSpeed, visibleOrigin),
             [this] { action_basket(); });
}

void GameLayer::action_moveQuickly() {
    // Only while the board is still rising; afterwards a tap changes nothing.
    if (!curtainStarted || boardArrived || !bubbleLayer) return;
    bubbleLayer->stopAllActions();
    const float c = riseDistance();
    const float oy = visibleOrigin.y;
    const float y = bubbleLayer->getPositionY();
    const float speed = (c - oy) / (1.3f * c / kBoardRiseSpeed);
    const float durationSec = speed > 0.0f ? std::max(0.0f, (oy - y) / (2.0f * speed)) : 0.0f;
    moveThen(bubbleLayer, engine::MoveTo::create(durationSec, visibleOrigin), [this] { action_basket(); });
}

void GameLayer::action_basket() {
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
    if (board.extMode) {
        moveThen(introLauncherBase, engine::MoveTo::create(kLauncherSlideSec, place), [this] { action_batteryDrop(); });
        moveTo(introLauncherBarrel, kLauncherSlideSec, place);
    } else {
        moveThen(launcherBase, engine::MoveTo::create(kLauncherSlideSec, place), [this] { show_attackBobble(); });
        moveTo(launcherBarrel, kLauncherSlideSec, place);
    }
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
    const auto hopAndDrop = [] {
        return engine::Sequence::create(engine::MoveBy::create(kHopSec, engine::Vec2(0.0f, 50.0f)),
                                        engine::MoveBy::create(kDropSec, engine::Vec2(0.0f, -500.0f)));
    };
    if (introLauncherBarrel) introLauncherBarrel->runAction(hopAndDrop());
    moveThen(introLauncherBase, hopAndDrop(), [this] { action_superBatteryUp(); });
}

void GameLayer::action_superBatteryUp() {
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
    if (board.extMode) switchOnIntroTouches();
    if (shooterBubble) shooterBubble->setVisible(true);
    if (thirdBubble) thirdBubble->setVisible(board.switchMode);
    if (nextBubble) nextBubble->setVisible(true);
}

// Matching and falling as the player sees it: the rules run on the board
// (Board_match.cpp); here a popped group's bubbles pop one after another, a
// shell cracks, loose bubbles fall with their points and a lone balloon
// rises away.
#include "game/GameLayer.h"

#include <algorithm>
#include <cmath>

#include "base/Tools.h"
#include "bubbles/MySprite.h"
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

constexpr int kBigUmbrellaAnchorTag = 10;
constexpr int kSmallUmbrellaAnchorTag = 12;
constexpr int kKeyFrameEffects = 7926;
constexpr float kPopStepSec = 0.045f;
constexpr float kFallStartSec = 0.1f;
constexpr float kFallBottomY = 250.0f;
constexpr int kFallenPoints = 120;
constexpr float kFloatAwaySec = 1.0f;
constexpr float kFloatAwayBeyondTop = 80.0f;  // past the top edge, so it is out of sight
constexpr int kFloatAwaySway = 25;

// Seconds of the fall from screen height `y` to the bottom line: longer falls
// get a smaller factor per bubble height, so they speed up.
float fallDurationSec(const float y, const float scale) {
    const float d = std::fabs(kFallBottomY - y) / (56.0f * scale);
    float t = 0.07f * d;
    if (d < 3.0f) {
        t = 0.12f * d;
    } else if (d < 5.0f) {
        t = 0.1f * d;
    } else if (d < 7.0f) {
        t = 0.08f * d;
    }
    return t * 1.5f;
}

// Sideways drift of a fall: the edge columns fall inwards.
float fallDrift(const int column) {
    if (column == 0 || column == 1) return 50.0f;
    if (column == 10) return -50.0f;
    const float h = static_cast<float>(1 + TAVO_GAME_LIB::Tools::nextCosmeticValue(100));
    return TAVO_GAME_LIB::Tools::nextCosmeticValue(2) == 0 ? h : -h;
}

engine::Vec2 centreOf(const engine::Node* node) {
    const engine::Size& size = node->getContentSize();
    return engine::Vec2(size.width / 2, size.height / 2);
}

void addPictureChild(MySprite* bubble, const char* frameName) {
    engine::Sprite* picture = engine::Sprite::createWithSpriteFrameName(frameName);
    if (!picture) return;
    picture->setPosition(centreOf(bubble));
    bubble->addChild(picture, 1);
}

void addSkeletonChild(MySprite* bubble, const char* name, const char* animation, const float skeletonScale) {
    engine::SkeletonAnimation* effect = TAVO_GAME_LIB::CacheHelper::createSpineEffect(name, animation, true);
    if (!effect) return;
    effect->setPosition(centreOf(bubble));
    effect->setScale(skeletonScale);
    bubble->addChild(effect, 1);
}

// A falling bubble shows a still picture in place of its live decorations.
void dressFallingBubble(MySprite* bubble) {
    switch (bubble->kind) {
        case 82:
            bubble->removeAllChildren();
            addSkeletonChild(bubble, "UFO", "fangdasuxiao_01", 0.4f);
            break;
        case 88:
            bubble->removeAllChildren();
            addSkeletonChild(bubble, "UFO", "feibiaoqiu_06", 1.0f);
            break;
        case 89: bubble->removeAllChildren(); addPictureChild(bubble, "bubbles/bingduqiu.png"); break;
        case 100: bubble->removeAllChildren(); addPictureChild(bubble, "bubbles/jianbuqiu.png"); break;
        case 101: bubble->removeAllChildren(); addPictureChild(bubble, "bubbles/heidongguagn.png"); break;
        case 102: bubble->removeAllChildren(); addPictureChild(bubble, "bubbles/dan.png"); break;
        case 111: bubble->removeAllChildren(); addPictureChild(bubble, "bubbles/qiqiu.png"); break;
        case 105:
        case 106:
        case 120:
        case 121:
            bubble->removeAllChildren();
            bubble->subType = -2;
            bubble->setSpriteFrame("bubbles/lucency.png");
            break;
        default: break;
    }
}

}  // namespace

// --- Forwards of the board's rules ----------------------------------------------------

void GameLayer::find_bubbleset(const engine::Vec2& start, const int kind, const bool clearFirst,
                               const bool matchColour, const bool noSpecial) {
    runRule([&](Board& b) { b.find_bubbleset(start, kind, clearFirst, matchColour, noSpecial); });
}

void GameLayer::find_bubbleset(const engine::Vec2& start, const int kind, const bool matchColour, CellList& out) {
    runRule([&](Board& b) { b.find_bubbleset(start, kind, matchColour, out); });
}

void GameLayer::find_around(const int row, const int column, const int kind, const bool matchColour,
                            const bool noSpecial) {
    runRule([&](Board& b) { b.find_around(row, column, kind, matchColour, noSpecial); });
}

void GameLayer::find_oneAround(const int row, const int column) {
    runRule([&](Board& b) { b.find_oneAround(row, column); });
}

void GameLayer::find_twoAround(const int row, const int column) {
    runRule([&](Board& b) { b.find_twoAround(row, column); });
}

void GameLayer::process_findingbubble(const engine::Vec2&) {
    runRule([](Board& b) { b.process_findingbubble(); });
}

void GameLayer::clear_bubble(const int row, const int column) {
    runRule([&](Board& b) { b.clear_bubble(row, column); });
}

void GameLayer::remove_bubble(const engine::Vec2& cell) {
    runRule([&](Board& b) { b.remove_bubble(cell); });
}

void GameLayer::reset_bubble_state1() {
    runRule([](Board& b) { b.reset_bubble_state1(); });
}

void GameLayer::find_floatingbubble() {
    runRule([](Board& b) { b.find_floatingbubble(); });
}

void GameLayer::do_floatingbubble() {
    runRule([](Board& b) { b.do_floatingbubble(); });
}

void GameLayer::process_floating_bubble() {
    runRule([](Board& b) { b.process_floating_bubble(); });
}

void GameLayer::add_floating_bubble() {
    runRule([](Board& b) { b.add_floating_bubble(); });
}

// --- Pops -------------------------------------------------------------------------------------

void GameLayer::showShellBreak(const board_outcome::Event& e) {
    MySprite* bubble = getBubbleSprite(e.cell);
    if (!bubble) return;
    // The shell of a double bubble cracks: its animation plays on the board
    // and the bubble keeps its place without decorations.
    TAVO_GAME_LIB::Animation* animation = TAVO_GAME_LIB::ScenesHelper::getInstance()->getAniByClassName("s");
    if (animation && bubbleLayer) {
        if (TAVO_GAME_LIB::AniPlayer* player = TAVO_GAME_LIB::AniPlayer::create(animation, 0, kKeyFrameEffects)) {
            player->setPosition(bubble->getPosition());
            player->actionOverCallback = [player] { player->removeFromParentAndCleanup(true); };
            bubbleLayer->addChild(player, 2);
        }
    }
    bubble->removeAllChildren();
    bubble->subType = -1;
}

void GameLayer::showGroupPop(const board_outcome::Event& e) {
    MySprite* sprite = getBubbleSprite(e.cell);
    if (!sprite || !bubbleLayer) return;
    // A colour-changer's copy takes the cell's colour for its particles.
    sprite->subType = e.subType;
    if (MySprite* copy = sprite->clone()) {
        copy->setPosition(sprite->getPosition());
        copy->setScale(sprite->getScaleX(), sprite->getScaleY());
        bubbleLayer->addChild(copy);
        const int points = e.points;
        copy->runAction(engine::Sequence::create(
            engine::DelayTime::create(static_cast<float>(e.value) * kPopStepSec), engine::ToggleVisibility::create(),
            engine::CallFuncN::create([this, points](engine::Node* node) { effect_clusteringsuccess(node, points); })));
    }
    sprite->removeFromParentAndCleanup(true);
}

// --- Falls --------------------------------------------------------------------------------------

void GameLayer::showFall(const board_outcome::Event& e) {
    MySprite* sprite = getBubbleSprite(e.cell);
    if (!sprite) return;
    const int points = e.points;
    if (e.step != board_outcome::Step::FallLater) {
        fallFrom(sprite, e.shown, points);
        return;
    }
    // The bubble leaves its cell now, though it falls a moment later: a shot
    // may take the cell meanwhile, and the launcher's colours must not count
    // a bubble that is already coming down.
    sprite->setTag(engine::Node::kInvalidTag);
    sprite->runAction(engine::Sequence::create(
        engine::DelayTime::create(e.delay), engine::CallFuncN::create([this, points](engine::Node* node) {
            fallFrom(static_cast<MySprite*>(node), false, points);
        })));
}

void GameLayer::effect_floating_cluster(MySprite* sprite, int, int) {
    if (!sprite) return;
    // An umbrella anchor still showing its big animation stays for its own
    // break, which follows while its cell still holds it; an anchor that
    // falls with a loose cluster goes like any bubble.
    const bool anchorHeld = board.hasLevel() && grid::isInGrid(sprite->row, sprite->col) &&
                            board.level().cells[sprite->row][sprite->col].occupied;
    const bool anchorStays = anchorHeld && isUmbrella(sprite->kind) &&
                             (sprite->getChildByTag(kBigUmbrellaAnchorTag) || sprite->getChildByTag(kSmallUmbrellaAnchorTag));
    const bool dressed = isUmbrella(sprite->kind) || isChanger(sprite->kind);
    fallFrom(sprite, anchorStays, dressed || sprite->subType != kTargetSubType ? kFallenPoints : 0);
}

void GameLayer::fallFrom(MySprite* sprite, const bool keep, const int points) {
    const engine::RefPtr<MySprite> hold(sprite);
    engine::Node* board_ = sprite->getParent();
    MySprite* copy = sprite->clone();
    if (copy) {
        const engine::Vec2 screen = board_ ? convertToNodeSpace(board_->convertToWorldSpace(sprite->getPosition()))
                                           : sprite->getPosition();
        const float boardScale = board_ ? board_->getScaleX() : 1.0f;
        copy->setPosition(screen);
        copy->setScale(sprite->getScaleX() * boardScale, sprite->getScaleY() * boardScale);
        dressFallingBubble(copy);
        if (board.levelResult == 1) {
            if (engine::Sprite* big = engine::Sprite::createWithSpriteFrameName("bubbles/bigbubble.png")) {
                big->setPosition(centreOf(copy));
                copy->addChild(big, -1);
            }
        }
        addChild(copy, 0, kFallingBubbleTag);
    }
    if (!keep) sprite->removeFromParentAndCleanup(true);
    if (!copy) return;

    const engine::Vec2 p = copy->getPosition();
    const float durationSec = fallDurationSec(p.y, scale);
    const float h = fallDrift(sprite->col);
    const float hop = static_cast<float>(TAVO_GAME_LIB::Tools::nextCosmeticValue(180));
    const float endY = kFallBottomY + static_cast<float>(TAVO_GAME_LIB::Tools::nextCosmeticValue(120));
    engine::BezierConfig path;
    path.controlPoint1 = engine::Vec2(p.x + h / 2, p.y + hop);
    path.controlPoint2 = engine::Vec2(p.x + 1.5f * h, p.y + hop);
    path.endPosition = engine::Vec2(p.x + 2 * h, endY);
    copy->runAction(engine::Sequence::create(
        engine::DelayTime::create(kFallStartSec), engine::BezierTo::create(durationSec, path),
        engine::CallFuncN::create([this, points](engine::Node* node) {
            auto* fallen = static_cast<MySprite*>(node);
            effect_cluster_score2(fallen, points);
            fallen->die();
        })));
}

// --- A balloon floating away ---------------------------------------------------------------

void GameLayer::showFloatAway(const board_outcome::Event& e) {
    MySprite* sprite = getBubbleSprite(e.cell);
    if (!sprite) return;
    const engine::RefPtr<MySprite> hold(sprite);
    engine::Node* board_ = sprite->getParent();
    // A plain copy: a target it carried has been freed and flies on its own.
    MySprite* copy = sprite->clone();
    const engine::Vec2 start =
        board_ ? convertToNodeSpace(board_->convertToWorldSpace(sprite->getPosition())) : sprite->getPosition();
    const float boardScale = board_ ? board_->getScaleX() : 1.0f;
    sprite->removeFromParentAndCleanup(true);
    if (!copy) return;
    copy->setPosition(start);
    copy->setScale(sprite->getScaleX() * boardScale, sprite->getScaleY() * boardScale);
    addChild(copy, 0, kFloatingAwayTag);
    // Straight up with a little sway to one side and back, off the top.
    const float sway = static_cast<float>(kFloatAwaySway + TAVO_GAME_LIB::Tools::nextCosmeticValue(kFloatAwaySway)) *
                       (TAVO_GAME_LIB::Tools::nextCosmeticValue(2) == 0 ? 1.0f : -1.0f);
    const float endY = visibleOrigin.y + visibleSize.height + kFloatAwayBeyondTop * scale;
    const float rise = endY - start.y;
    engine::BezierConfig path;
    path.controlPoint1 = engine::Vec2(start.x + sway, start.y + rise / 3.0f);
    path.controlPoint2 = engine::Vec2(start.x - sway, start.y + 2.0f * rise / 3.0f);
    path.endPosition = engine::Vec2(start.x + sway / 3.0f, endY);
    copy->runAction(
        engine::Sequence::create(engine::BezierTo::create(kFloatAwaySec, path), engine::RemoveSelf::create()));
}

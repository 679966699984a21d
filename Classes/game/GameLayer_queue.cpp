// The shooter queue: the launcher factory and re-skinning, the kinds dealt
// from the colours still exposed on the board, the player's swap, and the
// count of remaining shots with its label and floating texts.
#include "game/GameLayer.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "base/Tools.h"
#include "bubbles/MySprite.h"
#include "bubbles/RainbowBubble.h"
#include "engine/action/ActionInstant.h"
#include "engine/action/ActionInterval.h"
#include "engine/texture/SpriteFrameCache.h"
#include "game/BubbleKinds.h"
#include "game/LevelInfoData.h"
#include "game/PlayLayout.h"

namespace {

using namespace bubble_kind;

// Shows the board's current, next and third kinds on the launcher sprites and keeps the shots
// label up to date. The kinds and the count belong to the board; the methods here ask it to change
// them and then repaint. In a swap the display bubble is painted with the old next kind, the board
// changes, and the animations read the new kinds as they end, the flight turning touches on again.
// displayShots decides from the count which bubbles are visible, and the floating texts are
// separate labels that remove themselves.
constexpr int kWarningCount = 10;
// Marks the beat on the label, so startShotsWarning can find it and does not add a second one.
constexpr int kShotsBeatTag = 7310;
using play_layout::kSwapFlySec;
constexpr float kSwapLift = 40.0f;
const engine::Color3B kShotsStroke(168, 0, 0);
const engine::Color3B kGain(0, 255, 0);
const engine::Color3B kLoss(255, 0, 0);


// Gives null for a kind without a picture, so each caller tests the frame before building a sprite
// from it.
engine::SpriteFrame* frameForKind(const int kind) {
    const char* picture = MySprite::pictureForKind(kind);
    return picture ? engine::SpriteFrameCache::getInstance()->getSpriteFrameByName(picture) : nullptr;
}

// Does not ask isLauncherKind, as createShootBubble does. The result is null when the kind has no
// frame, so callers must allow for that.
MySprite* plainBubble(const int kind) {
    engine::SpriteFrame* frame = frameForKind(kind);
    return frame ? MySprite::createCustom(frame, kind, -1, -1, -1) : nullptr;
}

std::string countText(const int count) {
    // Sixteen characters hold any 32-bit int: ten digits, a sign and the closing zero.
    char text[16];
    std::snprintf(text, sizeof text, "%d", count);
    return text;
}

// A cubic path from `from` to `to` whose second control point lies `kSwapLift`
// above the launch height at `bendX`.
engine::BezierTo* swapPath(const engine::Vec2& from, const engine::Vec2& to, const float bendX, const float launchY) {
    engine::BezierConfig path;
    // Equal to the start, so the second control point alone bends the path.
    path.controlPoint1 = from;
    path.controlPoint2 = engine::Vec2(bendX, launchY + kSwapLift);
    path.endPosition = to;
    return engine::BezierTo::create(kSwapFlySec, path);
}

void show(engine::Node* node, const bool visible) {
    if (node) node->setVisible(visible);
}

}  // namespace

// --- Launcher bubbles ------------------------------------------------------------

MySprite* GameLayer::createShootBubble(const int kind) {
    if (!isLauncherKind(kind)) return nullptr;
    engine::SpriteFrame* frame = frameForKind(kind);
    if (!frame) return nullptr;
    // The rainbow needs its own class; the other launcher kinds share MySprite.
    if (kind == kRainbowKind) return RainbowBubble::createCustom(frame, kind, -1, -1, -1);
    return MySprite::createCustom(frame, kind, -1, -1, -1);
}

void GameLayer::swapShootBubble(const int kind, MySprite* sprite) {
    // Passes over a null sprite or a kind the launcher cannot hold, so callers may hand in
    // optional sprites unchecked. swap_texture below forwards both without this test.
    if (sprite && isLauncherKind(kind)) swap_texture(kind, sprite);
}

void GameLayer::swap_texture(const int kind, MySprite* sprite) { MySprite::swap_texture(kind, sprite); }

MySprite* GameLayer::createRandomBubblue() {
    const std::vector<int>& colours = board.startColours;
    if (colours.empty()) return nullptr;
    // The draw serves as an index and needs at least one entry to choose from, hence the early
    // return for an empty list.
    return plainBubble(colours[static_cast<size_t>(board.random().nextValue(static_cast<int>(colours.size())))]);
}

// Leaves the choice to the board's produceRandomKind, where createRandomBubblue draws from
// startColours.
MySprite* GameLayer::produceRandomBubble() { return plainBubble(board.produceRandomKind()); }

// --- Dealing -------------------------------------------------------------------------

void GameLayer::find_color() {
    runRule([](Board& b) { b.find_color(); });
}

void GameLayer::process_findbubble() {
    runRule([](Board& b) { b.process_findbubble(); });
}

void GameLayer::process_findbubble1() {
    runRule([](Board& b) { b.process_findbubble1(); });
}

void GameLayer::showQueue(const board_outcome::Event& e, const bool advanced) {
    // The event carries the queue in general fields: kind is the current bubble, value the next
    // and amount the third. subType is read as the shots left, and only when `advanced` is set.
    const int current = e.kind;
    const int next = e.value;
    const int third = e.amount;
    swapShootBubble(current, shooterBubble);
    swapShootBubble(next, nextBubble);
    if (!advanced) {
        // Without an advance the display bubble is repainted too, so it matches the next bubble it
        // stands in for during a swap.
        swapShootBubble(next, nextBubbleDisplay);
        if (board.switchMode) swapShootBubble(third, thirdBubble);
        return;
    }
    const int shots = e.subType;
    if (board.switchMode) swapShootBubble(third, thirdBubble);
    // With 2 shots left the third bubble goes, leaving shooter and next; with 1 the next goes too.
    // The tests are for equality, so each bubble is hidden at the step where it runs out.
    if (shots == 1) show(nextBubble, false);
    if (board.switchMode && shots == 2) show(thirdBubble, false);
}

// --- Swapping ----------------------------------------------------------------------

void GameLayer::flyNextToLauncher(const float nextScale) {
    // Without a display bubble there is no flight to wait for, so the new kind shows at once. This
    // path must turn touches on itself, as the callback below does for the other.
    if (!nextBubbleDisplay) {
        swapShootBubble(board.nextKind, nextBubble);
        setTouchEnabled(true);
        return;
    }
    show(nextBubble, false);
    // Drops an earlier flight together with its callback and starts again from the home place, so
    // a half-finished swap cannot shift the path.
    nextBubbleDisplay->stopAllActions();
    nextBubbleDisplay->setPosition(nextBubbleHome);
    nextBubbleDisplay->setVisible(true);
    const engine::Vec2 launch(launchX, launchY);
    const float bendX = (nextBubbleHome.x + launchX) / 2.0f;
    nextBubbleDisplay->runAction(engine::Sequence::create(
        swapPath(nextBubbleHome, launch, bendX, launchY), engine::CallFunc::create([this, nextScale] {
            nextBubbleDisplay->setVisible(false);
            // The flight is over, so the bubble may now take the new next kind and wait hidden at
            // home for the next swap.
            swapShootBubble(board.nextKind, nextBubbleDisplay);
            nextBubbleDisplay->setPosition(nextBubbleHome);
            if (nextBubble) {
                swapShootBubble(board.nextKind, nextBubble);
                nextBubble->setVisible(true);
                // The real next bubble grows from nothing to `nextScale`, which is 1.0 in the
                // two-bubble swap and 0.8 in the one with a third.
                nextBubble->setScale(0.0f);
                nextBubble->runAction(engine::ScaleTo::create(0.1f, nextScale));
            }
            setTouchEnabled(true);
        })));
}

void GameLayer::shrinkShooter(const bool reskinThird) {
    if (!shooterBubble) return;
    shooterBubble->stopAllActions();
    // Shrinks for as long as the display bubble flies, kSwapFlySec. The shooter is then repainted
    // with the new current kind and set to full size, taking over as the flying bubble disappears.
    shooterBubble->runAction(engine::Sequence::create(
        engine::ScaleTo::create(kSwapFlySec, 0.0f), engine::CallFunc::create([this, reskinThird] {
            swapShootBubble(board.currentKind, shooterBubble);
            shooterBubble->setPosition(launchX, launchY);
            if (reskinThird) swapShootBubble(board.thirdKind, thirdBubble);
            shooterBubble->setScale(scale);
        })));
}

void GameLayer::replace_pandabubble(const int mode) {
    // The display bubble still shows the old next kind while it flies.
    swapShootBubble(board.nextKind, nextBubbleDisplay);
    // Must follow the repaint above. With a next kind of 5, the display bubble has to be painted 5
    // before the board changes nextKind, or it would fly in the wrong colour.
    board.replace_pandabubble(mode);
    flyNextToLauncher(1.0f);
    shrinkShooter(false);
}

void GameLayer::replace_pandabubble1(const int mode) {
    swapShootBubble(board.nextKind, nextBubbleDisplay);
    // The same order as in replace_pandabubble: the old next kind is on the display bubble before
    // the board moves on. The third bubble is repainted at the end of shrinkShooter, hence the
    // `true` below.
    board.replace_pandabubble1(mode);
    flyNextToLauncher(0.8f);
    flyThirdToNext();
    shrinkShooter(true);
}

void GameLayer::flyThirdToNext() {
    if (!thirdBubble) return;
    // Remembered so that a third bubble already hidden, as when too few shots are left, does not
    // appear after the flight.
    const bool shown = thirdBubble->isVisible();
    thirdBubble->setVisible(false);
    MySprite* flying = createShootBubble(board.thirdKind);
    // Without a flying bubble the third one gets its old visibility back at once, since no
    // callback will do it.
    if (!flying) {
        thirdBubble->setVisible(shown);
        return;
    }
    const engine::Vec2 from = thirdBubble->getPosition();
    flying->setPosition(from);
    flying->setScale(thirdBubble->getScale());
    addChild(flying, 10);
    const float bendX = 0.2f * (nextBubbleHome.x + launchX);
    flying->runAction(engine::Sequence::create(
        swapPath(from, nextBubbleHome, bendX, launchY), engine::CallFunc::create([this, flying, shown] {
            flying->removeFromParentAndCleanup(true);
            thirdBubble->setVisible(shown);
            thirdBubble->runAction(engine::ScaleTo::create(0.1f, 0.7f));
        })));
}

// --- Shots left ----------------------------------------------------------------------

void GameLayer::display_upbubblecount(const int mode) {
    // A reference into the board, so the subtraction and the clamp change the real count and not
    // just the display. Mode 2 takes two shots: from 1 left it goes to -1 and is raised to 0.
    // Other modes only clamp and redraw.
    int& shotsLeft = board.shotsLeft;
    if (mode == 2) shotsLeft -= 2;
    if (shotsLeft <= 0) shotsLeft = 0;
    displayShots(shotsLeft);
}

void GameLayer::displayShots(const int shotsLeft) {
    // The shooter needs 1 shot, the next bubble 2 and the third 3, the last also only with
    // switchMode.
    show(shooterBubble, shotsLeft >= 1);
    show(nextBubble, shotsLeft >= 2);
    show(thirdBubble, shotsLeft > 2 && board.switchMode);
    if (!shotsLabel) return;
    // From ten down the number changes in place. The fade and growth used above ten would work on
    // the same scale as the warning beat.
    if (shotsLeft <= kWarningCount) {
        shotsLabel->setString(countText(shotsLeft));
        if (shotsLeft == kWarningCount) startShotsWarning();
        return;
    }
    // The text changes only after the 0.2 second fade, so the callback keeps its own copy of the
    // number. It also resets scale and opacity, which the fade leaves at 1.5 times and zero.
    const int count = shotsLeft;
    shotsLabel->runAction(engine::Sequence::create(
        engine::Spawn::create(engine::FadeOut::create(0.2f), engine::ScaleBy::create(0.2f, 1.5f)),
        engine::CallFunc::create([this, count] {
            shotsLabel->setString(countText(count));
            shotsLabel->setScale(1.0f);
            shotsLabel->setOpacity(255);
        })));
}

// Uses shotsLabel without a test; displayShots has already returned if there is none.
void GameLayer::startShotsWarning() {
    // Once started the beat runs for the rest of the level.
    if (shotsLabel->getActionByTag(kShotsBeatTag)) return;
    // Both halves last 0.8 seconds: the scaling 0.05 + 0.1 + 0.05 + 0.05 + 0.05 + 0.5, the tint
    // 0.3 + 0.5. A change to one needs the same change in the other to keep the pulse without an
    // extra pause.
    engine::Action* beat = engine::RepeatForever::create(engine::Spawn::create(
        engine::Sequence::create(engine::ScaleTo::create(0.05f, 0.9f), engine::ScaleTo::create(0.1f, 1.2f),
                                 engine::ScaleTo::create(0.05f, 1.0f), engine::ScaleTo::create(0.05f, 1.1f),
                                 engine::ScaleTo::create(0.05f, 1.0f), engine::DelayTime::create(0.5f)),
        engine::Sequence::create(engine::TintTo::create(0.3f, kLoss), engine::TintTo::create(0.5f, engine::Color3B::WHITE))));
    beat->setTag(kShotsBeatTag);
    shotsLabel->runAction(beat);
}

void GameLayer::init_addbubble(const engine::Vec2& cell, const int size) {
    runRule([&](Board& b) { b.init_addbubble(cell, size); });
}

void GameLayer::init_minusbubble(const engine::Vec2& cell, const int size) {
    runRule([&](Board& b) { b.init_minusbubble(cell, size); });
}

void GameLayer::delayTime_upbubblecount(const int size, const bool add) {
    runRule([&](Board& b) { b.delayTime_upbubblecount(size, add); });
}

void GameLayer::showShotsChanged(const board_outcome::Event& e) {
    // The event's value is the new total and its amount the change. A total below zero is shown as
    // 0.
    displayShots(std::max(0, e.value));
    const bool gain = e.amount > 0;
    // The last branch takes whatever is not 3, 5 or -3, so the amount has to be one of these or -5
    // for the text to be true.
    const char* text = e.amount == 3 ? "+3" : e.amount == 5 ? "+5" : e.amount == -3 ? "-3" : "-5";
    showShotsChange(e.cell, text, gain ? kGain : kLoss);
}

void GameLayer::showShotsChange(const engine::Vec2& cell, const char* text, const engine::Color3B& colour) {
    const MySprite* sprite = getBubbleSprite(cell);
    // The text starts at the bubble, so without a sprite in the scene neither label is made; the
    // count itself was updated before this call.
    if (!sprite || !sprite->getParent()) return;
    const StrokeFontDef font = init_strokefont(48.0f, kShotsStroke, colour);
    if (engine::Label* flying = createStrokeLabel(text, font)) {
        // The bubble's position is in its parent's coordinates, while the flying text becomes a
        // child of this layer, so it is converted by way of world space.
        const engine::Vec2 at = convertToNodeSpace(sprite->getParent()->convertToWorldSpace(sprite->getPosition()));
        flying->setPosition(at.x + 30.0f, at.y + 40.0f);
        addChild(flying, 30);
        // Without a shots label the text returns to the bubble's own place and fades there.
        const engine::Vec2 target = shotsLabel ? shotsLabel->getPosition() : at;
        flying->runAction(engine::Sequence::create(engine::MoveBy::create(0.15f, engine::Vec2(40.0f, 80.0f)),
                                                   engine::MoveTo::create(0.6f, target), engine::FadeOut::create(0.1f),
                                                   engine::RemoveSelf::create()));
    }
    if (!shotsLabel) return;
    engine::Label* echo = createStrokeLabel(text, font);
    if (!echo) return;
    echo->setPosition(40.0f, 45.0f);
    echo->setScale(0.0f);
    shotsLabel->addChild(echo);
    // Draws that vary only how fast the echo grows and where it drifts; no count depends on them.
    const float growSec = 0.4f + 0.1f * static_cast<float>(TAVO_GAME_LIB::Tools::nextCosmeticValue(3));
    const engine::Vec2 drift(60.0f + 10.0f * static_cast<float>(TAVO_GAME_LIB::Tools::nextCosmeticValue(6)),
                             80.0f + 10.0f * static_cast<float>(TAVO_GAME_LIB::Tools::nextCosmeticValue(4)));
    // The flying text needs 0.15 + 0.6 = 0.75 seconds to reach the label, so the echo waits 0.8
    // and grows only after it has arrived.
    echo->runAction(engine::Sequence::create(
        engine::DelayTime::create(0.8f), engine::ScaleTo::create(growSec, 1.0f),
        engine::Spawn::create(engine::MoveBy::create(1.0f, drift), engine::FadeOut::create(1.0f)),
        engine::RemoveSelf::create()));
}

void GameLayer::addBubbleCountAction() {
    // Shows the label even when there are no extra shots to add, so this must stay ahead of the
    // return below.
    if (shotsLabel) shotsLabel->setVisible(true);
    if (addBubbleCount <= 0) return;
    // Comes before the test for the label, so the shots are granted even if nothing can show them.
    board.addExtraShots(addBubbleCount);
    if (!shotsLabel) return;
    shotsLabel->runAction(engine::Spawn::create(
        engine::Sequence::create(engine::ScaleTo::create(0.3f, 1.3f), engine::ScaleTo::create(0.3f, 1.0f)),
        engine::Sequence::create(engine::TintTo::create(0.3f, kGain), engine::TintTo::create(0.3f, engine::Color3B::WHITE))));
    // Read after addExtraShots, so the label shows the new total: 20 shots and 5 extra read 25,
    // with "+5" floating off.
    shotsLabel->setString(countText(board.shotsLeft));
    engine::Label* gift = createStrokeLabel("+" + countText(addBubbleCount), init_strokefont(48.0f, kShotsStroke, kGain));
    if (!gift) return;
    gift->setPosition(40.0f, 45.0f);
    gift->setScale(0.0f);
    // A child of the label, so its place is measured from the label and it follows the label's
    // pulse. It removes itself after 0.5 + 1.0 seconds.
    shotsLabel->addChild(gift);
    gift->runAction(engine::Sequence::create(
        engine::ScaleTo::create(0.5f, 1.0f),
        engine::Spawn::create(engine::MoveBy::create(1.0f, engine::Vec2(100.0f, 100.0f)), engine::FadeOut::create(1.0f)),
        engine::RemoveSelf::create()));
}

// Shooting: touches and aiming with the dotted preview line, the flight of a
// shot with its wall bounces, the collision tests, snapping the shot into the
// grid and the common path of a landing. The shooter queue is in
// GameLayer_queue.cpp.
#include "game/GameLayer.h"

#include <algorithm>
#include <cmath>

#include "bubbles/MySprite.h"
#include "data/UserDataManager.h"
#include "engine/action/ActionInstant.h"
#include "engine/action/ActionInterval.h"
#include "engine/base/Log.h"
#include "engine/event/Touch.h"
#include "engine/particle/ParticleSystem.h"
#include "engine/scene/Director.h"
#include "engine/skeleton/SkeletonAnimation.h"
#include "engine/sprite/Sprite.h"
#include "engine/texture/SpriteFrameCache.h"
#include "game/BubbleKinds.h"
#include "game/LSprite.h"
#include "game/LevelInfoData.h"
#include "media/SoundEffectManager.h"
#include "models/CacheHelper.h"
#include "game/PlayHud.h"
#include "game/PlayLayout.h"
#include "ui/PlayOptions.h"

using TAVO_GAME_LIB::UserDataManager;

namespace {

using namespace bubble_kind;
using grid::cellPoint;

constexpr double kPi = 3.14159265358979323846;
using shot_flight::kMaxFireAngle;
using shot_flight::kMinFireAngle;
using play_layout::kAimMargin;
using play_layout::kMoveAimMargin;
// simulateLine counts non-bouncing steps from the first bounce on and stops when the count passes
// this value, so a short line still records a sixth such point before it ends.
constexpr int kDotsAfterBounce = 5;
using play_layout::kReloadSec;
constexpr float kReloadHeight = 20.0f;
using play_layout::kWobbleBackSec;
using play_layout::kWobbleOutSec;
constexpr float kDotSmall = 0.15f;
constexpr float kDotLarge = 0.28f;
constexpr float kDotPulseSec = 0.4f;
using play_layout::kFireDelaySec;
constexpr float kShotsRefreshSec = 0.7f;
constexpr float kGiftAreaMargin = 30.0f;
// The swap control accepts a release up to 100 units to either side of its box, so the tested
// width grows by 200. It also reaches 50 units below the box, while its top edge stays where it
// is.
constexpr float kSwapAreaSide = 100.0f;
constexpr float kSwapAreaBelow = 50.0f;
constexpr int kSwapHintFirstLevel = 4;
constexpr int kSwapHintLastLevel = 6;
constexpr const char* kSwapSound = "sounds/BubbleSwitch.wav";
constexpr const char* kRainbowParticle = "lizi/caihongqiu.plist";
// The aim helper's ghost: faint, breathing a little, over the board's bubbles.
constexpr const char* kAimGhostKey = "aim_ghost";
// This bounds the look-ahead in predictLanding, so a flight that never lands cannot hang the
// frame. At an animation interval of 1/60 s it covers ten seconds of flight.
constexpr int kMaxLookAheadFrames = 600;
constexpr int kGhostZOrder = 2;
constexpr uint8_t kGhostOpacity = 130;
constexpr uint8_t kGhostFaintOpacity = 70;
constexpr float kGhostPulseSec = 0.5f;

// Colours whose picture the aiming dots borrow; kind 4 only lives on the board
// but has a picture of its own.
bool isColourKind(const int kind) {
    // A kind outside this list makes drawLine fall back to the plain dot picture.
    switch (kind) {
        case 0: case 1: case 2: case 3: case 4: case 69: case 70: case 86: case 87: return true;
        default: return false;
    }
}

int currentLevel() { return UserDataManager::g_nCurrent_level; }

bool isSwapHintLevel() { return currentLevel() >= kSwapHintFirstLevel && currentLevel() <= kSwapHintLastLevel; }

// The pointer comes in by reference and is nulled here, so the member cannot dangle and a second
// call does nothing.
void removeNode(engine::Node*& node) {
    if (!node) return;
    node->removeFromParentAndCleanup(true);
    node = nullptr;
}

// The barrel springs back: long, squashed, then at rest (0.8 both ways).
engine::FiniteTimeAction* barrelSpring() {
    return engine::Sequence::create(engine::ScaleTo::create(0.07f, 0.8f, 0.984f),
                                    engine::ScaleTo::create(0.01f, 0.72f, 0.8f),
                                    engine::ScaleTo::create(0.0166f, 0.8f, 0.8f));
}

}  // namespace

// --- Touches -------------------------------------------------------------------

void GameLayer::onTouchesBegan(const std::vector<engine::Touch*>& touches, engine::Event*) {
    if (touches.empty()) return;
    const engine::Vec2 p = touches.front()->getLocation();
    // A touch on the top bar is ignored by all three touch handlers, so an aim can neither start,
    // move nor fire from there.
    if (p.y > visibleSize.height - topBarSize.height) return;
    // The goal has been read: play begins.
    dismissGoalBanner();
    if (currentLevel() == 1) removeNode(swipeHint);
    if (board.levelResult == 1) return;
    // While the launcher is busy the press only sets baclick. Later moves may then already draw an
    // aim, but onTouchesEnded tests the same gate before it fires.
    if (getrunningtouchAction() != 0) {
        baclick = true;
        return;
    }
    if (touchesGiftBox(p)) {
        btouch = true;
        return;
    }
    const engine::Node* swapControl = getChildByTag(kSwapControlTag);
    // With ten shots or fewer, a press on the swap control ends here without starting an aim. The
    // swap itself happens on the release, in releaseOnSwapControl.
    if (swapControl && swapControl->getBoundingBox().containsPoint(p) && board.shotsLeft <= 10) return;
    // With no shots left, btouch makes the move and release handlers ignore the rest of this
    // gesture, and a count below zero is brought back to zero.
    if (board.shotsLeft < 1) {
        btouch = true;
        board.shotsLeft = 0;
        return;
    }
    baclick = true;
    btouch = false;
    // stillClick records that the barrel is pressed down. A press too close to the launcher leaves
    // it false, and onTouchesMoved then presses the barrel once the finger is high enough.
    if (p.y > launchY + kAimMargin) {
        stillClick = true;
        pressBarrel();
        get_curve_line(p);
    }
}

// More than a test: a hit also opens the gift dialog, and the caller must then drop the gesture.
// The left box is tried first, and a missing box is skipped.
bool GameLayer::touchesGiftBox(const engine::Vec2& p) {
    if (board.shotsLeft < 1) return false;
    for (engine::Node* box : {static_cast<engine::Node*>(leftGift), static_cast<engine::Node*>(rightGift)}) {
        if (!box) continue;
        engine::Rect area = box->getBoundingBox();
        // The area grows downwards and to the right only. A box spanning x 100 to 160 and y 200 to
        // 260 accepts touches from x 100 to 190 and y 170 to 260.
        area.origin.y -= kGiftAreaMargin;
        area.size.width += kGiftAreaMargin;
        area.size.height += kGiftAreaMargin;
        if (!area.containsPoint(p)) continue;
        openGiftDialog(box == leftGift);
        return true;
    }
    return false;
}

void GameLayer::onTouchesMoved(const std::vector<engine::Touch*>& touches, engine::Event*) {
    if (touches.empty() || btouch || board.levelResult == 1) return;
    const engine::Vec2 p = touches.front()->getLocation();
    if (p.y > visibleSize.height - topBarSize.height) return;
    // Above this height the finger aims, and each move rebuilds the line. Below it the aim is
    // called off, and the barrel springs back if it was pressed.
    if (baclick && p.y > launchY + kMoveAimMargin) {
        if (!stillClick) {
            stillClick = true;
            pressBarrel();
        }
        update_Line(p);
        return;
    }
    // Clearing stillClick first makes the spring run once per pull-back, however many moves follow
    // below the line. The spring ends in resetRotation, which also asks for a swap of the shooter
    // bubbles.
    if (stillClick) {
        stillClick = false;
        releaseBarrel();
    }
    set_curve_state_reset();
}

void GameLayer::onTouchesEnded(const std::vector<engine::Touch*>& touches, engine::Event*) {
    if (touches.empty()) return;
    const engine::Vec2 p = touches.front()->getLocation();
    if (p.y > visibleSize.height - topBarSize.height) return;
    set_curve_state_reset();
    stillClick = false;
    // NOTE: firing waits on the gate too: while a shot flies the layer's
    // touches are on, and a release then must not fire a second shot.
    const bool free = !btouch && board.levelResult != 1 && getrunningtouchAction() == 0;
    if (free) releaseOnSwapControl(p);
    baclick = false;
    // The shot uses the angle left by the last get_curve_line call. Releasing close to the
    // launcher cancels it, and the upper angle limit itself does not fire.
    if (!free || aimAngle < kMinFireAngle || aimAngle >= kMaxFireAngle || p.y <= launchY + kAimMargin) return;
    fire();
}

void GameLayer::releaseOnSwapControl(const engine::Vec2& p) {
    const engine::Node* swapControl = getChildByTag(kSwapControlTag);
    if (!swapControl || board.shotsLeft <= 1) return;
    // Only x is converted, to a 720-unit wide design space. On a visible width of 1080 with its
    // origin at 0, a touch at x 540 becomes 360.
    const engine::Vec2 design((p.x - visibleOrigin.x) * 720.0f / visibleSize.width, p.y);
    engine::Rect area = swapControl->getBoundingBox();
    area.origin.x -= kSwapAreaSide;
    area.origin.y -= kSwapAreaBelow;
    area.size.width += 2.0f * kSwapAreaSide;
    area.size.height += kSwapAreaBelow;
    if (!area.containsPoint(design)) return;
    if (isSwapHintLevel()) removeNode(swapHint);
    swapShooterBubbles();
    drawLine(lineDots, linePoints, lineCount);
}

// Takes the shot from the board at once, but the bubble leaves only after kFireDelaySec, when
// resume_game starts the flight. Touches go off first so that no second gesture slips into the
// delay.
void GameLayer::fire() {
    setTouchEnabled(false);
    scheduleOnce([this](float dt) { resume_game(dt); }, kFireDelaySec, "resume_game");
    board.fire();
    if (board.shotsLeft == 0) {
        if (_hud) _hud->setPlayTouches(false);
        setTouchEnabled(false);
    }
    // This matches when the count is one below the starting shots plus the added ones: with 20 and
    // 5 that is 24.
    if (board.shotsLeft == board.startShots + addBubbleCount - 1 && isSwapHintLevel()) removeNode(swapHint);
    scheduleOnce([this](float) { display_upbubblecount(0); }, kShotsRefreshSec, "display_upbubblecount");
}

void GameLayer::onKeyReleased(const engine::KeyCode key, engine::Event*) {
    if (key != engine::KeyCode::KEY_SWAP) return;
    swapShooterBubbles();
    drawLine(lineDots, linePoints, lineCount);
}

// Returns true only if a swap really started. It needs at least two shots, a level that is not
// won, no armed prop on either side, touches switched on and a launcher at rest. The callers here
// ignore the result, so a refused swap simply does nothing.
bool GameLayer::swapShooterBubbles() {
    if (board.shotsLeft <= 1 || board.levelResult == 1 || board.leftProp.armed || board.rightProp.armed) return false;
    // Only while the player could touch: not during the entrance, and not
    // while a swap or a shot already under way has switched touches off.
    if (!isTouchEnabled()) return false;
    // NOTE: a swap moves shooterBubble, which is the flying shot while one is
    // in the air; the gate keeps the swap for a launcher at rest.
    if (getrunningtouchAction() != 0) return false;
    // WARNING: switching touches off drops the finger's release, so an aim
    // drawn while the barrel sprang back would stay on screen: end it here.
    set_curve_state_reset();
    stillClick = false;
    baclick = false;
    setTouchEnabled(false);
    if (board.switchMode) {
        replace_pandabubble1(1);
    } else {
        replace_pandabubble(0);
    }
    playSound(kSwapSound);
    return true;
}

void GameLayer::pressBarrel() {
    if (launcherBarrel) launcherBarrel->runAction(engine::ScaleTo::create(0.01f, 0.84f, 0.528f));
}

// The rotation is reset only after the spring has played. Without a barrel there is nothing to
// wait for, so the reset, and the swap it asks for, run at once.
void GameLayer::releaseBarrel() {
    if (!launcherBarrel) {
        resetRotation();
        return;
    }
    launcherBarrel->runAction(
        engine::Sequence::create(barrelSpring(), engine::CallFunc::create([this] { resetRotation(); })));
}

void GameLayer::resetRotation() {
    if (launcherBarrel) launcherBarrel->setRotation(0.0f);
    swapShooterBubbles();
}

// --- Aiming ----------------------------------------------------------------------

void GameLayer::init_new_lbubble() {
    engine::SpriteFrame* frame = engine::SpriteFrameCache::getInstance()->getSpriteFrameByName(kDotPicture);
    // The whole pool of dots is made once and then reused by every line, hidden while not needed.
    // A slot stays null when its sprite could not be made, so code that walks the pool must test
    // each entry.
    for (int i = 0; i < kLinePointCount; ++i) {
        LSprite* dot = LSprite::createsprite(frame, 0);
        lineDots[i] = dot;
        linePoints[i] = grid::kNoCell;
        if (!dot) continue;  // the frame cache has logged the missing picture
        dot->setPosition(launchX, launchY);
        dot->setScale(scale);
        dot->index = i;
        dot->setVisible(false);
        addChild(dot, 2);
    }
    lineCount = 0;
}

void GameLayer::get_curve_line(const engine::Vec2& point) {
    if (board.failScheduled) return;
    // The previous line goes first: a longer one would otherwise leave its far
    // dots on screen behind a shorter new one.
    set_curve_state_reset();
    // The first pooled dot doubles as the probe that simulateLine moves along the path. It is
    // never shown, because drawLine hides the dots nearest the launcher.
    LSprite* probe = lineDots[0];
    const engine::Vec2 launch(launchX, launchY);
    if (probe) probe->setPosition(launch);
    lineHitCell = grid::kNoCell;
    // Angles grow clockwise from the right, because the y difference is taken downwards. With the
    // launcher at (360, 200), a touch at (360, 700) gives -90, which becomes 270, and the barrel
    // turns by 360, which is upright. A touch at (460, 300) gives 315 and tilts the barrel 45
    // degrees to the right.
    aimAngle = std::atan2(launchY - point.y, point.x - launchX) * 180.0f / static_cast<float>(kPi);
    if (aimAngle < 0.0f) aimAngle += 360.0f;
    if (launcherBarrel) launcherBarrel->setRotation(aimAngle + 90.0f);
    if (aimAngle >= kMinFireAngle && aimAngle <= kMaxFireAngle) simulateLine();
    drawLine(lineDots, linePoints, lineCount);
    if (!TAVO_GAME_LIB::PlayOptions::aimHelper()) return;
    refreshAimGhost();
    // The ghost is refreshed every frame because the board can come to rest while the finger stays
    // still. The key check prevents a second timer, and hideAimGhost removes the timer when the
    // aim ends.
    if (!isScheduled(kAimGhostKey)) schedule([this](float) { refreshAimGhost(); }, kAimGhostKey);
}

// Walks a point along the aimed path and records each position in linePoints until it meets a
// bubble, the top line, the bounce limit or the end of the array. The caller must have set
// lineCount to 0 and lineHitCell to no cell, since the first is the write index and the second
// ends the loop.
void GameLayer::simulateLine() {
    LSprite* probe = lineDots[0];
    const shot_flight::FlightFrame frame = board.flightFrame();
    const float top = frame.topLine - shot_flight::kProbeTopAllowance;
    float angle = aimAngle;
    engine::Vec2 position(launchX, launchY);
    bool bounced = false;
    int stepsAfterBounce = 0;
    // The long-aim gift and the aim helper show the whole way.
    const bool wholeWay = board.extMode || TAVO_GAME_LIB::PlayOptions::aimHelper();
    for (int step = 0; step < kLinePointCount && lineHitCell == grid::kNoCell; ++step) {
        const bool bounce = shot_flight::probeStep(position, angle, frame);
        if (probe) probe->setPosition(position);
        linePoints[lineCount++] = position;
        // A bounce step itself is not counted. After the first bounce, five plain steps pass and
        // the sixth returns here, with its point already stored but no cell looked up, so
        // lineHitCell stays empty. With the whole way shown this limit does not apply.
        if (bounce) {
            bounced = true;
        } else if (bounced && ++stepsAfterBounce > kDotsAfterBounce && !wholeWay) {
            return;
        }
        lineHitCell = get_new_collinsionpos(position);
        // Reaching the top without touching a bubble still ends the path, and the cell then comes
        // from the top row test instead of a contact.
        if (position.y >= top && lineHitCell == grid::kNoCell) {
            lineHitCell = get_topcolinsion(position);
            if (probe) probe->setPosition(launchX, launchY);
            return;
        }
    }
}

void GameLayer::update_Line(const engine::Vec2& point) {
    set_curve_state_reset();
    get_curve_line(point);
    // get_curve_line turns the barrel even for an angle outside the firing range. Here the line is
    // taken away again for such an angle, and also on either limit itself.
    if (!(aimAngle > kMinFireAngle && aimAngle < kMaxFireAngle)) set_curve_state_reset();
}

// Only the first lineCount entries are cleared, so lineCount must still hold the length of the
// line on screen and is zeroed last. The dots keep their pulsing actions while hidden.
void GameLayer::set_curve_state_reset() {
    hideAimGhost();
    for (int i = 0; i < lineCount && i < kLinePointCount; ++i) {
        if (LSprite* dot = lineDots[i]) {
            dot->setVisible(false);
            dot->point = grid::kNoCell;
        }
        linePoints[i] = grid::kNoCell;
    }
    lineCount = 0;
}

void GameLayer::drawLine(LSprite** dots, engine::Vec2* points, const int count) {
    if (!dots || !points) return;
    const char* picture = isColourKind(board.currentKind) ? MySprite::pictureForKind(board.currentKind) : kDotPicture;
    engine::SpriteFrame* frame = engine::SpriteFrameCache::getInstance()->getSpriteFrameByName(picture);
    int drawn = 0;
    // Every second point gets a dot, and points 0 and 2 are hidden, so a line of 11 points shows
    // dots at 4, 6, 8 and 10.
    for (int i = 0; i < count && i < kLinePointCount; i += 2) {
        LSprite* dot = dots[i];
        if (!dot) continue;
        // The first points sit on the launcher itself.
        if (i < 3) {
            dot->setVisible(false);
            continue;
        }
        dot->setPosition(points[i]);
        dot->point = points[i];
        dot->index = i;
        dot->setVisible(true);
        if (frame) dot->setSpriteFrame(frame);
        // Neighbouring dots pulse in opposite phase. The count advances before the running-action
        // test below, so a reused dot still takes its turn in the alternation.
        const bool growsFirst = drawn++ % 2 == 0;
        // A dot from an earlier line is still pulsing. Starting another endless action on it would
        // leave two of them fighting over its scale.
        if (dot->getNumberOfRunningActions() > 0) continue;
        if (board.extMode) {
            dot->setScale(kDotLarge);
            continue;
        }
        dot->setScale(kDotSmall);
        const float firstScale = growsFirst ? kDotLarge : kDotSmall;
        const float secondScale = growsFirst ? kDotSmall : kDotLarge;
        dot->runAction(engine::RepeatForever::create(engine::Sequence::create(
            engine::ScaleTo::create(kDotPulseSec, firstScale), engine::ScaleTo::create(kDotPulseSec, secondScale))));
    }
}

// --- Aim helper ------------------------------------------------------------------

engine::Vec2 GameLayer::predictLanding(const float angleDeg) {
    if (!board.hasLevel()) return grid::kNoCell;
    // The copy draws from a copy of the play stream: what the flight breaks
    // may draw, and play must not see those draws.
    _aimRandom = board.random();
    // The scratch board and its level record are built on the first prediction and only refilled
    // afterwards. The look-ahead can therefore break bubbles without touching the board in play.
    if (_aimBoard) {
        _aimBoard->copyFrom(board);
    } else {
        _aimRecord = std::make_unique<LevelInfoData>(board.level());
        _aimBoard = std::make_unique<Board>(board, *_aimRecord, _aimRandom);
    }
    Board& look = *_aimBoard;
    look.startFlight(angleDeg);
    // The shot leaves from where the launcher's bubble stands, as a fired one does.
    if (shooterBubble) look.flight.position = look.flight.last = shooterBubble->getPosition();
    // The look-ahead steps the same flyFrame as the real flight, but with the director's set frame
    // interval instead of measured frame times.
    const float frameSec = engine::Director::getInstance()->getAnimationInterval();
    for (int frame = 0; frame < kMaxLookAheadFrames; ++frame) {
        const shot_flight::FlightStep step = look.flyFrame(frameSec);
        if (step.status == shot_flight::FlightStatus::Landed) return step.cell;
        if (step.status == shot_flight::FlightStatus::Abandoned) break;
    }
    return grid::kNoCell;
}

void GameLayer::refreshAimGhost() {
    const bool aiming = lineCount > 0 && aimAngle >= kMinFireAngle && aimAngle < kMaxFireAngle;
    if (!aiming || !bubbleLayer || board.levelResult != 0) {
        hideAimGhost();
        return;
    }
    // While a shot flies or the board moves the board is not the one the
    // next shot will meet: the ghost waits for the rest.
    engine::Vec2 cell = grid::kNoCell;
    if (getrunningtouchAction() == 0) {
        // These seven values are the key of the cached prediction, and the simulated flight runs
        // again only when one of them changes. Anything new that can alter where a shot lands has
        // to join the key, or the ghost would keep showing an old cell.
        const AimLook look{aimAngle,
                           board.currentKind,
                           board.shotsLanded,
                           board.usedRows,
                           board.leftProp.armed,
                           board.rightProp.armed,
                           shooterBubble ? shooterBubble->getPosition() : engine::Vec2()};
        if (!(look == _aimLook)) {
            _aimLook = look;
            _aimLookCell = predictLanding(aimAngle);
        }
        cell = _aimLookCell;
    }
    const int row = grid::rowOf(cell);
    const int column = grid::columnOf(cell);
    // Unlike hideAimGhost, this leaves the timer running, so the ghost can return by itself once
    // the launcher is at rest.
    if (!grid::isInGrid(row, column)) {
        aimGhostCell = grid::kNoCell;
        if (aimGhost) aimGhost->setVisible(false);
        return;
    }
    const char* picture = MySprite::pictureForKind(board.currentKind);
    if (!picture) picture = kDotPicture;
    engine::SpriteFrame* frame = engine::SpriteFrameCache::getInstance()->getSpriteFrameByName(picture);
    // The ghost is created on first use and kept, so its endless fade is started only once. Later
    // calls change just its picture, position and visibility.
    if (!aimGhost) {
        aimGhost = frame ? engine::Sprite::createWithSpriteFrame(frame) : nullptr;
        if (!aimGhost) return;  // the frame cache has logged the missing picture
        aimGhost->setOpacity(kGhostOpacity);
        aimGhost->runAction(engine::RepeatForever::create(
            engine::Sequence::create(engine::FadeTo::create(kGhostPulseSec, kGhostFaintOpacity),
                                     engine::FadeTo::create(kGhostPulseSec, kGhostOpacity))));
        bubbleLayer->addChild(aimGhost, kGhostZOrder, kAimGhostTag);
    } else if (frame) {
        aimGhost->setSpriteFrame(frame);
    }
    aimGhost->setPosition(getBubblePosition(row, column));
    aimGhost->setVisible(true);
    aimGhostCell = cell;
}

// Stops the refresh timer as well as hiding the sprite. The cached prediction is kept, so taking
// up an unchanged aim again needs no new simulation.
void GameLayer::hideAimGhost() {
    unschedule(kAimGhostKey);
    aimGhostCell = grid::kNoCell;
    if (aimGhost) aimGhost->setVisible(false);
}

// This is the aiming line's lookup. It runs no rule on the board, whereas get_collinsioncoord may
// break a bubble that the shot passes through.
engine::Vec2 GameLayer::get_new_collinsionpos(const engine::Vec2& point) {
    if (!board.hasLevel()) return grid::kNoCell;
    return shot_flight::probeCell(point, board.level(), gridFrame(), board.usedRows);
}

// --- Flight --------------------------------------------------------------------

void GameLayer::resume_game(float) {
    usePropShots();
    if (launcherBarrel) launcherBarrel->runAction(barrelSpring());
    if (aimAngle < kMinFireAngle || aimAngle > kMaxFireAngle) return;
    board.startFlight(aimAngle);
    if (shooterBubble) {
        // The flight starts where the sprite really stands, not where startFlight put it.
        // predictLanding makes the same correction, which keeps the ghost and the real shot on one
        // path.
        board.flight.position = board.flight.last = shooterBubble->getPosition();
        shooterBubble->lastPosition = shooterBubble->getPosition();
    }
    schedule([this](float dt) { update_bubble(dt); }, "update_bubble");
    playSound("sounds/shoot.wav");
    if (board.currentKind == kRainbowKind) playSound("sounds/super_swap_tap.wav");
}

// The board computes the motion and the sprite merely copies it. Outcomes of the step are played
// before the sprite moves and before a landing is handled, so what was broken on the way shows
// first.
void GameLayer::update_bubble(const float dt) {
    if (!shooterBubble) {
        unschedule("update_bubble");
        return;
    }
    const shot_flight::FlightStep step = board.flyFrame(dt);
    playOutcome();
    shooterBubble->setPosition(board.flight.position);
    shooterBubble->lastPosition = board.flight.last;
    // Touches come back after every sub-step that met nothing; the gate
    // still keeps them from firing until the launcher is back at rest.
    if (step.freeSubSteps > 0) setTouchEnabled(true);
    if (step.status == shot_flight::FlightStatus::Flying) return;
    if (step.status == shot_flight::FlightStatus::Abandoned) {
        abandonShot();
        return;
    }
    // The timer goes before the landing is handled, so no later frame can step a flight that is
    // already over.
    unschedule("update_bubble");
    condition_collinsion(board.hitCell, shooterBubble);
}

void GameLayer::abandonShot() {
    // Only a board without a single free cell gets here.
    engine::logOnce("PLAY: no free cell left for the shot; it goes back to the launcher");
    unschedule("update_bubble");
    setTouchEnabled(true);
    scheduleSettling();
}

engine::Vec2 GameLayer::get_collinsioncoord(const engine::Vec2& point) {
    if (!board.hasLevel()) return grid::kNoCell;
    const shot_flight::Contact contact = shot_flight::touch(point, board.level(), gridFrame(), board.usedRows);
    if (contact.row < 0) return grid::kNoCell;
    // A pass-through bubble is broken on contact, and no cell is reported, so the shot does not
    // stop there.
    if (contact.passThrough) {
        runRule([&contact](Board& b) { b.breakThrough(contact.row, contact.column); });
        return grid::kNoCell;
    }
    // Snapping also looks at where the shot was before the contact. Without a shooter sprite the
    // contact point serves as both positions.
    const engine::Vec2 last = shooterBubble ? shooterBubble->lastPosition : point;
    return shot_flight::snapCell(point, last, contact.row, contact.column, board.level(), gridFrame());
}

engine::Vec2 GameLayer::get_topcolinsion(const engine::Vec2& point) {
    if (!board.hasLevel()) return grid::kNoCell;
    return shot_flight::topCell(point, board.level(), gridFrame());
}

// --- Landing --------------------------------------------------------------------

void GameLayer::condition_collinsion(const engine::Vec2& cell, MySprite*) {
    board.condition_collinsion(cell);
    playOutcome();
    // A death bubble has decided the level: no settling, so no win test of
    // the turn can override the loss.
    if (board.deathStruck && grid::isInGrid(static_cast<int>(cell.x), static_cast<int>(cell.y))) return;
    scheduleSettling();
}

void GameLayer::add_snap_bubble(const engine::Vec2& cell, MySprite*) {
    runRule([&cell](Board& b) { b.add_snap_bubble(cell); });
}

// In event cells x holds the row and y the column. A cell outside the grid is logged and gets no
// sprite.
void GameLayer::showSnap(const board_outcome::Event& e) {
    const int row = static_cast<int>(e.cell.x);
    const int column = static_cast<int>(e.cell.y);
    if (!grid::isInGrid(row, column)) {
        engine::logOnce("PLAY: shot landed outside the board at (%d, %d); not kept", row, column);
        return;
    }
    if (!bubbleLayer || !e.shown) return;
    MySprite* bubble = createShootBubble(e.kind);
    if (!bubble) bubble = MySprite::createForKind(e.kind, -1, row, column);
    if (!bubble) return;
    bubble->row = row;
    bubble->col = column;
    bubble->setPosition(getBubblePosition(row, column));
    // The tag is derived from the cell and ties the sprite to it, so it must match the row and
    // column set above.
    bubbleLayer->addChild(bubble, 0, grid::getBubbleTag(row, column));
}

// The event's delay field carries the push distance here, and amount is the index of the
// direction, which must be from 0 to 5. With delay 4 and amount 3 the bubble moves by (4, 0) and
// then back.
void GameLayer::showWobble(const board_outcome::Event& e) {
    MySprite* sprite = getBubbleSprite(e.cell);
    if (!sprite) return;
    // Directions of the six neighbours in table order: up-left, up-right,
    // left, right, down-left, down-right.
    const float m = e.delay;
    const engine::Vec2 push[grid::kNeighbourCount] = {{-m, m}, {m, m}, {-m, 0.0f}, {m, 0.0f}, {-m, -m}, {m, -m}};
    const engine::Vec2 way = push[e.amount];
    sprite->runAction(engine::Sequence::create(engine::MoveBy::create(kWobbleOutSec, way),
                                               engine::MoveBy::create(kWobbleBackSec, -way)));
}

void GameLayer::showReload(const board_outcome::Event& e) {
    reload();
    if (e.value < 1 && shooterBubble) shooterBubble->setVisible(false);
}

void GameLayer::showRainbowParticle(const board_outcome::Event& e) {
    if (!bubbleLayer) return;
    engine::ParticleSystem* particle = TAVO_GAME_LIB::CacheHelper::createParticleEffect(kRainbowParticle);
    if (!particle) return;
    particle->setPosition(getBubblePosition(static_cast<int>(e.cell.x), static_cast<int>(e.cell.y)));
    particle->setAutoRemoveOnFinish(true);
    bubbleLayer->addChild(particle, 2);
}

// On a visible area 720 wide with its origin at 0, this is (180, 182).
engine::Vec2 GameLayer::nextBubblePlace() const {
    return engine::Vec2(0.25f * visibleSize.width + visibleOrigin.x, visibleOrigin.y + 182.0f);
}

// On a 720 by 1280 area with its origin at 0 and a scale of 1, this is (72, 175).
engine::Vec2 GameLayer::thirdBubblePlace() const {
    return engine::Vec2(0.1f * visibleSize.width * scale + visibleOrigin.x,
                        175.0f * visibleSize.height / 1280.0f + visibleOrigin.y);
}

// Animates a queue whose pointers have already moved up. Each sprite is first set on the place
// behind its own and then jumps forward, so the new shooter starts from the next place and lands
// on the launcher.
void GameLayer::reload() {
    const auto jumpTo = [](const engine::Vec2& to) { return engine::JumpTo::create(kReloadSec, to, kReloadHeight, 1); };
    const engine::Vec2 nextPlace = nextBubblePlace();
    if (shooterBubble) {
        // Unfinished actions are stopped first, since an older move would pull the sprite away
        // from the jump's target.
        shooterBubble->stopAllActions();
        shooterBubble->setScale(scale);
        shooterBubble->setPosition(nextPlace);
        shooterBubble->runAction(jumpTo(engine::Vec2(launchX, launchY)));
    }
    if (!nextBubble) return;
    nextBubble->stopAllActions();
    if (board.switchMode && thirdBubble) {
        const engine::Vec2 thirdPlace = thirdBubblePlace();
        nextBubble->setPosition(thirdPlace);
        nextBubble->runAction(jumpTo(nextPlace));
        thirdBubble->stopAllActions();
        // The last bubble of the queue enters from just beyond the left edge, one sprite width
        // outside the visible area.
        thirdBubble->setPosition(visibleOrigin.x - thirdBubble->getContentSize().width, thirdPlace.y);
        thirdBubble->runAction(jumpTo(thirdPlace));
        return;
    }
    nextBubble->setPosition(visibleOrigin.x - nextBubble->getContentSize().width, launchY);
    nextBubble->runAction(jumpTo(nextPlace));
}

// Works on a clone, so the sprite passed in stays where it is. translate_bubble111 moves the given
// sprite itself.
void GameLayer::translate_bubble(const engine::Vec2& cell, MySprite* sprite) {
    if (!sprite) return;
    translate_bubble111(cell, sprite->clone());
}

void GameLayer::translate_bubble111(const engine::Vec2& cell, MySprite* sprite) {
    const int row = static_cast<int>(cell.x);
    const int column = static_cast<int>(cell.y);
    if (!sprite || !bubbleLayer || !board.hasLevel() || !grid::isInGrid(row, column)) return;
    // Keeps the sprite alive until the function ends, even if the rule or the change of parent
    // drops the last other reference.
    const engine::RefPtr<MySprite> hold(sprite);
    if (getBubbleSprite(cell) == sprite) return;
    // The board's record changes before the sprite is placed, so the cell already has its new kind
    // when the picture arrives.
    runRule([&](Board& b) { b.translateTo(cell, sprite->kind, sprite->subType, board_outcome::Step::Paint, false); });
    placeSprite(cell, sprite);
}

void GameLayer::placeSprite(const engine::Vec2& cell, MySprite* sprite) {
    const int row = static_cast<int>(cell.x);
    const int column = static_cast<int>(cell.y);
    if (!sprite || !bubbleLayer) return;
    const engine::RefPtr<MySprite> hold(sprite);
    // Leaving the old parent without cleanup keeps the sprite's running actions. The reference
    // held above stops it from being freed between the two parents.
    if (sprite->getParent()) sprite->removeFromParentAndCleanup(false);
    sprite->row = row;
    sprite->col = column;
    sprite->setPosition(getBubblePosition(row, column));
    bubbleLayer->addChild(sprite, 0, grid::getBubbleTag(row, column));
}

void GameLayer::effect_addbubblearound(const engine::Vec2& cell, const int depth) {
    // A landing lists its wobble with its outcome; asked alone, the wobble is
    // a move of its own.
    runRule([&](Board& b) { b.addWobble(cell, depth); });
}

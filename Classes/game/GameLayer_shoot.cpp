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
#include "engine/skeleton/SkeletonAnimation.h"
#include "engine/sprite/Sprite.h"
#include "engine/texture/SpriteFrameCache.h"
#include "game/BubbleKinds.h"
#include "game/Circle.h"
#include "game/LSprite.h"
#include "game/LevelInfoData.h"
#include "media/SoundEffectManager.h"
#include "models/CacheHelper.h"
#include "pages/GameLayerPage.h"
#include "ui/UILayer.h"

using TAVO_GAME_LIB::UserDataManager;

namespace {

using namespace bubble_kind;
using grid::cellPoint;

constexpr double kPi = 3.14159265358979323846;
// Angles are in degrees with y turned downwards: 270 is straight up, 200 points left and 340
// right, both 20 degrees above the horizontal.
constexpr float kMinFireAngle = 200.0f;
constexpr float kMaxFireAngle = 340.0f;
// A press or a release has to be this far above the launcher to aim or fire. A finger already
// dragging needs just kMoveAimMargin, so the aim does not drop out at the border.
constexpr float kAimMargin = 70.0f;
constexpr float kMoveAimMargin = 50.0f;
constexpr float kRightWallInset = 31.0f;
constexpr float kLeftWall = 36.0f;  // 5 units of margin plus half a bubble
constexpr float kShotSpeed = 2400.0f;
constexpr float kSpeedStep = 25.0f;
// Each frame's path is walked in three parts with a collision test after each. At 60 frames a
// second the starting speed gives 2400 / 60 * 0.33 = 13.2 units a part, so a shot does not leap
// over a bubble.
constexpr int kSubSteps = 3;
constexpr double kSubStepShare = 0.33;
constexpr float kShotRadius = 15.0f;
// The preview tests with a slightly larger circle than the shot's own radius of 15.
constexpr float kProbeRadius = 18.0f;
constexpr float kCellRadius = 31.0f;
constexpr float kProbeStep = 16.6f;
constexpr float kProbeTopAllowance = 26.5f;
constexpr int kDotsAfterBounce = 5;
constexpr float kReloadSec = 0.3f;
constexpr float kReloadHeight = 20.0f;
// Multiplied by the wobble depth: 16.8 units at depth 2 and 8.4 at depth 1.
constexpr float kWobbleUnit = 8.4f;
constexpr float kWobbleOutSec = 0.2f;
constexpr float kWobbleBackSec = 0.15f;
constexpr float kDotSmall = 0.15f;
constexpr float kDotLarge = 0.28f;
constexpr float kDotPulseSec = 0.4f;
constexpr float kFireDelaySec = 0.05f;
constexpr float kShotsRefreshSec = 0.7f;
constexpr float kGiftAreaMargin = 30.0f;
constexpr float kSwapAreaSide = 100.0f;
constexpr float kSwapAreaBelow = 50.0f;
constexpr int kSwapHintFirstLevel = 4;
constexpr int kSwapHintLastLevel = 6;
// Changers beyond the seventh count like ordinary members in groupPops.
constexpr int kMaxCountedChangers = 7;
constexpr const char* kSwapSound = "sounds/BubbleSwitch.wav";
constexpr const char* kRainbowParticle = "lizi/caihongqiu.plist";
constexpr const char* kPropPicture = "img/yuanhuan.png";

// Colours whose picture the aiming dots borrow; kind 4 only lives on the board
// but has a picture of its own.
bool isColourKind(const int kind) {
    switch (kind) {
        case 0: case 1: case 2: case 3: case 4: case 69: case 70: case 86: case 87: return true;
        default: return false;
    }
}

int currentLevel() { return UserDataManager::g_nCurrent_level; }

// Both ends count, so the hint belongs to levels 4, 5 and 6.
bool isSwapHintLevel() { return currentLevel() >= kSwapHintFirstLevel && currentLevel() <= kSwapHintLastLevel; }

// Takes the pointer by reference and clears it, so a second call does nothing instead of removing
// a stale node.
void removeNode(engine::Node*& node) {
    if (!node) return;
    node->removeFromParentAndCleanup(true);
    node = nullptr;
}

// Only the cell's radius is scaled here; the centre must already be in scaled screen coordinates.
bool hitsCell(const Circle& probe, const engine::Vec2& centre, const float scale) {
    return probe.intersectsCircle(Circle(centre, kCellRadius * scale));
}

// The barrel springs back: long, squashed, then at rest (0.8 both ways).
engine::FiniteTimeAction* barrelSpring() {
    // Builds a new action for each call, because a running action belongs to a single node. The
    // whole spring lasts about 0.1 s.
    return engine::Sequence::create(engine::ScaleTo::create(0.07f, 0.8f, 0.984f),
                                    engine::ScaleTo::create(0.01f, 0.72f, 0.8f),
                                    engine::ScaleTo::create(0.0166f, 0.8f, 0.8f));
}

}  // namespace

// --- Touches -------------------------------------------------------------------

void GameLayer::onTouchesBegan(const std::vector<engine::Touch*>& touches, engine::Event*) {
    if (touches.empty()) return;
    const engine::Vec2 p = touches.front()->getLocation();
    if (p.y > visibleSize.height - topBarSize.height) return;
    if (currentLevel() == 1) removeNode(swipeHint);
    if (levelResult == 1) return;
    // Something is still moving, so no aim starts yet. With baclick set, a later drag can still
    // begin one, while the release is held back by the same gate.
    if (getrunningtouchAction() != 0) {
        baclick = true;
        return;
    }
    // With btouch set, the rest of this touch neither aims nor fires, so opening a gift does not
    // cost a shot.
    if (touchesGiftBox(p)) {
        btouch = true;
        return;
    }
    const engine::Node* swapControl = getChildByTag(kSwapControlTag);
    // With ten shots or fewer, a press on the swap control starts no aim; the swap itself is
    // handled on release.
    if (swapControl && swapControl->getBoundingBox().containsPoint(p) && shotsLeft <= 10) return;
    if (shotsLeft < 1) {
        btouch = true;
        shotsLeft = 0;
        return;
    }
    // Set even for a press too low to aim, so dragging the finger up from there starts the aim in
    // onTouchesMoved.
    baclick = true;
    btouch = false;
    if (p.y > launchY + kAimMargin) {
        stillClick = true;
        pressBarrel();
        get_curve_line(p);
    }
}

// Not a pure test: on a hit it also opens the dialog. The left box is tried first, and with no
// shots left neither box reacts.
bool GameLayer::touchesGiftBox(const engine::Vec2& p) {
    if (shotsLeft < 1) return false;
    for (engine::Node* box : {static_cast<engine::Node*>(leftGift), static_cast<engine::Node*>(rightGift)}) {
        if (!box) continue;
        engine::Rect area = box->getBoundingBox();
        // Lowering the origin by 30 and adding 30 to the height extends the area downwards and
        // leaves the top where it was: a box from y 100 to 160 reacts from 70 to 160. The width
        // grows to the right.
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
    if (touches.empty() || btouch || levelResult == 1) return;
    const engine::Vec2 p = touches.front()->getLocation();
    if (p.y > visibleSize.height - topBarSize.height) return;
    if (baclick && p.y > launchY + kMoveAimMargin) {
        // The press animation runs when the finger enters the aiming area, not on every move
        // inside it.
        if (!stillClick) {
            stillClick = true;
            pressBarrel();
        }
        update_Line(p);
        return;
    }
    // Dropping below the margin gives up the aim. releaseBarrel ends in resetRotation, which also
    // asks for a swap of the shooter bubbles.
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
    // Clears the drawn line but keeps aimAngle, which the firing test below and resume_game still
    // need.
    set_curve_state_reset();
    stillClick = false;
    // NOTE: firing waits on the gate too: while a shot flies the layer's
    // touches are on, and a release then must not fire a second shot.
    const bool free = !btouch && levelResult != 1 && getrunningtouchAction() == 0;
    if (free) releaseOnSwapControl(p);
    baclick = false;
    // The upper limit itself does not fire, although get_curve_line still draws a line at exactly
    // 340 degrees.
    if (!free || aimAngle < kMinFireAngle || aimAngle >= kMaxFireAngle || p.y <= launchY + kAimMargin) return;
    fire();
}

void GameLayer::releaseOnSwapControl(const engine::Vec2& p) {
    const engine::Node* swapControl = getChildByTag(kSwapControlTag);
    // A swap needs a second bubble to bring up, so the last shot cannot be exchanged.
    if (!swapControl || shotsLeft <= 1) return;
    // Only x is converted to the 720-unit design width: on a view 1080 wide with its origin at 0,
    // x = 540 becomes 360.
    const engine::Vec2 design((p.x - visibleOrigin.x) * 720.0f / visibleSize.width, p.y);
    engine::Rect area = swapControl->getBoundingBox();
    // The area grows by 100 on both sides and by 50 below: a control from x 300 to 400 reacts from
    // 200 to 500.
    area.origin.x -= kSwapAreaSide;
    area.origin.y -= kSwapAreaBelow;
    area.size.width += 2.0f * kSwapAreaSide;
    area.size.height += kSwapAreaBelow;
    if (!area.containsPoint(design)) return;
    if (isSwapHintLevel()) removeNode(swapHint);
    swapShooterBubbles();
    drawLine(lineDots, linePoints, lineCount);
}

// Books the shot but does not launch it: touches go off and the count drops at once, and
// resume_game starts the flight 0.05 s later with the stored angle.
void GameLayer::fire() {
    setTouchEnabled(false);
    scheduleOnce([this](float dt) { resume_game(dt); }, kFireDelaySec, "resume_game");
    --shotsLeft;
    if (shotsLeft == 0) {
        // On the last shot the host page stops taking touches as well.
        if (TAVO_GAME_LIB::GameLayerPage* page = hostPage()) page->setTouchEnable(false);
        setTouchEnabled(false);
    }
    // True right after the first shot: with 30 starting shots and none added, shotsLeft is then
    // 29.
    if (shotsLeft == startShots + addBubbleCount - 1 && isSwapHintLevel()) removeNode(swapHint);
    scheduleOnce([this](float) { display_upbubblecount(0); }, kShotsRefreshSec, "display_upbubblecount");
}

void GameLayer::onKeyReleased(const engine::KeyCode key, engine::Event*) {
    if (key != engine::KeyCode::KEY_SWAP) return;
    swapShooterBubbles();
    drawLine(lineDots, linePoints, lineCount);
}

bool GameLayer::swapShooterBubbles() {
    // An armed prop also blocks the swap. Callers learn from the result whether a swap really
    // began.
    if (shotsLeft <= 1 || levelResult == 1 || leftPropArmed || rightPropArmed) return false;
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
    // The two modes run different queue routines; reload moves a third waiting bubble in switch
    // mode.
    if (switchMode) {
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

// The rotation is reset once the spring has played out, or at once when there is no barrel to
// animate.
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
    // Reached whenever an aim is given up by dragging down. swapShooterBubbles makes its own
    // checks, so a refused swap leaves the queue as it was.
    swapShooterBubbles();
}

// --- Aiming ----------------------------------------------------------------------

void GameLayer::init_new_lbubble() {
    engine::SpriteFrame* frame = engine::SpriteFrameCache::getInstance()->getSpriteFrameByName(kDotPicture);
    for (int i = 0; i < kLinePointCount; ++i) {
        LSprite* dot = LSprite::createsprite(frame, 0);
        // Stored before the null check, so a slot may hold null and the code that walks lineDots
        // has to skip it.
        lineDots[i] = dot;
        linePoints[i] = grid::kNoCell;
        if (!dot) continue;  // the frame cache has logged the missing picture
        dot->setPosition(launchX, launchY);
        dot->setScale(scale);
        dot->index = i;
        // The dots are made once and reused; drawLine shows the ones a line needs, and
        // set_curve_state_reset hides them again.
        dot->setVisible(false);
        addChild(dot, 2);
    }
    lineCount = 0;
}

// The height at which a flying shot counts as having reached the top. The rope's place is in
// unscaled board units, so it is multiplied by scale here, and each scrolled row lifts the line by
// one scaled row pitch.
float GameLayer::topLineY() const {
    // Without its picture the rope still stands 15 units above the top row.
    const float ropeY = ropeSprite ? ropeSprite->getPositionY()
                                   : 15.0f + boardOffsetY + grid::kRowPitch * static_cast<float>(boardRows);
    return ropeY * scale + grid::kRowPitch * scale * static_cast<float>(scrollRows);
}

void GameLayer::get_curve_line(const engine::Vec2& point) {
    if (failScheduled) return;
    // The previous line goes first: a longer one would otherwise leave its far
    // dots on screen behind a shorter new one.
    set_curve_state_reset();
    LSprite* probe = lineDots[0];
    const engine::Vec2 launch(launchX, launchY);
    if (probe) probe->setPosition(launch);
    // Has to be cleared before simulateLine, whose loop runs only while no cell has been hit.
    lineHitCell = grid::kNoCell;
    // The y difference is reversed, which gives upward shots the range from 180 to 360. From a
    // launcher at (360, 200), a touch at (560, 400) gives -45, which becomes 315, up and to the
    // right.
    aimAngle = std::atan2(launchY - point.y, point.x - launchX) * 180.0f / static_cast<float>(kPi);
    if (aimAngle < 0.0f) aimAngle += 360.0f;
    // Adding 90 turns straight up (270) into 360, an upright barrel. The barrel follows the finger
    // even at angles that cannot fire.
    if (launcherBarrel) launcherBarrel->setRotation(aimAngle + 90.0f);
    if (aimAngle >= kMinFireAngle && aimAngle <= kMaxFireAngle) simulateLine();
    drawLine(lineDots, linePoints, lineCount);
}

// Walks the shot's path in steps of 16.6 units and stores a point for each. It expects lineCount
// to be zero, as get_curve_line leaves it; together with the loop's limit this keeps the writes
// inside linePoints.
void GameLayer::simulateLine() {
    LSprite* probe = lineDots[0];
    const float right = visibleOrigin.x + visibleSize.width - kRightWallInset;
    const float left = visibleOrigin.x + kLeftWall;
    const float top = topLineY() - kProbeTopAllowance;
    float angle = aimAngle;
    engine::Vec2 position(launchX, launchY);
    bool bounced = false;
    int stepsAfterBounce = 0;
    for (int step = 0; step < kLinePointCount && lineHitCell == grid::kNoCell; ++step) {
        const double radians = angle * kPi / 180.0;
        const float x = position.x + kProbeStep * static_cast<float>(std::cos(radians));
        const float y = position.y - kProbeStep * static_cast<float>(std::sin(radians));
        bool bounce = true;
        if (x >= right) {
            // Mirrors the horizontal direction and keeps the climb: 315 becomes -135, which still
            // moves up but now to the left. The height does not change in the step that meets the
            // wall.
            angle = 180.0f - angle;
            position.x = right;
        } else if (x <= left) {
            angle = 180.0f - angle;
            position.x = left;
        } else {
            position = engine::Vec2(x, y);
            bounce = false;
        }
        if (probe) probe->setPosition(position);
        linePoints[lineCount++] = position;
        if (bounce) {
            // Without extMode the line ends at the sixth free step after the first bounce. Points
            // on a wall are stored but not counted.
            bounced = true;
        } else if (bounced && ++stepsAfterBounce > kDotsAfterBounce && !extMode) {
            return;
        }
        lineHitCell = get_new_collinsionpos(position);
        // A struck bubble takes precedence; the top row is asked only when the probe is high
        // enough and has met nothing.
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
    // Here both limits are excluded, so a line drawn at exactly 200 or 340 degrees disappears
    // again. The barrel has already turned by then.
    if (!(aimAngle > kMinFireAngle && aimAngle < kMaxFireAngle)) set_curve_state_reset();
}

void GameLayer::set_curve_state_reset() {
    // Works from lineCount, so it has to run before the count is changed or the old line's dots
    // would remain. The pulse actions are not stopped; drawLine allows for dots that still run
    // one.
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
    const char* picture = isColourKind(currentKind) ? MySprite::pictureForKind(currentKind) : kDotPicture;
    engine::SpriteFrame* frame = engine::SpriteFrameCache::getInstance()->getSpriteFrameByName(picture);
    int drawn = 0;
    // Uses every second point, so dots are 33.2 units apart on a straight stretch. Indexes 0 and 2
    // stay hidden, and the first dot shown is index 4, 83 units from the launcher if no wall is in
    // between.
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
        // Counted before the check for running actions, so the alternation follows the dot's place
        // in the line even when some dots keep their old pulse.
        const bool growsFirst = drawn++ % 2 == 0;
        // A dot whose pulse is still running keeps it; starting another on each finger move would
        // pile up competing scale actions.
        if (dot->getNumberOfRunningActions() > 0) continue;
        if (extMode) {
            dot->setScale(kDotLarge);
            continue;
        }
        dot->setScale(kDotSmall);
        // Every other dot starts by holding its small size, so neighbours pulse in opposite phase
        // over a cycle of 0.8 s.
        const float firstScale = growsFirst ? kDotLarge : kDotSmall;
        const float secondScale = growsFirst ? kDotSmall : kDotLarge;
        dot->runAction(engine::RepeatForever::create(engine::Sequence::create(
            engine::ScaleTo::create(kDotPulseSec, firstScale), engine::ScaleTo::create(kDotPulseSec, secondScale))));
    }
}

// Returns the occupied cell the probe meets, not the free cell where a shot would settle;
// simulateLine uses it to end the line.
engine::Vec2 GameLayer::get_new_collinsionpos(const engine::Vec2& point) {
    const LevelInfoData* level = g_LevelInfoData;
    if (!level) return grid::kNoCell;
    const Circle probe(point, kProbeRadius * scale);
    const int bottom = std::min(usedRows, level_file::kRows - 1);
    // Looks at twelve rows at most: with usedRows at 25, rows 25 down to 14. The scan goes from
    // the bottom up, the way the shot approaches.
    const int topRow = usedRows <= 10 ? 0 : usedRows - 11;
    for (int row = bottom; row >= topRow; --row) {
        for (int column = 0; column < grid::kBoardColumns; ++column) {
            const LevelCell& cell = level->cells[row][column];
            if (!cell.occupied) continue;
            // The next two tests skip the cells that passThrough lets a real shot fly through, so
            // the preview does not stop at them. Keep both places in step.
            if (cell.typeID == kTransparentKind && cell.normalBubbleSubType <= 0) continue;
            if (cell.typeID == kHolderKind && cell.normalBubbleSubType == kTargetSubType) continue;
            if (hitsCell(probe, getMapcoordinate(row, column), scale)) return cellPoint(row, column);
        }
    }
    return grid::kNoCell;
}

// --- Flight --------------------------------------------------------------------

void GameLayer::resume_game(float) {
    // Props are used up before the angle is checked, once for each shot that reaches this point.
    usePropShots();
    if (launcherBarrel) launcherBarrel->runAction(barrelSpring());
    if (aimAngle < kMinFireAngle || aimAngle > kMaxFireAngle) return;
    // The flight works on its own copies, so a new aim or a change of currentKind in mid-air does
    // not bend the shot or alter what lands.
    flyAngle = aimAngle;
    flySpeed = kShotSpeed;
    flyKind = currentKind;
    hitCell = grid::kNoCell;
    // Gives nudgeBack a starting side for the first collision test of this flight.
    if (shooterBubble) shooterBubble->lastPosition = shooterBubble->getPosition();
    schedule([this](float dt) { update_bubble(dt); }, "update_bubble");
    playSound("sounds/shoot.wav");
    if (currentKind == kRainbowKind) playSound("sounds/super_swap_tap.wav");
}

void GameLayer::usePropShots() {
    // Holds references to the flag and the count, so changes made through a Side reach the layer's
    // own members.
    struct Side {
        bool& armed;
        int& count;
        engine::Sprite* button;
        engine::Label* label;
    };
    for (const Side& side : {Side{leftPropArmed, leftPropCount, leftPropButton, leftPropLabel},
                             Side{rightPropArmed, rightPropCount, rightPropButton, rightPropLabel}}) {
        if (!side.armed) continue;
        side.armed = false;
        // A count of 1 is the last use: it becomes 0, the number disappears and the button goes
        // half transparent. A count of 3 becomes 2 and stays on show.
        if (side.count < 2) {
            side.count = 0;
            if (side.label) side.label->setVisible(false);
            if (side.button) side.button->setOpacity(128);
            continue;
        }
        --side.count;
        if (side.button) side.button->setTexture(kPropPicture);
        if (side.label) side.label->setString(std::to_string(side.count));
    }
}

void GameLayer::update_bubble(const float dt) {
    if (!shooterBubble) {
        unschedule("update_bubble");
        return;
    }
    const float right = visibleOrigin.x + visibleSize.width - kRightWallInset;
    const float left = visibleOrigin.x + kLeftWall;
    for (int i = 0; i < kSubSteps && hitCell == grid::kNoCell; ++i) {
        const engine::Vec2 p = shooterBubble->getPosition();
        const double step = dt * kSubStepShare * flySpeed;
        const double radians = flyAngle * kPi / 180.0;
        const double nx = p.x + step * std::cos(radians);
        // Sine is subtracted because the angles count downwards; at 270 degrees the shot moves
        // straight up.
        const double ny = p.y - step * std::sin(radians);
        if (nx >= right) {
            flyAngle = 180.0f - flyAngle;
            // The shot is put on the wall at its old height, and the next part of the path
            // continues with the mirrored angle.
            shooterBubble->setPosition(right, p.y);
        } else if (nx <= left) {
            flyAngle = 180.0f - flyAngle;
            shooterBubble->setPosition(left, p.y);
        } else {
            shooterBubble->setPosition(static_cast<float>(nx), static_cast<float>(ny));
        }
        // Tested before lastPosition is updated: nudgeBack needs the place from before this step
        // to tell which side the shot came from.
        hitCell = get_collinsioncoord(shooterBubble->getPosition());
        shooterBubble->lastPosition = shooterBubble->getPosition();
        if (ny >= topLineY() && hitCell == grid::kNoCell) {
            hitCell = landAtTop(shooterBubble->getPosition());
            // The sprite goes back to the launcher at once; the landed bubble is a new sprite made
            // in add_snap_bubble.
            shooterBubble->setPosition(launchX, launchY);
            if (hitCell == grid::kNoCell) {
                abandonShot();
                return;
            }
        }
        if (hitCell == grid::kNoCell) {
            // Touches come back on while the shot is still flying, so the player can already aim.
            // The gate in onTouchesEnded and swapShooterBubbles covers that time.
            setTouchEnabled(true);
            continue;
        }
        // The flight is stopped before the landing runs, so no further frame can move the reloaded
        // shooterBubble or land it twice.
        unschedule("update_bubble");
        condition_collinsion(hitCell, shooterBubble);
        return;
    }
    // Adds 25 for every frame without a landing, up to maxFlySpeed, so the gain depends on frames
    // and not on elapsed time.
    flySpeed = std::min(flySpeed + kSpeedStep, maxFlySpeed);
}

engine::Vec2 GameLayer::landAtTop(const engine::Vec2& point) {
    const engine::Vec2 cell = get_topcolinsion(point);
    if (cell != grid::kNoCell || !g_LevelInfoData) return cell;
    // Every row-0 cell under the shot is taken. Flying the same path again
    // would loop for ever, so the shot takes the free cell nearest to it in
    // the highest row that has one; every row above that row is full, so the
    // cell hangs from it.
    for (int row = 0; row < level_file::kRows; ++row) {
        engine::Vec2 best = grid::kNoCell;
        float bestDistance = 0.0f;
        for (int column = 0; column < grid::kBoardColumns; ++column) {
            if (g_LevelInfoData->cells[row][column].occupied) continue;
            const float distance = point.distance(getMapcoordinate(row, column));
            // The first free cell is taken without comparing distances, and on a tie the lower
            // column stays.
            if (best == grid::kNoCell || distance < bestDistance) {
                best = cellPoint(row, column);
                bestDistance = distance;
            }
        }
        if (best != grid::kNoCell) return best;
    }
    return grid::kNoCell;
}

void GameLayer::abandonShot() {
    // Only a board without a single free cell gets here.
    engine::logOnce("PLAY: no free cell left for the shot; it goes back to the launcher");
    unschedule("update_bubble");
    setTouchEnabled(true);
    // condition_collinsion is not run on this path, so the queue does not advance and nothing is
    // written to the board.
    scheduleSettling();
}

engine::Vec2 GameLayer::get_collinsioncoord(const engine::Vec2& point) {
    const LevelInfoData* level = g_LevelInfoData;
    if (!level) return grid::kNoCell;
    const Circle shot(point, kShotRadius * scale);
    // Starts one row lower than the preview does and climbs to row 0. The first touching cell in
    // this order decides, even if another is nearer.
    for (int row = std::min(usedRows + 1, level_file::kRows - 1); row >= 0; --row) {
        for (int column = 0; column < grid::kBoardColumns; ++column) {
            if (!level->cells[row][column].occupied) continue;
            const engine::Vec2 centre = getMapcoordinate(row, column);
            if (!hitsCell(shot, centre, scale)) continue;
            // passThrough has just emptied the cell, so reporting no hit lets the shot fly on; the
            // next step tests the changed board.
            if (passThrough(row, column)) return grid::kNoCell;
            // Turns the struck cell and the corrected shot position into the landing cell, which
            // may lie outside the grid; condition_collinsion checks for that.
            return get_MapPosition111(nudgeBack(point, centre), row, column);
        }
    }
    return grid::kNoCell;
}

// A fast step can carry the shot past a bubble's centre and make it attach on the far side. With
// the centre at x = 100, a shot that went from 104 to 97 is put at 101, the side it came from.
// Both axes are treated separately, and without a shooterBubble the point stays unchanged.
engine::Vec2 GameLayer::nudgeBack(const engine::Vec2& point, const engine::Vec2& centre) const {
    engine::Vec2 p = point;
    const engine::Vec2 q = shooterBubble ? shooterBubble->lastPosition : point;
    if (q.x > centre.x && p.x < centre.x) p.x = centre.x + 1.0f;
    if (q.x < centre.x && p.x > centre.x) p.x = centre.x - 1.0f;
    if (q.y > centre.y && p.y < centre.y) p.y = centre.y + 1.0f;
    if (q.y < centre.y && p.y > centre.y) p.y = centre.y - 1.0f;
    return p;
}

// Has side effects: a true result means the cell was cleared and its rewards given. False leaves
// the board untouched, and the shot lands against the bubble.
bool GameLayer::passThrough(const int row, const int column) {
    LevelCell& cell = g_LevelInfoData->cells[row][column];
    const engine::Vec2 at = cellPoint(row, column);
    if (cell.typeID == kTransparentKind && cell.normalBubbleSubType <= 0) {
        if (MySprite* sprite = getBubbleSprite(at); sprite && bubbleLayer) {
            // The pop is played on a copy, because removeCell takes the board's own sprite away
            // directly afterwards.
            if (MySprite* copy = sprite->clone()) {
                copy->setPosition(sprite->getPosition());
                bubbleLayer->addChild(copy);
                effect_clusteringsuccess(copy);
            }
        }
        removeCell(at);
        return true;
    }
    if (cell.typeID == kHolderKind && cell.normalBubbleSubType == kTargetSubType) {
        // Cleared first, so emptying the cell below cannot free the item twice.
        cell.normalBubbleSubType = -1;
        init_babyheaderUp(at);
        if (MySprite* sprite = getBubbleSprite(at)) {
            // effect_cluster_score ignores target carriers, so the subtype has to change first for
            // this one to bring its points.
            sprite->subType = -1;
            effect_cluster_score(sprite);
        }
        removeCell(at);
        return true;
    }
    return false;
}

// A cell may be occupied in the model without having a sprite; clearing the model alone keeps it
// from staying solid and unseen.
void GameLayer::removeCell(const engine::Vec2& cell) {
    if (getBubbleSprite(cell)) {
        remove_bubble(cell);
    } else {
        clear_bubble(static_cast<int>(cell.x), static_cast<int>(cell.y));
    }
}

engine::Vec2 GameLayer::get_topcolinsion(const engine::Vec2& point) {
    const LevelInfoData* level = g_LevelInfoData;
    if (!level) return grid::kNoCell;
    // The radius is cut to whole units: at a scale of 0.9, 13.5 becomes 13.
    const float r = static_cast<float>(static_cast<int>(kShotRadius * scale));
    const float half = grid::kCellPitch * scale / 2.0f;
    // The shot's band touches the bottom edge of every row-0 cell, so only the
    // horizontal extents decide; touching edges count.
    for (int column = 0; column < grid::kBoardColumns; ++column) {
        const engine::Vec2 c = getMapcoordinate(0, column);
        const bool overlaps = point.x + r >= c.x - half && point.x - r <= c.x + half;
        // A shot can overlap two cells; the leftmost free one wins. If those under it are taken,
        // the result is kNoCell and landAtTop looks further.
        if (overlaps && !level->cells[0][column].occupied) return cellPoint(0, column);
    }
    return grid::kNoCell;
}

// --- Landing --------------------------------------------------------------------

void GameLayer::condition_collinsion(const engine::Vec2& cell, MySprite* shot) {
    // The bubble enters the board first, so the searches below find it in its cell. The notes are
    // cleared next, before any search writes to them.
    add_snap_bubble(cell, shot);
    resetShotNotes();
    const int row = static_cast<int>(cell.x);
    const int column = static_cast<int>(cell.y);
    // A neighbour of the last stored row is below the model: the shot was not
    // kept (add_snap_bubble logged it), so there is nothing to match.
    if (!grid::isInGrid(row, column)) {
        advanceQueue();
        scheduleSettling();
        return;
    }
    // These kinds act on what surrounds them and skip the group-size test in groupPops.
    const bool special = flyKind == kRainbowKind || flyKind == kBombShot || flyKind == kFireShot ||
                         flyKind == kHammerShot;
    if (flyKind == kRainbowKind) {
        addRainbowParticle(cell);
        find_around_rainbow(row, column);
    } else if (flyKind == kFireShot) {
        find_oneAround(row, column);
    } else if (flyKind == kBombShot || flyKind == kHammerShot) {
        // Both flags have to be up before the search, and after resetShotNotes, which would clear
        // them again.
        if (flyKind == kHammerShot) hammerShot = hammerFall = true;
        find_twoAround(row, column);
    } else {
        find_bubbleset(cell, flyKind, true, true, false);
        findChangerGroup();
    }
    runLandingEffects(cell, special);
    if (special) {
        landSpecialShot(cell);
        runTransparentRule(cell);
        // The hammer's notes end with its landing: the turn's floating search
        // must not drop the board's eggs and balloons.
        hammerShot = hammerFall = eggFound = false;
    } else if (groupPops()) {
        runPopTurnRules();
        process_findingbubble(cell);
    } else {
        // A shot that pops nothing ends the combo without waiting for the timer.
        update_comboCount(0.0f);
        if (blackFound) doCollideBallLogic(cell);
    }
    // Runs after popping and missing shots alike, and before the next bubble moves up.
    runTurnRules();
    advanceQueue();
    update_bottomlineUp();
    // A death bubble has decided the level: no settling, so no win test of
    // the turn can override the loss.
    if (deathStruck) return;
    scheduleSettling();
}

void GameLayer::advanceQueue() {
    if (switchMode) {
        process_findbubble1();
    } else {
        process_findbubble();
    }
}

// A plain group needs three. With a colour changer, at least two members must remain after the
// changers are taken off: a list of four with two changers pops, a list of three with two does
// not.
bool GameLayer::groupPops() const {
    const int size = static_cast<int>(matchList.size());
    if (!colourChangerFound) return size >= 3;
    const int changers = std::min(static_cast<int>(colourChangerList.size()), kMaxCountedChangers);
    return size - changers >= 2;
}

// Everything a search notes about one shot has to be listed here, or a find from the previous shot
// would act again on this one.
void GameLayer::resetShotNotes() {
    // The floating list too: a fall inside the landing must only see what
    // the landing put there.
    for (CellList* list : {&matchList, &workList, &floatList, &colourChangerList, &ufoList, &bowList, &brushList,
                           &transparentList, &dartList, &cloudList, &umbrellaParts, &umbrellaCells, &balloonList,
                           &randomList, &eggList})
        list->clear();
    for (bool* flag : {&colourChangerFound, &neighbourNotesClosed, &lightningFound, &ufoFound, &bowFound,
                       &brushFound, &blackFound, &transparentFound, &dartFound, &cloudFound, &umbrellaFound,
                       &bombFound, &magnifierFound, &balloonFound, &randomFound, &deathFound, &giftFound,
                       &changerFound, &eggFound, &hammerShot, &hammerFall})
        *flag = false;
    lightningCell = bombCell = magnifierCell = changerCell = grid::kNoCell;
}

void GameLayer::addRainbowParticle(const engine::Vec2& cell) {
    if (!bubbleLayer) return;
    engine::ParticleSystem* particle = TAVO_GAME_LIB::CacheHelper::createParticleEffect(kRainbowParticle);
    if (!particle) return;
    particle->setPosition(getBubblePosition(static_cast<int>(cell.x), static_cast<int>(cell.y)));
    particle->setAutoRemoveOnFinish(true);
    bubbleLayer->addChild(particle, 2);
}

// The flying sprite does not stay on the board. A new bubble is made from flyKind, and reload
// reuses the old sprite at the launcher.
void GameLayer::add_snap_bubble(const engine::Vec2& cell, MySprite*) {
    const int row = static_cast<int>(cell.x);
    const int column = static_cast<int>(cell.y);
    if (grid::isInGrid(row, column) && g_LevelInfoData && bubbleLayer) {
        // A level may hand the launcher a kind it has no launcher picture
        // for; the board still gets that kind's own bubble.
        MySprite* bubble = createShootBubble(flyKind);
        if (!bubble) bubble = MySprite::createForKind(flyKind, -1, row, column);
        if (bubble) {
            bubble->row = row;
            bubble->col = column;
            bubble->setPosition(getBubblePosition(row, column));
            bubbleLayer->addChild(bubble, 0, grid::getBubbleTag(row, column));
        }
        LevelCell& model = g_LevelInfoData->cells[row][column];
        // The model is filled even when no sprite could be made, so the cell counts as taken in
        // later collision tests.
        model.occupied = true;
        model.typeID = flyKind;
        effect_addbubblearound(cell, 2);
    } else {
        engine::logOnce("PLAY: shot landed outside the board at (%d, %d); not kept", row, column);
    }
    // Runs for a shot that was not kept as well, so the launcher gets its next bubble either way.
    reload();
    if (shotsLeft < 1 && shooterBubble) shooterBubble->setVisible(false);
}

engine::Vec2 GameLayer::nextBubblePlace() const {
    return engine::Vec2(0.25f * visibleSize.width + visibleOrigin.x, visibleOrigin.y + 182.0f);
}

engine::Vec2 GameLayer::thirdBubblePlace() const {
    return engine::Vec2(0.1f * visibleSize.width * scale + visibleOrigin.x,
                        175.0f * visibleSize.height / 1280.0f + visibleOrigin.y);
}

// shooterBubble is moved to the next bubble's place and hops to the launcher, so it looks as if
// the waiting bubble had jumped in. The sprites behind it shift in the same way, the last one
// entering from beyond the left edge.
void GameLayer::reload() {
    const auto jumpTo = [](const engine::Vec2& to) { return engine::JumpTo::create(kReloadSec, to, kReloadHeight, 1); };
    const engine::Vec2 nextPlace = nextBubblePlace();
    if (shooterBubble) {
        // An earlier hop may still be running and would pull the sprite away from its new start.
        shooterBubble->stopAllActions();
        shooterBubble->setScale(scale);
        shooterBubble->setPosition(nextPlace);
        shooterBubble->runAction(jumpTo(engine::Vec2(launchX, launchY)));
    }
    if (!nextBubble) return;
    nextBubble->stopAllActions();
    if (switchMode && thirdBubble) {
        const engine::Vec2 thirdPlace = thirdBubblePlace();
        nextBubble->setPosition(thirdPlace);
        nextBubble->runAction(jumpTo(nextPlace));
        thirdBubble->stopAllActions();
        thirdBubble->setPosition(visibleOrigin.x - thirdBubble->getContentSize().width, thirdPlace.y);
        thirdBubble->runAction(jumpTo(thirdPlace));
        return;
    }
    nextBubble->setPosition(visibleOrigin.x - nextBubble->getContentSize().width, launchY);
    nextBubble->runAction(jumpTo(nextPlace));
}

void GameLayer::translate_bubble(const engine::Vec2& cell, MySprite* sprite) {
    if (!sprite) return;
    // Works on a clone, so the source sprite stays where it is.
    translate_bubble111(cell, sprite->clone());
}

void GameLayer::translate_bubble111(const engine::Vec2& cell, MySprite* sprite) {
    const int row = static_cast<int>(cell.x);
    const int column = static_cast<int>(cell.y);
    if (!sprite || !bubbleLayer || !g_LevelInfoData || !grid::isInGrid(row, column)) return;
    // Keeps the sprite alive while it changes parents; the old parent's reference may be the last
    // one.
    const engine::RefPtr<MySprite> hold(sprite);
    if (MySprite* old = getBubbleSprite(cell); old && old != sprite) remove_bubble(cell);
    LevelCell& model = g_LevelInfoData->cells[row][column];
    model.occupied = true;
    model.typeID = sprite->kind;
    model.normalBubbleSubType = sprite->subType;
    // Without cleanup, the sprite's running actions survive the move.
    if (sprite->getParent()) sprite->removeFromParentAndCleanup(false);
    sprite->row = row;
    sprite->col = column;
    sprite->setPosition(getBubblePosition(row, column));
    bubbleLayer->addChild(sprite, 0, grid::getBubbleTag(row, column));
}

void GameLayer::effect_addbubblearound(const engine::Vec2& cell, int depth) {
    if (depth <= 0 || !g_LevelInfoData) return;
    // Taken from the depth on entry, so every neighbour in this call is pushed equally far
    // although depth falls inside the loop.
    const float m = kWobbleUnit * static_cast<float>(depth);
    // Directions of the six neighbours in table order: up-left, up-right,
    // left, right, down-left, down-right.
    const engine::Vec2 push[grid::kNeighbourCount] = {{-m, m}, {m, m}, {-m, 0.0f}, {m, 0.0f}, {-m, -m}, {m, -m}};
    const int row = static_cast<int>(cell.x);
    const int column = static_cast<int>(cell.y);
    // Odd and even rows are offset against each other, so their neighbours' column steps differ.
    const engine::Vec2* table = grid::isOddRow(row) ? oddNeighbours : evenNeighbours;
    for (int i = 0; i < grid::kNeighbourCount; ++i) {
        const int r = row + static_cast<int>(table[i].x);
        const int c = column + static_cast<int>(table[i].y);
        if (!grid::isOccupiedCell(*g_LevelInfoData, r, c)) continue;
        if (g_LevelInfoData->cells[r][c].normalBubbleSubType == kNoWobbleSubType) continue;
        const engine::Vec2 neighbour = cellPoint(r, c);
        MySprite* sprite = getBubbleSprite(neighbour);
        if (!sprite) continue;
        // The decrease carries over: only the first neighbour passes the
        // wobble on to its own neighbours.
        --depth;
        effect_addbubblearound(neighbour, depth);
        // The way back is the exact reverse of the push, so a bubble ends where it began, 0.35 s
        // later.
        sprite->runAction(engine::Sequence::create(engine::MoveBy::create(kWobbleOutSec, push[i]),
                                                   engine::MoveBy::create(kWobbleBackSec, -push[i])));
    }
}

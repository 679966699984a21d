// Shooting: touches and aiming, the flight of a shot, snapping it into the
// grid, and the shooter queue. The bodies here keep a turn going from touch
// to landing; the aiming line and the launcher animations are still to come.
#include "game/GameLayer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "app/Tools.h"
#include "bubbles/MySprite.h"
#include "bubbles/RainbowBubble.h"
#include "data/UserDataManager.h"
#include "engine/action/ActionInterval.h"
#include "engine/base/Log.h"
#include "engine/event/Touch.h"
#include "engine/sprite/Sprite.h"
#include "engine/texture/SpriteFrameCache.h"
#include "game/LevelInfoData.h"
#include "media/SoundEffectManager.h"
#include "pages/GameLayerPage.h"
#include "ui/UILayer.h"

using TAVO_GAME_LIB::UserDataManager;

namespace {

constexpr float kPi = 3.14159265358979f;
constexpr float kMinFireAngle = 200.0f;
constexpr float kMaxFireAngle = 340.0f;
constexpr float kAimMargin = 70.0f;
constexpr float kMoveAimMargin = 50.0f;
constexpr float kWallInset = 31.0f;
constexpr float kLeftWall = 36.0f;  // 5 units of margin plus half a bubble
constexpr float kShotSpeed = 2400.0f;
constexpr float kSpeedStep = 25.0f;
constexpr int kSubSteps = 3;
constexpr float kShotRadius = 15.0f;
constexpr float kCellRadius = 31.0f;
constexpr float kReloadSec = 0.3f;
constexpr float kReloadHeight = 20.0f;
constexpr int kSwapKey = 74;

void playSound(const char* path) {
    if (UserDataManager::g_bsound_flag) TAVO_GAME_LIB::SoundEffectManager::getInstance()->playSoundEffect(path);
}

// B.radius - A.radius < d < B.radius + A.radius, called on A with B.
bool intersectsCircle(const engine::Vec2& a, const float ra, const engine::Vec2& b, const float rb) {
    const float dx = a.x - b.x;
    const float dy = a.y - b.y;
    const float d = std::sqrt(dx * dx + dy * dy);
    return rb - ra < d && d < rb + ra;
}

bool isLauncherKind(const int kind) {
    switch (kind) {
        case 0: case 1: case 2: case 3: case 69: case 70: case 86: case 87: case 14: case 90: case 91: case 92:
            return true;
        default:
            return false;
    }
}

bool isColourKind(const int kind) {
    switch (kind) {
        case 0: case 1: case 2: case 3: case 4: case 69: case 70: case 86: case 87: return true;
        default: return false;
    }
}

engine::SpriteFrame* frameForKind(const int kind) {
    const char* picture = MySprite::pictureForKind(kind);
    return picture ? engine::SpriteFrameCache::getInstance()->getSpriteFrameByName(picture) : nullptr;
}

TAVO_GAME_LIB::GameLayerPage* hostPage() {
    TAVO_GAME_LIB::UILayer* ui = TAVO_GAME_LIB::UILayer::getCurrent();
    return ui ? ui->getGameLayerPage() : nullptr;
}

}  // namespace

// --- Touches -------------------------------------------------------------------

void GameLayer::onTouchesBegan(const std::vector<engine::Touch*>& touches, engine::Event*) {
    if (touches.empty()) return;
    const engine::Vec2 p = touches.front()->getLocation();
    if (p.y > visibleSize.height - topBarSize.height) return;
    if (levelResult == 1) return;
    if (getrunningtouchAction() != 0) {
        baclick = true;
        return;
    }
    // TODO: booster buttons, the swap control and the level-1 hint come with the boosters.
    if (shotsLeft < 1) {
        btouch = true;
        shotsLeft = 0;
        return;
    }
    baclick = true;
    btouch = false;
    if (p.y > launchY + kAimMargin) {
        stillClick = true;
        get_curve_line(p);
    }
}

void GameLayer::onTouchesMoved(const std::vector<engine::Touch*>& touches, engine::Event*) {
    if (touches.empty() || btouch || levelResult == 1) return;
    const engine::Vec2 p = touches.front()->getLocation();
    if (p.y > visibleSize.height - topBarSize.height) return;
    if (baclick && p.y > launchY + kMoveAimMargin) {
        stillClick = true;
        update_Line(p);
        return;
    }
    if (stillClick) {
        stillClick = false;
        // TODO: the barrel's release animation ends in resetRotation.
        resetRotation();
    }
    set_curve_state_reset();
}

void GameLayer::onTouchesEnded(const std::vector<engine::Touch*>& touches, engine::Event*) {
    if (touches.empty()) return;
    const engine::Vec2 p = touches.front()->getLocation();
    if (p.y > visibleSize.height - topBarSize.height) return;
    set_curve_state_reset();
    stillClick = false;
    const bool free = !btouch && levelResult != 1 && getrunningtouchAction() == 0;
    // TODO: a release on the swap control swaps the shooter bubbles.
    baclick = false;
    if (!free || aimAngle < kMinFireAngle || aimAngle >= kMaxFireAngle || p.y <= launchY + kAimMargin) return;

    setTouchEnabled(false);
    scheduleOnce([this](float dt) { resume_game(dt); }, 0.05f, "resume_game");
    --shotsLeft;
    if (shotsLeft == 0) {
        if (TAVO_GAME_LIB::GameLayerPage* page = hostPage()) page->setTouchEnable(false);
    }
    scheduleOnce([this](float) { display_upbubblecount(0); }, 0.7f, "display_upbubblecount");
}

void GameLayer::onKeyReleased(const engine::KeyCode key, engine::Event*) {
    if (static_cast<int>(key) != kSwapKey) return;
    if (shotsLeft > 1) {
        if (switchMode) {
            replace_pandabubble1(1);
        } else {
            replace_pandabubble(0);
        }
    }
    drawLine(lineDots, linePoints, lineCount);
}

// --- Aiming ----------------------------------------------------------------------

void GameLayer::get_curve_line(const engine::Vec2& point) {
    if (failScheduled) return;
    lineCount = 0;
    hitCell = grid::kNoCell;
    aimAngle = std::atan2(launchY - point.y, point.x - launchX) * 180.0f / kPi;
    if (aimAngle < 0.0f) aimAngle += 360.0f;
    if (launcherBarrel) launcherBarrel->setRotation(aimAngle + 90.0f);
    // TODO: simulate the dotted preview line and draw it.
}

void GameLayer::update_Line(const engine::Vec2& point) {
    set_curve_state_reset();
    get_curve_line(point);
    if (!(aimAngle > kMinFireAngle && aimAngle < kMaxFireAngle)) set_curve_state_reset();
}

void GameLayer::set_curve_state_reset() {
    // TODO: hide the dots in use once the dots exist.
    for (int i = 0; i < lineCount && i < kLinePointCount; ++i) linePoints[i] = grid::kNoCell;
    lineCount = 0;
}

void GameLayer::drawLine(LSprite**, engine::Vec2*, int) {
    // TODO: show the dots along the stored points.
}

void GameLayer::resetRotation() {
    if (launcherBarrel) launcherBarrel->setRotation(0.0f);
    // TODO: the release also swaps the shooter bubbles when more than one shot is left.
}

engine::Vec2 GameLayer::get_new_collinsionpos(const engine::Vec2&) {
    // TODO: the preview's collision test.
    return grid::kNoCell;
}

void GameLayer::init_new_lbubble() {
    // TODO: the 150 aiming dots.
    lineCount = 0;
}

// --- Flight --------------------------------------------------------------------

void GameLayer::resume_game(float) {
    // TODO: booster bookkeeping and the barrel's recoil.
    if (aimAngle < kMinFireAngle || aimAngle > kMaxFireAngle) return;
    flyAngle = aimAngle;
    flySpeed = kShotSpeed;
    flyKind = currentKind;
    hitCell = grid::kNoCell;
    schedule([this](float dt) { update_bubble(dt); }, "update_bubble");
    playSound("sounds/shoot.wav");
    if (currentKind == 14) playSound("sounds/super_swap_tap.wav");
}

void GameLayer::update_bubble(const float dt) {
    if (!shooterBubble) {
        unschedule("update_bubble");
        return;
    }
    const float right = visibleOrigin.x + visibleSize.width - kWallInset;
    const float left = visibleOrigin.x + kLeftWall;
    for (int i = 0; i < kSubSteps && hitCell == grid::kNoCell; ++i) {
        const engine::Vec2 p = shooterBubble->getPosition();
        const double step = dt * 0.33 * flySpeed;
        const double radians = flyAngle * kPi / 180.0;
        const float nx = static_cast<float>(p.x + step * std::cos(radians));
        const float ny = static_cast<float>(p.y - step * std::sin(radians));
        if (nx >= right) {
            flyAngle = 180.0f - flyAngle;
            shooterBubble->setPosition(right, p.y);
        } else if (nx <= left) {
            flyAngle = 180.0f - flyAngle;
            shooterBubble->setPosition(left, p.y);
        } else {
            shooterBubble->setPosition(nx, ny);
        }
        hitCell = get_collinsioncoord(shooterBubble->getPosition());
        shooterBubble->lastPosition = shooterBubble->getPosition();
        const float top = (ropeSprite ? ropeSprite->getPositionY() : 0.0f) * scale +
                          grid::kRowPitch * scale * static_cast<float>(scrollRows);
        if (ny >= top && hitCell == grid::kNoCell) {
            hitCell = get_topcolinsion(shooterBubble->getPosition());
            shooterBubble->setPosition(launchX, launchY);
        }
        if (hitCell == grid::kNoCell) {
            setTouchEnabled(true);
            continue;
        }
        unschedule("update_bubble");
        condition_collinsion(hitCell, shooterBubble);
        return;
    }
    flySpeed = std::min(flySpeed + kSpeedStep, maxFlySpeed);
}

engine::Vec2 GameLayer::get_collinsioncoord(const engine::Vec2& point) {
    const LevelInfoData* level = g_LevelInfoData;
    if (!level) return grid::kNoCell;
    for (int row = std::min(usedRows + 1, level_file::kRows - 1); row >= 0; --row) {
        for (int column = 0; column < grid::kBoardColumns; ++column) {
            if (!level->cells[row][column].occupied) continue;
            const engine::Vec2 centre = getMapcoordinate(row, column);
            if (!intersectsCircle(point, kShotRadius * scale, centre, kCellRadius * scale)) continue;
            engine::Vec2 p = point;
            const engine::Vec2 q = shooterBubble ? shooterBubble->lastPosition : point;
            if (q.x > centre.x && p.x < centre.x) p.x = centre.x + 1.0f;
            if (q.x < centre.x && p.x > centre.x) p.x = centre.x - 1.0f;
            if (q.y > centre.y && p.y < centre.y) p.y = centre.y + 1.0f;
            if (q.y < centre.y && p.y > centre.y) p.y = centre.y - 1.0f;
            // TODO: shots pass through transparent bubbles and collectible holders.
            return get_MapPosition111(p, row, column);
        }
    }
    return grid::kNoCell;
}

engine::Vec2 GameLayer::get_topcolinsion(const engine::Vec2& point) {
    const LevelInfoData* level = g_LevelInfoData;
    if (!level) return grid::kNoCell;
    const int r = static_cast<int>(kShotRadius * scale);
    const float half = grid::kCellPitch * scale / 2.0f;
    for (int column = 0; column < grid::kBoardColumns; ++column) {
        const engine::Vec2 c = getMapcoordinate(0, column);
        const bool overlaps = point.x + static_cast<float>(r) >= c.x - half && point.x - static_cast<float>(r) <= c.x + half;
        if (overlaps && !level->cells[0][column].occupied) return engine::Vec2(0.0f, static_cast<float>(column));
    }
    return grid::kNoCell;
}

void GameLayer::condition_collinsion(const engine::Vec2& cell, MySprite* shot) {
    add_snap_bubble(cell, shot);
    // TODO: the special notes of the landing are reset and acted on here.
    find_bubbleset(cell, flyKind, true, true, false);
    if (matchList.size() >= 3) {
        process_findingbubble(cell);
    } else {
        update_comboCount(0.0f);
    }
    playSound("audio/BubbleLand.wav");
    if (switchMode) {
        process_findbubble1();
    } else {
        process_findbubble();
    }
    update_bottomlineUp();
    scheduleSettling();
}

void GameLayer::add_snap_bubble(const engine::Vec2& cell, MySprite*) {
    const int row = static_cast<int>(cell.x);
    const int column = static_cast<int>(cell.y);
    if (grid::isInGrid(row, column) && g_LevelInfoData && bubbleLayer) {
        if (MySprite* bubble = createShootBubble(flyKind)) {
            bubble->row = row;
            bubble->col = column;
            bubble->setPosition(getBubblePosition(row, column));
            bubbleLayer->addChild(bubble, 0, grid::getBubbleTag(row, column));
        }
        LevelCell& model = g_LevelInfoData->cells[row][column];
        model.occupied = true;
        model.typeID = flyKind;
        effect_addbubblearound(cell, 2);
    } else {
        engine::logOnce("PLAY: shot landed outside the board at (%d, %d); not kept", row, column);
    }
    reload();
    if (shotsLeft < 1 && shooterBubble) shooterBubble->setVisible(false);
}

void GameLayer::reload() {
    const engine::Vec2 launch(launchX, launchY);
    const auto jumpTo = [](const engine::Vec2& to) { return engine::JumpTo::create(kReloadSec, to, kReloadHeight, 1); };
    if (shooterBubble && nextBubble) {
        shooterBubble->stopAllActions();
        shooterBubble->setPosition(nextBubble->getPosition());
        shooterBubble->runAction(jumpTo(launch));
    } else if (shooterBubble) {
        shooterBubble->setPosition(launch);
    }
    if (!nextBubble) return;
    const engine::Vec2 nextPlace = nextBubble->getPosition();
    if (switchMode && thirdBubble) {
        const engine::Vec2 thirdPlace = thirdBubble->getPosition();
        nextBubble->setPosition(thirdPlace);
        nextBubble->runAction(jumpTo(nextPlace));
        thirdBubble->setPosition(visibleOrigin.x - thirdBubble->getContentSize().width, thirdPlace.y);
        thirdBubble->runAction(jumpTo(thirdPlace));
        return;
    }
    nextBubble->setPosition(visibleOrigin.x - nextBubble->getContentSize().width, launchY);
    nextBubble->runAction(jumpTo(nextPlace));
}

void GameLayer::translate_bubble(const engine::Vec2& cell, MySprite* sprite) {
    if (!sprite) return;
    translate_bubble111(cell, sprite->clone());
}

void GameLayer::translate_bubble111(const engine::Vec2& cell, MySprite* sprite) {
    const int row = static_cast<int>(cell.x);
    const int column = static_cast<int>(cell.y);
    if (!sprite || !bubbleLayer || !g_LevelInfoData || !grid::isInGrid(row, column)) return;
    if (getBubbleSprite(cell)) remove_bubble(cell);
    LevelCell& model = g_LevelInfoData->cells[row][column];
    model.occupied = true;
    model.typeID = sprite->kind;
    model.normalBubbleSubType = sprite->subType;
    const engine::RefPtr<MySprite> hold(sprite);
    if (sprite->getParent()) sprite->removeFromParentAndCleanup(false);
    sprite->row = row;
    sprite->col = column;
    sprite->setPosition(getBubblePosition(row, column));
    bubbleLayer->addChild(sprite, 0, grid::getBubbleTag(row, column));
}

void GameLayer::effect_addbubblearound(const engine::Vec2&, const int depth) {
    if (depth <= 0) return;
    // TODO: the neighbours' landing wobble.
}

// --- Shooter queue -------------------------------------------------------------

MySprite* GameLayer::createShootBubble(const int kind) {
    if (!isLauncherKind(kind)) return nullptr;
    engine::SpriteFrame* frame = frameForKind(kind);
    if (!frame) return nullptr;
    if (kind == 14) return RainbowBubble::createCustom(frame, kind, -1, -1, -1);
    return MySprite::createCustom(frame, kind, -1, -1, -1);
}

void GameLayer::swapShootBubble(const int kind, MySprite* sprite) {
    if (sprite && isLauncherKind(kind)) swap_texture(kind, sprite);
}

void GameLayer::swap_texture(const int kind, MySprite* sprite) { MySprite::swap_texture(kind, sprite); }

MySprite* GameLayer::createRandomBubblue() {
    if (startColours.empty()) return nullptr;
    const int kind = startColours[static_cast<size_t>(TAVO_GAME_LIB::Tools::nextValue(static_cast<int>(startColours.size())))];
    engine::SpriteFrame* frame = frameForKind(kind);
    return frame ? MySprite::createCustom(frame, kind, -1, -1, -1) : nullptr;
}

MySprite* GameLayer::produceRandomBubble() {
    int kind = 0;
    if (boardColours.size() == 1) {
        kind = boardColours.front();
    } else if (!boardColours.empty()) {
        kind = boardColours[static_cast<size_t>(TAVO_GAME_LIB::Tools::nextValue(static_cast<int>(boardColours.size())))];
    }
    engine::SpriteFrame* frame = frameForKind(kind);
    return frame ? MySprite::createCustom(frame, kind, -1, -1, -1) : nullptr;
}

void GameLayer::find_color() {
    boardColours.clear();
    const LevelInfoData* level = g_LevelInfoData;
    if (!level) return;
    bool nextPresent = false;
    bool thirdPresent = false;
    bool currentPresent = false;
    const int bottom = std::min(usedRows, level_file::kRows - 1);
    const int topRow = usedRows <= 10 ? 0 : usedRows - 11;
    int weight = 7;
    for (int row = bottom; row >= topRow; --row) {
        for (int column = 0; column < grid::kBoardColumns; ++column) {
            const LevelCell& cell = level->cells[row][column];
            if (!cell.occupied || !isColourKind(cell.typeID)) continue;
            nextPresent |= cell.typeID == nextKind;
            thirdPresent |= cell.typeID == thirdKind;
            currentPresent |= cell.typeID == currentKind;
            const engine::Vec2* table = grid::neighbourTable(row);
            bool exposed = false;
            for (int n = 0; n < grid::kNeighbourCount && !exposed; ++n) {
                const int r = row + static_cast<int>(table[n].x);
                const int c = column + static_cast<int>(table[n].y);
                if (r < 0 || c < 0 || c >= grid::kBoardColumns) continue;
                const MySprite* sprite = getBubbleSprite(engine::Vec2(static_cast<float>(r), static_cast<float>(c)));
                exposed = !sprite || sprite->kind == 81;
            }
            if (exposed) boardColours.insert(boardColours.end(), static_cast<size_t>(weight), cell.typeID);
        }
        weight = std::max(1, weight - 2);
    }
    if (boardColours.empty()) return;
    const size_t n = boardColours.size();
    if (!nextPresent && n > 1) nextKind = boardColours[0];
    if (!thirdPresent) thirdKind = n >= 3 ? boardColours[1] : boardColours[0];
    if (!currentPresent) currentKind = n >= 4 ? boardColours[2] : boardColours[0];
}

int GameLayer::drawBoardColour() const {
    if (boardColours.empty()) return 0;
    return boardColours[static_cast<size_t>(TAVO_GAME_LIB::Tools::nextValue(static_cast<int>(boardColours.size())))];
}

void GameLayer::process_findbubble() {
    find_color();
    currentKind = nextKind;
    nextKind = drawBoardColour();
    if (boardColours.size() == 1) currentKind = nextKind = boardColours.front();
    swapShootBubble(currentKind, shooterBubble);
    swapShootBubble(nextKind, nextBubble);
    if (shotsLeft == 1 && nextBubble) nextBubble->setVisible(false);
}

void GameLayer::process_findbubble1() {
    find_color();
    currentKind = nextKind;
    nextKind = thirdKind;
    thirdKind = drawBoardColour();
    if (boardColours.size() == 1) currentKind = nextKind = thirdKind = boardColours.front();
    swapShootBubble(currentKind, shooterBubble);
    swapShootBubble(nextKind, nextBubble);
    swapShootBubble(thirdKind, thirdBubble);
    if (shotsLeft == 1 && nextBubble) nextBubble->setVisible(false);
    if (shotsLeft == 2 && thirdBubble) thirdBubble->setVisible(false);
}

void GameLayer::replace_pandabubble(int) {
    // TODO: the fly-over of the next bubble and the shrinking shooter bubble.
    std::swap(currentKind, nextKind);
    swapShootBubble(currentKind, shooterBubble);
    swapShootBubble(nextKind, nextBubble);
    swapShootBubble(nextKind, nextBubbleDisplay);
    setTouchEnabled(true);
}

void GameLayer::replace_pandabubble1(const int mode) {
    // TODO: the switch-mode swap's fly-overs.
    if (mode == 1 && shotsLeft > 2) {
        const int oldCurrent = currentKind;
        currentKind = nextKind;
        nextKind = thirdKind;
        thirdKind = oldCurrent;
    } else {
        std::swap(currentKind, nextKind);
    }
    swapShootBubble(currentKind, shooterBubble);
    swapShootBubble(nextKind, nextBubble);
    swapShootBubble(nextKind, nextBubbleDisplay);
    swapShootBubble(thirdKind, thirdBubble);
    setTouchEnabled(true);
}

void GameLayer::display_upbubblecount(const int mode) {
    if (mode == 2) shotsLeft -= 2;
    if (shotsLeft <= 0) shotsLeft = 0;
    const auto show = [](MySprite* sprite, const bool visible) {
        if (sprite) sprite->setVisible(visible);
    };
    show(shooterBubble, shotsLeft >= 1);
    show(nextBubble, shotsLeft >= 2);
    show(thirdBubble, shotsLeft > 2 && switchMode);
    if (shotsLabel) {
        char text[16];
        std::snprintf(text, sizeof text, "%d", shotsLeft);
        shotsLabel->setString(text);
    }
    // TODO: the warning beat at 10 shots and the fade above 10.
}

void GameLayer::init_addbubble(const engine::Vec2&, const int size) {
    // TODO: the floating "+3" / "+5" texts.
    delayTime_upbubblecount(size, true);
    display_upbubblecount(0);
}

void GameLayer::init_minusbubble(const engine::Vec2&, const int size) {
    // TODO: the floating "-3" / "-5" texts.
    delayTime_upbubblecount(size, false);
    display_upbubblecount(0);
}

void GameLayer::delayTime_upbubblecount(const int size, const bool add) {
    const int amount = size == 0 ? 3 : 5;
    shotsLeft = add ? shotsLeft + amount : std::max(0, shotsLeft - amount);
}

void GameLayer::addBubbleCountAction() {
    if (shotsLabel) shotsLabel->setVisible(true);
    if (addBubbleCount <= 0) return;
    shotsLeft += addBubbleCount;
    if (shotsLabel) {
        char text[16];
        std::snprintf(text, sizeof text, "%d", shotsLeft);
        shotsLabel->setString(text);
    }
    // TODO: the label's pulse and the floating "+%d".
}

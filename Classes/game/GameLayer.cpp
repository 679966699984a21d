// Construction, set-up order, destruction, the input gate, the states of the
// turn cycle and the playing of a move's outcome.
#include "game/GameLayer.h"

#include <algorithm>
#include <cstdio>

#include "base/Tools.h"
#include "bubbles/MySprite.h"
#include "data/UserDataManager.h"
#include "engine/action/ActionInterval.h"
#include "engine/event/EventDispatcher.h"
#include "engine/event/EventListener.h"
#include "engine/event/Touch.h"
#include "engine/scene/Director.h"
#include "engine/skeleton/SkeletonAnimation.h"
#include "engine/sprite/Sprite.h"
#include "engine/texture/SpriteFrameCache.h"
#include "game/BubbleKinds.h"
#include "game/GirlSpineNode.h"
#include "game/LevelInfoData.h"
#include "game/PlayHud.h"
#include "game/PlayLayout.h"
#include "media/SoundEffectManager.h"
#include "models/CacheHelper.h"

// These globals outlive a layer. The constructor passes g_isExt_code and g_bswitch to the board,
// so they must be set before the layer is built. The destructor clears those two and
// addBubbleCount, while the constructor resets the touch gate, the click flags and the score.
bool btouch = true;
bool baclick = false;
bool stillClick = false;
int addBubbleCount = 0;
bool g_isExt_code = false;
bool g_bswitch = false;
int g_nscore = 0;
bool isShowPassAD = false;
int bub_index = 0;

using TAVO_GAME_LIB::UserDataManager;

namespace {

using namespace bubble_kind;
using board_outcome::Step;

constexpr const char* kBubbleFrames = "bubbles.plist";
constexpr const char* kBackground = "background/World_01_BkgV2.jpg";
constexpr const char* kBarrel = "img/paotong.png";
constexpr const char* kBase = "img/paotaihe.png";
constexpr const char* kCrystalBarrel = "img/shuijing02.png";
constexpr const char* kCrystalBase = "img/shuijingpaotai.png";
constexpr const char* kSign = "img/board.png";
constexpr const char* kPropButton = "img/yuanhuan.png";
constexpr const char* kGameMusic = "audio/gamemusic.mp3";
constexpr float kLauncherScale = 0.8f;
// Added to the centre unscaled: on a screen 720 wide the launcher starts at x 360 + 600 = 960,
// which is 240 past the right edge.
constexpr float kLauncherOffstage = 600.0f;
// Taken off the launcher's height: on a screen 1280 high the crystal parts start at y 256 - 500 =
// -244, under the bottom edge.
constexpr float kCrystalDepth = 500.0f;
using play_layout::kComboResetSec;
// Both booster constants are indexes into g_nboosters_count, so they must keep to the order of
// that array.
constexpr int kRainbowBooster = 0;
constexpr int kSwitchBooster = 2;
// The booster buttons stand where the gift boxes of their sides come to rest.
using play_layout::kLeftPropPlace;
using play_layout::kRightPropPlace;

}  // namespace

// The sound flag is read on every call, so a change of the setting in mid-level takes effect from
// the next sound on.
void GameLayer::playSound(const char* path) {
    if (UserDataManager::g_bsound_flag) TAVO_GAME_LIB::SoundEffectManager::getInstance()->playSoundEffect(path);
}

// The board is built in the initialiser list, so the level data and the mode flags must be ready
// before this runs. The HUD may be null; topBarSize then keeps its initial value.
GameLayer::GameLayer(PlayHud* hud)
    : board(g_LevelInfoData, TAVO_GAME_LIB::Tools::playRandom(), g_isExt_code, g_bswitch), _hud(hud) {
    // Seven offsets are copied for each row parity, so the tables and the members must each hold
    // at least seven entries.
    std::copy(grid::kEvenNeighbours, grid::kEvenNeighbours + 7, evenNeighbours);
    std::copy(grid::kOddNeighbours, grid::kOddNeighbours + 7, oddNeighbours);
    g_nscore = 0;
    isShowPassAD = true;
    // A new level starts with a clean gate, whatever the last one left behind.
    btouch = true;
    baclick = false;
    stillClick = false;
    if (_hud) topBarSize = _hud->topBarSize();
}

// The refund hangs on destruction, so it covers a level that is won, lost or left half-way.
// Clearing the mode flags keeps them from carrying over into the next layer.
GameLayer::~GameLayer() {
    returnUnusedBoosters();
    g_isExt_code = false;
    g_bswitch = false;
    addBubbleCount = 0;
}

void GameLayer::returnUnusedBoosters() const {
    // A rainbow that is still the current shot has not been fired, so one goes back into stock.
    if (board.currentKind == kRainbowKind) ++UserDataManager::g_nboosters_count[kRainbowBooster];
    // NOTE: counted by landings, not by shotsLeft: extra shots granted at the
    // start raise shotsLeft above the level's count without a shot fired.
    if (board.switchMode && board.shotsLanded == 0) ++UserDataManager::g_nboosters_count[kSwitchBooster];
}

void GameLayer::onEnter() { engine::Layer::onEnter(); }

// The order matters: frames are loaded before any bubble is made, and the visible size, origin and
// scale are set before the add functions, which all compute their positions from them. Background,
// launcher and girl share z -2, so only the order of adding them separates them.
bool GameLayer::init() {
    if (!engine::Layer::init()) return false;
    TAVO_GAME_LIB::Tools::initRandomSeed();
    load_texture();

    const engine::Director* director = engine::Director::getInstance();
    visibleSize = director->getVisibleSize();
    visibleOrigin = director->getVisibleOrigin();
    // Horizontal scale against a design width of 720: a width of 1080 gives 1.5. Heights are
    // scaled separately, by the visible height over 1280, where they are used.
    scale = visibleSize.width / 720.0f;

    addBackground();
    addLauncher();
    addCharacterAndSign();
    addShotsLabel();
    addPropButtons();
    addGrass();

    load_gameuis();
    load_initvalue();
    add_bubblelayer();
    init_new_lbubble();

    // Set-up leaves touch off, as the launcher has been placed offstage and the shot bubbles have
    // been made invisible.
    setTouchEnabled(false);
    setKeyboardEnabled(true);
    if (UserDataManager::g_bmusic_flag) TAVO_GAME_LIB::SoundEffectManager::getInstance()->playBackGroundMusic(kGameMusic);
    // The interval makes this run once per kComboResetSec rather than on every frame; the string
    // is the key for unscheduling it.
    schedule([this](float dt) { update_comboCount(dt); }, kComboResetSec, "update_comboCount");
    return true;
}

void GameLayer::load_texture() {
    engine::SpriteFrameCache* frames = engine::SpriteFrameCache::getInstance();
    // The frame cache is shared and outlives the layer, so a second level finds the sheet already
    // loaded and skips the work.
    if (!frames->isSpriteFramesWithFileLoaded(kBubbleFrames)) frames->addSpriteFramesWithFile(kBubbleFrames);
}

void GameLayer::addBackground() {
    background = engine::Sprite::create(kBackground);
    if (!background) return;
    background->setPosition(visibleOrigin.x + visibleSize.width / 2, visibleOrigin.y + visibleSize.height / 2);
    // Each axis has its own factor, so the picture is stretched rather than cropped on other
    // screen shapes: 1080 by 2400 gives 1.5 across and 1.875 up.
    background->setScale(scale, visibleSize.height / 1280.0f);
    addChild(background, -2);
}

// Returns null, with nothing added, when the picture cannot be made. The callers store the result
// as it is, so every later use of a launcher part has to check it.
engine::Sprite* GameLayer::addLauncherSprite(const char* picture, const engine::Vec2& position) {
    engine::Sprite* sprite = engine::Sprite::create(picture);
    if (!sprite) return nullptr;
    sprite->setPosition(position);
    // At 1080 by 1920 both factors come to 0.8 * 1.5 = 1.2.
    sprite->setScale(kLauncherScale * scale, kLauncherScale * visibleSize.height / 1280.0f);
    addChild(sprite, -2);
    return sprite;
}

void GameLayer::addLauncher() {
    const float ox = visibleOrigin.x;
    const float oy = visibleOrigin.y;
    const engine::Vec2 offstage(0.5f * visibleSize.width + kLauncherOffstage + ox, 0.2f * visibleSize.height + oy);
    if (!board.extMode) {
        launcherBarrel = addLauncherSprite(kBarrel, offstage);
        launcherBase = addLauncherSprite(kBase, offstage);
        return;
    }
    // In this mode launcherBarrel and launcherBase are the crystal pair waiting below, and the
    // plain pair goes into the intro fields instead. Without the mode the early return leaves the
    // intro fields untouched, so code using them must expect no sprites there.
    const engine::Vec2 below(0.5f * visibleSize.width + ox, 0.2f * visibleSize.height + oy - kCrystalDepth);
    launcherBarrel = addLauncherSprite(kCrystalBarrel, below);
    launcherBase = addLauncherSprite(kCrystalBase, below);
    introLauncherBarrel = addLauncherSprite(kBarrel, offstage);
    introLauncherBase = addLauncherSprite(kBase, offstage);
}

void GameLayer::addCharacterAndSign() {
    const float ox = visibleOrigin.x;
    const float oy = visibleOrigin.y;
    girl = GirlSpineNode::create(4);
    if (girl) {
        girl->setPosition(ox + 750.0f, oy);
        girl->setScale(0.9f);
        addChild(girl, -2);
    }
    signSprite = engine::Sprite::create(kSign);
    if (signSprite) {
        // On a screen 720 wide x is 144 - 300 = -156, left of the visible area.
        signSprite->setPosition(0.2f * visibleSize.width - 300.0f + ox, 0.145f * visibleSize.height + oy);
        signSprite->setScale(0.4f);
        addChild(signSprite, -1);
    }
}

void GameLayer::addShotsLabel() {
    // Sixteen characters hold any 32-bit count: at most eleven with the sign, plus the terminator.
    char text[16];
    std::snprintf(text, sizeof text, "%d", board.shotsLeft);
    shotsLabel = createStrokeLabel(text, init_strokefont(36.0f, engine::Color3B(168, 0, 0), engine::Color3B::WHITE));
    if (!shotsLabel) return;
    const float h = visibleSize.height;
    // At 720 by 1280 with the origin at zero this is x 259.2 and y 249.6 - 28 = 221.6.
    shotsLabel->setPosition(0.36f * visibleSize.width * scale + visibleOrigin.x,
                            (0.195f * h - 28.0f) * h / 1280.0f + visibleOrigin.y);
    shotsLabel->setVisible(false);
    addChild(shotsLabel, 3);
}

// Both buttons share this set-up; `left` only selects which handler hears the touch phases. A null
// button is skipped, and the level then runs without that side's button.
void GameLayer::addPropButton(engine::Sprite* button, const engine::Vec2& place, const bool left) {
    if (!button) return;
    button->setPosition(place);
    button->setVisible(false);
    addChild(button, 100);
    // A shown button keeps every touch that starts on it, even while it has
    // no use left, so a tap on it never aims or fires.
    engine::EventListenerTouchOneByOne* listener = engine::EventListenerTouchOneByOne::create();
    listener->setSwallowTouches(true);
    const auto report = [this, button, left](const PropTouch phase) {
        if (left) {
            leftPropEvent(button, phase);
        } else {
            rightPropEvent(button, phase);
        }
    };
    listener->onTouchBegan = [this, button, report](engine::Touch* touch, engine::Event*) {
        // Returning false leaves the touch to the listeners behind, so a hidden button does not
        // block aiming at its place.
        if (!button->isVisible() || !isVisible()) return false;
        // The bounding box is in the coordinates of the button's parent, which is this layer, so
        // the touch is converted to the layer's space and not to the button's.
        if (!button->getBoundingBox().containsPoint(convertToNodeSpace(touch->getLocation()))) return false;
        report(PropTouch::Began);
        return true;
    };
    listener->onTouchEnded = [this, button, report](engine::Touch* touch, engine::Event*) {
        // A finger that slid off the button reports Cancelled, not Ended, so a handler can act on
        // Ended alone. Each accepted Began is closed by one of the two.
        const bool inside = button->getBoundingBox().containsPoint(convertToNodeSpace(touch->getLocation()));
        report(inside ? PropTouch::Ended : PropTouch::Cancelled);
    };
    listener->onTouchCancelled = [report](engine::Touch*, engine::Event*) { report(PropTouch::Cancelled); };
    // The listener is tied to the button's place in the scene graph. With z 100 the button is
    // asked before siblings drawn below it, which the swallowing of touches relies on.
    button->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, button);
}

void GameLayer::addPropButtons() {
    // Each button takes the place of its side's gift box, which it replaces.
    leftPropButton = engine::Sprite::create(kPropButton);
    rightPropButton = engine::Sprite::create(kPropButton);
    addPropButton(leftPropButton, kLeftPropPlace, true);
    addPropButton(rightPropButton, kRightPropPlace, false);
    // This return has to stay behind the two buttons, which are made in every mode; only the sign
    // belongs to switch mode.
    if (!board.switchMode) return;
    switchSignSprite = engine::Sprite::create(kSign);
    if (!switchSignSprite) return;
    switchSignSprite->setPosition(0.08f * visibleSize.width + visibleOrigin.x, 0.35f * visibleSize.height + visibleOrigin.y);
    switchSignSprite->setVisible(false);
    addChild(switchSignSprite, -1);
}

void GameLayer::addGrass() {
    struct Tuft {
        const char* animation;
        float xFraction;
        float y;
        int z;
    };
    // xFraction is a share of the visible width, while y is in plain points. z orders the tufts
    // among themselves, since they are children of grassNode.
    static const Tuft kTufts[] = {
        {"cao_3", 0.0f, 30.0f, 15},  {"cao_1", 0.1f, -5.0f, 17},  {"cao_2", 0.3f, 10.0f, 15},
        {"cao_1", 0.35f, 25.0f, 17}, {"cao_3", 0.55f, -10.0f, 15}, {"cao_1", 0.6f, 10.0f, 17},
        {"cao_1", 0.8f, 10.0f, 17},  {"cao_3", 1.0f, 40.0f, 16},  {"cao_1", 1.0f, 10.0f, 17},
    };
    const float ox = visibleOrigin.x;
    const float oy = visibleOrigin.y;
    grassNode = engine::Node::create();
    // The whole strip starts 300 points down: with the origin at zero, a tuft with y 30 lies at
    // -270 in the layer. Moving this one node moves all the grass.
    grassNode->setPosition(ox, oy - 300.0f);
    for (const Tuft& tuft : kTufts) {
        engine::SkeletonAnimation* effect = TAVO_GAME_LIB::CacheHelper::createSpineEffect("cao", tuft.animation, true);
        // An effect that cannot be created leaves a gap in the grass and the others are still
        // added.
        if (!effect) continue;
        effect->setScale(scale, visibleSize.height / 1280.0f);
        effect->setPosition(tuft.xFraction * visibleSize.width + ox, oy + tuft.y);
        grassNode->addChild(effect, tuft.z);
    }
    addChild(grassNode, 15);
}

StrokeFontDef GameLayer::init_strokefont(const float size, const engine::Color3B& strokeColour,
                                         const engine::Color3B& fillColour) const {
    StrokeFontDef font;
    font.ttf = engine::TTFConfig(kStrokeFontFile, size, 2);
    font.strokeColour = strokeColour;
    font.fillColour = fillColour;
    return font;
}

// Returns null when the font cannot be loaded, so callers test the label before placing it. Both
// colours are made fully opaque, and the outline width comes from the font's TTF config.
engine::Label* GameLayer::createStrokeLabel(const std::string& text, const StrokeFontDef& font) {
    engine::Label* label = engine::Label::createWithTTF(font.ttf, text, engine::TextHAlignment::CENTER);
    if (!label) return nullptr;
    label->setTextColor(engine::Color4B(font.fillColour.r, font.fillColour.g, font.fillColour.b, 255));
    label->enableOutline(engine::Color4B(font.strokeColour.r, font.strokeColour.g, font.strokeColour.b, 255),
                         font.ttf.outlineSize);
    return label;
}

void GameLayer::load_gameuis() {
    if (!_hud) return;  // no heads-up outside the in-play page
    const StrokeFontDef white = init_strokefont(36.0f, engine::Color3B(168, 0, 0), engine::Color3B::WHITE);
    if (engine::Node* scoreNode = _hud->scoreTextNode()) {
        scoreLabel = createStrokeLabel(scoreText(g_nscore), white);
        // The label becomes a child of the HUD's node, not of this layer, so scoreLabel depends on
        // that node staying alive. The same holds for targetLabel below.
        if (scoreLabel) scoreNode->addChild(scoreLabel, 3);
    }
    if (engine::Node* targetNode = _hud->targetTextNode()) {
        // Without level data the label reads "0/0".
        const int targets = g_LevelInfoData ? g_LevelInfoData->targetCount : 0;
        char text[32];
        std::snprintf(text, sizeof text, "0/%d", targets);
        // A two-digit target needs the smaller font: 9 gives "0/9" at 48, 10 gives "0/10" at 36.
        const float size = targets < 10 ? 48.0f : 36.0f;
        targetLabel = createStrokeLabel(text, init_strokefont(size, engine::Color3B(168, 0, 0), engine::Color3B::WHITE));
        if (targetLabel) targetNode->addChild(targetLabel, 3);
    }
    load_starBar(_hud->starBarNode());
}

void GameLayer::load_initvalue() {
    const float ox = visibleOrigin.x;
    const float oy = visibleOrigin.y;
    const engine::Vec2 launch = play_layout::launchPoint(visibleOrigin, visibleSize);
    // getrunningtouchAction compares the shooter's position with exactly these two numbers. The
    // shooter is placed from them too, so it counts as being at rest from the start.
    launchX = launch.x;
    launchY = launch.y;

    // A level may name a first kind the launcher has no picture for; the
    // sprite then starts blue and keeps the level's kind in currentKind.
    shooterBubble = createShootBubble(board.currentKind);
    if (!shooterBubble) shooterBubble = createShootBubble(0);
    if (shooterBubble) {
        shooterBubble->setPosition(launchX, launchY);
        shooterBubble->setScale(scale);
        shooterBubble->setVisible(false);
        addChild(shooterBubble, -1);
    }
    nextBubble = createShootBubble(board.nextKind);
    if (!nextBubble) nextBubble = createShootBubble(0);
    if (nextBubble) {
        nextBubble->setPosition(0.25f * visibleSize.width + ox, oy + 182.0f);
        nextBubble->setVisible(false);
        addChild(nextBubble, 2, kNextBubbleTag);
    }
    // A second sprite of the next kind, in front of nextBubble at z 10 and, at scale 1, on the
    // same spot. nextBubbleHome records its resting place.
    nextBubbleDisplay = createShootBubble(board.nextKind);
    if (!nextBubbleDisplay) nextBubbleDisplay = createShootBubble(0);
    if (nextBubbleDisplay) {
        nextBubbleHome = engine::Vec2(0.25f * visibleSize.width * scale + ox, oy + 182.0f);
        nextBubbleDisplay->setPosition(nextBubbleHome);
        nextBubbleDisplay->setScale(scale);
        nextBubbleDisplay->setVisible(false);
        addChild(nextBubbleDisplay, 10);
    }
    thirdBubble = createShootBubble(board.thirdKind);
    // Unlike the others this bubble has no blue substitute: a third kind without a picture leaves
    // thirdBubble null.
    if (thirdBubble) {
        thirdBubble->setPosition(0.1f * visibleSize.width * scale + ox, 175.0f * visibleSize.height / 1280.0f + oy);
        thirdBubble->setScale(0.7f);
        thirdBubble->setVisible(false);
        addChild(thirdBubble, 10, kThirdBubbleTag);
    }
}

// --- Turn cycle ------------------------------------------------------------------------

int GameLayer::getrunningtouchAction() {
    // The result is 1 while something still moves and 0 at rest. A missing shooter counts as
    // moving, so the two states below then keep waiting.
    if (bubbleLayer && bubbleLayer->getNumberOfRunningActions() > 0) return 1;
    if (!shooterBubble) return 1;
    // NOTE: exact comparison on purpose: the reload jump ends on the launch
    // point itself, and any position short of it means it is still on the way.
    const engine::Vec2& p = shooterBubble->getPosition();
    return (p.x == launchX && p.y == launchY) ? 0 : 1;
}

// Scheduled for every frame, but it does nothing until the board layer and the shooter are at
// rest. Then it runs the floating rules once, plays their steps and hands over to
// update_checkstate.
void GameLayer::update_floating(float) {
    if (getrunningtouchAction() != 0) return;
    board.update_floating();
    playOutcome();
    // Removing itself by key makes the state run once per turn; otherwise the rules would run
    // again on the next idle frame.
    unschedule("update_floating");
    schedule([this](float dt) { update_checkstate(dt); }, "update_checkstate");
}

void GameLayer::update_checkstate(float) {
    if (getrunningtouchAction() != 0) return;
    // Read before the board's check, so it tells whether the loss was already on its way. In that
    // case the state only stops, and the failure sequence is not scheduled a second time.
    const bool lostBefore = board.failScheduled;
    // The board gets the bubble layer's current height because the layer scrolls; without a layer
    // the bottom of the visible area stands in.
    board.update_checkstate(bubbleLayer ? bubbleLayer->getPositionY() : visibleOrigin.y);
    playOutcome();
    if (lostBefore) {
        unschedule("update_checkstate");
        return;
    }
    // 1 is a win and -1 a loss. Any other result schedules nothing here, and the turn cycle simply
    // ends.
    if (board.levelResult == 1) {
        scheduleOnce([this](float) { affterTimeToSucess(); }, 0.5f, "affterTimeToSucess");
    } else if (board.levelResult == -1) {
        // Unlike the win, which fires once after half a second, this repeats about sixty times a
        // second until it is unscheduled by its key.
        schedule([this](float dt) { game_level_failed(dt); }, 0.016f, "game_level_failed");
        if (shooterBubble) shooterBubble->setVisible(false);
        if (nextBubble) nextBubble->setVisible(false);
    }
    unschedule("update_checkstate");
}

// Entry to the turn cycle: update_floating waits for rest and then starts update_checkstate, which
// ends the chain.
void GameLayer::scheduleSettling() {
    schedule([this](float dt) { update_floating(dt); }, "update_floating");
}

// --- Outcome ---------------------------------------------------------------------------

void GameLayer::playOutcome() {
    // Steps may run rules of their own (a late settling): this move's steps
    // are taken out first.
    const std::vector<board_outcome::Event> events = std::move(board.outcome.events);
    // A moved-from vector is valid but its contents are unspecified, so clearing it guarantees
    // that steps emitted during playback start from an empty list.
    board.outcome.events.clear();
    // Reset for each outcome, so paint steps cannot pick up anything left from an earlier move.
    _paint = nullptr;
    // Steps play in the order the rules emitted them. The virus scan relies on it: a target's
    // ClearWarning comes from the lower row and so precedes the TargetWarning of the virus above
    // it. Swapped, the fresh warning would be wiped.
    for (const board_outcome::Event& e : events) {
        switch (e.step) {
            case Step::Snap:
                showSnap(e);
                showLandedAbove(e);
                break;
            case Step::Reload: showReload(e); break;
            case Step::Wobble: showWobble(e); break;
            case Step::TargetFreed: showTargetFreed(e); break;
            case Step::AirHolderBurst: showAirHolderBurst(e); break;
            case Step::ShotsChanged: showShotsChanged(e); break;
            case Step::StripDecorations:
                // The lookup can yield null, since some kinds occupy a cell without a bubble being
                // drawn; such steps are skipped.
                if (MySprite* sprite = getBubbleSprite(e.cell)) sprite->removeAllChildren();
                break;
            case Step::RemoveSprite:
                if (MySprite* sprite = getBubbleSprite(e.cell)) sprite->removeFromParentAndCleanup(true);
                break;
            case Step::GroupPop: showGroupPop(e); break;
            case Step::ClonePop: showClonePop(e); break;
            case Step::DetachPop: showDetachPop(e); break;
            case Step::MissilePop: showMissilePop(e); break;
            case Step::LucencyPop: showLucencyPop(e); break;
            case Step::FlightBreak: showFlightBreak(e); break;
            case Step::Die:
                if (MySprite* sprite = getBubbleSprite(e.cell)) sprite->die();
                break;
            case Step::DeathPulse: showDeathPulse(e); break;
            case Step::Death: showDeath(e); break;
            case Step::Fall:
            case Step::FallLater: showFall(e); break;
            case Step::TargetCarrierGone:
                if (MySprite* sprite = getBubbleSprite(e.cell)) {
                    sprite->setVisible(false);
                    sprite->removeFromParentAndCleanup(true);
                }
                break;
            case Step::FloatAway: showFloatAway(e); break;
            case Step::PlaceSpecial:
            case Step::PaintSource:
            case Step::Paint: showPlaced(e); break;
            // When the cherry's own cell is not known, `from` equals the landing cell.
            case Step::CherryThrow: showCherryThrow(e); break;
            case Step::Produce: showProduce(e); break;
            case Step::Infect: showInfect(e); break;
            // The step's kind is the colour of the popping group, and a value of 1 marks arrows
            // that turned into a minus three.
            case Step::IceThaw: showIceThaw(e); break;
            case Step::Blacken: showBlacken(e); break;
            // These steps change the look of a bubble that stays in place. A countdown going from
            // 3 to 2 sends value 2; one reaching 0 restarts and sends value 3 with amount 1.
            case Step::EggCrack:
            case Step::UmbrellaHit:
            case Step::Countdown:
            case Step::VirusCount:
            case Step::VirusStopped:
            case Step::ClearWarning: showReskin(e); break;
            case Step::UfoHit: showUfoHit(e); break;
            case Step::VirusAlarm: showVirusAlarm(e); break;
            case Step::TargetWarning: showTargetWarning(e); break;
            // Only the anchor's cell is named. The parts around it take the colour in the model
            // without steps of their own.
            case Step::ChangerColour: showChangerColour(e); break;
            case Step::ShellBreak: showShellBreak(e); break;
            case Step::Blast: effect_specialbubble(e.cell, e.kind); break;
            case Step::RainbowParticle: showRainbowParticle(e); break;
            case Step::Shake: shakeScreen(); break;
            case Step::Sound: playSound(e.sound); break;
            case Step::Zoom: showZoom(e); break;
            case Step::GiftFlight: showGiftFlight(e); break;
            case Step::UfoEat: showUfoEat(e); break;
            case Step::Swallow: showSwallow(e); break;
            case Step::ComboUp: showComboUp(e); break;
            case Step::BoardUp: move_bubblelayer(1); break;
            case Step::ScrollDown: showScrollDown(e); break;
            // The delay leaves time for the flight: 0.6 seconds after cherries, 0.7 after a
            // producer. One landing can emit several of these.
            case Step::SettleLater: showSettleLater(e); break;
            case Step::QueueAdvanced: showQueue(e, true); break;
            case Step::QueueRepaired: showQueue(e, false); break;
        }
    }
}

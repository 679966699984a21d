// Board scrolling and the level end: the board moves down when bottom rows are
// cleared and up when it grows, far rows hide and reveal, a shot landing above
// the rows on screen is marked at the top edge, freed targets fly to the
// counter, the level result is tested after every turn, and the win (with its
// bonus volley) and the loss hand the result to the settlement page.
#include "game/GameLayer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <utility>

#include "actions/KeluActionManager.h"
#include "base/Tools.h"
#include "bubbles/MySprite.h"
#include "ctrl/KeluSDK.h"
#include "data/UserDataManager.h"
#include "engine/action/ActionInstant.h"
#include "engine/action/ActionInterval.h"
#include "engine/audio/AudioEngine.h"
#include "engine/base/Log.h"
#include "engine/particle/ParticleSystem.h"
#include "engine/sprite/DrawNode.h"
#include "engine/sprite/Sprite.h"
#include "game/BubbleKinds.h"
#include "game/GirlSpineNode.h"
#include "game/LevelInfoData.h"
#include "media/SoundEffectManager.h"
#include "models/CacheHelper.h"
#include "game/PlayHud.h"
#include "game/PlayLayout.h"

using TAVO_GAME_LIB::Tools;
using TAVO_GAME_LIB::UserDataManager;

namespace {

using namespace bubble_kind;
using grid::cellPoint;

constexpr float kScrollStepSec = 0.016f;
constexpr float kBoardUpSec = 0.07f;
using play_layout::kScrollDelaySec;
using play_layout::kScrollRowSec;
constexpr float kVolleyGapSec = 0.04f;
constexpr float kResultDelaySec = 1.0f;
constexpr float kFailPageDelaySec = 1.3f;
constexpr int kHiddenRowsFrom = 49;     // boards taller than this hide their far rows
constexpr int kVisibleRows = 31;
constexpr float kMarkerDepth = 60.0f;  // below the top edge of the play area
constexpr float kMarkerBubbleScale = 0.6f;
constexpr float kMarkerPulseSec = 0.25f;
constexpr int kMarkerPulses = 4;
constexpr const char* kTargetPicture = "bubbles/songguo.png";
constexpr const char* kAirHolderParticle = "lizi/touming_bubble.plist";

void stopMusic() {
    if (engine::AudioEngine::getInstance()->isBackgroundMusicPlaying())
        TAVO_GAME_LIB::SoundEffectManager::getInstance()->stopBackgroundMusic();
}

// Draws that only shape how the end looks: flight paths, waits, the cheer.
int randomBelow(const int n) { return Tools::nextCosmeticValue(n); }

using play_layout::kVolleyPoints;
// The volley shows at most this many bubbles, about as many as are in the
// air at once (they leave 0.04 s apart and the longest flight is under two
// seconds); the shots beyond ride on them, so neither the sprites made nor
// the wait for the result page grow with the shot count.
constexpr int kMostVolleyBubbles = 40;

// Volley bubbles for `shots` shots left.
int volleyBubbles(const int shots) { return std::clamp(shots, 0, kMostVolleyBubbles); }

// The shots volley bubble `i` of `bubbles` stands for: an even share, the
// first ones taking one more when the shots do not divide.
int volleyShare(const int shots, const int bubbles, const int i) {
    return shots / bubbles + (i < shots % bubbles ? 1 : 0);
}

// The flight of a volley bubble from where it stands, ending in `landed`.
engine::FiniteTimeAction* volleyFlight(const engine::Node* node, std::function<void(engine::Node*)> landed) {
    const float dx = randomBelow(6) == 0 ? -static_cast<float>(randomBelow(50)) : static_cast<float>(randomBelow(250));
    const float h = static_cast<float>(randomBelow(580) + 450);
    const float y1 = static_cast<float>(randomBelow(300) + 250);
    const float durationSec = 0.1f * h / 100.0f + 0.1f * (h - y1) / 100.0f;
    const float spin = static_cast<float>(randomBelow(720) + 360) * (randomBelow(2) == 0 ? 1.0f : -1.0f);
    const engine::Vec2 p = node->getPosition();
    engine::BezierConfig path;
    path.controlPoint1 = engine::Vec2(p.x + 2 * dx, y1);
    path.controlPoint2 = engine::Vec2(p.x + 0.5f * dx, p.y + h);
    path.endPosition = engine::Vec2(p.x + 1.5f * dx, h + 100.0f);
    return engine::Sequence::create(
        engine::Spawn::create(engine::BezierTo::create(durationSec, path), engine::RotateBy::create(durationSec, spin)),
        engine::CallFuncN::create(std::move(landed)));
}

// A volley bubble leaves: the launcher shows nothing more.
void hideLauncherBubbles(GameLayer& layer) {
    for (MySprite* sprite : {layer.thirdBubble, layer.shooterBubble, layer.nextBubble})
        if (sprite) sprite->setVisible(false);
}

// A volley bubble lands and pays for the `shots` it stands for; the result
// page follows the last landing.
void landVolley(GameLayer& layer, engine::Node* node, const int shots) {
    if (auto* bubble = dynamic_cast<MySprite*>(node)) {
        layer.effect_cluster_score2(bubble, kVolleyPoints * shots);
        bubble->die();
    }
    if (layer.volleyInFlight > 0) --layer.volleyInFlight;
    if (layer.volleyInFlight == 0)
        layer.scheduleOnce([&layer](float) { layer.goto_completelayer(); }, kResultDelaySec, "goto_completelayer");
}

}  // namespace

// --- Board scrolling ------------------------------------------------------------------

void GameLayer::update_bottomlineDown() {
    const float layerY = bubbleLayer ? bubbleLayer->getPositionY() : visibleOrigin.y;
    runRule([layerY](Board& b) { b.update_bottomlineDown(layerY); });
}

void GameLayer::update_bottomlineUp() {
    runRule([](Board& b) { b.update_bottomlineUp(); });
}

void GameLayer::showScrollDown(const board_outcome::Event& e) {
    bub_index = e.value;
    schedule([this](float dt) { update_bLayer(dt); }, kScrollStepSec, "update_bLayer");
}

// The argument is not read: the board goes up by exactly one scaled row, matching the single step
// that update_bottomlineUp adds to scrollRows.
void GameLayer::move_bubblelayer(int) {
    if (bubbleLayer)
        bubbleLayer->runAction(engine::MoveBy::create(kBoardUpSec, engine::Vec2(0.0f, grid::kRowPitch * scale)));
}

void GameLayer::update_bLayer(float) {
    if (!bubbleLayer || !board.hasLevel()) {
        unschedule("update_bLayer");
        return;
    }
    if (bubbleLayer->getNumberOfRunningActions() == 0) bubbleLayer->runAction(engine::FadeTo::create(0.5f, 255));
    const int pending = bub_index;
    const int lastRow = std::min(board.usedRows + 1, level_file::kRows - 1);
    int hiddenRow = -1;
    bool busy = false;
    for (int row = 0; row <= lastRow && !busy; ++row) {
        for (int column = 0; column < grid::kBoardColumns; ++column) {
            const MySprite* sprite = getBubbleSprite(cellPoint(row, column));
            if (!sprite) continue;
            if (sprite->getNumberOfRunningActions() > 0) {
                busy = true;
                break;
            }
            if (!sprite->isVisible() && board.level().cells[row][column].occupied) hiddenRow = row;
        }
    }
    // The rows about to come into view show again.
    if (hiddenRow >= 0) {
        for (int row = std::max(0, hiddenRow - pending); row <= hiddenRow; ++row) {
            for (int column = 0; column < grid::kBoardColumns; ++column) {
                MySprite* sprite = getBubbleSprite(cellPoint(row, column));
                if (sprite && !sprite->isVisible()) sprite->setVisible(true);
            }
        }
    }
    setTouchEnabled(true);
    if (busy) return;
    const float rows = static_cast<float>(pending);
    bubbleLayer->runAction(engine::Sequence::create(
        engine::DelayTime::create(kScrollDelaySec),
        engine::MoveBy::create(rows * kScrollRowSec, engine::Vec2(0.0f, -rows * grid::kRowPitch * scale))));
    unschedule("update_bLayer");
}

void GameLayer::invisible_bubble_lot() {
    if (board.usedRows <= kHiddenRowsFrom || !board.hasLevel()) return;
    for (int row = 0; row <= std::min(board.usedRows - kVisibleRows, level_file::kRows - 1); ++row) {
        for (int column = 0; column < grid::kBoardColumns; ++column) {
            if (!board.level().cells[row][column].occupied) continue;
            if (MySprite* sprite = getBubbleSprite(cellPoint(row, column))) sprite->setVisible(false);
        }
    }
}

void GameLayer::object_visible(engine::Node* node) {
    if (node) node->setVisible(!node->isVisible());
}

// A tall, sparse board can take a shot into a row far above the screen. The
// board does not move for it (the turn goes on at once); a marker at the top
// edge, above the column it went to, shows the bubble and an arrow up.
void GameLayer::showLandedAbove(const board_outcome::Event& e) {
    const int row = grid::rowOf(e.cell);
    const int column = grid::columnOf(e.cell);
    if (!e.shown || !bubbleLayer || !grid::isInGrid(row, column)) return;
    const engine::Vec2 landed = convertToNodeSpace(bubbleLayer->convertToWorldSpace(getBubblePosition(row, column)));
    const float top = visibleOrigin.y + visibleSize.height - topBarSize.height;
    if (landed.y <= top) return;
    if (engine::Node* old = getChildByTag(kLandedAboveTag)) old->removeFromParentAndCleanup(true);
    engine::Node* marker = engine::Node::create();
    marker->setPosition(landed.x, top - kMarkerDepth * scale);
    MySprite* bubble = createShootBubble(e.kind);
    if (!bubble) bubble = MySprite::createForKind(e.kind, -1, -1, -1);
    if (bubble) {
        bubble->setScale(kMarkerBubbleScale * scale);
        marker->addChild(bubble);
    }
    if (engine::DrawNode* arrow = engine::DrawNode::create()) {
        const float s = scale;
        arrow->drawTriangle(engine::Vec2(-14.0f * s, 26.0f * s), engine::Vec2(14.0f * s, 26.0f * s),
                            engine::Vec2(0.0f, 46.0f * s), engine::Color4F(1.0f, 1.0f, 1.0f, 0.9f));
        marker->addChild(arrow);
    }
    addChild(marker, 20, kLandedAboveTag);
    marker->runAction(engine::Sequence::create(
        engine::Repeat::create(engine::Sequence::create(engine::ScaleTo::create(kMarkerPulseSec, 1.2f),
                                                        engine::ScaleTo::create(kMarkerPulseSec, 1.0f)),
                               kMarkerPulses),
        engine::RemoveSelf::create()));
}

// --- Targets -----------------------------------------------------------------------------

void GameLayer::init_babyheaderUp(const engine::Vec2& cell) {
    runRule([&cell](Board& b) { b.init_babyheaderUp(cell); });
}

void GameLayer::showAirHolderBurst(const board_outcome::Event& e) {
    if (!bubbleLayer) return;
    engine::ParticleSystem* particle = TAVO_GAME_LIB::CacheHelper::createParticleEffect(kAirHolderParticle);
    if (!particle) return;
    particle->setPosition(getBubblePosition(static_cast<int>(e.cell.x), static_cast<int>(e.cell.y)));
    particle->setScale(3.0f);
    particle->setAutoRemoveOnFinish(true);
    bubbleLayer->addChild(particle, 20);
}

void GameLayer::showTargetFreed(const board_outcome::Event& e) {
    flyTargetToCounter(e.from);
    if (targetLabel) {
        char text[32];
        std::snprintf(text, sizeof text, "%d/%d", e.value, e.amount);
        targetLabel->setString(text);
    }
    const engine::Vec2 onBoard = getBubblePosition(static_cast<int>(e.cell.x), static_cast<int>(e.cell.y));
    showFloatingScore(bubbleLayer, onBoard, std::to_string(e.points), engine::Color3B::WHITE);
    addPoints(e.points);
}

void GameLayer::flyTargetToCounter(const engine::Vec2& screen) {
    engine::Node* title = _hud ? _hud->targetTitleNode() : nullptr;
    if (!title) return;
    engine::Sprite* target = engine::Sprite::createWithSpriteFrameName(kTargetPicture);
    if (!target) return;
    const engine::Vec2 start = title->convertToNodeSpace(convertToWorldSpace(screen));
    target->setPosition(start);
    title->addChild(target, 20);
    const float x = start.x;
    const float y = start.y;
    engine::BezierConfig path;
    if (x <= -0.75f * visibleSize.width) {
        path.controlPoint1 = engine::Vec2(x + 100.0f + static_cast<float>(randomBelow(50)),
                                          y - 400.0f - static_cast<float>(randomBelow(100)));
    } else {
        path.controlPoint1 = engine::Vec2(x - 100.0f - static_cast<float>(randomBelow(50)),
                                          y - 200.0f - static_cast<float>(randomBelow(100)));
    }
    path.controlPoint2 = engine::Vec2(-static_cast<float>(randomBelow(100)), -static_cast<float>(randomBelow(50)));
    path.endPosition = engine::Vec2(0.0f, 0.0f);
    const float distance = std::sqrt(x * x + y * y);
    const float flightSec = distance / 64.0f * 0.4f * scale * 0.1f;
    const float waitSec = static_cast<float>(randomBelow(3)) * 0.1f;
    engine::FiniteTimeAction* flight = engine::BezierTo::create(flightSec, path);
    if (engine::FiniteTimeAction* swing = TAVO_GAME_LIB::KeluActionManager::getInstance()->createActionWithName("songguofly"))
        flight = engine::Spawn::create(swing, flight);
    target->runAction(engine::Sequence::create(
        engine::DelayTime::create(waitSec), flight,
        engine::CallFuncN::create([this](engine::Node* node) { scorebabyheaderanimation(node); })));
}

void GameLayer::scorebabyheaderanimation(engine::Node* node) {
    playSound("audio/songguo.wav");
    if (_hud) {
        engine::Node* counter = _hud->targetCounterNode();
        engine::FiniteTimeAction* arrive =
            counter ? TAVO_GAME_LIB::KeluActionManager::getInstance()->createActionWithName("songguoArrive") : nullptr;
        if (arrive) counter->runAction(arrive);
    }
    if (node) node->removeFromParentAndCleanup(true);
}

// --- Level result ------------------------------------------------------------------------

int GameLayer::check_gameisover() { return board.check_gameisover(); }

// The hand-over to the result page, which records stars, scores and unlocks
// from g_nscore, g_nCurrent_level and the level record.
void GameLayer::showResult(const bool win) {
    engine::log("PLAY: level %d %s with score %d; the settlement page opens in its %s mode",
                UserDataManager::g_nCurrent_level, win ? "won" : "lost", g_nscore, win ? "success" : "failure");
    if (!_hud) return;
    static const PlayHud::Loss kWhy[] = {PlayHud::Loss::None, PlayHud::Loss::OutOfShots, PlayHud::Loss::TooFewTargets,
                                         PlayHud::Loss::DeathBubble};
    _hud->showResult(win, win ? PlayHud::Loss::None : kWhy[board.lossReason()]);
}

void GameLayer::affterTimeToSucess() {
    // No interval is given, so the check runs every frame until update_sucess_actionisover removes
    // it.
    schedule([this](float dt) { update_sucess_actionisover(dt); }, "update_sucess_actionisover");
}

void GameLayer::update_sucess_actionisover(float) {
    // The falling bubbles score as they land; the volley waits for them.
    if (getChildByTag(kFallingBubbleTag)) return;
    unschedule("update_sucess_actionisover");
    game_success();
    if (shooterBubble) shooterBubble->setVisible(false);
    if (nextBubble) nextBubble->setVisible(false);
}

void GameLayer::game_success() {
    if (successStarted) return;
    successStarted = true;
    char level[32];
    char shots[32];
    std::snprintf(level, sizeof level, "level_%d", UserDataManager::g_nCurrent_level);
    std::snprintf(shots, sizeof shots, "bubble_%d", board.shotsLeft);
    TAVO_GAME_LIB::KeluSDK::UM_onEvent(level, shots);

    if (_hud) _hud->setPlayTouches(false);
    // NOTE: the play layer stops taking shots too: a shot fired during the
    // volley would spend the shots the volley is paying out.
    setTouchEnabled(false);
    if (girl) girl->setForeSpine(1);
    if (ropeSprite) ropeSprite->setVisible(false);

    const int paid = std::max(0, board.shotsLeft);
    const int volley = volleyBubbles(paid);
    int shotsAfter = paid;
    int unshown = 0;  // shots whose bubble could not be made
    for (int i = 0; i < volley; ++i) {
        const int carried = volleyShare(paid, volley, i);
        shotsAfter -= carried;
        // The volley's colours only decorate the win: cosmetic draws, so the
        // play stream is left as the last shot left it.
        const std::vector<int>& colours = board.startColours;
        MySprite* bubble =
            colours.empty()
                ? nullptr
                : MySprite::createForKind(colours[static_cast<size_t>(randomBelow(static_cast<int>(colours.size())))],
                                          -1, -1, -1);
        if (!bubble) bubble = MySprite::createForKind(0, -1, -1, -1);
        if (!bubble) {
            unshown += carried;
            continue;
        }
        bubble->setPosition(nextBubblePlace());
        bubble->setScale(scale);
        bubble->setVisible(false);
        addChild(bubble, 15);
        ++volleyInFlight;
        bubble->runAction(engine::Sequence::create(
            engine::DelayTime::create(kVolleyGapSec * static_cast<float>(i)), engine::Show::create(),
            engine::CallFuncN::create([this, carried](engine::Node* node) {
                hideLauncherBubbles(*this);
                node->runAction(
                    volleyFlight(node, [this, carried](engine::Node* done) { landVolley(*this, done, carried); }));
            }),
            engine::CallFuncN::create(
                [this, shotsAfter](engine::Node* node) { effect_success_linefire(node, shotsAfter); })));
    }
    // Without pictures the shots still pay, and the page still opens.
    if (unshown > 0) addPoints(kVolleyPoints * unshown);
    if (volleyInFlight > 0) playSound(randomBelow(2) == 0 ? "audio/mermaidhappy.wav" : "audio/unbelievable.wav");
    if (volleyInFlight < 1) scheduleOnce([this](float) { goto_completelayer(); }, kResultDelaySec, "goto_completelayer");
}

// One volley bubble worth one shot; the win's volley flies the same flight
// with the share of shots each of its bubbles stands for.
void GameLayer::shootBubble(engine::Node* node, const bool isLast) {
    if (!node) return;
    hideLauncherBubbles(*this);
    node->runAction(volleyFlight(node, [this, isLast](engine::Node* done) { do_bubbleVisible_logic(done, isLast); }));
}

// NOTE: the flights have random lengths, so the last bubble fired is not
// always the last to land; the page waits for the last landing instead.
void GameLayer::do_bubbleVisible_logic(engine::Node* node, bool) { landVolley(*this, node, 1); }

void GameLayer::goto_completelayer() {
    if (resultShown) return;
    resultShown = true;
    stopMusic();
    setTouchEnabled(false);
    showResult(true);
    refreshScore();
}

void GameLayer::game_level_failed(float) {
    setTouchEnabled(false);
    if (board.hasLevel()) {
        const int lastRow = std::min(board.usedRows + 1, level_file::kRows - 1);
        for (int row = 0; row <= lastRow; ++row)
            for (int column = 0; column < grid::kBoardColumns; ++column)
                if (const MySprite* sprite = getBubbleSprite(cellPoint(row, column));
                    sprite && sprite->getNumberOfRunningActions() > 0)
                    return;  // the board's last animations finish first
    }
    if (girl) girl->setConnectSpine(2, 5);
    board.failScheduled = true;
    unschedule("game_level_failed");
    for (MySprite* sprite : {shooterBubble, nextBubble, thirdBubble})
        if (sprite) sprite->setVisible(false);
    scheduleOnce([this](float) { goto_gamefaillayer(); }, kFailPageDelaySec, "goto_gamefaillayer");
}

void GameLayer::goto_gamefaillayer() {
    if (failPageShown) return;
    failPageShown = true;
    stopMusic();
    showResult(false);
    stopAllActions();
}

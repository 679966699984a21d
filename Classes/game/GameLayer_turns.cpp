// Board-changing bubbles over turns, as shown: the rules run on the board
// (Board_turns.cpp); here ice thawing, cherries throwing their bubbles, a
// producer's new bubble, a virus taking a cell and its warnings.
#include "game/GameLayer.h"

#include "bubbles/IceBubble.h"
#include "bubbles/MySprite.h"
#include "bubbles/VirusBubble.h"
#include "engine/action/ActionInstant.h"
#include "engine/action/ActionInterval.h"
#include "engine/skeleton/SkeletonAnimation.h"
#include "engine/texture/SpriteFrameCache.h"
#include "game/BubbleKinds.h"
#include "game/LevelInfoData.h"
#include "models/AniPlayer.h"
#include "models/CacheHelper.h"
#include "ui/ScenesHelper.h"

namespace {

using namespace bubble_kind;
using grid::columnOf;
using grid::rowOf;

// Base of the child tag under which a bubble carries its modifier picture. The bubble's own cell
// is added as row * 11 + col, so one in row 2, column 3 uses 30000 + 22 + 3 = 30025.
constexpr int kModifierTagBase = 30000;
constexpr int kWarningTag = 8;
constexpr int kArrowsExtraTag = 1001;
constexpr int kKeyFrameEffects = 7926;
constexpr int kWarningAction = 80;
constexpr int kWarningZ = 20;
constexpr float kCherryFlySec = 0.6f;
constexpr float kProduceGrowSec = 0.3f;
constexpr float kProduceMoveSec = 0.4f;

// Middle of the node in its own coordinates, for placing a child on it.
engine::Vec2 centreOf(const engine::Node* node) {
    const engine::Size& size = node->getContentSize();
    return engine::Vec2(size.width / 2, size.height / 2);
}

// A plain bubble of one colour.
MySprite* plainBubble(const int kind) {
    // Null when the kind has no picture or the cache has no frame of that name, so callers must
    // check the result before they place the bubble.
    const char* picture = MySprite::pictureForKind(kind);
    engine::SpriteFrame* frame =
        picture ? engine::SpriteFrameCache::getInstance()->getSpriteFrameByName(picture) : nullptr;
    return frame ? MySprite::createCustom(frame, kind, -1, -1, -1) : nullptr;
}

}  // namespace

// --- Forwards of the board's rules ----------------------------------------------

void GameLayer::runPopTurnRules() {
    runRule([](Board& b) { b.runPopTurnRules(); });
}

void GameLayer::runTurnRules() {
    runRule([](Board& b) { b.runTurnRules(); });
}

void GameLayer::change_icebubble11() {
    runRule([](Board& b) { b.change_icebubble11(); });
}

void GameLayer::change_eggBubble() {
    runRule([](Board& b) { b.change_eggBubble(); });
}

// A plain query: it asks the board directly and does not go through runRule, as do the two cell
// searches below.
bool GameLayer::hasBubbleAround(const engine::Vec2& cell) const { return board.hasBubbleAround(cell); }

void GameLayer::find_emptyPlace() {
    runRule([](Board& b) { b.find_emptyPlace(); });
}

void GameLayer::update_CherryBubble() {
    runRule([](Board& b) { b.update_CherryBubble(); });
}

void GameLayer::update_ReduceBubble() {
    runRule([](Board& b) { b.update_ReduceBubble(); });
}

void GameLayer::update_VirusBubble() {
    runRule([](Board& b) { b.update_VirusBubble(); });
}

engine::Vec2 GameLayer::find_InfectBubble(const int row, const int col) { return board.find_InfectBubble(row, col); }

void GameLayer::InfectBubble(const engine::Vec2& virus, const engine::Vec2& cell) {
    // The lambda holds references to the caller's two cells, so it must have run by the time this
    // call returns.
    runRule([&](Board& b) { b.InfectBubble(virus, cell); });
}

bool GameLayer::isPandaAround(const int row, const int col) {
    bool found = false;
    // The answer comes back through the captured local, since runRule itself hands nothing on
    // here. If the rule did not run, the result would stay false.
    runRule([&](Board& b) { found = b.isPandaAround(row, col); });
    return found;
}

void GameLayer::updateProduceBubble() {
    runRule([](Board& b) { b.updateProduceBubble(); });
}

void GameLayer::doProduceBubbleLogic(const engine::Vec2& cell) {
    runRule([&](Board& b) { b.doProduceBubbleLogic(cell); });
}

engine::Vec2 GameLayer::find_producePlace(const engine::Vec2& cell) const { return board.find_producePlace(cell); }

void GameLayer::produceBubbleToTarget(const engine::Vec2& from, const engine::Vec2& to) {
    runRule([&](Board& b) { b.produceBubbleToTarget(from, to); });
}

void GameLayer::find_discolorBubble() {
    runRule([](Board& b) { b.find_discolorBubble(); });
}

void GameLayer::doDiscolorLogic(const engine::Vec2& cell) {
    runRule([&](Board& b) { b.doDiscolorLogic(cell); });
}

// --- Ice --------------------------------------------------------------------------------

void GameLayer::showIceThaw(const board_outcome::Event& e) {
    // The cell may hold no sprite or one of another class by now; the cast then gives null and
    // nothing is shown.
    auto* ice = dynamic_cast<IceBubble*>(getBubbleSprite(e.cell));
    if (!ice) return;
    ice->changeAnimation();
    // An ordinary colour also needs its picture swapped; for other kinds only the kind is recorded
    // here.
    if (isOrdinaryColour(e.kind)) {
        swap_texture(e.kind, ice);
    } else {
        ice->kind = e.kind;
    }
    // Must come before the modifier check below: removing all children also takes the modifier
    // picture, and the check then puts it back if it is still due.
    if (e.value) {
        ice->removeAllChildren();
        ice->subType = kMinusThreeSubType;
    }
    // The re-skin took the modifier's picture with the other decorations; a
    // modifier that still acts shows it again.
    if (!ice->getChildByTag(kModifierTagBase + ice->row * 11 + ice->col)) addModifierPicture(ice, e.subType);
    ice->removeChildByTag(kArrowsExtraTag);
}

// --- New bubbles ----------------------------------------------------------------------------

void GameLayer::showCherryThrow(const board_outcome::Event& e) {
    if (!bubbleLayer) return;
    MySprite* bubble = plainBubble(e.kind);
    if (!bubble) return;
    // Thrown from where the cherry was.
    bubble->setPosition(grid::kCellPitch * static_cast<float>(columnOf(e.from)) + 67.0f,
                        grid::kRowPitch * static_cast<float>(board.boardRows - rowOf(e.from)) + board.boardOffsetY);
    // The bubble belongs to its target cell from the start, not from landing. Row, column and tag
    // all name e.cell while the sprite is still in flight, so a lookup by the target's tag already
    // finds it.
    bubble->row = rowOf(e.cell);
    bubble->col = columnOf(e.cell);
    bubbleLayer->addChild(bubble, 0, grid::getBubbleTag(e.cell));
    bubble->runAction(engine::MoveTo::create(kCherryFlySec, getBubblePosition(rowOf(e.cell), columnOf(e.cell))));
}

void GameLayer::showProduce(const board_outcome::Event& e) {
    if (!bubbleLayer) return;
    MySprite* bubble = plainBubble(e.kind);
    if (!bubble) return;
    bubble->setPosition(getBubblePosition(rowOf(e.from), columnOf(e.from)));
    // Starts at nothing on the producer's cell, so it seems to grow out of the producer.
    bubble->setScale(0.0f);
    bubble->row = rowOf(e.cell);
    bubble->col = columnOf(e.cell);
    bubbleLayer->addChild(bubble, 0, grid::getBubbleTag(e.cell));
    // The steps run one after the other: 0.3 s growing in place, then 0.4 s moving, so the bubble
    // reaches its cell after 0.7 s. A delay meant to wait for it has to cover both.
    bubble->runAction(engine::Sequence::create(
        engine::ScaleTo::create(kProduceGrowSec, 1.0f),
        engine::MoveTo::create(kProduceMoveSec, getBubblePosition(rowOf(e.cell), columnOf(e.cell)))));
}

void GameLayer::showSettleLater(const board_outcome::Event& e) {
    // Once the new bubbles have arrived, a board won meanwhile drops what
    // hangs free.
    runAction(engine::Sequence::create(engine::DelayTime::create(e.delay), engine::CallFunc::create([this] {
                                           // Read when the delay ends, not when the event is
                                           // shown, so a win during the wait counts and a level
                                           // still in play is left alone.
                                           if (board.levelResult != 1) return;
                                           // The board settles first; playOutcome then follows on
                                           // the changed board.
                                           board.settleAfterNewBubbles();
                                           playOutcome();
                                       })));
}

// --- Viruses ----------------------------------------------------------------------------

void GameLayer::showInfect(const board_outcome::Event& e) {
    const int row = rowOf(e.cell);
    const int column = columnOf(e.cell);
    auto* virus = dynamic_cast<VirusBubble*>(getBubbleSprite(e.from));
    // Copied before the source is reset below, so the clone is taken from the virus as it was when
    // it infected. Without a virus sprite at the source, a new one is built from the kind alone.
    MySprite* fresh = virus ? virus->clone() : MySprite::createForKind(kVirusKind, -1, row, column);
    // The source starts its count again even when there is no bubble layer to show the new virus
    // on.
    if (virus) {
        virus->step = 0;
        virus->stopInfect();
    }
    if (!bubbleLayer) return;
    // The old bubble has to go before the new one is added, or two children would share the cell's
    // tag and a lookup could return the wrong one.
    if (MySprite* old = getBubbleSprite(e.cell)) old->removeFromParentAndCleanup(true);
    if (!fresh) return;
    // A clone comes from the source virus, so its subtype, row and column are overwritten with
    // those of the newly taken cell.
    fresh->subType = -1;
    fresh->row = row;
    fresh->col = column;
    fresh->setPosition(getBubblePosition(row, column));
    bubbleLayer->addChild(fresh, 0, grid::getBubbleTag(row, column));
}

void GameLayer::showVirusAlarm(const board_outcome::Event&) {
    // The alarm concerns the whole screen, so the event's cell is not used. A missing animation
    // gives a null player and no alarm.
    TAVO_GAME_LIB::Animation* animation = TAVO_GAME_LIB::ScenesHelper::getInstance()->getAniByClassName("ui");
    TAVO_GAME_LIB::AniPlayer* player =
        animation ? TAVO_GAME_LIB::AniPlayer::create(animation, kWarningAction, kKeyFrameEffects) : nullptr;
    if (!player) return;
    // The visible area need not start at zero, so its origin is added to half its size.
    player->setPosition(visibleOrigin.x + visibleSize.width / 2, visibleOrigin.y + visibleSize.height / 2);
    // The player takes itself off the layer when its action ends, so no field has to keep track of
    // it.
    player->actionOverCallback = [player] { player->removeFromParentAndCleanup(true); };
    addChild(player, kWarningZ);
}

void GameLayer::showTargetWarning(const board_outcome::Event& e) {
    MySprite* sprite = getBubbleSprite(e.cell);
    // The tag marks a bubble that already shows its warning, so repeated events do not stack a
    // second one on it.
    if (!sprite || sprite->getChildByTag(kWarningTag)) return;
    if (engine::SkeletonAnimation* warning = TAVO_GAME_LIB::CacheHelper::createSpineEffect("yaunsuqiu", "jinggao", true)) {
        warning->setPosition(centreOf(sprite));
        // As a child of the bubble, the warning moves with it and goes when it is removed.
        sprite->addChild(warning, 0, kWarningTag);
    }
}

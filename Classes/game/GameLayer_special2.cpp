// Impact effects of special bubbles, part two: the effects that strike at a
// distance or take the shot itself (bow, UFO and black hole, brush, darts,
// transparent bubbles, black bubbles), the booster shots' explosions, the
// screen shake and the removal of one kind around a cell.
#include "game/GameLayer.h"

#include <cmath>
#include <vector>

#include "base/Tools.h"
#include "bubbles/LucencyBubble.h"
#include "bubbles/MySprite.h"
#include "bubbles/UFObubble.h"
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
using grid::cellPoint;
using grid::columnOf;
using grid::rowOf;

constexpr double kPi = 3.14159265358979323846;
// The animation player that a black hole's sprite carries as a child is looked up by this tag. It
// equals the swallow action's number below, but the two are independent: one finds a node, the
// other selects an animation.
constexpr int kAnimationTag = 8;
constexpr int kBlackholeSwallowAction = 8;
constexpr int kDartCount = 3;
constexpr int kKeyFrameEffects = 7926;
// Shared by the bow's arrows and the darts. The flight time is fixed, so missiles launched
// together arrive together whatever their distance.
constexpr float kArrowFlightSec = 0.4f;
constexpr float kEatSec = 0.5f;
constexpr float kEatenScale = 0.3f;
constexpr float kLucencyStepSec = 0.03f;
constexpr float kShakeStepSec = 0.1f;
constexpr const char* kArrowPicture = "bubbles/gongjian_1.png";

// These two shots destroy a UFO or a black hole, where another shot would be swallowed.
bool isBlastShot(const int kind) { return kind == kBombShot || kind == kFireShot; }
// The kinds a dart may pick as its target. The kind alone is tested here, so the caller has to
// know that the cell is occupied.
bool isOrdinaryColour(const int kind) {
    switch (kind) {
        case 0: case 1: case 2: case 3: case 69: case 70: case 86: case 87: return true;
        default: return false;
    }
}

// Null means no level data or a cell outside the grid; an empty cell still gives a valid pointer,
// so callers test occupied themselves. Cells handed out by forEachBoardCell came from the grid,
// which is why their results are dereferenced unchecked.
LevelCell* cellAt(const engine::Vec2& cell) {
    if (!g_LevelInfoData || !grid::isInGrid(rowOf(cell), columnOf(cell))) return nullptr;
    return &g_LevelInfoData->cells[rowOf(cell)][columnOf(cell)];
}

// Every occupied cell of the board, from the rows below the board's last
// used row up to row 0.
template <class Visit>
void forEachBoardCell(const int usedRows, Visit visit) {
    if (!g_LevelInfoData) return;
    // The scan starts one row past usedRows, clamped to the last row of the table: usedRows 10
    // starts at row 11 if the table has one. Visitors here only collect cells and change the board
    // afterwards, so the scan never sees a half-changed board.
    for (int row = std::min(usedRows + 1, level_file::kRows - 1); row >= 0; --row)
        for (int column = 0; column < grid::kBoardColumns; ++column)
            if (g_LevelInfoData->cells[row][column].occupied) visit(cellPoint(row, column));
}

// A bubble hit from afar pops with points when its missile arrives.
void popOnArrival(GameLayer& layer, MySprite* target) {
    // Removal from the parent may drop the last other reference, so this one keeps the sprite
    // alive to the end of the function.
    const engine::RefPtr<MySprite> hold(target);
    target->setVisible(false);
    layer.effect_clusteringsuccess(target);
    // The sprite may have left the layer while its missile was in flight, hence the parent test.
    if (target->getParent()) target->removeFromParentAndCleanup(true);
}

}  // namespace

// --- Bow ------------------------------------------------------------------------------

void GameLayer::doCollideBowLogic(const engine::Vec2& cell) {
    if (bowList.empty()) return;
    // Only the first bow in the list acts. The list is emptied before the sprite check, so a bow
    // without a sprite is spent too and cannot fire in a later turn.
    const engine::Vec2 bowCell = bowList.front();
    bowList.clear();
    MySprite* bow = getBubbleSprite(bowCell);
    if (!bubbleLayer || !bow) return;
    const engine::Vec2 from = bow->getPosition();
    const LevelCell* landed = cellAt(cell);
    // The colour comes from the bubble in the landing cell; if that cell is empty or off the grid,
    // the kind of the flying shot stands in.
    const int colour = landed && landed->occupied ? landed->typeID : flyKind;
    std::vector<engine::Vec2> targets;
    forEachBoardCell(usedRows, [&](const engine::Vec2& at) {
        if (cellAt(at)->typeID == colour) targets.push_back(at);
    });
    for (const engine::Vec2& at : targets) {
        // The sprite is fetched before the cell is cleared, because it has to outlive its cell
        // until the arrow lands. A cell without a sprite is still cleared, just with no arrow.
        MySprite* target = getBubbleSprite(at);
        clear_bubble(rowOf(at), columnOf(at));
        if (!target) continue;
        // The cell is free from now on; the bubble waits for its arrow.
        target->setTag(engine::Node::kInvalidTag);
        engine::Sprite* arrow = engine::Sprite::createWithSpriteFrameName(kArrowPicture);
        if (!arrow) {
            popOnArrival(*this, target);
            continue;
        }
        const engine::Vec2 to = target->getPosition();
        engine::Vec2 direction = to - from;
        const float length = direction.length();
        if (length > 0.0f) direction = direction * (1.0f / length);
        arrow->setPosition(from);
        // Turns the direction into a rotation where straight up is 0: (0, 1) gives 90 - 90 = 0,
        // right (1, 0) gives 180 - 90 = 90, and left (-1, 0) gives 0 - 90 = -90. The negated x
        // makes the angle grow clockwise.
        arrow->setRotation(static_cast<float>(std::atan2(direction.y, -direction.x) * 180.0 / kPi) - 90.0f);
        bubbleLayer->addChild(arrow, 10);
        // The callback's copy of this reference keeps the target alive during the flight, even if
        // something else takes it off the layer first.
        const engine::RefPtr<MySprite> hold(target);
        arrow->runAction(engine::Sequence::create(engine::MoveTo::create(kArrowFlightSec, to),
                                                  engine::CallFunc::create([this, hold] { popOnArrival(*this, hold.get()); }),
                                                  engine::RemoveSelf::create()));
    }
    // The bow goes after the arrows are launched; they hold their own copy of its position, so
    // they no longer need its sprite.
    popCellWithPoints(bowCell);
    addComboCount();
}

// --- UFO and black hole ----------------------------------------------------------------------

void GameLayer::doCollideUFOLogic(const engine::Vec2& cell) {
    if (ufoList.empty()) return;
    const engine::Vec2 target = ufoList.front();
    ufoList.clear();
    LevelCell* model = cellAt(target);
    // A hammer shot leaves both the UFO and the shot's cell alone here, yet the list is already
    // empty, so this hit is used up.
    if (!model || flyKind == kHammerShot) return;
    MySprite* sprite = getBubbleSprite(target);
    // Without a sprite the mouth falls back to the cell's computed position, so the shot still has
    // a point to fly to.
    const engine::Vec2 mouth = sprite ? sprite->getPosition() : getBubblePosition(rowOf(target), columnOf(target));
    bool eat = false;
    if (model->typeID == kUfoKind) {
        // A blast shot destroys the UFO outright, however many hits it has left, and is not eaten:
        // eat stays false and the function ends before the swallowing part.
        if (isBlastShot(flyKind)) {
            clear_bubble(rowOf(target), columnOf(target));
            if (sprite) sprite->die();
        } else {
            auto* ufo = dynamic_cast<UFObubble*>(sprite);
            // A UFO without its own sprite takes the hit as its last.
            if (!ufo || ufo->hurt() == 0) clear_bubble(rowOf(target), columnOf(target));
            eat = true;
        }
    } else if (model->typeID == kBlackholeKind && isBlastShot(flyKind)) {
        auto* hole = sprite ? dynamic_cast<TAVO_GAME_LIB::AniPlayer*>(sprite->getChildByTag(kAnimationTag)) : nullptr;
        if (!hole) {
            remove_bubble(target);
        } else {
            // The blast destroys the hole now; it only shows its swallow
            // before it goes, so the turn's falls already see its cell free.
            clear_bubble(rowOf(target), columnOf(target));
            sprite->setTag(engine::Node::kInvalidTag);
            hole->setActionId(kBlackholeSwallowAction);
            hole->setIsLoop(true);
            const engine::RefPtr<MySprite> holder(sprite);
            hole->actionOverCallback = [hole, holder] {
                hole->actionOverCallback = nullptr;
                if (holder->getParent()) holder->removeFromParentAndCleanup(true);
            };
        }
    } else {
        // Reached by every remaining case, such as a black hole hit by a shot that is no blast:
        // the target stays and the shot is swallowed.
        eat = true;
    }
    if (!eat) return;
    MySprite* shot = getBubbleSprite(cell);
    if (shot && bubbleLayer) {
        // A copy makes the flight into the mouth, shrinking to 0.3 over half a second, so the real
        // shot can leave the board at once and the turn need not wait for the animation.
        if (MySprite* copy = shot->clone()) {
            copy->setPosition(shot->getPosition());
            bubbleLayer->addChild(copy, 5);
            copy->runAction(engine::Sequence::create(
                engine::Spawn::create(engine::MoveTo::create(kEatSec, mouth), engine::ScaleTo::create(kEatSec, kEatenScale)),
                engine::RemoveSelf::create()));
        }
    }
    remove_bubble(cell);
    // A shot without a sprite still leaves its cell.
    if (LevelCell* landed = cellAt(cell); landed && landed->occupied) clear_bubble(rowOf(cell), columnOf(cell));
}

// --- Brush --------------------------------------------------------------------------------------

void GameLayer::doCollideBrushLogic(const engine::Vec2& cell) {
    // Painting may replace the shot's own cell: the paint is held here.
    const engine::RefPtr<MySprite> paint(getBubbleSprite(cell));
    // The loop walks a copy, so the member list is already empty while cells are being repainted,
    // and it is emptied even when there is no paint to apply.
    const CellList brushes = brushList;
    brushList.clear();
    if (!paint || !g_LevelInfoData) return;
    for (const engine::Vec2& brush : brushes) {
        const LevelCell* brushModel = cellAt(brush);
        // Painting around an earlier brush can already have recoloured this one, since touching
        // brushes fall into one group; such a brush is skipped.
        if (!brushModel || !brushModel->occupied || brushModel->typeID != kBrushKind) continue;
        CellList group;
        // The whole group of touching brushes is gathered before any painting, because painting
        // changes the kinds that the search goes by.
        find_bubbleset(brush, kBrushKind, true, group);
        for (const engine::Vec2& part : group) {
            // The neighbour offsets depend on the row, so the table is chosen anew for each part.
            // In an entry x is the row step and y the column step: from row 4, column 3, an entry
            // (1, 0) leads to row 5, column 3.
            const engine::Vec2* table = grid::neighbourTable(rowOf(part));
            for (int n = 0; n < grid::kNeighbourCount; ++n) {
                const int r = rowOf(part) + static_cast<int>(table[n].x);
                const int c = columnOf(part) + static_cast<int>(table[n].y);
                if (!grid::isInGrid(r, c)) continue;
                const LevelCell& next = g_LevelInfoData->cells[r][c];
                // Bubbles with a subtype of 1 or more keep their colour; -1 and 0 can be painted.
                if (!next.occupied || next.normalBubbleSubType >= 1) continue;
                // The paint does not cross a colour-changer.
                if (isChanger(next.typeID)) break;
                translate_bubble(cellPoint(r, c), paint.get());
            }
        }
        // A lone brush is nobody's neighbour in its group, so the loops above never paint it; it
        // takes the colour here.
        if (const LevelCell* first = cellAt(brush); first && first->occupied) translate_bubble(brush, paint.get());
    }
}

// --- Darts ----------------------------------------------------------------------------------------

void GameLayer::doCollideDartLogic(const engine::Vec2& cell) {
    if (dartList.empty()) return;
    const engine::Vec2 dartCell = dartList.front();
    dartList.clear();
    MySprite* dart = getBubbleSprite(dartCell);
    const engine::Vec2 from = dart ? dart->getPosition() : getBubblePosition(rowOf(dartCell), columnOf(dartCell));
    std::vector<engine::Vec2> candidates;
    forEachBoardCell(usedRows, [&](const engine::Vec2& at) {
        // The landing cell is left out because it is popped separately at the end.
        if (at != cell && isOrdinaryColour(cellAt(at)->typeID)) candidates.push_back(at);
    });
    for (int i = 0; i < kDartCount && !candidates.empty(); ++i) {
        const int pick = TAVO_GAME_LIB::Tools::nextValue(static_cast<int>(candidates.size()));
        const engine::Vec2 at = candidates[static_cast<size_t>(pick)];
        // Erasing the pick keeps two darts off the same bubble. With only two candidates, two
        // darts fly and the loop ends early.
        candidates.erase(candidates.begin() + pick);
        LevelCell& model = *cellAt(at);
        MySprite* target = getBubbleSprite(at);
        if (model.normalBubbleSubType == kTargetSubType) {
            // The mark is taken off before the call, so one target bubble is counted once.
            model.normalBubbleSubType = -1;
            init_babyheaderUp(at);
        }
        // The dart takes the bubble alone: the cell's other marks go with it
        // unspent, so a later shot there starts clean.
        model.occupied = false;
        model.visitMark = false;
        model.typeID = -1;
        model.normalBubbleSubType = -1;
        model.dataValue = -1;
        if (!target) continue;
        target->setTag(engine::Node::kInvalidTag);
        engine::SkeletonAnimation* missile = bubbleLayer ? TAVO_GAME_LIB::CacheHelper::createSpineEffect(
                                                               "UFO", "feibiaoqiu_06", true)
                                                         : nullptr;
        if (!missile) {
            popOnArrival(*this, target);
            continue;
        }
        missile->setPosition(from);
        bubbleLayer->addChild(missile, 10);
        const engine::RefPtr<MySprite> hold(target);
        missile->runAction(engine::Sequence::create(engine::MoveTo::create(kArrowFlightSec, target->getPosition()),
                                                    engine::CallFunc::create([this, hold] { popOnArrival(*this, hold.get()); }),
                                                    engine::RemoveSelf::create()));
    }
    // The dart and the shot are popped even when no candidate was found.
    popCellWithPoints(dartCell);
    popCellWithPoints(cell);
    addComboCount();
}

// --- Transparent and black bubbles --------------------------------------------------------------------

void GameLayer::doCollideLucencyLogic(const engine::Vec2& cell, const bool smallGroup) {
    const CellList cells = transparentList;
    transparentList.clear();
    int i = 0;
    for (const engine::Vec2& at : cells) {
        LevelCell* model = cellAt(at);
        // Entries that no longer hold a transparent bubble are skipped without using up a delay
        // step.
        if (!model || !dynamic_cast<LucencyBubble*>(getBubbleSprite(at))) continue;
        if (model->normalBubbleSubType == kTargetSubType) {
            model->normalBubbleSubType = -1;
            init_babyheaderUp(at);
            if (smallGroup) popCellWithPoints(cell);
        }
        // The bubble keeps its cell until its turn to pop comes.
        MySprite* bubble = getBubbleSprite(at);
        const engine::RefPtr<MySprite> hold(bubble);
        // Each bubble waits 0.03 s longer than the one before: the first pops after 0 s, the third
        // after 0.06 s.
        bubble->runAction(engine::Sequence::create(
            engine::DelayTime::create(static_cast<float>(i) * kLucencyStepSec),
            engine::CallFunc::create([this, at, hold] {
                // The board can change during the delay. If the cell no longer holds this very
                // sprite, the bubble pops alone and whatever now sits in the cell is left
                // untouched.
                if (getBubbleSprite(at) == hold.get()) {
                    popCellWithPoints(at);
                } else {
                    popOnArrival(*this, hold.get());
                }
            })));
        ++i;
    }
    // The combo grows once per hit, not once per bubble, and does not wait for the delayed pops.
    addComboCount();
}

// The model changes before the sprite is looked up, so the cell counts as black even when there is
// nothing to redraw. The burst is optional: without its animation the texture is still swapped,
// and with it the swap happens at once underneath.
void GameLayer::doCollideBallLogic(const engine::Vec2& cell) {
    LevelCell* model = cellAt(cell);
    if (!model) return;
    model->typeID = kBlackKind;
    model->occupied = true;
    model->visitMark = false;
    MySprite* sprite = getBubbleSprite(cell);
    if (!sprite) return;
    TAVO_GAME_LIB::Animation* animation = TAVO_GAME_LIB::ScenesHelper::getInstance()->getAniByClassName("heiqiu");
    if (animation && bubbleLayer) {
        if (TAVO_GAME_LIB::AniPlayer* player = TAVO_GAME_LIB::AniPlayer::create(animation, 0, kKeyFrameEffects)) {
            player->setPosition(sprite->getPosition());
            player->actionOverCallback = [player] { player->removeFromParentAndCleanup(true); };
            bubbleLayer->addChild(player, 8);
        }
    }
    swap_texture(kBlackKind, sprite);
}

// --- Explosions, shake, clearing around ------------------------------------------------------------------

void GameLayer::effect_specialbubble(const engine::Vec2& cell, const int kind) {
    // The blast is placed at the shot's sprite, so this has to run while the shot is still in its
    // cell; afterwards it does nothing.
    MySprite* sprite = getBubbleSprite(cell);
    if (!sprite || !bubbleLayer) return;
    const char* name = nullptr;
    const char* animation = nullptr;
    float effectScale = 1.0f;
    switch (kind) {
        case kFireShot: name = "gongnengqiu"; animation = "bomb"; break;
        case kHammerShot: name = "liwuhedongzuo"; animation = "qianjiu1111111"; break;
        case kBombShot:
            name = "gongnengqiu";
            animation = "bomb2";
            effectScale = 2.0f;
            break;
        default: return;
    }
    engine::SkeletonAnimation* blast = TAVO_GAME_LIB::CacheHelper::createShowOnceSpineEffect(name, animation);
    if (!blast) return;
    blast->setPosition(sprite->getPosition());
    blast->setScale(effectScale);
    bubbleLayer->addChild(blast, 10);
}

// The three moves add up to zero (10 - 20 + 10 on x, the reverse on y), so the layer ends where it
// began after 0.3 s. Touches stay off for that time.
void GameLayer::shakeScreen() {
    setTouchEnabled(false);
    runAction(engine::Sequence::create(
        engine::MoveBy::create(kShakeStepSec, engine::Vec2(10.0f, -10.0f)),
        engine::MoveBy::create(kShakeStepSec, engine::Vec2(-20.0f, 20.0f)),
        engine::MoveBy::create(kShakeStepSec, engine::Vec2(10.0f, -10.0f)), engine::CallFunc::create([this] {
            // A lost level keeps its touches off for the failure page.
            if (!failScheduled) setTouchEnabled(true);
        })));
}

// Removes only direct neighbours of the given kind; the centre cell is never touched. Each
// neighbour's model is read just before its test, so one emptied by an earlier removal is passed
// over.
void GameLayer::clearAroundBubble(const engine::Vec2& cell, const int kind) {
    if (!g_LevelInfoData || !grid::isInGrid(rowOf(cell), columnOf(cell))) return;
    const engine::Vec2* table = grid::neighbourTable(rowOf(cell));
    for (int n = 0; n < grid::kNeighbourCount; ++n) {
        const int r = rowOf(cell) + static_cast<int>(table[n].x);
        const int c = columnOf(cell) + static_cast<int>(table[n].y);
        if (!grid::isInGrid(r, c)) continue;
        const LevelCell& model = g_LevelInfoData->cells[r][c];
        if (model.occupied && model.typeID == kind) remove_bubble(cellPoint(r, c));
    }
}

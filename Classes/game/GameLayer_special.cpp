// Impact effects of special bubbles, part one: what the group searches note
// about the special bubbles they pass, the fixed order in which the noted
// specials act when a shot lands, and the effects that change the board
// around the landing (death, gift, random, bomb, magnifier, balloon, cloud,
// umbrella, lightning). The effects that strike at a distance (bow, UFO,
// brush, darts, transparent, black) are in GameLayer_special2.cpp.
#include "game/GameLayer.h"

#include <algorithm>
#include <vector>

#include "base/Tools.h"
#include "bubbles/BigUmbrellaBubble.h"
#include "bubbles/MySprite.h"
#include "bubbles/SmallUmbrellaBubble.h"
#include "engine/action/ActionInstant.h"
#include "engine/action/ActionInterval.h"
#include "engine/sprite/Sprite.h"
#include "game/BubbleKinds.h"
#include "game/GirlSpineNode.h"
#include "game/LevelInfoData.h"

namespace {

using namespace bubble_kind;
using grid::cellPoint;
using grid::columnOf;
using grid::rowOf;

constexpr int kBigAnchorTag = 10;
constexpr int kSmallAnchorTag = 12;
constexpr int kShownRows = 11;           // rows of the board the screen shows at once
constexpr float kZoomRowSec = 0.15f;
constexpr float kZoomHoldSec = 0.75f;
constexpr float kDeathPageDelaySec = 1.3f;
constexpr float kDeathPulseSec = 0.15f;
constexpr float kGiftFlightSec = 0.6f;
constexpr const char* kDeathPicture = "img/death.png";

bool isBlastShot(const int kind) { return kind == kBombShot || kind == kFireShot; }

LevelCell* cellAt(const engine::Vec2& cell) {
    if (!g_LevelInfoData || !grid::isInGrid(rowOf(cell), columnOf(cell))) return nullptr;
    return &g_LevelInfoData->cells[rowOf(cell)][columnOf(cell)];
}

bool occupiedAt(const int row, const int column) {
    return g_LevelInfoData && grid::isInGrid(row, column) && g_LevelInfoData->cells[row][column].occupied;
}

// The in-grid cells around `cell` from an offset table of `count` entries.
template <class Visit>
void forEachAround(const engine::Vec2& cell, const engine::Vec2* table, const int count, Visit visit) {
    for (int n = 0; n < count; ++n) {
        const int r = rowOf(cell) + static_cast<int>(table[n].x);
        const int c = columnOf(cell) + static_cast<int>(table[n].y);
        if (grid::isInGrid(r, c)) visit(cellPoint(r, c));
    }
}

bool hasAnchorAnimation(const engine::Node* sprite) {
    return sprite && (sprite->getChildByTag(kBigAnchorTag) || sprite->getChildByTag(kSmallAnchorTag));
}

void playUmbrellaHit(MySprite* anchor) {
    if (auto* big = dynamic_cast<BigUmbrellaBubble*>(anchor)) big->hitOnce();
    if (auto* small = dynamic_cast<SmallUmbrellaBubble*>(anchor)) small->hitOnce();
}

// Each umbrella a part of `parts` belongs to, once: a small one is its anchor
// and the anchor's two lower cells, a big one the anchor's six neighbours and
// then the anchor. Found anchors are marked visited.
std::vector<CellList> listUmbrellas(const CellList& parts) {
    static const engine::Vec2 kSmallAnchorEven[] = {{-1, -1}, {-1, 0}, {0, -1}, {0, 1}, {0, 0}};
    static const engine::Vec2 kSmallAnchorOdd[] = {{-1, 0}, {-1, 1}, {0, -1}, {0, 1}, {0, 0}};
    static const engine::Vec2 kSmallBodyEven[] = {{1, -1}, {1, 0}};
    static const engine::Vec2 kSmallBodyOdd[] = {{1, 0}, {1, 1}};
    std::vector<CellList> umbrellas;
    if (!g_LevelInfoData) return umbrellas;
    for (const engine::Vec2& part : parts) {
        const LevelCell* partCell = cellAt(part);
        if (!partCell) continue;
        const int kind = partCell->typeID;
        const bool small = kind == kSmallUmbrellaKind;
        const bool odd = grid::isOddRow(rowOf(part));
        const engine::Vec2* search = small ? (odd ? kSmallAnchorOdd : kSmallAnchorEven) : grid::neighbourTable(rowOf(part));
        const int searchCount = small ? 5 : grid::kNeighbourCount;
        engine::Vec2 anchor = grid::kNoCell;
        forEachAround(part, search, searchCount, [&](const engine::Vec2& at) {
            const LevelCell& model = *cellAt(at);
            if (anchor != grid::kNoCell || !model.occupied || model.typeID != kind) return;
            if (model.normalBubbleSubType != kAnchorSubType || model.visitMark) return;
            anchor = at;
        });
        if (anchor == grid::kNoCell) continue;
        cellAt(anchor)->visitMark = true;
        CellList umbrella;
        if (small) {
            umbrella.push_back(anchor);
            forEachAround(anchor, grid::isOddRow(rowOf(anchor)) ? kSmallBodyOdd : kSmallBodyEven, 2,
                          [&](const engine::Vec2& at) { umbrella.push_back(at); });
        } else {
            forEachAround(anchor, grid::neighbourTable(rowOf(anchor)), grid::kNeighbourCount,
                          [&](const engine::Vec2& at) { umbrella.push_back(at); });
            umbrella.push_back(anchor);
        }
        umbrellas.push_back(umbrella);
    }
    return umbrellas;
}

// A gift bubble's booster flies from the landed cell to its button, where
// its uses arrive.
void throwGiftBooster(GameLayer& layer, const engine::Vec2& from) {
    MySprite* booster = layer.createFlowerBubble();
    const int side = layer.flyingPropSide;
    const int uses = GameLayer::drawGiftUses();
    engine::Sprite* button = side == GameLayer::kRightPropSide ? layer.rightPropButton : layer.leftPropButton;
    if (!booster || !layer.bubbleLayer || !button) {
        // Nothing to show in flight: the uses still arrive.
        layer.dropToTargetPos(nullptr, side, uses);
        return;
    }
    const engine::Vec2 target = layer.bubbleLayer->convertToNodeSpace(layer.convertToWorldSpace(button->getPosition()));
    booster->setPosition(layer.getBubblePosition(rowOf(from), columnOf(from)));
    layer.bubbleLayer->addChild(booster, 10);
    GameLayer* owner = &layer;
    booster->runAction(engine::Sequence::create(
        engine::MoveTo::create(kGiftFlightSec, target),
        engine::CallFuncN::create([owner, side, uses](engine::Node* node) { owner->dropToTargetPos(node, side, uses); })));
}

// The cell is cleared and a copy of its bubble pops in its place; a
// colour-changer's copy takes the cell's colour for its particles.
void popCellClone(GameLayer& layer, const engine::Vec2& cell) {
    LevelCell* model = cellAt(cell);
    if (!model || !layer.bubbleLayer) return;
    MySprite* bubble = layer.getBubbleSprite(cell);
    if (bubble && isChanger(bubble->kind)) bubble->subType = model->dataValue + 1;
    layer.clear_bubble(rowOf(cell), columnOf(cell));
    if (!bubble) return;
    if (MySprite* copy = bubble->clone()) {
        copy->setPosition(bubble->getPosition());
        copy->setScale(bubble->getScaleX(), bubble->getScaleY());
        layer.bubbleLayer->addChild(copy);
        GameLayer* owner = &layer;
        copy->runAction(engine::Sequence::create(
            engine::ToggleVisibility::create(),
            engine::CallFuncN::create([owner](engine::Node* node) { owner->effect_clusteringsuccess(node); })));
    }
    bubble->removeFromParentAndCleanup(true);
}

// The whole colour-changer at `cell` pops, each part in its colour.
void popChangerGroup(GameLayer& layer, const engine::Vec2& cell) {
    const LevelCell* model = cellAt(cell);
    if (!model || !model->occupied) return;
    CellList parts;
    layer.find_bubbleset(cell, model->typeID, true, parts);
    for (const engine::Vec2& part : parts) popCellClone(layer, part);
}

// Every gift bubble among the cells of the offset table around the landing
// `cell` pops and throws its booster from there.
void openGiftsAround(GameLayer& layer, const engine::Vec2& cell, const engine::Vec2* table, const int count) {
    if (!g_LevelInfoData) return;
    forEachAround(cell, table, count, [&](const engine::Vec2& at) {
        const LevelCell& model = *cellAt(at);
        if (!model.occupied || model.typeID != kGiftKind) return;
        MySprite* gift = layer.getBubbleSprite(at);
        layer.clear_bubble(rowOf(at), columnOf(at));
        if (gift) gift->die();
        throwGiftBooster(layer, cell);
    });
}

// Group-search notes: the kind was seen, with the cells it stands in (at the
// back or the front, the order its effect walks them) or one cell of it.
void noteAppended(bool& found, CellList& cells, const engine::Vec2& at) {
    found = true;
    cells.push_back(at);
}
void notePrepended(bool& found, CellList& cells, const engine::Vec2& at) {
    found = true;
    cells.push_front(at);
}
void noteFirstSeen(bool& found, engine::Vec2& cell, const engine::Vec2& at) {
    if (found) return;
    found = true;
    cell = at;
}
void noteLatest(bool& found, engine::Vec2& cell, const engine::Vec2& at) {
    found = true;
    cell = at;
}

}  // namespace

// --- Notes of the group searches --------------------------------------------------

void GameLayer::find_functionalBubble(const int row, const int column) {
    if (!occupiedAt(row, column)) return;
    const engine::Vec2 at = cellPoint(row, column);
    const int kind = g_LevelInfoData->cells[row][column].typeID;
    // Noted next to every cell of the group.
    switch (kind) {
        case kBigUmbrellaKind:
        case kSmallUmbrellaKind: umbrellaFound = true; break;
        case kRandomKind: notePrepended(randomFound, randomList, at); break;
        case kDeathKind: deathFound = true; break;
        case kGiftKind: giftFound = true; break;
        case 120:
        case 121: noteFirstSeen(changerFound, changerCell, at); break;
        case kEggKind:
            if (hammerShot) noteAppended(eggFound, eggList, at);
            break;
        default: break;
    }
    if (neighbourNotesClosed) return;
    // Noted only next to the landed cell (or inside a booster's area).
    switch (kind) {
        case kLightningKind: noteFirstSeen(lightningFound, lightningCell, at); break;
        case kUfoKind:
        case kBlackholeKind: noteAppended(ufoFound, ufoList, at); break;
        case kBowKind: noteAppended(bowFound, bowList, at); break;
        case kBrushKind: noteAppended(brushFound, brushList, at); break;
        case kBlackKind: blackFound = true; break;
        case kTransparentKind: notePrepended(transparentFound, transparentList, at); break;
        case kDartKind: notePrepended(dartFound, dartList, at); break;
        case kCloudKind: notePrepended(cloudFound, cloudList, at); break;
        case kBombKind: noteLatest(bombFound, bombCell, at); break;
        case kMagnifierKind: noteLatest(magnifierFound, magnifierCell, at); break;
        case kBalloonKind: notePrepended(balloonFound, balloonList, at); break;
        default: break;
    }
}

void GameLayer::findChangerGroup() {
    if (!changerFound) return;
    const LevelCell* changer = cellAt(changerCell);
    if (!changer || !changer->occupied || !isChanger(changer->typeID)) return;
    find_bubbleset(changerCell, changer->typeID, true, colourChangerList);
}

// --- The landing's order -------------------------------------------------------------

void GameLayer::runLandingEffects(const engine::Vec2& cell, const bool specialShot) {
    if (deathFound && !specialShot) doDeadLogic(cell);
    if (giftFound && flyKind != kHammerShot) {
        if (flyKind == kBombShot) {
            doFlowerLogic1(cell);
        } else {
            doFlowerLogic(cell);
        }
    }
    if (randomFound && !randomList.empty()) doRandomLogic(cell);
    if (bombFound) {
        dobombLogic(bombCell);
        matchList.clear();
        ufoList.clear();
        brushList.clear();
        blackFound = false;
    }
    if (magnifierFound) doZoomLogic(cell);
    if (balloonFound) doFloatLogic(cell);
    if (cloudFound) doCloudLogic(cell);
    if (umbrellaFound) doUmbrellaLogic(cell);
    if (lightningFound) {
        effect_bluefire(cell);
        matchList.clear();
        ufoList.clear();
        brushList.clear();
        lightningFound = false;
        blackFound = false;
    }
    if (bowFound && !bowList.empty() && !specialShot) {
        doCollideBowLogic(cell);
        matchList.clear();
        ufoList.clear();
        brushList.clear();
        blackFound = false;
    }
    if (ufoFound && !ufoList.empty()) {
        const LevelCell* first = cellAt(ufoList.front());
        // A black hole lets a shot that makes a group go; a UFO never does.
        const bool spared = first && first->typeID == kBlackholeKind && matchList.size() >= 3;
        if (!spared) {
            doCollideUFOLogic(cell);
            if (flyKind != kBombShot && flyKind != kFireShot && flyKind != kHammerShot) matchList.clear();
            brushList.clear();
            blackFound = false;
        }
    }
    if (brushFound && !brushList.empty() && !specialShot) {
        doCollideBrushLogic(cell);
        matchList.clear();
        blackFound = false;
    }
    if (dartFound && !dartList.empty()) {
        doCollideDartLogic(cell);
        matchList.clear();
        blackFound = false;
    }
    playSound("audio/BubbleLand.wav");
    if (!specialShot) runTransparentRule(cell);
}

void GameLayer::runTransparentRule(const engine::Vec2& cell) {
    if (transparentFound && !transparentList.empty()) {
        doCollideLucencyLogic(cell, matchList.size() < 3);
        blackFound = false;
    }
}

// --- Death ----------------------------------------------------------------------------

void GameLayer::doDeadLogic(const engine::Vec2& cell) {
    if (!g_LevelInfoData || !bubbleLayer) return;
    bool found = false;
    forEachAround(cell, grid::neighbourTable(rowOf(cell)), grid::kNeighbourCount, [&](const engine::Vec2& at) {
        const LevelCell& model = *cellAt(at);
        if (!model.occupied || model.typeID != kDeathKind) return;
        MySprite* bubble = getBubbleSprite(at);
        if (!bubble) return;
        found = true;
        clear_bubble(rowOf(at), columnOf(at));
        // The cell is free now: the bubble stays on the board layer for its
        // show, but no longer answers for the cell.
        bubble->setTag(engine::Node::kInvalidTag);
        bubble->setLocalZOrder(5);
        if (engine::Sprite* skull = engine::Sprite::create(kDeathPicture)) {
            skull->setPosition(bubble->getPosition());
            bubbleLayer->addChild(skull, 6);
            skull->runAction(engine::Sequence::create(engine::ScaleBy::create(0.25f, 2.0f),
                                                      engine::FadeOut::create(0.1f), engine::RemoveSelf::create()));
        }
        bubble->runAction(engine::Sequence::create(
            engine::ScaleTo::create(kDeathPulseSec, 4.0f), engine::ScaleTo::create(kDeathPulseSec, 1.0f),
            engine::ScaleTo::create(kDeathPulseSec, 3.0f), engine::ScaleTo::create(kDeathPulseSec, 1.0f),
            engine::ScaleTo::create(kDeathPulseSec, 3.0f), engine::ScaleTo::create(kDeathPulseSec, 1.0f),
            engine::FadeOut::create(0.1f),
            engine::CallFuncN::create([](engine::Node* node) { static_cast<MySprite*>(node)->die(); })));
    });
    if (!found) return;
    deathStruck = true;
    failScheduled = true;
    levelResult = -1;
    shakeScreen();
    playSound("sounds/death.mp3");
    if (girl) girl->setConnectSpine(2, 5);
    for (engine::Node* launcher : {static_cast<engine::Node*>(shooterBubble), static_cast<engine::Node*>(nextBubble),
                                   getChildByTag(kThirdBubbleTag)})
        if (launcher) launcher->setVisible(false);
    setTouchEnabled(false);
    scheduleOnce([this](float) { goto_gamefaillayer(); }, kDeathPageDelaySec, "goto_gamefaillayer");
}

// --- Gift -------------------------------------------------------------------------------

void GameLayer::doFlowerLogic(const engine::Vec2& cell) {
    openGiftsAround(*this, cell, grid::neighbourTable(rowOf(cell)), grid::kNeighbourCount);
}

// A bomb shot reaches the gifts up to two cells from its landing.
void GameLayer::doFlowerLogic1(const engine::Vec2& cell) {
    openGiftsAround(*this, cell, grid::ringTable(rowOf(cell)), grid::kRingCount);
}

// --- Random -----------------------------------------------------------------------------

MySprite* GameLayer::createRandomSpecitalBubble() {
    static const int kKinds[] = {10, kUfoKind, kBowKind, kBrushKind, kBlackKind, kBombKind, kMagnifierKind, 89};
    const int kind = kKinds[TAVO_GAME_LIB::Tools::nextValue(8)];
    return MySprite::createForKind(kind, -1, -1, -1);
}

void GameLayer::doRandomLogic(const engine::Vec2&) {
    const CellList cells = randomList;
    for (const engine::Vec2& at : cells) {
        MySprite* bubble = createRandomSpecitalBubble();
        const LevelCell* model = cellAt(at);
        // A cell listed twice was replaced the first time.
        if (!bubble || !model || !model->occupied || model->typeID != kRandomKind) continue;
        translate_bubble111(at, bubble);
    }
}

// --- Popping helpers -----------------------------------------------------------------------

void GameLayer::popCellWithPoints(const engine::Vec2& cell, const float delaySec) {
    LevelCell* model = cellAt(cell);
    if (!model) return;
    MySprite* bubble = getBubbleSprite(cell);
    clear_bubble(rowOf(cell), columnOf(cell));
    if (!bubble) return;
    // The bubble no longer answers for its cell, which a later shot may take.
    bubble->setTag(engine::Node::kInvalidTag);
    const auto pop = [this](engine::Node* node) {
        const engine::RefPtr<engine::Node> hold(node);
        node->setVisible(false);
        effect_clusteringsuccess(node);
        // Umbrella parts have no pop of their own.
        if (node->getParent()) node->removeFromParentAndCleanup(true);
    };
    if (delaySec <= 0.0f) {
        pop(bubble);
        return;
    }
    bubble->runAction(engine::Sequence::create(engine::DelayTime::create(delaySec), engine::CallFuncN::create(pop)));
}

// --- Bomb ---------------------------------------------------------------------------------

void GameLayer::dobombLogic(const engine::Vec2& bombAt) {
    const LevelCell* bomb = cellAt(bombAt);
    if (!bomb) return;
    const engine::Vec2* ring = grid::ringTable(rowOf(bombAt));
    for (int n = 0; n < grid::kRingCount; ++n) {
        const int r = rowOf(bombAt) + static_cast<int>(ring[n].x);
        const int c = columnOf(bombAt) + static_cast<int>(ring[n].y);
        if (!occupiedAt(r, c) || isPlaceholderBubble(r, c)) continue;
        const engine::Vec2 at = cellPoint(r, c);
        const int kind = g_LevelInfoData->cells[r][c].typeID;
        if (kind == kLightningKind) {
            // The lightning takes over: it fires in its own turn of the landing.
            lightningFound = true;
            lightningCell = at;
            break;
        }
        if (isUmbrella(kind)) {
            doUmbrellaLogic(bombAt);
            break;
        }
        if (isChanger(kind)) {
            popChangerGroup(*this, at);
            break;
        }
        if (getBubbleSprite(at)) popCellClone(*this, at);
    }
    effect_specialbubble(bombAt, kBombShot);
    remove_bubble(bombAt);
}

// --- Magnifier -------------------------------------------------------------------------------

void GameLayer::doZoomLogic(const engine::Vec2& cell) {
    popCellWithPoints(cell);
    popCellWithPoints(magnifierCell);
    addComboCount();
    if (usedRows <= 10 || !bubbleLayer) return;
    if (engine::Node* swap = getChildByTag(kSwapControlTag)) swap->setVisible(false);
    const engine::Vec2 home = bubbleLayer->getPosition();
    const engine::Vec2 top(visibleOrigin.x,
                           visibleOrigin.y - static_cast<float>(boardRows - kShownRows) * grid::kRowPitch);
    const float downSec = static_cast<float>(usedRows - kShownRows) * kZoomRowSec;
    bubbleLayer->runAction(engine::Sequence::create(
        engine::MoveTo::create(downSec, top), engine::DelayTime::create(kZoomHoldSec),
        engine::MoveTo::create(downSec / 2.0f, home), engine::CallFunc::create([this] { showSwitchButton(); })));
}

void GameLayer::showSwitchButton() {
    if (engine::Node* swap = getChildByTag(kSwapControlTag)) swap->setVisible(true);
}

// --- Balloon and cloud -------------------------------------------------------------------------

void GameLayer::doFloatLogic(const engine::Vec2&) {
    const CellList balloons = balloonList;
    balloonList.clear();
    if (!isBlastShot(flyKind)) return;
    for (const engine::Vec2& at : balloons) {
        const LevelCell* model = cellAt(at);
        if (!model || !model->occupied) continue;
        MySprite* balloon = getBubbleSprite(at);
        clear_bubble(rowOf(at), columnOf(at));
        if (balloon) balloon->die();
    }
}

void GameLayer::doCloudLogic(const engine::Vec2& cell) {
    // The floating step hands its clouds here with no cell: a cloud a
    // falling cluster reaches is left as it is.
    if (cell == grid::kNoCell) return;
    const CellList clouds = cloudList;
    cloudList.clear();
    for (const engine::Vec2& at : clouds) {
        LevelCell* model = cellAt(at);
        if (!model || !model->occupied || model->typeID != kCloudKind) continue;
        if (!isBlastShot(flyKind)) {
            --model->extraValue;
            if (model->extraValue > 0) continue;
        }
        MySprite* cloud = getBubbleSprite(at);
        if (!cloud || !cloud->getChildByTag(14)) continue;
        clear_bubble(rowOf(at), columnOf(at));
        cloud->die();
    }
}

// --- Umbrella ------------------------------------------------------------------------------------

void GameLayer::hasUmbrellaAround(const engine::Vec2& cell) {
    if (!g_LevelInfoData || !grid::isInGrid(rowOf(cell), columnOf(cell))) return;
    forEachAround(cell, grid::neighbourTable(rowOf(cell)), grid::kNeighbourCount, [&](const engine::Vec2& at) {
        const LevelCell& model = *cellAt(at);
        if (model.occupied && isUmbrella(model.typeID)) umbrellaParts.push_back(at);
    });
}

void GameLayer::findUmbrellaList() {
    for (const CellList& umbrella : listUmbrellas(umbrellaParts))
        umbrellaCells.insert(umbrellaCells.end(), umbrella.begin(), umbrella.end());
}

void GameLayer::doUmbrellaLogic(const engine::Vec2& cell) {
    const LevelCell* landed = cellAt(cell);
    if (!landed) return;
    // A cell the landing has already emptied strikes as the shot would.
    const int striker = landed->occupied ? landed->typeID : flyKind;
    const bool blast = isBlastShot(striker) || striker == kBombKind;
    umbrellaParts.clear();
    umbrellaCells.clear();
    hasUmbrellaAround(cell);
    // The list of the cells, kept umbrella by umbrella so one breaks whole.
    const std::vector<CellList> umbrellas = listUmbrellas(umbrellaParts);
    for (const CellList& umbrella : umbrellas) umbrellaCells.insert(umbrellaCells.end(), umbrella.begin(), umbrella.end());
    std::vector<bool> broken(umbrellas.size(), false);
    const auto breakUmbrella = [this, &umbrellas, &broken](const size_t u) {
        broken[u] = true;
        // The anchor falls away first, while its cell still holds it, so the
        // fall leaves it on the board for its own break.
        for (const engine::Vec2& at : umbrellas[u]) {
            MySprite* sprite = getBubbleSprite(at);
            if (!hasAnchorAnimation(sprite) || !cellAt(at)->occupied) continue;
            const engine::RefPtr<MySprite> hold(sprite);
            effect_floating_cluster(sprite, 2, 0);
            clear_bubble(rowOf(at), columnOf(at));
            sprite->die();
        }
        floatList.insert(floatList.end(), umbrellas[u].begin(), umbrellas[u].end());
    };
    for (size_t u = 0; u < umbrellas.size(); ++u) {
        for (const engine::Vec2& at : umbrellas[u]) {
            LevelCell* model = cellAt(at);
            if (broken[u] || !model || !model->occupied) continue;
            if (blast || --model->extraValue <= 0) {
                breakUmbrella(u);
            } else if (MySprite* sprite = getBubbleSprite(at); hasAnchorAnimation(sprite)) {
                playUmbrellaHit(sprite);
            }
            do_floatingbubble();
        }
    }
    umbrellaCells.clear();
}

// --- Lightning --------------------------------------------------------------------------------------

void GameLayer::effect_bluefire(const engine::Vec2&) {
    playSound("audio/lightning.wav");
    const int row = rowOf(lightningCell);
    if (g_LevelInfoData && grid::isInGrid(row, 0)) {
        for (int column = 0; column < grid::kBoardColumns; ++column) {
            const LevelCell& model = g_LevelInfoData->cells[row][column];
            if (!model.occupied) continue;
            if (isChanger(model.typeID)) {
                popChangerGroup(*this, cellPoint(row, column));
                break;
            }
            popCellWithPoints(cellPoint(row, column));
        }
    }
    shakeScreen();
    addComboCount();
}

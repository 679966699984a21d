// Boosters in play: the two booster buttons (filled by gift boxes and gift
// bubbles, armed by a tap, used up by a shot), the gift dialog, and the rest
// of a booster shot's landing after the noted special bubbles have acted.
#include "game/GameLayer.h"

#include <algorithm>
#include <string>

#include "base/Tools.h"
#include "bubbles/MySprite.h"
#include "ctrl/KeluSDK.h"
#include "data/UserDataManager.h"
#include "engine/base/Log.h"
#include "engine/skeleton/SkeletonAnimation.h"
#include "engine/sprite/Sprite.h"
#include "game/BubbleKinds.h"
#include "game/LevelInfoData.h"
#include "pages/DaoJuPage.h"
#include "ui/UILayer.h"

using TAVO_GAME_LIB::UserDataManager;

namespace {

using namespace bubble_kind;
using grid::cellPoint;

constexpr int kRainbowType = 0;
constexpr int kBombType = 2;
constexpr int kBombChance = 60;
constexpr int kMaxGiftUses = 3;
constexpr int kRainbowNeighbours = 5;  // every neighbour but the lower right
constexpr int kCountLabelZ = 3;
constexpr int kFullOpacity = 255;
constexpr float kPictureScale = 1.2f;
constexpr float kCountTextSize = 48.0f;
constexpr const char* kButtonPicture = "img/yuanhuan.png";
constexpr const char* kArmedPicture = "img/yuanhuan1.png";
const engine::Vec2 kPicturePlace(63.0f, 66.0f);
const engine::Vec2 kCountPlace(90.0f, 40.0f);
const engine::Color3B kCountStroke(168, 0, 0);

const char* propPicture(const int type) {
    static const char* const kPictures[GameLayer::kPropTypeCount] = {"bubbles/b.png", "bubbles/f.png", "bubbles/g.png",
                                                                     "bubbles/h.png"};
    return type >= 0 && type < GameLayer::kPropTypeCount ? kPictures[type] : nullptr;
}

bool isOrdinaryColour(const int kind) {
    switch (kind) {
        case 0: case 1: case 2: case 3: case 69: case 70: case 86: case 87: return true;
        default: return false;
    }
}

// The neighbours whose group a rainbow takes along.
bool joinsRainbow(const LevelCell& cell) {
    if (isOrdinaryColour(cell.typeID) || isChanger(cell.typeID) || cell.typeID == kBalloonKind) return true;
    return cell.typeID == kTransparentKind && cell.normalBubbleSubType == kTargetSubType;
}

bool contains(const CellList& list, const engine::Vec2& cell) {
    return std::find(list.begin(), list.end(), cell) != list.end();
}

// One button side's fields, so both sides share one body.
struct PropSide {
    engine::Sprite*& button;
    int& type;
    int& count;
    engine::Label*& label;
    bool& armed;
    engine::SkeletonAnimation*& gift;
};

PropSide sideOf(GameLayer& layer, const bool left) {
    if (left) {
        return PropSide{layer.leftPropButton, layer.leftPropType,  layer.leftPropCount,
                        layer.leftPropLabel,  layer.leftPropArmed, layer.leftGift};
    }
    return PropSide{layer.rightPropButton, layer.rightPropType,  layer.rightPropCount,
                    layer.rightPropLabel,  layer.rightPropArmed, layer.rightGift};
}

// Takes the side out of its armed state and gives the launcher back the
// bubble that arming replaced.
void disarm(GameLayer& layer, const PropSide& side) {
    if (!side.armed) return;
    side.armed = false;
    if (side.button) side.button->setTexture(kButtonPicture);
    layer.currentKind = layer.savedKind;
    layer.swapShootBubble(layer.currentKind, layer.shooterBubble);
}

void arm(GameLayer& layer, const PropSide& side) {
    const int shot = GameLayer::propShotKind(side.type);
    if (shot < 0) return;
    if (side.button) side.button->setTexture(kArmedPicture);
    layer.savedKind = layer.currentKind;
    side.armed = true;
    layer.currentKind = shot;
    layer.swapShootBubble(shot, layer.shooterBubble);
}

void showCount(const PropSide& side) {
    if (!side.label) return;
    side.label->setString(std::to_string(side.count));
    side.label->setVisible(true);
}

// The button shows `count` uses of `type` with nothing left of what it held.
void fillButton(GameLayer& layer, const PropSide& side, const int type, const int count) {
    // A side armed with another type would fire the old shot on the new uses.
    disarm(layer, side);
    side.type = type;
    side.count = count;
    side.label = nullptr;
    if (!side.button) return;
    side.button->removeAllChildren();
    side.button->setTexture(kButtonPicture);
    if (engine::Sprite* picture = engine::Sprite::createWithSpriteFrameName(propPicture(type))) {
        picture->setPosition(kPicturePlace);
        picture->setScale(kPictureScale);
        side.button->addChild(picture);
    }
    const StrokeFontDef font = layer.init_strokefont(kCountTextSize, kCountStroke, engine::Color3B::WHITE);
    side.label = GameLayer::createStrokeLabel(std::to_string(count), font);
    if (side.label) {
        side.label->setPosition(kCountPlace);
        side.button->addChild(side.label, kCountLabelZ);
    }
    side.button->setOpacity(kFullOpacity);
    side.button->setVisible(true);
}

bool isValidType(const int type) { return type >= 0 && type < GameLayer::kPropTypeCount; }

}  // namespace

int GameLayer::propShotKind(const int type) {
    static const int kShots[kPropTypeCount] = {kRainbowKind, kFireShot, kBombShot, kHammerShot};
    return isValidType(type) ? kShots[type] : -1;
}

bool GameLayer::isPropButtonEnabled(const bool left) const {
    const engine::Sprite* button = left ? leftPropButton : rightPropButton;
    const int count = left ? leftPropCount : rightPropCount;
    return button && button->isVisible() && count >= 1;
}

// --- Filling --------------------------------------------------------------------

void GameLayer::setPropType(const int type, const int count, const bool left) {
    if (!isValidType(type)) {
        engine::log("PLAY: booster type %d refused; types are 0-%d", type, kPropTypeCount - 1);
        return;
    }
    const PropSide side = sideOf(*this, left);
    fillButton(*this, side, type, count);
    if (side.gift) {
        side.gift->removeFromParentAndCleanup(true);
        side.gift = nullptr;
    }
}

void GameLayer::setFlowerPropType(const int type, const int count, const bool left) {
    if (!isValidType(type)) {
        engine::log("PLAY: booster type %d refused; types are 0-%d", type, kPropTypeCount - 1);
        return;
    }
    fillButton(*this, sideOf(*this, left), type, count);
}

MySprite* GameLayer::createFlowerBubble() {
    const bool bomb = TAVO_GAME_LIB::Tools::canHappen(kBombChance, 100);
    flyingPropSide = bomb ? kRightPropSide : kLeftPropSide;
    return createShootBubble(bomb ? kBombShot : kRainbowKind);
}

int GameLayer::drawGiftUses() { return 1 + TAVO_GAME_LIB::Tools::nextValue(kMaxGiftUses); }

void GameLayer::dropToTargetPos(engine::Node* node, const int side) { dropToTargetPos(node, side, drawGiftUses()); }

void GameLayer::dropToTargetPos(engine::Node* node, const int side, const int uses) {
    if (node) node->removeFromParentAndCleanup(true);
    const bool left = side == kLeftPropSide;
    const int type = left ? kRainbowType : kBombType;
    const PropSide button = sideOf(*this, left);
    if (button.gift) {
        setPropType(type, uses, left);
        return;
    }
    if (button.type != type) {
        setFlowerPropType(type, uses, left);
        return;
    }
    if (button.count < 1 && button.button) {
        button.button->setOpacity(kFullOpacity);
        // Used up while armed, it still shows the armed picture.
        if (!button.armed) button.button->setTexture(kButtonPicture);
        button.button->setVisible(true);
    }
    button.count = std::max(0, button.count) + uses;
    showCount(button);
}

// --- Arming -------------------------------------------------------------------------

namespace {

// Arming swaps the launcher bubble, so it waits until no shot is on its way
// and the turn has settled: the settling re-deal would otherwise replace the
// booster shot by a board colour.
bool canArm(GameLayer& layer) {
    if (layer.levelResult != 0 || layer.getrunningtouchAction() != 0) return false;
    for (const char* key : {"resume_game", "update_bubble", "update_floating", "update_checkstate"})
        if (layer.isScheduled(key)) return false;
    return true;
}

void propEvent(GameLayer& layer, const bool left, const GameLayer::PropTouch type) {
    if (type != GameLayer::PropTouch::Ended) return;
    const PropSide side = sideOf(layer, left);
    const bool otherArmed = left ? layer.rightPropArmed : layer.leftPropArmed;
    if (otherArmed || !canArm(layer)) return;
    if (side.armed) {
        disarm(layer, side);
    } else if (layer.isPropButtonEnabled(left)) {
        arm(layer, side);
    }
}

}  // namespace

void GameLayer::leftPropEvent(engine::Ref*, const PropTouch type) { propEvent(*this, true, type); }

void GameLayer::rightPropEvent(engine::Ref*, const PropTouch type) { propEvent(*this, false, type); }

// --- Gift dialog ------------------------------------------------------------------------

void GameLayer::openGiftDialog(const bool left) {
    if (!TAVO_GAME_LIB::KeluSDK::isNetworkConnected()) {
        drawNoWifiPic();
        return;
    }
    TAVO_GAME_LIB::UILayer* ui = TAVO_GAME_LIB::UILayer::getCurrent();
    if (!ui) return;
    TAVO_GAME_LIB::DaoJuPage* dialog = TAVO_GAME_LIB::DaoJuPage::create(left, left ? leftGiftGold : rightGiftGold);
    if (!dialog) return;
    UserDataManager::gameGoldPresentChance = 0;
    ui->popup(dialog, TAVO_GAME_LIB::DaoJuPage::kZOrder, true, true);
}

// --- Landing of a booster shot ------------------------------------------------------------

void GameLayer::find_around_rainbow(const int row, const int col) {
    if (!g_LevelInfoData || !grid::isInGrid(row, col)) return;
    const engine::Vec2* table = grid::neighbourTable(row);
    // The special check comes first for all five: the group searches below
    // close the notes looked for only next to the landed cell.
    for (int n = 0; n < kRainbowNeighbours; ++n)
        find_functionalBubble(row + static_cast<int>(table[n].x), col + static_cast<int>(table[n].y));
    for (int n = 0; n < kRainbowNeighbours; ++n) {
        const int r = row + static_cast<int>(table[n].x);
        const int c = col + static_cast<int>(table[n].y);
        if (!grid::isInGrid(r, c)) continue;
        const LevelCell& cell = g_LevelInfoData->cells[r][c];
        // A marked cell already belongs to a group taken from an earlier neighbour.
        if (!cell.occupied || cell.visitMark || !joinsRainbow(cell)) continue;
        find_bubbleset(cellPoint(r, c), cell.typeID, false, true, true);
    }
    LevelCell& own = g_LevelInfoData->cells[row][col];
    if (own.occupied && !contains(matchList, cellPoint(row, col))) {
        own.visitMark = true;
        matchList.push_back(cellPoint(row, col));
    }
    neighbourNotesClosed = true;
}

void GameLayer::daojuBubbleHappened() {
    if (!g_LevelInfoData) return;
    const CellList selection = matchList;
    for (const engine::Vec2& at : selection) {
        const int row = static_cast<int>(at.x);
        const engine::Vec2* table = grid::neighbourTable(row);
        for (int n = 0; n < grid::kNeighbourCount; ++n) {
            const int r = row + static_cast<int>(table[n].x);
            const int c = static_cast<int>(at.y) + static_cast<int>(table[n].y);
            if (!grid::isInGrid(r, c)) continue;
            const LevelCell& cell = g_LevelInfoData->cells[r][c];
            if (!cell.occupied || cell.typeID != kRandomKind) continue;
            if (MySprite* bubble = createRandomSpecitalBubble()) translate_bubble111(cellPoint(r, c), bubble);
        }
    }
}

void GameLayer::landSpecialShot(const engine::Vec2& cell) {
    const int row = static_cast<int>(cell.x);
    const int column = static_cast<int>(cell.y);
    if (!g_LevelInfoData || !grid::isInGrid(row, column)) return;
    const bool rainbow = flyKind == kRainbowKind;
    if (!rainbow && changerFound && grid::isInGrid(static_cast<int>(changerCell.x), static_cast<int>(changerCell.y))) {
        const int changerKind = g_LevelInfoData->cells[static_cast<int>(changerCell.x)][static_cast<int>(changerCell.y)].typeID;
        CellList changer;
        find_bubbleset(changerCell, changerKind, true, changer);
        for (const engine::Vec2& c : changer)
            if (!contains(matchList, c)) matchList.push_back(c);
    }
    daojuBubbleHappened();
    effect_specialbubble(cell, flyKind);
    if (flyKind == kHammerShot) {
        floatList.insert(floatList.end(), matchList.begin(), matchList.end());
        shakeScreen();
        do_floatingbubble();
        matchList.clear();
        remove_bubble(cell);
        return;
    }
    if (rainbow && hasEgg) change_eggBubble();
    if (rainbow && blackFound) {
        doCollideBallLogic(cell);
        return;
    }
    process_findingbubble(cell);
    remove_bubble(cell);
}

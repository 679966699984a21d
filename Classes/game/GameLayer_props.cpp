// Boosters in play: the two booster buttons (filled by gift boxes and gift
// bubbles, armed by a tap, used up by a shot), the gift dialog, and the
// forwards of a booster shot's landing. What a button holds is the board's
// (Board::PropSlot); the button shows it.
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
#include "game/PlayHud.h"

using TAVO_GAME_LIB::UserDataManager;

namespace {

using namespace bubble_kind;

// Keeps the two booster buttons in step with the board's two slots, with PropSide letting one body
// serve left and right. A gift reaches dropToTargetPos, which fills, replaces or adds to a slot; a
// tap goes through propEvent, which arms or releases it; a shot is settled in usePropShots, which
// shows what is left. Arming also changes the launcher's bubble, so the board must change first
// and the sprite be repainted from its current kind afterwards. noteGiftBoxes copies the presence
// of the gift nodes to the board.
constexpr int kRainbowType = 0;
constexpr int kBombType = 2;
constexpr int kBombChance = 60;
constexpr int kMaxGiftUses = 3;
constexpr int kCountLabelZ = 3;
constexpr int kFullOpacity = 255;
// A used-up button is dimmed but stays visible, which is why isPropButtonEnabled checks the count
// as well.
constexpr int kUsedUpOpacity = 128;
constexpr float kPictureScale = 1.2f;
constexpr float kCountTextSize = 48.0f;
constexpr const char* kButtonPicture = "img/yuanhuan.png";
constexpr const char* kArmedPicture = "img/yuanhuan1.png";
const engine::Vec2 kPicturePlace(63.0f, 66.0f);
const engine::Vec2 kCountPlace(90.0f, 40.0f);
const engine::Color3B kCountStroke(168, 0, 0);

// Gives null for a type out of range. fillButton passes the result straight on, so its callers
// check the type with isValidType first.
const char* propPicture(const int type) {
    static const char* const kPictures[GameLayer::kPropTypeCount] = {"bubbles/b.png", "bubbles/f.png", "bubbles/g.png",
                                                                     "bubbles/h.png"};
    return type >= 0 && type < GameLayer::kPropTypeCount ? kPictures[type] : nullptr;
}

bool isValidType(const int type) { return type >= 0 && type < GameLayer::kPropTypeCount; }

// One button side's nodes, so both sides share one body.
struct PropSide {
    // References to the layer's own pointers: assigning through a PropSide, even a const one,
    // changes the layer. It must not outlive that layer.
    engine::Sprite*& button;
    engine::Label*& label;
    engine::SkeletonAnimation*& gift;
};

PropSide sideOf(GameLayer& layer, const bool left) {
    if (left) return PropSide{layer.leftPropButton, layer.leftPropLabel, layer.leftGift};
    return PropSide{layer.rightPropButton, layer.rightPropLabel, layer.rightGift};
}

void showCount(const PropSide& side, const int count) {
    if (!side.label) return;
    side.label->setString(std::to_string(count));
    // usePropShots hides the label when the count reaches zero, so new text alone would not bring
    // it back.
    side.label->setVisible(true);
}

// The side is out of its armed state: its button rests and the launcher
// shows again the bubble arming replaced.
void showDisarmed(GameLayer& layer, const PropSide& side) {
    if (side.button) side.button->setTexture(kButtonPicture);
    // Reads the board's current kind, so the board has to be disarmed before this is called.
    layer.swapShootBubble(layer.board.currentKind, layer.shooterBubble);
}

// The button shows `count` uses of `type` with nothing left of what it held.
void fillButton(GameLayer& layer, const bool left, const int type, const int count) {
    const PropSide side = sideOf(layer, left);
    // A side armed with another type would fire the old shot on the new uses.
    if (layer.board.disarm(left)) showDisarmed(layer, side);
    layer.board.fillProp(left, type, count);
    // The old label is a child of the button and goes with removeAllChildren below, so the pointer
    // is cleared first. Without a button the board still has the uses, and only the display is
    // skipped.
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
    // Undoes the dimming that usePropShots leaves on an empty button.
    side.button->setOpacity(kFullOpacity);
    side.button->setVisible(true);
}

}  // namespace

int GameLayer::propShotKind(const int type) { return Board::propShotKind(type); }

bool GameLayer::isPropButtonEnabled(const bool left) const {
    const engine::Sprite* button = left ? leftPropButton : rightPropButton;
    return button && button->isVisible() && board.prop(left).count >= 1;
}

void GameLayer::noteGiftBoxes() {
    // The flags do not follow the gift pointers by themselves, so this must run again after one of
    // them changes.
    board.leftGiftBox = leftGift != nullptr;
    board.rightGiftBox = rightGift != nullptr;
}

// --- Filling --------------------------------------------------------------------

void GameLayer::setPropType(const int type, const int count, const bool left) {
    if (!isValidType(type)) {
        engine::log("PLAY: booster type %d refused; types are 0-%d", type, kPropTypeCount - 1);
        return;
    }
    fillButton(*this, left, type, count);
    const PropSide side = sideOf(*this, left);
    if (side.gift) {
        side.gift->removeFromParentAndCleanup(true);
        side.gift = nullptr;
    }
    // Comes last, when the gift pointer is already null, so the board learns that the box is gone.
    noteGiftBoxes();
}

void GameLayer::setFlowerPropType(const int type, const int count, const bool left) {
    if (!isValidType(type)) {
        engine::log("PLAY: booster type %d refused; types are 0-%d", type, kPropTypeCount - 1);
        return;
    }
    // Unlike setPropType this leaves a gift node where it is; dropToTargetPos comes here only when
    // the side has none.
    fillButton(*this, left, type, count);
}

MySprite* GameLayer::createFlowerBubble() {
    const bool bomb = board.random().canHappen(kBombChance, 100);
    // The side is recorded while the bubble is made: bomb to the right, rainbow to the left.
    // dropToTargetPos pairs the sides with types 2 and 0 in the same way.
    flyingPropSide = bomb ? kRightPropSide : kLeftPropSide;
    return createShootBubble(bomb ? kBombShot : kRainbowKind);
}

// The added 1 makes a draw of 0 still give one use.
int GameLayer::drawGiftUses() { return 1 + TAVO_GAME_LIB::Tools::nextValue(kMaxGiftUses); }

void GameLayer::dropToTargetPos(engine::Node* node, const int side) { dropToTargetPos(node, side, drawGiftUses()); }

void GameLayer::dropToTargetPos(engine::Node* node, const int side, const int uses) {
    if (node) node->removeFromParentAndCleanup(true);
    // Any value other than kLeftPropSide is taken as the right side.
    const bool left = side == kLeftPropSide;
    const int type = left ? kRainbowType : kBombType;
    const PropSide button = sideOf(*this, left);
    // Three cases, in this order. A side that still has its gift box is filled and loses the box;
    // a slot holding another type is filled anew; a slot of the same type goes to the board's
    // giftArrived and keeps its picture.
    if (button.gift) {
        setPropType(type, uses, left);
        return;
    }
    // A copy taken before giftArrived, so the checks below still see the old count and armed
    // state.
    const PropSlot before = board.prop(left);
    if (before.type != type) {
        setFlowerPropType(type, uses, left);
        return;
    }
    noteGiftBoxes();
    board.giftArrived(side, uses);
    if (before.count < 1 && button.button) {
        button.button->setOpacity(kFullOpacity);
        // Used up while armed, it still shows the armed picture.
        if (!before.armed) button.button->setTexture(kButtonPicture);
        button.button->setVisible(true);
    }
    // Asks the board again, since `before` holds the count from before the gift.
    showCount(button, board.prop(left).count);
}

// --- Arming and using -------------------------------------------------------------------------

namespace {

// Arming swaps the launcher bubble, so it waits until no shot is on its way
// and the turn has settled: the settling re-deal would otherwise replace the
// booster shot by a board colour.
bool canArm(GameLayer& layer) {
    if (layer.board.levelResult != 0 || layer.getrunningtouchAction() != 0) return false;
    // A timer pending under one of these keys means the turn is not settled. propEvent asks before
    // it knows which way the tap goes, so releasing a booster has to wait as well.
    for (const char* key : {"resume_game", "update_bubble", "update_floating", "update_checkstate"})
        if (layer.isScheduled(key)) return false;
    return true;
}

void propEvent(GameLayer& layer, const bool left, const GameLayer::PropTouch type) {
    if (type != GameLayer::PropTouch::Ended) return;
    const PropSide side = sideOf(layer, left);
    // While the other side is armed this tap does nothing, so taps cannot arm both; the armed side
    // has to be tapped first to release it.
    if (layer.board.prop(!left).armed || !canArm(layer)) return;
    if (layer.board.prop(left).armed) {
        layer.board.disarm(left);
        showDisarmed(layer, side);
    } else if (layer.isPropButtonEnabled(left) && layer.board.arm(left)) {
        if (side.button) side.button->setTexture(kArmedPicture);
        // Read after arm has succeeded, so the launcher shows the kind the board now has as
        // current.
        layer.swapShootBubble(layer.board.currentKind, layer.shooterBubble);
    }
}

}  // namespace

void GameLayer::leftPropEvent(engine::Ref*, const PropTouch type) { propEvent(*this, true, type); }

void GameLayer::rightPropEvent(engine::Ref*, const PropTouch type) { propEvent(*this, false, type); }

void GameLayer::usePropShots() {
    // Noted before the board's call, which may clear the flags; the loop could not tell afterwards
    // which side had fired. Index 0 is the left side.
    const bool wasArmed[2] = {board.leftProp.armed, board.rightProp.armed};
    board.usePropShots();
    for (const bool left : {true, false}) {
        if (!wasArmed[left ? 0 : 1]) continue;
        const PropSide side = sideOf(*this, left);
        const int count = board.prop(left).count;
        // An empty side is dimmed and keeps the armed picture. Refilling brings the plain picture
        // back: fillButton sets it outright, dropToTargetPos when the slot was no longer armed.
        if (count == 0) {
            if (side.label) side.label->setVisible(false);
            if (side.button) side.button->setOpacity(kUsedUpOpacity);
            continue;
        }
        if (side.button) side.button->setTexture(kButtonPicture);
        if (side.label) side.label->setString(std::to_string(count));
    }
}

// --- Gift dialog ------------------------------------------------------------------------

void GameLayer::openGiftDialog(const bool left) {
    if (!TAVO_GAME_LIB::KeluSDK::isNetworkConnected()) {
        drawNoWifiPic();
        return;
    }
    // The chance is reset only when the HUD answers true; without a HUD, or on false, it keeps its
    // value.
    if (_hud && _hud->openGiftDialog(left, left ? leftGiftGold : rightGiftGold))
        UserDataManager::gameGoldPresentChance = 0;
}

// --- Landing of a booster shot ------------------------------------------------------------

void GameLayer::find_around_rainbow(const int row, const int col) {
    // Row and column are captured by reference, so the rule has to run before this method returns.
    // landSpecialShot below depends on the same.
    runRule([&](Board& b) { b.find_around_rainbow(row, col); });
}

void GameLayer::daojuBubbleHappened() {
    runRule([](Board& b) { b.daojuBubbleHappened(); });
}

void GameLayer::landSpecialShot(const engine::Vec2& cell) {
    runRule([&](Board& b) { b.landSpecialShot(cell); });
}

// The last step of the level entrance: the tutorial hints, the hint pages of
// a few levels, the gift boxes and the gift teaser; and the play layer's
// no-network notice.
#include "game/GameLayer.h"

#include "base/Tools.h"
#include "data/UserDataManager.h"
#include "engine/action/ActionInterval.h"
#include "engine/base/Color.h"
#include "engine/base/Log.h"
#include "engine/scene/Director.h"
#include "engine/skeleton/SkeletonAnimation.h"
#include "engine/sprite/DrawNode.h"
#include "engine/sprite/Sprite.h"
#include "models/AniPlayer.h"
#include "models/CacheHelper.h"
#include "game/PlayHud.h"
#include "game/PlayLayout.h"
#include "text/I18NEngine.h"
#include "ui/ScenesHelper.h"
#include "ui/UIData.h"

using TAVO_GAME_LIB::UserDataManager;

namespace {

// The swipe hint is shown on this one level, while the swap hint covers levels 4 to 6 with both
// ends included.
constexpr int kSwipeHintLevel = 1;
constexpr int kSwapHintFirstLevel = 4;
constexpr int kSwapHintLastLevel = 6;
using play_layout::kGoldChanceStep;
using play_layout::kLeftGiftAbove;
using play_layout::kLeftTeaserFirst;
using play_layout::kRightGiftAbove;
using play_layout::kRightTeaserFirst;
using play_layout::kTeaserStages;
// Stages count from 0, so the last one is one less than their number. That stage is the one that
// ends in a gift box.
constexpr int kLastTeaserStage = kTeaserStages - 1;
constexpr int kSwipeHintZOrder = 1000;
constexpr int kSwapHintZOrder = 25;
constexpr int kGiftZOrder = 100;
constexpr int kTeaserZOrder = 20;
// The notice lies above the hints, gift boxes and teaser, whose orders on the same layer go up to
// 1000.
constexpr int kNoticeZOrder = 9999;
constexpr int kNoticePictureZOrder = 3;
// Gift boxes and teasers share this scale, so the box that replaces a teaser has the same scale
// factor.
constexpr float kGiftScale = 0.5f;
constexpr float kGiftSlideSec = 0.5f;
constexpr float kTeaserSlideSec = 0.2f;
constexpr float kTeaserDelaySec = 0.1f;
constexpr float kNoticeSec = 2.0f;
constexpr float kNoticeAlpha = 100.0f / 255.0f;
constexpr const char* kGiftSkeleton = "liwuhedongzuo";
constexpr const char* kGoldGift = "liwuhejing_01";
constexpr const char* kPlainGift = "liwuheyaobai_01";
constexpr const char* kSwipeHintAnimation = "shouzhihuadong11";
constexpr const char* kSwapHintSkeleton = "shouzhi";
constexpr const char* kSwapHintAnimation = "shouzhidianji";
constexpr const char* kTeaserClass = "libao";
constexpr const char* kNoticePicture = "img/nowifi.png";
// The caption under a gift box, in the box's own (half-size) units.
constexpr int kGiftCaptionTextId = 22;
// The box is drawn at half size and the caption is its child, so 44 shows as 22, and the offset of
// -125 below as 62.5 layer units under the box.
constexpr float kGiftCaptionSize = 44.0f;
const engine::Vec2 kGiftCaptionAt(0.0f, -125.0f);

// Where each side's gift box and teaser start and where they come to rest,
// in the layer's own coordinates (not moved by the visible origin).
struct GiftSide {
    engine::Vec2 from;
    engine::Vec2 to;
};
constexpr float kGiftY = 330.0f;
// Both sides travel 210 units: the left from -150 to 60, the right from 870 back to 660.
const GiftSide kLeftSide{{-150.0f, kGiftY}, {60.0f, kGiftY}};
const GiftSide kRightSide{{870.0f, kGiftY}, {660.0f, kGiftY}};

int currentLevel() { return UserDataManager::g_nCurrent_level; }

// A gift box is a picture a new player would not think of tapping: it says so.
void addGiftCaption(const GameLayer& layer, engine::Node* box) {
    const std::string& text = TAVO_GAME_LIB::I18NEngine::getInstance()->getStr(kGiftCaptionTextId).toUTF8();
    // Without a text the box simply goes without a caption; the caller does not need to know.
    if (text.empty()) return;
    engine::Label* caption = GameLayer::createStrokeLabel(
        text, layer.init_strokefont(kGiftCaptionSize, engine::Color3B(194, 24, 91), engine::Color3B::WHITE));
    if (!caption) return;
    caption->setPosition(kGiftCaptionAt);
    // As a child of the box the caption slides, scales and disappears with it.
    box->addChild(caption, 1);
}

engine::SkeletonAnimation* createGiftBox(const GameLayer& layer, const bool gold) {
    engine::SkeletonAnimation* box =
        TAVO_GAME_LIB::CacheHelper::createSpineEffect(kGiftSkeleton, gold ? kGoldGift : kPlainGift, true);
    // A null box is handed back as it is, so callers must test the result before placing it.
    if (box) addGiftCaption(layer, box);
    return box;
}

// A gift box for one side sliding in from off the board; the gold kind with
// the player's current gold chance. Null when its skeleton is missing.
engine::SkeletonAnimation* slideInGiftBox(GameLayer& layer, const GiftSide& side, bool& gold) {
    // The kind is rolled before the box exists, because it decides which animation the skeleton is
    // created with.
    gold = TAVO_GAME_LIB::Tools::canHappen(UserDataManager::gameGoldPresentChance, 100);
    engine::SkeletonAnimation* box = createGiftBox(layer, gold);
    if (!box) {
        // The flag is one of the layer's fields, so it must not stay gold for a side that has no
        // box.
        gold = false;
        return nullptr;
    }
    box->setScale(kGiftScale);
    box->setPosition(side.from);
    layer.addChild(box, kGiftZOrder);
    box->runAction(engine::MoveTo::create(kGiftSlideSec, side.to));
    return box;
}

}  // namespace

// Zero means the level has no hint page, and add_readytitle relies on it testing as false.
int GameLayer::hintPageKind(const int level) {
    switch (level) {
        case 3: return 1;
        case 36: return 2;
        case 69: return 3;
        case 79: return 4;
        default: return 0;
    }
}

int GameLayer::teaserStage(const int level, const bool left) {
    const int first = left ? kLeftTeaserFirst : kRightTeaserFirst;
    // The first level of a side's run gives stage 0 and the level before it gives -1, which the
    // range check below turns away. Callers test for a stage of at least 0.
    const int stage = level - first;
    return stage >= 0 && stage < kTeaserStages ? stage : -1;
}

bool GameLayer::hasFiredShot() const {
    // The pre-level extra shots are only counted once the sign has brought them.
    // A landing counts even when bonus shots since brought the count back.
    const int untouched = board.startShots + (extraShotsGiven ? addBubbleCount : 0);
    // With 30 starting shots and 5 extra ones given, the untouched count is 35. If 34 are left, a
    // shot counts as fired even before any has landed.
    return board.shotsLanded > 0 || board.shotsLeft != untouched;
}

void GameLayer::add_readytitle() {
    // The sign moves in on levels with the switch mode. On a 720 by 1280 view it comes to rest at
    // (72, 150.2) from the visible origin.
    if (board.switchMode && switchSignSprite) {
        switchSignSprite->setVisible(true);
        switchSignSprite->runAction(engine::MoveTo::create(
            0.3f, engine::Vec2(0.1f * visibleSize.width + visibleOrigin.x,
                               0.14f * visibleSize.height + visibleOrigin.y - 29.0f)));
    }
    add_moveaction_cannon();
    const int level = currentLevel();
    // The pointer test keeps a repeated call from stacking a second hint on the first.
    if (level == kSwipeHintLevel && !swipeHint) {
        swipeHint = TAVO_GAME_LIB::CacheHelper::createSpineEffect(kGiftSkeleton, kSwipeHintAnimation, true);
        if (swipeHint) {
            swipeHint->setPosition(visibleOrigin.x + 0.5f * visibleSize.width,
                                   visibleOrigin.y + 0.5f * visibleSize.height);
            addChild(swipeHint, kSwipeHintZOrder);
        }
    }
    if (const int kind = hintPageKind(level); kind && _hud) _hud->showHint(kind);

    // The step is added before the rolls, so both sides use the raised chance. Each side rolls for
    // itself, and one may be gold while the other is plain.
    UserDataManager::gameGoldPresentChance += kGoldChanceStep;
    if (level > kLeftGiftAbove && !leftGift) leftGift = slideInGiftBox(*this, kLeftSide, leftGiftGold);
    if (level > kRightGiftAbove && !rightGift) rightGift = slideInGiftBox(*this, kRightSide, rightGiftGold);
    // This comes after both sides are settled. A box that replaces a teaser appears later, so
    // showFlower makes the same call again for it.
    noteGiftBoxes();

    // The left side is asked first, so a level in both runs would show the left teaser alone. With
    // a teaser due, the intro touches wait for showFlower, which switches them on after the short
    // delay. Without one they are switched on here, except in extMode.
    if (teaserStage(level, true) >= 0) {
        scheduleOnce([this](float) { showLeftFlowerAction(); }, kTeaserDelaySec, "showLeftFlowerAction");
    } else if (teaserStage(level, false) >= 0) {
        scheduleOnce([this](float) { showRightFlowerAction(); }, kTeaserDelaySec, "showRightFlowerAction");
    } else if (!board.extMode) {
        switchOnIntroTouches();
    }
}

void GameLayer::add_moveaction_cannon() {
    // The tag shows whether the control was already added, so calling this again does not create a
    // second one.
    if (!getChildByTag(kSwapControlTag)) {
        if (engine::Sprite* control = engine::Sprite::createWithSpriteFrameName("bubbles/DispenserArrows.png")) {
            const float h = visibleSize.height;
            control->setOpacity(0);
            control->setScale(scale);
            // On a 720 by 1280 view at scale 1 this is (260, 221) from the visible origin.
            control->setPosition((0.5f * visibleSize.width - 100.0f) * scale + visibleOrigin.x,
                                 visibleOrigin.y + (0.2f * h - 35.0f) * h / 1280.0f);
            addChild(control, 21, kSwapControlTag);
            // The turn and the two fades both last 4 seconds, so each round ends where the next
            // begins. The first round rises from opacity 0; later ones swing from 255 down to 80
            // and back.
            control->runAction(engine::RepeatForever::create(engine::Spawn::create(
                engine::RotateBy::create(4.0f, 360.0f),
                engine::Sequence::create(engine::FadeTo::create(2.0f, 80), engine::FadeTo::create(2.0f, 255)))));
        }
    }
    const int level = currentLevel();
    if (level < kSwapHintFirstLevel || level > kSwapHintLastLevel || swapHint) return;
    swapHint = TAVO_GAME_LIB::CacheHelper::createSpineEffect(kSwapHintSkeleton, kSwapHintAnimation, true);
    if (!swapHint) return;
    // On a 720 by 1280 view the hint stands at (315, 166) from the visible origin.
    swapHint->setPosition(0.5f * visibleSize.width + visibleOrigin.x - 45.0f,
                          0.2f * visibleSize.height + visibleOrigin.y - 90.0f);
    addChild(swapHint, kSwapHintZOrder);
}

namespace {

// The teaser of one side. On the run's last level the teaser hops once and
// then gives way to a plain gift box at its resting place, stored in `gift`.
void showFlower(GameLayer& layer, const bool left, engine::SkeletonAnimation*& gift) {
    // Touches come on before any of the early returns below, so a missing or unneeded teaser
    // cannot leave the level waiting for them.
    if (!layer.board.extMode) layer.switchOnIntroTouches();
    const int stage = GameLayer::teaserStage(currentLevel(), left);
    // Both sides share giftTeaser, so one teaser at a time is on the layer.
    if (stage < 0 || layer.giftTeaser) return;
    TAVO_GAME_LIB::Animation* animation = TAVO_GAME_LIB::ScenesHelper::getInstance()->getAniByClassName(kTeaserClass);
    TAVO_GAME_LIB::AniPlayer* teaser =
        TAVO_GAME_LIB::AniPlayer::create(animation, stage, TAVO_GAME_LIB::UIData::kPlayerEffectMask);
    if (!teaser) {
        engine::log("PLAY: the gift teaser animation [%s] is missing; no teaser on level %d", kTeaserClass,
                    currentLevel());
        return;
    }
    const GiftSide& side = left ? kLeftSide : kRightSide;
    teaser->setIsLoop(stage == kLastTeaserStage);
    teaser->setPosition(side.from);
    teaser->setScale(kGiftScale);
    layer.addChild(teaser, kTeaserZOrder);
    teaser->runAction(engine::MoveTo::create(kTeaserSlideSec, side.to));
    layer.giftTeaser = teaser;
    // Earlier stages end here: their teaser stays at its resting place and no box follows.
    if (stage != kLastTeaserStage) return;
    // The callback runs after this function has returned, so it carries its own copy of the place.
    // The gift reference stays usable because it names a field of the layer.
    const engine::Vec2 rest = side.to;
    teaser->actionOverCallback = [&layer, &gift, teaser, rest] {
        teaser->actionOverCallback = nullptr;
        // The field is cleared only if it still names this teaser, so that a newer one would not
        // be forgotten.
        if (layer.giftTeaser == teaser) layer.giftTeaser = nullptr;
        teaser->removeFromParentAndCleanup(true);
        // A booster taken meanwhile for this side already filled its button.
        if (gift) return;
        // This box is the plain kind and appears at rest without sliding, since the teaser has
        // already made that trip.
        gift = createGiftBox(layer, false);
        if (!gift) return;
        gift->setPosition(rest);
        gift->setScale(kGiftScale);
        layer.addChild(gift, kGiftZOrder);
        layer.noteGiftBoxes();
    };
}

}  // namespace

void GameLayer::showLeftFlowerAction() {
    // The box that follows a teaser is plain, so the flag is set to match before the show starts.
    leftGiftGold = false;
    showFlower(*this, true, leftGift);
}

void GameLayer::showRightFlowerAction() {
    rightGiftGold = false;
    showFlower(*this, false, rightGift);
}

void GameLayer::drawNoWifiPic() {
    // A call while the notice is up changes nothing, and does not extend its time either.
    if (noWifiNode) return;
    engine::DrawNode* veil = engine::DrawNode::create();
    if (!veil) return;
    const engine::Size win = engine::Director::getInstance()->getWinSize();
    // The window's corners are converted into the layer's space, so the veil covers the whole
    // window even when the layer is not at the origin.
    const engine::Vec2 low = convertToNodeSpace(engine::Vec2(0.0f, 0.0f));
    const engine::Vec2 high = convertToNodeSpace(engine::Vec2(win.width, win.height));
    const engine::Vec2 corners[4] = {low, engine::Vec2(high.x, low.y), high, engine::Vec2(low.x, high.y)};
    const engine::Color4F black(0.0f, 0.0f, 0.0f, kNoticeAlpha);
    veil->drawPolygon(corners, 4, black, 1.0f, black);
    // The picture becomes a child of the veil, so removing this one node takes the whole notice
    // away.
    addChild(veil, kNoticeZOrder, kNoWifiTag);
    noWifiNode = veil;
    if (engine::Sprite* picture = engine::Sprite::create(kNoticePicture)) {
        picture->setPosition(win.width / 2.0f, win.height / 2.0f);
        veil->addChild(picture, kNoticePictureZOrder);
    }
    scheduleOnce([this](float) { removeDrawNode(); }, kNoticeSec, "removeDrawNode");
}

void GameLayer::removeDrawNode() {
    // If the notice is removed early, its timer must go too, or it would cut short the next
    // notice. The key has to match the one given in drawNoWifiPic.
    unschedule("removeDrawNode");
    if (!noWifiNode) return;
    noWifiNode->removeFromParentAndCleanup(true);
    // The null pointer is what lets drawNoWifiPic show a notice again.
    noWifiNode = nullptr;
}

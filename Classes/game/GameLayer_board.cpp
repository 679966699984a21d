// The board: building it from the level record, the decorations each kind and
// modifier gets on the board, and the grid geometry as the layer sees it.
#include "game/GameLayer.h"

#include "base/Tools.h"
#include "bubbles/MySprite.h"
#include "engine/action/ActionInstant.h"
#include "engine/action/ActionInterval.h"
#include "engine/base/Log.h"
#include "engine/skeleton/SkeletonAnimation.h"
#include "engine/sprite/Sprite.h"
#include "engine/texture/SpriteFrameCache.h"
#include "game/BubbleKinds.h"
#include "game/LevelInfoData.h"
#include "models/AniPlayer.h"
#include "models/CacheHelper.h"
#include "ui/ScenesHelper.h"

namespace {

using namespace bubble_kind;

// Modifier marks are children of their bubble, so this base keeps their tags clear of the small
// tags (4, 8, 18) that the effects on the same bubble use.
constexpr int kModifierTagBase = 30000;
constexpr int kKeyFrameEffects = 7926;
constexpr float kBoardWidth = 720.0f;
constexpr float kBoardHeight = 1280.0f;
constexpr int kRowsBelowScreen = 15;
constexpr const char* kRope = "img/sehngzi.png";
constexpr const char* kTargetPicture = "bubbles/songguo.png";

// Subtypes without a picture give nullptr, which addModifierPicture takes as nothing to draw.
const char* modifierPicture(const int subType) {
    switch (subType) {
        case 1: return "bubbles/que.png";
        case 14: return "bubbles/2_1.png";
        case 51: return kTargetPicture;
        case 62: return "bubbles/2_2.png";
        case 76: return "bubbles/5_1.png";
        case 77: return "bubbles/5_2.png";
        case 78: return "bubbles/yingtao.png";
        case 79: return "bubbles/double.png";
        default: return nullptr;
    }
}

// The target's swing: a pause of its own length, a swing, a wobble, a rest.
engine::Action* targetSwing() {
    // The draw gives 0 to 9, so the pause is 0 to 2.7 s. It is drawn once, when the action is
    // built, and repeats in every cycle, which keeps neighbouring targets out of step.
    const float delaySec = static_cast<float>(TAVO_GAME_LIB::Tools::nextCosmeticValue(10)) * 0.3f;
    // The turns must add up to zero (20 - 40 + 20, then 5 - 5 - 5 + 5), or the picture would lean
    // further with every repeat. One cycle lasts the pause plus 1 s of movement and 2 s of rest.
    return engine::RepeatForever::create(engine::Sequence::create(
        engine::DelayTime::create(delaySec), engine::RotateBy::create(1.0f / 6.0f, 20.0f),
        engine::RotateBy::create(1.0f / 3.0f, -40.0f), engine::RotateBy::create(1.0f / 6.0f, 20.0f),
        engine::RotateBy::create(1.0f / 12.0f, 5.0f), engine::RotateBy::create(1.0f / 12.0f, -5.0f),
        engine::RotateBy::create(1.0f / 12.0f, -5.0f), engine::RotateBy::create(1.0f / 12.0f, 5.0f),
        engine::DelayTime::create(2.0f)));
}

engine::Vec2 centreOf(const engine::Node* node) {
    const engine::Size& size = node->getContentSize();
    return engine::Vec2(size.width / 2, size.height / 2);
}

// A skeleton that cannot be made is skipped and the bubble stays on the board without it.
void addSkeletonChild(MySprite* bubble, const char* name, const char* animation, const float skeletonScale,
                      const int z, const int tag) {
    engine::SkeletonAnimation* effect = TAVO_GAME_LIB::CacheHelper::createSpineEffect(name, animation, true);
    if (!effect) return;
    effect->setPosition(centreOf(bubble));
    effect->setScale(skeletonScale);
    bubble->addChild(effect, z, tag);
}

void addAnimationChild(MySprite* bubble, const char* className, const int action, const int z, const int tag) {
    TAVO_GAME_LIB::Animation* animation = TAVO_GAME_LIB::ScenesHelper::getInstance()->getAniByClassName(className);
    if (!animation) {
        engine::logOnce("BOARD: [%s] no frame animation, decoration skipped", className);
        return;
    }
    TAVO_GAME_LIB::AniPlayer* player = TAVO_GAME_LIB::AniPlayer::create(animation, action, kKeyFrameEffects);
    if (!player) return;
    player->setPosition(centreOf(bubble));
    bubble->addChild(player, z, tag);
}

}  // namespace

grid::GridFrame GameLayer::gridFrame() const { return board.gridFrame(); }

// The result is in bubbleLayer's own coordinates and depends on boardRows and boardOffsetY, so it
// holds only until either of them changes.
engine::Vec2 GameLayer::getBubblePosition(const int row, const int column) const {
    return grid::getBubblePosition(row, column, board.boardRows, board.boardOffsetY);
}

engine::Vec2 GameLayer::getMapcoordinate(const int row, const int column) const {
    return grid::getMapcoordinate(row, column, gridFrame());
}

engine::Vec2 GameLayer::gettiledmapcoordinate(const int row, const int column) const {
    return grid::gettiledmapcoordinate(row, column, gridFrame());
}

// Finds a bubble by the tag addBoardBubble gave it. The result is null before the layer exists,
// for a cell without a sprite, and for a tagged child that is not a MySprite.
MySprite* GameLayer::getBubbleSprite(const engine::Vec2& cell) const {
    if (!bubbleLayer) return nullptr;
    return dynamic_cast<MySprite*>(bubbleLayer->getChildByTag(grid::getBubbleTag(cell)));
}

// Without a level there is no cell record to search, so the answer is kNoCell and callers must be
// ready for it.
engine::Vec2 GameLayer::get_MapPosition111(const engine::Vec2& point, const int row, const int column) const {
    if (!board.hasLevel()) return grid::kNoCell;
    return grid::get_MapPosition111(point, row, column, board.level(), gridFrame());
}

// The hasLevel() test has to come first, because level() is read right after it. Without a level
// both this and isPlaceholderBubble answer false, so a false from one does not imply a true from
// the other.
bool GameLayer::isNormalBubble(const int row, const int column) const {
    return board.hasLevel() && grid::isNormalBubble(board.level(), row, column);
}

bool GameLayer::isPlaceholderBubble(const int row, const int column) const {
    return board.hasLevel() && grid::isPlaceholderBubble(board.level(), row, column);
}

void GameLayer::add_bubblelayer() {
    bubbleLayer = engine::Layer::create();
    bubbleLayer->setContentSize(engine::Size(kBoardWidth, kBoardHeight));
    BoardScreen screen;
    screen.origin = visibleOrigin;
    screen.width = visibleSize.width;
    screen.height = visibleSize.height;
    screen.scale = scale;
    // The board must be built before the loop below, which reads its rows, cells and geometry, and
    // before riseDistance(), which reads boardRows.
    board.build(screen);

    // boardRows is capped at the number of rows the level record holds, so the loop cannot index
    // past its cells.
    const int rows = std::min(board.boardRows, level_file::kRows);
    for (int row = 0; row < rows; ++row)
        for (int column = 0; column < grid::kBoardColumns; ++column) addBoardBubble(row, column);

    ropeSprite = engine::Sprite::create(kRope);
    // The board learns about the rope only now, since its height comes from the loaded picture.
    board.screen.hasRope = ropeSprite != nullptr;
    if (ropeSprite) {
        const engine::Size& rope = ropeSprite->getContentSize();
        board.screen.ropeHeight = rope.height;
        ropeSprite->setPosition(rope.width / 2, board.ropeY());
        bubbleLayer->addChild(ropeSprite);
    }

    bubbleLayer->setAnchorPoint(engine::Vec2(0.0f, 0.0f));
    // The layer starts below its place by the full rise distance; startIntroBubble lowers its
    // bubble by the same amount.
    bubbleLayer->setPosition(visibleOrigin.x, -riseDistance());
    bubbleLayer->setScale(scale);
    addChild(bubbleLayer, 3);

    if (shooterBubble) shooterBubble->setVisible(false);
    startIntroBubble();
}

// Counts whole row pitches: a board of 20 rows starts 15 + 20 = 35 pitches down.
float GameLayer::riseDistance() const {
    return grid::kRowPitch * static_cast<float>(kRowsBelowScreen + board.boardRows);
}

// Needs bubbleLayer and a built board. The tag set here is the link between a cell and its sprite,
// so it must match the one getBubbleSprite looks up.
void GameLayer::addBoardBubble(const int row, const int column) {
    const LevelCell& cell = board.level().cells[row][column];
    if (!cell.occupied || cell.typeID < 0) return;
    // Kinds without a picture (11, 26, 65, 72) stay occupied without a sprite.
    MySprite* bubble = MySprite::createForKind(cell.typeID, cell.normalBubbleSubType, row, column);
    if (!bubble) return;
    bubble->setPosition(getBubblePosition(row, column));
    const int tag = grid::getBubbleTag(row, column);
    if (cell.typeID == 5) {
        // Kind 5 is drawn one level above the other bubbles, so it covers its neighbours where
        // they overlap.
        bubbleLayer->addChild(bubble, 1, tag);
    } else {
        bubbleLayer->addChild(bubble, 0, tag);
    }
    addBoardEffect(bubble, row, column);
    addModifierPicture(bubble, cell.normalBubbleSubType);
}

// Scaling the bubble also scales its children, so the skeleton on kind 6 shrinks to 0.95 with it.
void GameLayer::addBoardEffect(MySprite* bubble, const int row, const int column) {
    const LevelCell& cell = board.level().cells[row][column];
    switch (cell.typeID) {
        case 5:
        case 7: bubble->setScale(0.95f); break;
        case 6:
            bubble->setScale(0.95f);
            addSkeletonChild(bubble, "shandian", "shandian1", 1.0f, 5, 4);
            break;
        case 88: addSkeletonChild(bubble, "UFO", "feibiaoqiu_06", 1.0f, 8, 8); break;
        case 101: addAnimationChild(bubble, "s", 6, 8, 8); break;
        // For kinds 103 and 104 the skeleton already shows the target, and addModifierPicture
        // leaves out the still picture for the same pair. Change both places together, or the
        // target appears twice or not at all.
        case 103:
            if (cell.normalBubbleSubType == kTargetSubType)
                addSkeletonChild(bubble, "yaunsuqiu", "kongqijiangguo", 0.75f, 8, 18);
            break;
        case 104:
            if (cell.normalBubbleSubType == kTargetSubType)
                addSkeletonChild(bubble, "yaunsuqiu", "kongqijiangguo2", 0.5f, 8, 18);
            break;
        default: break;
    }
}

void GameLayer::addModifierPicture(MySprite* bubble, const int subType) {
    if (!bubble) return;
    const char* picture = modifierPicture(subType);
    if (!picture) return;
    if (subType == kTargetSubType && (bubble->kind == 103 || bubble->kind == 104)) return;
    engine::Sprite* mark = engine::Sprite::createWithSpriteFrameName(picture);
    if (!mark) return;
    mark->setPosition(centreOf(bubble));
    // Row 3, column 4 gives 30000 + 33 + 4 = 30037.
    bubble->addChild(mark, 0, kModifierTagBase + bubble->row * 11 + bubble->col);
    if (subType == kTargetSubType) {
        mark->setScale(0.3f * scale);
        mark->runAction(targetSwing());
    }
}

void GameLayer::startIntroBubble() {
    if (!launcherBase) return;
    introBubble = createShootBubble(board.currentKind);
    if (!introBubble) return;
    const engine::Vec2 base = launcherBase->getPosition();
    const engine::Vec2 rest(base.x, base.y + launcherBase->getBoundingBox().size.height / 4);
    const float distance = riseDistance();
    introBubble->setScale(scale);
    introBubble->setPosition(rest.x, rest.y - distance);
    addChild(introBubble, 15);
    // Time grows in step with distance, so a rise twice as long takes twice as long and the
    // average speed stays near two thirds of kBoardRiseSpeed.
    const float durationSec = 1.5f * distance / kBoardRiseSpeed;
    introBubble->runAction(engine::Sequence::create(
        engine::MoveTo::create(durationSec, engine::Vec2(rest.x - 10.0f, rest.y - 10.0f)),
        engine::CallFunc::create([this] {
            // Far rows are hidden only after the move ends, so they stay visible during it. With
            // 50 used rows, invisible_bubble_lot hides rows 0 to 19.
            if (board.usedRows > 49) invisible_bubble_lot();
        })));
}

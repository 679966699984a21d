// The map of GameMainPage: segments of level buttons built around the level
// in focus and recycled while scrolling, the player icon, the cloud cover,
// the gift box, and the progress shown after a won level.
#include <algorithm>
#include <cstdio>

#include "data/UserDataManager.h"
#include "engine/action/ActionInstant.h"
#include "engine/action/ActionInterval.h"
#include "engine/base/Log.h"
#include "engine/particle/ParticleSystem.h"
#include "engine/scene/Director.h"
#include "engine/skeleton/SkeletonAnimation.h"
#include "engine/sprite/Sprite.h"
#include "engine/tilemap/TMXMapInfo.h"
#include "engine/tilemap/TMXTiledMap.h"
#include "models/CacheHelper.h"
#include "pages/GameMainPage.h"
#include "pages/LevelItem.h"
#include "ui/UIData.h"

namespace TAVO_GAME_LIB {

namespace {

// Equal to the number of segment files, and the recycling rests on that: a map moved from one end
// of the stack to the other shifts by four segments, so its new segment uses the same file and
// only its level numbers change.
constexpr int kSegmentCount = 4;
constexpr int kSegmentFileCount = 4;
constexpr int kFirstSegmentFile = 2;
// The highest segment there is: the one holding the last level.
constexpr int kTopSegment = (GameMainPage::kLastLevel + GameMainPage::kLevelsPerSegment - 1) /
                                GameMainPage::kLevelsPerSegment -
                            1;
// Lifts the button above its map object. The touch rectangle is not lifted; it starts at the
// object's own y and reaches up twice the object's height.
constexpr float kItemRaise = 80.0f;
constexpr int kItemZOrder = 5;
constexpr int kSparkleZOrder = 10;
constexpr float kIconRaise = 80.0f;
constexpr float kIconAnchorY = -0.08f;
constexpr int kIconZOrder = 10;
constexpr float kIconHopSec = 0.5f;
constexpr float kIconHopHeight = 10.0f;
constexpr float kIconWaitSec = 0.6f;
constexpr float kIconWalkSec = 1.0f;
constexpr float kIconRestSec = 0.5f;
constexpr float kCloudRaise = 450.0f;
constexpr float kCloudX = 360.0f;
constexpr float kCloudAnchorY = 0.4f;
constexpr int kCloudZOrder = 10000;
constexpr int kComingZOrder = 10001;
constexpr float kComingBelowCloud = 160.0f;
constexpr float kContentAboveLevel = 500.0f;
constexpr float kHalfScreen = 640.0f;
// The two fade bounds lie 255 apart, so one unit of scrolling changes the cloud's opacity by one
// step.
constexpr float kCloudFadeTop = 1280.0f;
constexpr float kCloudFadeBottom = 1025.0f;
constexpr float kRecycleBelowOffset = -600.0f;
constexpr int kGiftZOrder = 15;
constexpr float kGiftScale = 0.45f;
constexpr float kGiftShiftX = 4.0f;
constexpr const char* kGiftHop = "liwuhebefen_tiaoyue2";
constexpr const char* kGiftArrive = "liwuhebefen_2";
constexpr const char* kGiftLeave = "liwuhebefen_";
constexpr int kFirstGiftLevel = 5;
constexpr int kSecondGiftLevel = 8;
constexpr float kProgressDelaySec = 1.5f;
constexpr float kDialogAfterGiftSec = 1.0f;
constexpr float kDialogDelaySec = 1.6f;
constexpr float kGiftVanishSec = 1.5f;

engine::FiniteTimeAction* after(const float delaySec, std::function<void()> then) {
    return engine::Sequence::create(engine::DelayTime::create(delaySec), engine::CallFunc::create(std::move(then)));
}

}  // namespace

// A currentAttackLevel of -1 means that none is set.
int GameMainPage::focusLevel() {
    return UserDataManager::currentAttackLevel == -1 ? UserDataManager::g_nAvailable_Level
                                                     : UserDataManager::currentAttackLevel;
}

int GameMainPage::segmentOfLevel(const int level) {
    // ceil(level / 14) - 1, kept at 0 for a level below 1.
    return level < 1 ? 0 : (level + kLevelsPerSegment - 1) / kLevelsPerSegment - 1;
}

// The double modulo keeps the file number within 2 to 5 even for a negative segment: 5 gives 1 + 2
// = 3, and -1 gives 3 + 2 = 5.
std::string GameMainPage::segmentFile(const int segment) {
    char name[64];
    const int file = (segment % kSegmentFileCount + kSegmentFileCount) % kSegmentFileCount + kFirstSegmentFile;
    std::snprintf(name, sizeof name, kSegmentFileFormat, file);
    return name;
}

// Fills the cache on first use. The returned reference stays valid while other files are added,
// because a std::map does not move its entries.
const std::vector<GameMainPage::SegmentSpot>& GameMainPage::spotsOfFile(const int fileNumber) const {
    auto found = fileSpots.find(fileNumber);
    if (found != fileSpots.end()) return found->second;
    // The entry exists before the file is read, so a file that can't be loaded is remembered as an
    // empty list and not tried again.
    std::vector<SegmentSpot>& spots = fileSpots[fileNumber];
    char name[64];
    std::snprintf(name, sizeof name, kSegmentFileFormat, fileNumber);
    const std::unique_ptr<engine::TMXMapInfo> info = engine::TMXMapInfo::create(name);
    if (!info) return spots;
    for (const engine::TMXObjectGroup& group : info->getObjectGroups()) {
        if (group.name != kObjectGroup) continue;
        for (const engine::TMXObject& o : group.getObjects()) {
            // The object's x is the middle of the rectangle and its y the lower edge: x 300 with
            // width 60 spans 240 to 360. buildSegment and updateTmxMapInfo use the same formula
            // with the segment's base added, so change all three together.
            spots.push_back(
                {engine::Rect(o.x - o.width, o.y, 2.0f * o.width, 2.0f * o.height), o.hasProperty(kSparkleProperty)});
        }
        break;
    }
    return spots;
}

// The file fallback needs baseMapHeight, so initTileMap must have loaded the base map before a
// level that isn't built yet is asked for.
engine::Rect GameMainPage::levelRect(const int level) const {
    const auto found = touchBlock.find(level);
    if (found != touchBlock.end()) return found->second;
    // Not built in this run yet: the segments sit at fixed heights, so the
    // spot is known from its file.
    if (level < 1) return engine::Rect();
    const int segment = segmentOfLevel(level);
    // Counts from 1 within the segment. Level 17 is in segment 1, so its index is 17 - 14 = 3 and
    // its spot is entry 2 of the list.
    const int index = level - segment * kLevelsPerSegment;
    const std::vector<SegmentSpot>& spots =
        spotsOfFile(segment % kSegmentFileCount + kFirstSegmentFile);
    if (index > static_cast<int>(spots.size())) return engine::Rect();
    engine::Rect rect = spots[static_cast<size_t>(index - 1)].rect;
    rect.origin.y += baseMapHeight + static_cast<float>(segment) * kSegmentHeight;
    return rect;
}

// Twice the object's size puts the centre at the object's x and one object height above its y. For
// a level without a rectangle the result is (0, 0).
engine::Vec2 GameMainPage::levelCentre(const int level) const {
    const engine::Rect r = levelRect(level);
    return engine::Vec2(r.getMidX(), r.getMidY());
}

// The order of the steps matters. The segments fill touchBlock, from which the icon, the cloud and
// the gift box are placed; the icon step sets `moving`, which the gift box and the progress read;
// the cloud step sets the content size the scroll view is created with. The opening offset comes
// last because it needs the finished scroll view and segments.
void GameMainPage::initTileMap() {
    mapContainer = engine::Node::create();
    playerIcon = engine::Sprite::create(kPlayerIconPicture);
    // The pin's tip stands just above the button's stars, so the number and
    // the stars of the level it marks stay in view.
    if (playerIcon) playerIcon->setAnchorPoint(engine::Vec2(0.5f, kIconAnchorY));
    const int focus = focusLevel();
    const int first = segmentOfLevel(focus);

    if (engine::TMXTiledMap* base = engine::TMXTiledMap::create(kBaseMapFile)) {
        base->setPosition(base->getPositionX(), 0.0f);
        mapContainer->addChild(base, 0);
        baseMapHeight = static_cast<float>(static_cast<int>(base->getContentSize().height));
    }
    // The segment of the focus level becomes the lowest of the four. With focus level 30 that is
    // segment 2, which starts 4096 above the base map's top edge.
    const float firstBase = static_cast<float>(first) * kSegmentHeight + baseMapHeight;
    float yBase = firstBase;
    segmentMaps.clear();
    for (int s = first; s < first + kSegmentCount; ++s) {
        engine::TMXTiledMap* map = buildSegment(s, yBase);
        // A missing file leaves a gap of one segment height, so the levels
        // above keep their places.
        yBase += map ? map->getContentSize().height : static_cast<float>(kSegmentHeight);
    }

    placePlayerIcon();
    placeCloudCover();
    createScrollView();
    // Acts as the previous offset for the first scroll callback. If the focus level is less than
    // half a screen above firstBase, the opening offset is higher than this, the difference is
    // positive, and the top segment can move below to fill the foot of the screen.
    lastOffsetY = -firstBase;
    placeGiftBox();
    startProgress();
    setInitialOffset(focus);
}

// Appends to segmentMaps, so segments must be built from bottom to top. When the file can't be
// loaded it returns null and adds nothing.
engine::TMXTiledMap* GameMainPage::buildSegment(const int segment, const float yBase) {
    engine::TMXTiledMap* map = engine::TMXTiledMap::create(segmentFile(segment));
    if (!map) return nullptr;
    const engine::TMXObjectGroup* group = map->getObjectGroup(kObjectGroup);
    if (group) {
        // Raised before use, so the first object of segment 2 is level 29. The order of the
        // objects in the file therefore decides which button gets which level.
        int level = segment * kLevelsPerSegment;
        int i = 0;
        for (const engine::TMXObject& o : group->getObjects()) {
            ++i;
            ++level;
            // Stored before the button is created, so the level keeps its place even if
            // LevelItem::create fails.
            touchBlock[level] = engine::Rect(o.x - o.width, o.y + yBase, 2.0f * o.width, 2.0f * o.height);
            LevelItem* item = LevelItem::create(level);
            if (!item) continue;
            item->setPosition(o.x, o.y + kItemRaise);
            item->setContentSize(engine::Size(o.width, o.height));
            // The tag is the object's position in the file, counted from 1; updateTmxMapInfo finds
            // the button by it when the map is reused.
            map->addChild(item, kItemZOrder, i);
            if (o.hasProperty(kSparkleProperty)) {
                engine::ParticleSystem* sparkle = CacheHelper::createParticleEffect(kSparkleFile);
                if (sparkle) {
                    sparkle->setPosition(item->getPosition());
                    map->addChild(sparkle, kSparkleZOrder);
                }
            }
        }
    }
    // Buttons and sparkles are placed relative to the map and move along with it, while the
    // touchBlock entries already include yBase.
    map->setPositionY(map->getPositionY() + yBase);
    // The tag holds the segment number, which the recycling reads and changes.
    mapContainer->addChild(map, 0, segment);
    segmentMaps.push_back(map);
    return map;
}

// Decides whether this visit shows a walk: `moving` is set here and read by the later steps.
// Without the icon picture it stays false and the saved marker is left alone.
void GameMainPage::placePlayerIcon() {
    if (!playerIcon) return;
    const int available = UserDataManager::g_nAvailable_Level;
    const engine::Vec2 raise(0.0f, kIconRaise);
    // With level 9 open and the marker at 8, the icon starts on 8 and heads for 9.
    if (available - 1 == UserDataManager::g_nPre_Level) {
        // A level was just won: the icon walks from it to the new one.
        UserDataManager::g_nPre_Level = available;
        // Saved before the animation starts, so leaving the page halfway does not replay the walk
        // on the next visit.
        UserDataManager::saveGameData();
        playerIcon->setPosition(levelCentre(available - 1) + raise);
        iconTarget = levelCentre(available) + raise;
        moving = true;
    } else {
        // Also for a record whose marker is out of step: the icon stands on
        // the highest open level rather than nowhere.
        playerIcon->setPosition(levelCentre(available) + raise);
        startHop();
    }
    mapContainer->addChild(playerIcon, kIconZOrder);
}

void GameMainPage::startHop() {
    if (!playerIcon) return;
    playerIcon->runAction(
        engine::RepeatForever::create(engine::JumpBy::create(kIconHopSec, engine::Vec2(), kIconHopHeight, 1)));
}

// Sets cloudY, where the cover stands now, and cloudTargetY, where it has to go. startProgress
// compares the two to decide whether the cloud moves.
void GameMainPage::placeCloudCover() {
    const int available = UserDataManager::g_nAvailable_Level;
    cloudY = levelCentre(UserDataManager::g_nPreYun_Level).y;
    // Stays at the bottom of the map when no lift is due. Both heights get the same raise below,
    // so the target is then not above the cover and no move starts.
    cloudTargetY = 0.0f;
    if (UserDataManager::g_nPreYun_Level < available) {
        UserDataManager::g_nPreYun_Level += kCloudStep;
        UserDataManager::saveGameData();
        // The next multiple of ten above the open level: 11 / 10 + 1 = 2, so the cover goes to
        // level 20.
        cloudTargetY = levelCentre((available / kCloudStep + 1) * kCloudStep).y;
    }
    cloudY += kCloudRaise;
    cloudTargetY += kCloudRaise;
    cloud = engine::Sprite::create(kCloudCoverPicture);
    if (cloud) {
        // NOTE: the picture's puffy lower edge sits near its middle; raised a
        // little so the level just below the cover and the icon on it show whole.
        cloud->setAnchorPoint(engine::Vec2(0.5f, kCloudAnchorY));
        cloud->setPosition(kCloudX, cloudY);
        mapContainer->addChild(cloud, kCloudZOrder);
    }
    if (available == kLastLevel && cloud) {
        if (engine::Sprite* coming = engine::Sprite::create(kComingPicture)) {
            // On the cloud's body just above its puffy lower edge, where the
            // view reaches it; a child of the cloud, so it moves and fades
            // with it when the player drags past the top.
            const engine::Size size = cloud->getContentSize();
            coming->setPosition(size.width / 2.0f, kCloudAnchorY * size.height - kComingBelowCloud);
            cloud->setCascadeOpacityEnabled(true);
            cloud->addChild(coming, kComingZOrder);
        }
    }
    // High enough for the space above the open level and for the cover where it stands now. With
    // the level at 3000 and the cloud at 3400 the height is 3500. After a lift,
    // beginSetContentOffSet replaces it with the target height.
    mapContentSize = engine::Size(kDesignWidth, std::max(levelCentre(available).y + kContentAboveLevel, cloudY));
}

void GameMainPage::createScrollView() {
    const engine::Size view = UIData::getInstance()->getBlockSize(kForm, kMapBlock);
    scrollView = engine::ScrollView::create(view, mapContainer);
    scrollView->setDirection(engine::ScrollView::Direction::Vertical);
    scrollView->setContentSize(mapContentSize);
    scrollView->setDelegate(this);
    scrollView->setTouchEnabled(isTouchEnable());
    // Bottom-left on the block's bottom-left: the view spans the block.
    appendNode(kMapBlock, scrollView, 6);
    const engine::Size window = engine::Director::getInstance()->getWinSize();
    // The offset at which the top of the content meets the top of the window: a 1280 window and a
    // 5000 map give -3720. Anything lower counts as scrolled past the top.
    minOffset = engine::Vec2(window.width - mapContentSize.width, window.height - mapContentSize.height);
}

// Centres the level unless that would show space beyond either end. With a bottom offset of 0 and
// a 5000 map, a level at 2000 gives -1360, one at 300 gives 0, and one at 4800 gives -3720.
void GameMainPage::setInitialOffset(const int level) {
    if (!scrollView) return;
    const float m = levelCentre(level).y;
    const float bottom = scrollView->maxContainerOffset().y;
    const float h = mapContentSize.height;
    float y = bottom - m + kHalfScreen;  // the level in the middle of the screen
    if (m < kHalfScreen)
        y = bottom;
    else if (m > h - kHalfScreen)
        y = bottom - h + kDesignHeight;
    scrollView->setContentOffset(engine::Vec2(0.0f, y), false);
}

// Setting the offset calls this method again, so each correction returns at once and leaves the
// recycling to the nested call, which sees the corrected offset.
void GameMainPage::scrollViewDidScroll(engine::ScrollView* view) {
    if (!view || view != scrollView) return;
    const engine::Vec2 offset = view->getContentOffset();
    const float ox = offset.x;
    const float oy = offset.y;
    if (ox < minOffset.x || oy < minOffset.y) {
        // Past the top: the cloud fades as it comes down, and never below
        // the middle of the screen.
        const float v = cloudY + oy;
        if (cloud) {
            if (v > kCloudFadeBottom && v < kCloudFadeTop)
                cloud->setOpacity(static_cast<uint8_t>(v - kCloudFadeBottom));
            else if (v <= kCloudFadeBottom)
                cloud->setOpacity(0);
        }
        // On a map shorter than the screen the bottom rule wins; the two
        // resets would otherwise call each other for ever.
        const float limit = std::min(kHalfScreen - cloudY, 0.0f);
        // The second test ends the nesting: once the offset equals the limit, it is not set again.
        // A cloud at 3400 gives a limit of -2760, which holds it at mid-screen.
        if (v < kHalfScreen && oy != limit) {
            view->setContentOffset(engine::Vec2(ox, limit), false);
            return;
        }
    } else if (cloud && cloud->getOpacity() != 255) {
        // Back within the map the cover is whole again.
        cloud->setOpacity(255);
    }
    if (ox > 0.0f) {
        view->setContentOffset(engine::Vec2(0.0f, oy), false);
        return;
    }
    if (oy > 0.0f) {
        view->setContentOffset(engine::Vec2(ox, 0.0f), false);
        return;
    }
    // Negative while the player moves up the road, since the container then slides down.
    const float d = oy - lastOffsetY;
    // A fling or a jump can pass more than one segment between two calls.
    for (size_t moves = 0; moves < segmentMaps.size(); ++moves) {
        if (segmentMaps.empty()) break;
        engine::TMXTiledMap* bottom = segmentMaps.front();
        engine::TMXTiledMap* top = segmentMaps.back();
        if (d < 0.0f) {
            // The bottom map is free to move once its upper edge has dropped below the screen. The
            // tag check stops the stack at the segment that holds the last level.
            const float bottomTop = bottom->convertToWorldSpace(engine::Vec2(0.0f, bottom->getContentSize().height)).y;
            if (bottomTop >= 0.0f || top->getTag() >= kTopSegment) break;
            bottomToTopTmxMap();
        } else if (d > 0.0f) {
            const float topY = top->convertToWorldSpace(engine::Vec2()).y;
            // With four maps stacked, a top map starting more than three heights up means that the
            // bottom one has risen off the screen's lower edge and a gap is opening there. Segment
            // 0 ends the search downwards.
            if (oy >= kRecycleBelowOffset || topY <= 3.0f * top->getContentSize().height || bottom->getTag() <= 0) break;
            topTobottomTmxMap();
        } else {
            break;
        }
    }
    lastOffsetY = oy;
}

// With segments 2 to 5 built, the map of segment 2 becomes 6. Both use file 4, so the picture and
// the spots still fit, and its first button turns from level 29 into 85.
void GameMainPage::bottomToTopTmxMap() {
    if (segmentMaps.size() < 2) return;
    engine::TMXTiledMap* bottom = segmentMaps.front();
    engine::TMXTiledMap* top = segmentMaps.back();
    bottom->setPositionY(top->getPositionY() + top->getContentSize().height);
    bottom->setTag(top->getTag() + 1);
    // Needs the new position to be set already, because the touch rectangles are worked out from
    // it.
    updateTmxMapInfo(bottom, bottom->getTag());
    segmentMaps.erase(segmentMaps.begin());
    segmentMaps.push_back(bottom);
}

// The mirror of bottomToTopTmxMap: with segments 2 to 5 built, the map of segment 5 becomes 1, and
// both use file 3. Taking it from the end and inserting it at the front keeps segmentMaps ordered
// from bottom to top.
void GameMainPage::topTobottomTmxMap() {
    if (segmentMaps.size() < 2) return;
    engine::TMXTiledMap* bottom = segmentMaps.front();
    engine::TMXTiledMap* top = segmentMaps.back();
    top->setPositionY(bottom->getPositionY() - top->getContentSize().height);
    top->setTag(bottom->getTag() - 1);
    updateTmxMapInfo(top, top->getTag());
    segmentMaps.pop_back();
    segmentMaps.insert(segmentMaps.begin(), top);
}

// Adds entries for the new levels and leaves those of the old ones, which stay correct because a
// level's place on the road is fixed.
void GameMainPage::updateTmxMapInfo(engine::TMXTiledMap* map, const int segment) {
    if (!map) return;
    const engine::TMXObjectGroup* group = map->getObjectGroup(kObjectGroup);
    if (!group) return;
    const float yBase = map->getPositionY();
    int i = 0;
    for (const engine::TMXObject& o : group->getObjects()) {
        ++i;
        const int level = segment * kLevelsPerSegment + i;
        touchBlock[level] = engine::Rect(o.x - o.width, o.y + yBase, 2.0f * o.width, 2.0f * o.height);
        // The cast passes over a spot whose button could not be created.
        if (auto* item = dynamic_cast<LevelItem*>(map->getChildByTag(i))) item->setLevelId(level);
    }
}

engine::SkeletonAnimation* GameMainPage::showGiftBoxAt(const int level, const char* animation, const bool loop) {
    engine::SkeletonAnimation* box = CacheHelper::createSpineEffect(kGiftSkeleton, animation, loop);
    if (!box) return nullptr;
    box->setPosition(levelCentre(level) - engine::Vec2(kGiftShiftX, 0.0f));
    box->setScale(kGiftScale);
    mapContainer->addChild(box, kGiftZOrder);
    return box;
}

// Shows the box that is already waiting when the page opens. For level 5 just reached it still
// stands on 5, so that runProgressStep can send it away; levels 2 and 5 without a walk are handled
// in startProgress.
void GameMainPage::placeGiftBox() {
    const int available = UserDataManager::g_nAvailable_Level;
    if (available == 3 || available == 4 || (available == 5 && moving))
        giftBox = showGiftBoxAt(kFirstGiftLevel, kGiftHop, true);
    else if (available >= 6 && available <= 8)
        giftBox = showGiftBoxAt(kSecondGiftLevel, kGiftHop, true);
    // On these two ways in, runProgressStep does not run, so the box is sent off here instead.
    if (available == kSecondGiftLevel && (fromCover || reopenLevel)) dropGiftBox(giftBox, kGiftVanishSec);
}

// The box plays its leaving animation after the delay and then goes.
void GameMainPage::dropGiftBox(engine::SkeletonAnimation*& box, const float delaySec) {
    // The address of the field is kept, not the box, so the box is looked up when the delay ends.
    // Pass only a field of the page: a local variable would be gone by then.
    engine::SkeletonAnimation** slot = &box;
    runAction(after(delaySec, [slot] {
        engine::SkeletonAnimation* leaving = *slot;
        if (!leaving) return;
        *slot = nullptr;
        // Played once, not looped, so that its end can remove the box.
        leaving->setAnimation(0, kGiftLeave, false);
        leaving->setCompleteListener([leaving](engine::skeleton::TrackEntry*) {
            leaving->setCompleteListener(nullptr);
            leaving->removeFromParent();
        });
    }));
}

// The box drops onto `level` after the delay, settles into its hop, and the
// preview dialog of the new level follows.
void GameMainPage::hopGiftBoxIn(const int level, const float delaySec) {
    // The dialog comes one second after the box appears, 2.5 s in all with the usual delay, and
    // also when the box could not be created.
    runAction(after(delaySec, [this, level] {
        engine::SkeletonAnimation* box = showGiftBoxAt(level, kGiftArrive, false);
        if (box) box->addAnimation(0, kGiftHop, true);
        // At level 5 the old box leaves while the new one lands on 8. The second field keeps the
        // new box from overwriting the one dropGiftBox is about to read.
        if (level == kFirstGiftLevel)
            giftBox = box;
        else
            giftBox2 = box;
        runAction(after(kDialogAfterGiftSec, [this] { popSelectLevelPage(true); }));
    }));
}

void GameMainPage::startProgress() {
    // The cloud goes first; the icon's walk and the dialog then start from beginSetContentOffSet.
    if (cloudTargetY > cloudY) {
        runCloudMove();
        return;
    }
    const int available = UserDataManager::g_nAvailable_Level;
    if (moving) {
        runIconWalk();
    } else {
        if (available == 2) giftBox = showGiftBoxAt(kFirstGiftLevel, kGiftHop, true);
        if (available == kFirstGiftLevel) giftBox = showGiftBoxAt(kSecondGiftLevel, kGiftHop, true);
    }
    if (moving && !fromCover && !reopenLevel) {
        // Touch stays off until popSelectLevelPage switches it on again, so every branch of
        // runProgressStep has to lead there.
        setTouchEnable(false);
        runProgressStep();
    }
}

void GameMainPage::runIconWalk() {
    if (!playerIcon) return;
    // Ends any hop still running, which would otherwise pull at the icon's position during the
    // walk.
    playerIcon->stopAllActions();
    playerIcon->runAction(engine::Sequence::create(engine::DelayTime::create(kIconWaitSec),
                                                   engine::MoveTo::create(kIconWalkSec, iconTarget),
                                                   engine::DelayTime::create(kIconRestSec),
                                                   engine::CallFunc::create([this] { startHop(); })));
}

// Each case opens the dialog exactly once: levels 2 and 5 through hopGiftBoxIn, the others with
// their own timer.
void GameMainPage::runProgressStep() {
    switch (UserDataManager::g_nAvailable_Level) {
        case 2:
            hopGiftBoxIn(kFirstGiftLevel, kProgressDelaySec);
            break;
        case kFirstGiftLevel:
            dropGiftBox(giftBox, kProgressDelaySec);
            hopGiftBoxIn(kSecondGiftLevel, kProgressDelaySec);
            break;
        case kSecondGiftLevel:
            dropGiftBox(giftBox, kProgressDelaySec);
            // 1.5 + 1.0 = 2.5 s, the same wait as when a box arrives.
            runAction(after(kProgressDelaySec + kDialogAfterGiftSec, [this] { popSelectLevelPage(true); }));
            break;
        default:
            // 1.6 s is the icon's 0.6 s wait plus its 1 s walk, so the dialog opens as the icon
            // arrives.
            runAction(after(kDialogDelaySec, [this] { popSelectLevelPage(true); }));
            break;
    }
}

void GameMainPage::runCloudMove() {
    setTouchEnable(false);
    // Without the picture the end of the move still has to run, since it sets the new map height
    // and leads to touch being switched on again.
    if (!cloud) {
        beginSetContentOffSet();
        return;
    }
    // Takes 3 s in all: a pause, a short dip, a rise, then an absolute move, so the cover lands
    // exactly on cloudTargetY whatever the relative moves added up to.
    cloud->runAction(engine::Sequence::create(engine::DelayTime::create(1.3f),
                                              engine::MoveBy::create(0.3f, engine::Vec2(0.0f, -50.0f)),
                                              engine::MoveBy::create(0.7f, engine::Vec2(0.0f, 200.0f)),
                                              engine::MoveTo::create(0.7f, engine::Vec2(kCloudX, cloudTargetY)),
                                              engine::CallFunc::create([this] { beginSetContentOffSet(); })));
}

// Extends the map up to the new cover height. Content size, minOffset and cloudY must change
// together, because scrollViewDidScroll uses the last two for its upper limit and the fade.
void GameMainPage::beginSetContentOffSet() {
    mapContentSize = engine::Size(kDesignWidth, cloudTargetY);
    if (scrollView) scrollView->setContentSize(mapContentSize);
    const engine::Size window = engine::Director::getInstance()->getWinSize();
    minOffset = engine::Vec2(window.width - mapContentSize.width, window.height - mapContentSize.height);
    cloudY = cloudTargetY;
    // The walk was held back during the cloud move and starts now. If the dialog is due as well,
    // touch stays off until it opens; otherwise it comes back at once.
    if (moving) runIconWalk();
    if (moving && !fromCover && !reopenLevel)
        runAction(after(kDialogDelaySec, [this] { popSelectLevelPage(true); }));
    else
        setTouchEnable(true);
}

}  // namespace TAVO_GAME_LIB

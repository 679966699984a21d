// The world map: an endless vertical road of level buttons on four recycled
// map segments, the lives counter with its refill timer and the settings
// button. After a won level it stages the progress: the player icon walks on,
// the cloud cover lifts ten levels at a time, the gift box hops along levels
// 5 and 8. Touching an open level opens its preview dialog.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/scroll/ScrollView.h"
#include "ui/UIPage.h"

namespace engine {
class DrawNode;
class Node;
class ProgressTimer;
class SkeletonAnimation;
class Sprite;
class TMXTiledMap;
}  // namespace engine

namespace TAVO_GAME_LIB {

class GameMainPage : public UIPage, public engine::ScrollViewDelegate {
public:
    static constexpr int kForm = 0;
    static constexpr int kMapBlock = 1;
    static constexpr int kLivesButtonBlock = 2;
    static constexpr int kLivesCountBlock = 3;
    static constexpr int kSettingsBlock = 4;
    static constexpr int kRefillTimerBlock = 5;

    static constexpr int kLevelsPerSegment = 14;
    // Placement height of one segment (the segment files are this tall).
    static constexpr int kSegmentHeight = 2048;
    static constexpr int kLastLevel = 1700;
    static constexpr int kCloudStep = 10;
    static constexpr float kDesignWidth = 720.0f;
    static constexpr float kDesignHeight = 1280.0f;
    // A release further than this from its press (vertically) was a drag.
    static constexpr float kTapSlop = 10.0f;
    static constexpr int kDialogZOrder = 1000;
    static constexpr int kTextSize = 30;
    static constexpr int kBannerPosition = 4;

    static constexpr const char* kBaseMapFile = "background/background1.tmx";
    // %d: (segment mod 4) + 2.
    static constexpr const char* kSegmentFileFormat = "background/background%d.tmx";
    static constexpr const char* kObjectGroup = "object";
    static constexpr const char* kSparkleProperty = "texiao";
    static constexpr const char* kSparkleFile = "lizi/snow.plist";
    static constexpr const char* kPlayerIconPicture = "img/player_icon.png";
    static constexpr const char* kCloudCoverPicture = "img/dayun.png";
    static constexpr const char* kComingPicture = "img/coming.png";
    static constexpr const char* kNoNetworkPicture = "img/nowifi.png";
    static constexpr const char* kGiftSkeleton = "liwuhedongzuo";
    static constexpr const char* kMusic = "audio/map.mp3";
    // The lives bar: fills toward the next life, full with five lives.
    static constexpr const char* kLivesBarPicture = "img/tiao.png";
    static constexpr float kLivesBarWidth = 112.0f;
    static constexpr float kLivesBarHeight = 34.0f;
    static constexpr int kLivesBarTag = 2;
    static constexpr const char* kFullText = "Full";
    static constexpr int kNoNetworkTag = 666;
    static constexpr int kNoNetworkZOrder = 9999;

    // Autoreleased; the caller shows it with replaceBy. `fromCover`: entered
    // from the cover page. `reopenLevel`: back from a level to try it again,
    // so the preview dialog of g_nCurrent_level opens by itself.
    static GameMainPage* create(bool fromCover, bool reopenLevel);

    // Level number to its touch rectangle in map (container) coordinates.
    // Entries are overwritten, never cleared, as segments are built.
    static std::map<int, engine::Rect> touchBlock;
    // The live map page, or null.
    static GameMainPage* instance;

    void onEnter() override;
    void onExit() override;
    void onOpShowReady() override;
    // Also stops and restarts dragging the map.
    void setTouchEnable(bool enable) override;
    bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;
    void onReleaseEventHappen(const engine::Vec2& point, int block) override;
    void onKeyEvenReleased(engine::KeyCode key, engine::Event* event) override;

    // Recycles segments as the map scrolls and keeps it from scrolling past
    // its bottom, its sides, or far beyond the cloud cover.
    void scrollViewDidScroll(engine::ScrollView* view) override;

    // Switches touch on and pops up the level preview dialog for
    // g_nAvailable_Level (`newLevel`) or g_nCurrent_level.
    void popSelectLevelPage(bool newLevel);
    // Points the segment's buttons and touch rectangles at segment `segment`.
    void updateTmxMapInfo(engine::TMXTiledMap* map, int segment);
    // The bottom segment goes above the top one, and back.
    void bottomToTopTmxMap();
    void topTobottomTmxMap();
    // The lives refill, once a second.
    void Update11(float dt);
    // How full the lives bar is (0-1): the way to the next life, 1 when the
    // lives are full.
    static float livesBarFill();
    engine::ProgressTimer* getLivesBar() const { return livesBar; }
    // The end of the cloud move.
    void beginSetContentOffSet();
    // A black veil with the no-network picture that blocks touches for 2 s;
    // nothing when one is showing already.
    void showNoNetworkNotice();

    // The touch rectangle of a level: its touchBlock entry, else worked out
    // from the segment files; an empty rectangle at the origin when neither
    // is possible.
    engine::Rect levelRect(int level) const;
    engine::Vec2 levelCentre(int level) const;

    // For the state dump and tests.
    engine::ScrollView* getScrollView() const { return scrollView; }
    engine::Node* getMapContainer() const { return mapContainer; }
    const std::vector<engine::TMXTiledMap*>& getSegmentMaps() const { return segmentMaps; }
    engine::Sprite* getPlayerIcon() const { return playerIcon; }
    engine::Sprite* getCloud() const { return cloud; }
    float getCloudY() const { return cloudY; }
    float getCloudTargetY() const { return cloudTargetY; }
    bool isMoving() const { return moving; }
    engine::SkeletonAnimation* getGiftBox() const { return giftBox; }
    engine::DrawNode* getNoNetworkNode() const { return noNetworkNode; }
    bool isFromCover() const { return fromCover; }
    bool isReopenLevel() const { return reopenLevel; }
    // The level the map centres on: currentAttackLevel, else the highest open.
    static int focusLevel();
    // The segment that holds a level (level 14 is in 0, 15 in 1).
    static int segmentOfLevel(int level);
    // The file a segment is drawn from.
    static std::string segmentFile(int segment);

protected:
    GameMainPage(bool fromCover, bool reopenLevel);
    ~GameMainPage() override;

private:
    struct SegmentSpot {
        engine::Rect rect;  // relative to the segment's bottom, y base 0
        bool sparkle = false;
    };

    void initTileMap();
    engine::TMXTiledMap* buildSegment(int segment, float yBase);
    void placePlayerIcon();
    void placeCloudCover();
    void createScrollView();
    void placeGiftBox();
    void startProgress();
    void runIconWalk();
    void runProgressStep();
    void runCloudMove();
    void setInitialOffset(int level);
    void startCloudDrift();
    void runDrift(int index);
    void slideInHeader();
    void onMapReleased(const engine::Vec2& point);
    // At z 1000 over the map with the backdrop; null is ignored.
    void popUpDialog(UIPage* dialog);

    engine::SkeletonAnimation* showGiftBoxAt(int level, const char* animation, bool loop);
    void dropGiftBox(engine::SkeletonAnimation*& box, float delaySec);
    void hopGiftBoxIn(int level, float delaySec);
    void startHop();
    void showLivesText(const std::string& count, const std::string& timer);
    void showLivesBar();
    const std::vector<SegmentSpot>& spotsOfFile(int fileNumber) const;

    bool fromCover = false;
    bool reopenLevel = false;
    bool firstTick = true;
    bool headerSlid = false;

    engine::Node* mapContainer = nullptr;  // the scroll view's content
    engine::Sprite* playerIcon = nullptr;
    engine::ScrollView* scrollView = nullptr;
    // The four segments currently built, bottom to top; children of the container.
    std::vector<engine::TMXTiledMap*> segmentMaps;
    float baseMapHeight = 0.0f;

    float touchDownY = 0.0f;
    float lastOffsetY = 0.0f;
    engine::Vec2 minOffset;
    engine::Size mapContentSize;

    float cloudY = 0.0f;
    float cloudTargetY = 0.0f;
    engine::Sprite* cloud = nullptr;
    engine::Vec2 iconTarget;
    bool moving = false;

    engine::SkeletonAnimation* giftBox = nullptr;
    engine::SkeletonAnimation* giftBox2 = nullptr;
    engine::DrawNode* noNetworkNode = nullptr;
    engine::ProgressTimer* livesBar = nullptr;  // child of the refill timer's block
    engine::Sprite* driftClouds[4] = {nullptr, nullptr, nullptr, nullptr};

    // Object spots of the segment files 2-5, read once per page.
    mutable std::map<int, std::vector<SegmentSpot>> fileSpots;
};

}  // namespace TAVO_GAME_LIB

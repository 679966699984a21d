// The world map on the real segment files: which segments and levels are
// built, where the view starts, recycling while scrolling, taps against
// drags, the back key and the no-network notice.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "MapFixture.h"
#include "data/UserDataManager.h"
#include "engine/event/KeyCode.h"
#include "engine/sprite/DrawNode.h"
#include "engine/sprite/Sprite.h"
#include "engine/tilemap/TMXTiledMap.h"
#include "pages/GameMainPage.h"
#include "pages/LevelItem.h"

using namespace TAVO_GAME_LIB;

namespace {

// Opens the map for a player at a chosen level and checks how a few tiled segments stand in for a
// very tall map. The user data must be set before the map is opened, because the first frame
// builds the segments and places the view from it. Tests then scroll by setting the offset
// directly or by touches, and read back segment tags, button levels, positions and host calls. A
// screen height is a map height plus the scroll offset, which is zero at the bottom and negative
// further up.
class GameMainPageTest : public MapFixture {
protected:
    // Puts the player at one level with nothing pending between the available and the previous
    // one. The third value is the level rounded up to a multiple of ten: 15 gives (15 + 9) / 10 *
    // 10 = 20, and 40 stays 40.
    static void playerAt(const int available) {
        UserDataManager::g_nAvailable_Level = available;
        UserDataManager::g_nPre_Level = available;
        UserDataManager::g_nPreYun_Level = (available + 9) / 10 * 10;
    }
    // The order is that of getSegmentMaps, which the tests expect to run from the lowest segment
    // to the highest. A segment recycled to the wrong end therefore shows up as a wrong sequence.
    static std::vector<int> tags(const GameMainPage* page) {
        std::vector<int> out;
        for (engine::TMXTiledMap* map : page->getSegmentMaps()) out.push_back(map->getTag());
        return out;
    }
    // The level each segment's first button shows, bottom to top.
    static std::vector<int> firstLevels(const GameMainPage* page) {
        std::vector<int> out;
        for (engine::TMXTiledMap* map : page->getSegmentMaps()) {
            auto* item = dynamic_cast<LevelItem*>(map->getChildByTag(1));
            // A segment whose first child is missing or is no level button gives -1, so the
            // comparison fails with a readable list and not with a crash.
            out.push_back(item ? item->getLevelId() : -1);
        }
        return out;
    }
    static void scrollTo(GameMainPage* page, const float y) {
        // The jump is made without animation, so the new offset and its effects can be checked at
        // once without stepping.
        page->getScrollView()->setContentOffset(engine::Vec2(0.0f, y), false);
    }
};

TEST_F(GameMainPageTest, LevelsFallIntoSegmentsOfFourteenAndTheFilesCycle) {
    // The cases sit on both sides of the borders: level 14 gives 13 / 14 = 0, level 15 gives 14 /
    // 14 = 1, and the last level 1700 gives 1699 / 14 = 121.
    const struct {
        int level;
        int segment;
    } cases[] = {{1, 0}, {14, 0}, {15, 1}, {28, 1}, {29, 2}, {56, 3}, {57, 4}, {1700, 121}};
    for (const auto& c : cases) EXPECT_EQ(GameMainPage::segmentOfLevel(c.level), c.segment) << c.level;
    // Four files repeat, starting at number 2: segment 3 takes file 5, segment 4 is back at file
    // 2, and segment 121 leaves 1 when divided by 4, so it takes file 3.
    const struct {
        int segment;
        const char* file;
    } files[] = {{0, "background/background2.tmx"}, {1, "background/background3.tmx"},
                 {3, "background/background5.tmx"}, {4, "background/background2.tmx"},
                 {121, "background/background3.tmx"}};
    for (const auto& f : files) EXPECT_EQ(GameMainPage::segmentFile(f.segment), f.file) << f.segment;
}

TEST_F(GameMainPageTest, LevelFifteenBuildsSegmentsOneToFourFromFilesThreeFourFiveTwo) {
    playerAt(15);
    GameMainPage* page = openMap();
    // Built in order (the container keeps it): segments 1-4 from files 3, 4,
    // 5, 2. Level 15 sits at the bottom of segment 1, so the first scroll
    // already brought the top one (file 2) down as segment 0.
    std::vector<std::string> built;
    for (engine::Node* child : page->getMapContainer()->getChildren()) {
        if (auto* map = dynamic_cast<engine::TMXTiledMap*>(child)) built.push_back(map->getMapInfo().getFileName());
    }
    // The first entry is the base map below the segments. The rest keep the order in which they
    // were built, although the last one now lies lowest.
    EXPECT_EQ(built, (std::vector<std::string>{"background/background1.tmx", "background/background3.tmx",
                                               "background/background4.tmx", "background/background5.tmx",
                                               "background/background2.tmx"}));
    // This list is ordered by place, unlike the container's children: the map built last comes
    // first, with tag 0.
    EXPECT_EQ(tags(page), (std::vector<int>{0, 1, 2, 3}));
    // The first button of segment s shows level 14 x s + 1, so the recycled map must have had its
    // buttons renumbered from 57 to 1.
    EXPECT_EQ(firstLevels(page), (std::vector<int>{1, 15, 29, 43}));
    // Segment s sits on the 2048-high base map at 2048 + s x 2048.
    for (const engine::TMXTiledMap* map : page->getSegmentMaps())
        EXPECT_FLOAT_EQ(map->getPositionY(), 2048.0f + map->getTag() * 2048.0f) << map->getTag();
    // A level not built gets its place from its file all the same: where
    // segment 4 stood.
    EXPECT_GT(page->levelCentre(57).y, 2048.0f + 4 * 2048.0f);
    // With the line above this brackets segment 4, which would reach from 10240 to 12288. Levels
    // outside the built segments still need a place, for example to aim the view at them.
    EXPECT_LT(page->levelCentre(57).y, 2048.0f + 5 * 2048.0f);
}

TEST_F(GameMainPageTest, TheViewStartsWithTheFocusLevelInTheMiddle) {
    playerAt(40);
    // The level being attacked differs from the highest one, so the test can tell which of the two
    // the view follows.
    UserDataManager::currentAttackLevel = 30;
    GameMainPage* page = openMap();
    // The sum is the level's height on screen, and 640 is half of the 1280 high view.
    EXPECT_FLOAT_EQ(page->levelCentre(30).y + page->getScrollView()->getContentOffset().y, 640.0f);
}

TEST_F(GameMainPageTest, AtTheHighestLevelTheViewShowsTheTopOfTheMap) {
    playerAt(40);
    GameMainPage* page = openMap();
    const float height = page->getScrollView()->getContentSize().height;
    // The map ends 500 above the centre of the highest level. At the topmost offset that level
    // therefore stands at 1280 - 500 = 780 on screen, above the middle, because centring it would
    // not show the map's top.
    EXPECT_FLOAT_EQ(height, page->levelCentre(40).y + 500.0f);
    EXPECT_FLOAT_EQ(page->getScrollView()->getContentOffset().y, 1280.0f - height);
}

TEST_F(GameMainPageTest, NearTheLastLevelTheViewStopsAtTheTopOfTheMap) {
    playerAt(1690);
    GameMainPage* page = openMap();
    // Offset and content height are kept apart so that both the level and the map's upper edge can
    // be turned into screen heights by adding the offset.
    const float offset = page->getScrollView()->getContentOffset().y;
    const float top = page->getScrollView()->getContentSize().height;
    EXPECT_GT(page->levelCentre(1690).y + offset, 300.0f) << "level 1690 is on screen";
    EXPECT_LT(page->levelCentre(1690).y + offset, 1150.0f) << "level 1690 is on screen";
    EXPECT_GE(top + offset, 1150.0f) << "no empty space above the map";
    // Level 1690 lies in segment 120, and the last level in 121. Segments 122 and 123 are built
    // all the same to fill the view, although their numbers would start at 1709, past the last
    // level.
    EXPECT_EQ(tags(page), (std::vector<int>{120, 121, 122, 123}));
}

TEST_F(GameMainPageTest, ScrollingRecyclesSegmentsUpAndDownButNeverBelowTheFirst) {
    // Level 90 makes the map tall enough for the long way up, while attacking level 1 starts the
    // view at the bottom with segments 0 to 3.
    playerAt(90);
    UserDataManager::currentAttackLevel = 1;
    GameMainPage* page = openMap();
    ASSERT_EQ(tags(page), (std::vector<int>{0, 1, 2, 3}));
    // Down towards the bottom of the map.
    for (float y = -1500.0f; y < -600.0f; y += 100.0f) scrollTo(page, y);
    EXPECT_EQ(tags(page), (std::vector<int>{0, 1, 2, 3})) << "no segment below the first";
    // A segment placed below the first would carry levels under 1, which have no data.
    for (const int first : firstLevels(page)) EXPECT_GE(first, 1);

    // Up past the top of segment 0: it moves above segment 3 as segment 4.
    for (float y = -1500.0f; y > -4300.0f; y -= 100.0f) scrollTo(page, y);
    EXPECT_EQ(tags(page), (std::vector<int>{1, 2, 3, 4}));
    EXPECT_EQ(firstLevels(page), (std::vector<int>{15, 29, 43, 57}));
    // The moved segment is now the last of the list, which keeps the order from bottom to top.
    const engine::TMXTiledMap* moved = page->getSegmentMaps().back();
    EXPECT_FLOAT_EQ(moved->getPositionY(), 2048.0f + 4 * 2048.0f);
    // The table of touch areas is keyed by level and must follow the move; otherwise taps on level
    // 57 would be tested against an outdated place.
    EXPECT_EQ(GameMainPage::touchBlock[57], page->levelRect(57));
    auto* item = dynamic_cast<LevelItem*>(moved->getChildByTag(1));
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(textIn(item, LevelItem::kButtonBlock), "57") << "the recycled button shows its new level";

    // And back down: it returns below as segment 0.
    for (float y = -4300.0f; y < -700.0f; y += 100.0f) scrollTo(page, y);
    EXPECT_EQ(tags(page), (std::vector<int>{0, 1, 2, 3}));
    EXPECT_EQ(firstLevels(page), (std::vector<int>{1, 15, 29, 43}));
}

TEST_F(GameMainPageTest, TheMapNeitherScrollsBelowItsBottomNorSideways) {
    playerAt(40);
    GameMainPage* page = openMap();
    // A positive offset would lift the map off the lower edge of the screen, so it is cut to 0.
    scrollTo(page, 300.0f);
    EXPECT_FLOAT_EQ(page->getScrollView()->getContentOffset().y, 0.0f);
    // The sideways part is dropped while the vertical part of the same call is still applied.
    page->getScrollView()->setContentOffset(engine::Vec2(50.0f, -900.0f), false);
    EXPECT_EQ(page->getScrollView()->getContentOffset(), engine::Vec2(0.0f, -900.0f));
}

TEST_F(GameMainPageTest, PastTheTopTheCloudFadesStaysAboveTheMiddleAndComesBack) {
    playerAt(40);
    GameMainPage* page = openMap();
    engine::Sprite* cloud = page->getCloud();
    ASSERT_NE(cloud, nullptr);
    // The cloud's height is in map units, so the offset that brings it to a wanted screen height h
    // is h - cloudY.
    const float cloudY = page->getCloudY();
    scrollTo(page, 1100.0f - cloudY);  // the cloud's middle at 1100 on screen
    EXPECT_EQ(cloud->getOpacity(), 75);
    // Asks for 200, but the scroll stops where the cloud reaches 640, the middle of the screen.
    // There it has faded out completely.
    scrollTo(page, 200.0f - cloudY);
    EXPECT_FLOAT_EQ(page->getScrollView()->getContentOffset().y, 640.0f - cloudY);
    EXPECT_EQ(cloud->getOpacity(), 0);
    scrollTo(page, -1000.0f);
    EXPECT_EQ(cloud->getOpacity(), 255) << "back within the map the cover is whole";
}

TEST_F(GameMainPageTest, TapsOpenLevelsButDragsDoNot) {
    playerAt(40);
    // Without lives and without a network, a tap on a level ends in the notice. That makes the
    // notice a sign that the tap was accepted.
    UserDataManager::g_nlive = 0;
    network = false;
    GameMainPage* page = openMap();
    // Lets the opening run until the page takes touches; before that a missing notice would prove
    // nothing about drags.
    step(60);
    ASSERT_TRUE(page->isTouchEnable());
    const engine::Vec2 level = screenPointOf(page, 39);
    // A drag over the button: 11 units between press and release.
    touchDown(level.x, level.y);
    touchMove(level.x, level.y + 6.0f);
    touchMove(level.x, level.y + 11.0f);
    touchUp(level.x, level.y + 11.0f);
    EXPECT_EQ(page->getNoNetworkNode(), nullptr) << "a drag opened the level";
    // A tap, with no lives and no network: the notice.
    page->getScrollView()->setContentOffset(page->getScrollView()->getContentOffset(), false);
    // Worked out again because the drag may have moved the map, and the button's screen point
    // depends on the offset.
    const engine::Vec2 again = screenPointOf(page, 39);
    touchDown(again.x, again.y);
    // Press and release lie 4 units apart and still count as a tap, whereas the 11 units above did
    // not. A finger rarely lifts exactly where it landed.
    touchUp(again.x, again.y + 4.0f);
    ASSERT_NE(page->getNoNetworkNode(), nullptr);
    EXPECT_EQ(page->getChildByTag(GameMainPage::kNoNetworkTag), static_cast<engine::Node*>(page->getNoNetworkNode()));
    EXPECT_FALSE(page->isTouchEnable());
    // Called directly while the first notice is still up; the page must keep that one and add no
    // second.
    page->showNoNetworkNotice();
    int notices = 0;
    for (engine::Node* child : page->getChildren()) notices += child->getTag() == GameMainPage::kNoNetworkTag;
    EXPECT_EQ(notices, 1) << "at most one notice";
    // The veil holds the map still too.
    const float offset = page->getScrollView()->getContentOffset().y;
    // A pull of 200 units would clearly scroll an open map, so an unchanged offset shows that the
    // touches were held back.
    touchDown(360.0f, 500.0f);
    touchMove(360.0f, 600.0f);
    touchMove(360.0f, 700.0f);
    touchUp(360.0f, 700.0f);
    EXPECT_FLOAT_EQ(page->getScrollView()->getContentOffset().y, offset);
    // The notice goes by itself within this time and must hand the touches back, or the map would
    // stay locked.
    step(121);
    EXPECT_EQ(page->getNoNetworkNode(), nullptr);
    EXPECT_TRUE(page->isTouchEnable());
}

TEST_F(GameMainPageTest, WithoutItsSegmentFilesTheMapIsEmptyButAlive) {
    // The game's assets without the map segments.
    const std::filesystem::path root = std::filesystem::temp_directory_path() /
                                       ("bubbles-map-nosegments-" + std::to_string(::getpid()));
    // Builds a second asset root out of links to everything but the background folder, so forms
    // and texts still load and the map segments alone are absent.
    std::filesystem::create_directories(root);
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(BUBBLES_ASSET_ROOT, ec))
        if (entry.path().filename() != "background") std::filesystem::create_symlink(entry.path(), root / entry.path().filename(), ec);
    // Must come before the map is opened, since the segments are read in its first frame. The
    // fixture puts the old root back afterwards.
    engine::FileUtils::getInstance()->setAssetRoot(root.string());
    playerAt(40);
    GameMainPage* page = openMap();
    EXPECT_TRUE(page->getSegmentMaps().empty());
    EXPECT_TRUE(logged("background2.tmx")) << "the missing file is named";
    // With no file to read a place from, the level's area is empty, so no tap can hit it.
    EXPECT_EQ(page->levelRect(40), engine::Rect());
    step(60);
    // Twelve offsets are tried, down to -2750, to show that scrolling copes with an empty list of
    // segments.
    for (float y = 0.0f; y > -3000.0f; y -= 250.0f) scrollTo(page, y);
    touchDown(360.0f, 500.0f);
    touchUp(360.0f, 500.0f);
    EXPECT_TRUE(previews().empty());
    // Removes the links themselves; the assets they point to stay untouched.
    std::filesystem::remove_all(root, ec);
}

TEST_F(GameMainPageTest, BackKeyQuitsOnlyWithoutADialog) {
    playerAt(40);
    openMap();
    step(60);
    // With a dialog open the key belongs to that dialog, so the map must not pass it on as a wish
    // to quit.
    UserDataManager::hasSubPage = true;
    key(engine::KeyCode::KEY_BACK);
    EXPECT_FALSE(called("onQuit"));
    UserDataManager::hasSubPage = false;
    key(engine::KeyCode::KEY_BACK);
    EXPECT_TRUE(called("onQuit"));
}

TEST_F(GameMainPageTest, TheHeaderSlidesDownIntoPlace) {
    playerAt(40);
    // Built by hand because openMap() runs a frame, and the header's starting place has to be read
    // before the first one.
    GameMainPage* page = GameMainPage::create(true, false);
    held = page;
    ui->popup(page, 0, false, false);
    const int blocks[] = {GameMainPage::kLivesButtonBlock, GameMainPage::kLivesCountBlock,
                          GameMainPage::kRefillTimerBlock, GameMainPage::kSettingsBlock};
    for (const int b : blocks)
        EXPECT_EQ(page->getNodeIn(b)->getPosition(), UIData::getInstance()->getBlockCenter(0, b) + engine::Vec2(0, 200)) << b;
    step(40);
    for (const int b : blocks) EXPECT_EQ(page->getNodeIn(b)->getPosition(), UIData::getInstance()->getBlockCenter(0, b)) << b;
}

TEST_F(GameMainPageTest, ShowingRequestsTheBannerAndLeavingClosesIt) {
    playerAt(40);
    // openMap() is avoided here too: it clears the recorded calls, and the banner request of the
    // first frame would be lost.
    GameMainPage* page = GameMainPage::create(true, false);
    held = page;
    ui->popup(page, 0, false, false);
    step();
    EXPECT_TRUE(called("showBanner 4"));
    EXPECT_TRUE(called("UM_onEvent uiclick mainmap"));
    EXPECT_EQ(GameMainPage::instance, page);
    page->removeFromParent();
    EXPECT_TRUE(called("closeBanner"));
    // The fixture's own reference keeps the page alive after it has left the tree. It has to go,
    // and the pool be emptied, before instance can be seen to return to null.
    held = nullptr;
    engine::AutoreleasePool::getInstance()->clear();
    step();
    EXPECT_EQ(GameMainPage::instance, nullptr);
}

}  // namespace

// What the map stages after a won level: the icon walks on, the gift box
// hops along levels 5 and 8, the cloud cover lifts ten levels, and the
// preview of the new level follows with touch back on.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "MapFixture.h"
#include "data/UserDataManager.h"
#include "engine/skeleton/SkeletonAnimation.h"
#include "engine/sprite/Sprite.h"
#include "pages/GameMainPage.h"

using namespace TAVO_GAME_LIB;

namespace {

constexpr int kSecond = 60;

// The map compares saved levels when it opens. A previous level below the highest open one starts
// the icon's walk, and a cloud level that the highest open one has passed starts the lift. The
// tests set these values before opening the map, then step frames to look at each stage.
class MapProgressTest : public MapFixture {
protected:
    // The map after the settlement of a won level: `won` is one below the
    // new highest level.
    GameMainPage* afterWinning(const int won, const int cloudLevel) {
        UserDataManager::g_nAvailable_Level = won + 1;
        // Left one behind the highest level on purpose: this gap is what makes the map stage the
        // walk.
        UserDataManager::g_nPre_Level = won;
        UserDataManager::g_nPreYun_Level = cloudLevel;
        // The first argument tells that the map is opened from the cover, the second that the
        // player came back to retry a level. Neither holds after a win.
        return openMap(false, false);
    }
    // Levels that have a gift box on them, bottom to top.
    static std::vector<int> giftBoxes(const GameMainPage* page) {
        std::vector<int> levels;
        for (engine::Node* child : page->getMapContainer()->getChildren()) {
            // Boxes are recognised by type and place, not by name: a skeleton animation within 1
            // unit of the spot 4 units left of the level's centre. A box in the middle of a hop
            // matches neither level and is not listed, while two boxes on one level would be
            // listed twice.
            if (!dynamic_cast<engine::SkeletonAnimation*>(child)) continue;
            for (const int level : {5, 8}) {
                const engine::Vec2 spot = page->levelCentre(level) - engine::Vec2(4.0f, 0.0f);
                if ((child->getPosition() - spot).length() < 1.0f) levels.push_back(level);
            }
        }
        return levels;
    }
    static engine::Vec2 iconSpot(const GameMainPage* page, const int level) {
        // The icon stands 80 units above the centre of its level.
        return page->levelCentre(level) + engine::Vec2(0.0f, 80.0f);
    }
    static bool near(const engine::Vec2& a, const engine::Vec2& b) { return (a - b).length() < 0.5f; }
    // On the spot or hopping there (10 high).
    static bool hoppingOn(const engine::Vec2& icon, const engine::Vec2& spot) {
        // The resting icon hops, so its height is a range: for a spot at y 100, heights between
        // 99.5 and 110.5 pass. Sideways it has to be within half a unit.
        return std::fabs(icon.x - spot.x) < 0.5f && icon.y > spot.y - 0.5f && icon.y < spot.y + 10.5f;
    }
};

TEST_F(MapProgressTest, AfterLevelOneTheIconWalksAndTheGiftBoxDropsOntoLevelFive) {
    GameMainPage* page = afterWinning(1, 10);
    // The saved level catches up as soon as the map opens, before the icon has moved, so a later
    // visit does not stage the same walk again.
    EXPECT_EQ(UserDataManager::g_nPre_Level, 2);
    EXPECT_TRUE(savedRecordExists());
    EXPECT_TRUE(page->isMoving());
    EXPECT_FALSE(page->isTouchEnable());
    EXPECT_TRUE(near(page->getPlayerIcon()->getPosition(), iconSpot(page, 1)));
    EXPECT_TRUE(giftBoxes(page).empty());
    // 92 frames in, the box is on level 5. The icon is checked 15 frames later, and the preview
    // and touch come within the 60 frames after that.
    step(kSecond * 3 / 2 + 2);
    EXPECT_EQ(giftBoxes(page), (std::vector<int>{5}));
    step(kSecond / 4);
    EXPECT_TRUE(near(page->getPlayerIcon()->getPosition(), iconSpot(page, 2)));
    EXPECT_FALSE(page->isTouchEnable()) << "the preview waits a second after the box";
    EXPECT_TRUE(previews().empty());
    step(kSecond);
    EXPECT_TRUE(page->isTouchEnable());
    EXPECT_EQ(previews(), (std::vector<int>{2}));
}

TEST_F(MapProgressTest, AfterLevelFourTheBoxMovesFromFiveToEight) {
    GameMainPage* page = afterWinning(4, 10);
    EXPECT_EQ(giftBoxes(page), (std::vector<int>{5}));
    step(kSecond * 3 / 2 + 2);
    // At this moment the old box may still be on level 5 beside the new one, so only the last
    // entry is checked here and the full list after the next three seconds.
    std::vector<int> boxes = giftBoxes(page);
    EXPECT_EQ(boxes.back(), 8) << "the box shows up on level 8";
    step(kSecond * 3);
    EXPECT_EQ(giftBoxes(page), (std::vector<int>{8})) << "the one on level 5 has gone";
    EXPECT_TRUE(page->isTouchEnable());
    EXPECT_EQ(previews(), (std::vector<int>{5}));
}

// Level 8 is the last gift stop, so once it is the highest open level the box has nowhere to move
// on to and goes away.
TEST_F(MapProgressTest, AfterLevelSevenTheBoxVanishes) {
    GameMainPage* page = afterWinning(7, 10);
    EXPECT_EQ(giftBoxes(page), (std::vector<int>{8}));
    step(kSecond * 5);
    EXPECT_TRUE(giftBoxes(page).empty());
    EXPECT_TRUE(page->isTouchEnable());
    EXPECT_EQ(previews(), (std::vector<int>{8}));
}

TEST_F(MapProgressTest, TheBoxWaitsWhereTheNextGiftIs) {
    // The box stands on 5 while the highest level is 2 to 4 and on 8 while it is 5 to 7. Level 8
    // is the special case: opened from the cover the box shows at first and is gone four seconds
    // later, otherwise it stays.
    const struct {
        int available;
        bool fromCover;
        std::vector<int> boxesAtOnce;
        std::vector<int> boxesLater;
    } cases[] = {{1, true, {}, {}},        {2, true, {5}, {5}},  {4, true, {5}, {5}},
                 {5, true, {8}, {8}},      {7, true, {8}, {8}},  {8, true, {8}, {}},
                 {8, false, {8}, {8}},     {9, true, {}, {}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "level " << c.available << (c.fromCover ? " from the cover" : ""));
        UserDataManager::g_nAvailable_Level = c.available;
        // No gap between the two levels, so neither a walk nor a preview is staged and only the
        // box's resting place is tested.
        UserDataManager::g_nPre_Level = c.available;
        GameMainPage* page = openMap(c.fromCover, false);
        EXPECT_FALSE(page->isMoving());
        EXPECT_EQ(giftBoxes(page), c.boxesAtOnce);
        step(kSecond * 4);
        EXPECT_EQ(giftBoxes(page), c.boxesLater);
        EXPECT_TRUE(page->isTouchEnable());
        EXPECT_TRUE(previews().empty()) << "nothing opens by itself";
        held = nullptr;
        page->removeFromParent();
    }
}

TEST_F(MapProgressTest, ReachingLevelElevenLiftsTheCloudToAboveLevelTwenty) {
    GameMainPage* page = afterWinning(10, 10);
    // The new cloud level is stored at once, while the cloud itself still hangs at its old height.
    EXPECT_EQ(UserDataManager::g_nPreYun_Level, 20);
    // The cloud's height is the centre of its level plus 450, here first for level 10 and then for
    // level 20.
    const float from = page->levelCentre(10).y + 450.0f;
    const float to = page->levelCentre(20).y + 450.0f;
    EXPECT_FLOAT_EQ(page->getCloudY(), from);
    EXPECT_FLOAT_EQ(page->getCloudTargetY(), to);
    EXPECT_FLOAT_EQ(page->getCloud()->getPositionY(), from);
    EXPECT_FALSE(page->isTouchEnable());
    step(kSecond * 3 + 2);
    EXPECT_FLOAT_EQ(page->getCloud()->getPositionY(), to);
    EXPECT_FLOAT_EQ(page->getCloudY(), to);
    // The scrollable height grows with the cloud, so the ten uncovered levels can be reached.
    EXPECT_FLOAT_EQ(page->getScrollView()->getContentSize().height, to);
    EXPECT_FALSE(page->isTouchEnable()) << "the icon walks, the preview follows";
    EXPECT_TRUE(previews().empty());
    // The stages run one after the other: the lift takes about three seconds, and only then does
    // the icon walk to 11 and its preview open.
    step(kSecond * 2);
    EXPECT_TRUE(page->isTouchEnable());
    EXPECT_EQ(previews(), (std::vector<int>{11}));
    EXPECT_TRUE(near(page->getPlayerIcon()->getPosition(), iconSpot(page, 11)));
}

TEST_F(MapProgressTest, FromTheCoverTheCloudStillLiftsAndTouchComesBack) {
    UserDataManager::g_nAvailable_Level = 21;
    // Both levels are 21, so no walk follows the lift and no preview opens. Touch has to come back
    // at the end of the lift itself.
    UserDataManager::g_nPre_Level = 21;
    UserDataManager::g_nPreYun_Level = 20;
    GameMainPage* page = openMap(true, false);
    EXPECT_EQ(UserDataManager::g_nPreYun_Level, 30);
    EXPECT_FALSE(page->isTouchEnable());
    step(kSecond * 3 + 2);
    EXPECT_FLOAT_EQ(page->getCloudY(), page->levelCentre(30).y + 450.0f);
    EXPECT_TRUE(page->isTouchEnable());
    EXPECT_TRUE(previews().empty());
}

TEST_F(MapProgressTest, TheLastLevelShowsTheComingSoonNoticeOverTheCloud) {
    for (const int available : {1699, 1700}) {
        SCOPED_TRACE(available);
        UserDataManager::g_nAvailable_Level = available;
        UserDataManager::g_nPre_Level = available;
        UserDataManager::g_nPreYun_Level = 1700;
        GameMainPage* page = openMap();
        const engine::Sprite* cloud = page->getCloud();
        ASSERT_NE(cloud, nullptr);
        // Level 1699 is the counter case with a bare cloud. The check is fatal because the first
        // child is read below.
        ASSERT_EQ(cloud->getChildrenCount(), available == 1700 ? 1u : 0u);
        if (available == 1700) {
            // On the cloud above its puffy lower edge (a quarter of the way
            // up the picture from the anchor), and inside the map the view
            // can show; it fades with the cloud.
            const engine::Node* notice = cloud->getChildren().front();
            // The notice's box is in the cloud's own coordinates; turned into map coordinates, it
            // can be compared with the cloud's height and the scroll content.
            const engine::Rect onMap = cloud->getNodeToParentTransform().apply(notice->getBoundingBox());
            EXPECT_GT(onMap.getMinY(), page->getCloudY() - 0.25f * cloud->getContentSize().height);
            EXPECT_LT(onMap.getMaxY(), page->getScrollView()->getContentSize().height);
            EXPECT_TRUE(cloud->isCascadeOpacityEnabled());
        }
        held = nullptr;
        page->removeFromParent();
    }
}

TEST_F(MapProgressTest, TheLastLevelIsTheEndOfTheRoad) {
    // Level 1699 won: the icon walks onto 1700 and its preview opens.
    GameMainPage* page = afterWinning(1699, 1700);
    // With no lift staged, the target is the bare offset of 450 with no level centre added to it.
    EXPECT_FLOAT_EQ(page->getCloudTargetY(), 450.0f) << "the cloud stays";
    step(kSecond * 3);
    EXPECT_TRUE(hoppingOn(page->getPlayerIcon()->getPosition(), iconSpot(page, 1700)));
    EXPECT_EQ(previews(), (std::vector<int>{1700}));
    held = nullptr;
    page->removeFromParent();
    // The preview of the first visit is closed, so that finding none at the end speaks for the
    // second visit alone.
    for (SelectLevelPage* p : dialogs<SelectLevelPage>()) p->removeFromParent();
    // Level 1700 won: the settlement unlocks nothing more, so nothing moves on.
    UserDataManager::g_nPre_Level = 1700;
    page = openMap(false, false);
    EXPECT_FALSE(page->isMoving());
    EXPECT_EQ(UserDataManager::g_nPreYun_Level, 1700);
    step(kSecond * 3);
    EXPECT_TRUE(previews().empty());
    EXPECT_TRUE(hoppingOn(page->getPlayerIcon()->getPosition(), iconSpot(page, 1700)));
}

TEST_F(MapProgressTest, BackFromALevelToRetryTheMapReopensItsPreview) {
    UserDataManager::g_nAvailable_Level = 30;
    UserDataManager::g_nPre_Level = 30;
    // Level 12 lies well below the highest open level 30, so the preview shows which of the two
    // the map picks on a retry.
    UserDataManager::g_nCurrent_level = 12;
    UserDataManager::currentAttackLevel = 12;
    GameMainPage* page = openMap(false, true);
    EXPECT_FALSE(page->isTouchEnable());
    // Touch stays off until the preview opens, about a second after the map; 62 frames cover it.
    step(kSecond + 2);
    EXPECT_TRUE(page->isTouchEnable());
    EXPECT_EQ(previews(), (std::vector<int>{12}));
}

}  // namespace

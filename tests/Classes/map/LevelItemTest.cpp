// The level buttons: lock, number and stars for each kind of level, what a
// recycled button keeps, and four-digit numbers.
#include <gtest/gtest.h>

#include "MapFixture.h"
#include "data/UserDataManager.h"
#include "engine/text/RichText.h"
#include "pages/LevelItem.h"

using namespace TAVO_GAME_LIB;

namespace {

// Creates level buttons straight from the user data and reads back which of their blocks are
// visible and what number they carry. The available level and the star table are set first,
// because a button takes its look from them when it is created or given another level. Stars are
// stored at index level - 1, so level 1 reads entry 0.
class LevelItemTest : public MapFixture {
protected:
    // Visibility of blocks 1 (button), 2 (lock), 3-5 (slots), 6-8 (stars) as "BLsssSSS".
    static std::string shown(const LevelItem* item) {
        std::string out;
        for (int b = 1; b <= 8; ++b) out += item->getNodeIn(b)->isVisible() ? '1' : '0';
        return out;
    }
};

TEST_F(LevelItemTest, EachLevelShowsItsLockOrItsNumberAndStars) {
    UserDataManager::g_nAvailable_Level = 9;
    const int stars[] = {3, 2, 1, 0};
    for (int i = 0; i < 4; ++i) UserDataManager::g_nlevel_star[i] = stars[i];
    // Levels 1 to 3 show their stars from the left, so two stars read "10111110". Level 9 is the
    // one to play, with empty slots; level 10 shows just the lock and no number; and 1701 lies
    // past the last level, so nothing is visible.
    const struct {
        const char* name;
        int level;
        const char* blocks;
        const char* text;
    } cases[] = {
        {"three stars", 1, "10111111", "1"},   {"two stars", 2, "10111110", "2"},
        {"one star", 3, "10111100", "3"},      {"no star", 4, "10111000", "4"},
        {"the level to play", 9, "10111000", "9"}, {"locked", 10, "01000000", ""},
        {"beyond the last level", 1701, "00000000", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LevelItem* item = LevelItem::create(c.level);
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->getLevelId(), c.level);
        EXPECT_EQ(shown(item), c.blocks);
        EXPECT_EQ(textIn(item, LevelItem::kButtonBlock), c.text);
    }
}

TEST_F(LevelItemTest, ARecycledButtonFollowsItsNewLevel) {
    UserDataManager::g_nAvailable_Level = 30;
    UserDataManager::g_nlevel_star[0] = 3;
    // Entry 14 belongs to level 15, the next level this button is given.
    UserDataManager::g_nlevel_star[14] = 9;  // damaged: leaves the stars as they are
    LevelItem* item = LevelItem::create(1);
    ASSERT_NE(item, nullptr);
    item->setLevelId(15);
    EXPECT_EQ(textIn(item, LevelItem::kButtonBlock), "15");
    // The three stars come from level 1: the damaged value 9 leads to no change, so the recycled
    // button keeps what it showed before.
    EXPECT_EQ(shown(item), "10111111");
    // Level 43 is above the available 30, so the button, slots and stars must all go and the lock
    // appear.
    item->setLevelId(43);
    EXPECT_EQ(shown(item), "01000000");
    item->setLevelId(30);
    EXPECT_EQ(shown(item), "10111000") << "the lock goes, the stars of the level to play stay hidden";
    // Level 0 would need entry -1. The button still writes its number but logs the missing entry
    // and does not read outside the table.
    item->setLevelId(0);
    EXPECT_EQ(textIn(item, LevelItem::kButtonBlock), "0");
    EXPECT_TRUE(logged("level button 0 has no star entry"));
}

TEST_F(LevelItemTest, FourDigitNumbersStayOnOneLine) {
    UserDataManager::g_nAvailable_Level = 1700;
    // Covers one, two and four digits, including the last level, since a longer number is the one
    // that could wrap.
    for (const int level : {1, 99, 1111, 1700}) {
        LevelItem* item = LevelItem::create(level);
        auto* number = dynamic_cast<engine::RichText*>(item->getAppendNodeIn(LevelItem::kButtonBlock, LevelItem::kAppendedTag));
        ASSERT_NE(number, nullptr) << level;
        EXPECT_EQ(number->getLineCount(), 1) << level;
        // The same height for every length: a second line or a size-dependent shift would move the
        // number off its place on the button.
        EXPECT_FLOAT_EQ(number->getPositionY(), LevelItem::kNumberRaise) << level;
    }
}

}  // namespace

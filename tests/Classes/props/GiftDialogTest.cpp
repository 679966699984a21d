// The in-play gift dialog over a level: opened from a gift box, the booster
// and count it draws, the ad it asks for, and the take button filling the
// play layer's button.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <set>
#include <string>

#include "Classes/pages/PageFixture.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/skeleton/SkeletonAnimation.h"
#include "game/GameLayer.h"
#include "game/LevelInfoData.h"
#include "models/CacheHelper.h"
#include "pages/DaoJuPage.h"
#include "pages/FengMianPage.h"
#include "pages/GameLayerPage.h"

using namespace TAVO_GAME_LIB;

namespace {

// Level 40 lies above 35, the bound past which the entrance brings a left gift box. The fixture
// writes the level file under this number, makes it the highest available level and opens the page
// on it, and the failure count of the level sits at index kLevel - 1.
constexpr int kLevel = 40;

// Inherits the recording bridge's constructor, so it can be built on the fixture's own hostCalls;
// just the network answer differs.
class OfflineBridge : public page_fixture_detail::RecordingBridge {
public:
    using RecordingBridge::RecordingBridge;
    bool isNetworkConnected() override { return false; }
};

class GiftDialogTest : public PageFixture {
protected:
    // Pictures, forms, fonts and the level file are in the asset directory before the UI layer is
    // installed and the page is created. The page is then popped up and stepped until it is ready,
    // and its game layer is picked up last, for the tests to work on directly.
    void SetUp() override {
        PageFixture::SetUp();
        writePicture(UILayer::kBackdropPicture);
        writePicture("img/yuanhuan.png", 126, 132);
        writeDialogTemplates();
        assetc::UIForm play = plainForm(12);
        play.blocks[GameLayerPage::kTopBarBlock] = plain(0, 0, 720, 100);
        // The list is padded with plain forms until the dialog's index exists; without this, the
        // assignment to forms[DaoJuPage::kForm] below could write past the end.
        std::vector<assetc::UIForm> forms = formsWith(GameLayerPage::kForm, play);
        while (static_cast<int>(forms.size()) <= DaoJuPage::kForm) forms.push_back(plainForm(9));
        assetc::UIForm gift = plainForm(13, false, true);
        // Blocks 2 to 12 share one square. The take and info buttons are set after this loop so
        // that it can't overwrite their own rectangles, which the taps aim at.
        for (int b = 2; b < 13; ++b) gift.blocks[b] = plain(300, 560, 120, 120);
        gift.blocks[DaoJuPage::kTakeBlock] = button(220, 776, 280, 108);
        gift.blocks[DaoJuPage::kInfoBlock] = button(502, 482, 76, 76);
        forms[DaoJuPage::kForm] = gift;
        writeForms(forms);
        // The launcher bubbles need the game's bubble sheet.
        for (const char* sheet : {"bubbles.plist", "bubbles.png"})
            std::filesystem::create_symlink(std::filesystem::path(BUBBLES_ASSET_ROOT) / sheet,
                                            std::filesystem::path(assetDir()) / sheet);
        std::filesystem::create_directories(std::filesystem::path(assetDir()) / "fonts");
        std::filesystem::copy_file(std::filesystem::path(BUBBLES_ASSET_ROOT) / GameLayer::kStrokeFontFile,
                                   std::filesystem::path(assetDir()) / GameLayer::kStrokeFontFile);
        writeText(level_file::fileName(kLevel),
                  "<level remainingBubble=\"20\" star1=\"1\" star2=\"2\" star3=\"3\" forcedSecondBubble=\"2\" "
                  "forcedFirstBubble=\"1\" redStartChance=\"1\" blueStartChance=\"1\" yellowStartChance=\"1\" "
                  "greenStartChance=\"1\" purpleStartChance=\"0\" pinkStartChance=\"0\" MAXY=\"10\" >\n"
                  "<c grid_x=\"0\" grid_y=\"11\" typeID=\"1\" dataValue=\"-1\" normalBubbleSubType=\"51\" />\n"
                  "</level>\n");
        installUILayer();
        UserDataManager::g_nAvailable_Level = kLevel;
        page = GameLayerPage::create(kLevel);
        ASSERT_NE(page.get(), nullptr);
        UILayer::getCurrent()->popup(page.get(), 0, false, false);
        // The limit of 120 steps keeps a page that never gets ready from hanging the run.
        for (int i = 0; i < 120 && !page->getIsOpShowReady(); ++i) step();
        layer = page->getGameLayer();
        ASSERT_NE(layer, nullptr);
    }
    // The page reference is dropped before the base fixture goes down, and the autorelease pool is
    // emptied after it. The level data goes last, and its pointer is nulled so that the next test
    // doesn't start with a dangling one.
    void TearDown() override {
        page = nullptr;
        PageFixture::TearDown();
        engine::AutoreleasePool::getInstance()->clear();
        delete g_LevelInfoData;
        g_LevelInfoData = nullptr;
    }

    // Puts a box straight onto the layer without playing the entrance. The layer's pointer for
    // that side is set too, because the tests watch it to see whether the box was used up.
    void addGiftBox(const bool left) {
        engine::SkeletonAnimation* box = CacheHelper::createSpineEffect("liwuhedongzuo", "liwuheyaobai_01", true);
        box->setPosition(left ? 60.0f : 660.0f, 330.0f);
        layer->addChild(box, 100);
        (left ? layer->leftGift : layer->rightGift) = box;
    }

    // Looks the dialog up afresh on each call and gives null when none is open, so callers can
    // also use it to check that the dialog has closed.
    DaoJuPage* dialog() const {
        const auto dialogs = pagesOf<DaoJuPage>();
        return dialogs.empty() ? nullptr : dialogs.front();
    }

    // Opens the dialog for the side and runs it until it can be touched.
    DaoJuPage* open(const bool left) {
        layer->openGiftDialog(left);
        DaoJuPage* d = dialog();
        // Stops at once if no dialog came up, and after 120 steps at the latest. A non-null result
        // therefore doesn't prove that the dialog takes touches yet.
        for (int i = 0; d && i < 120 && !d->isTouchEnable(); ++i) step();
        return d;
    }

    engine::RefPtr<GameLayerPage> page;
    GameLayer* layer = nullptr;
};

// Both cases run on the same layer, so the first dialog has to be closed completely before the
// second opens. Side and gold flag change together from one case to the next.
TEST_F(GiftDialogTest, ABoxOpensTheDialogWhichAsksForItsSidesAdAndHandsTheBoosterOver) {
    struct Case {
        const char* name;
        bool left;
        bool gold;
        const char* ad;
    };
    const Case cases[] = {{"left, gold", true, true, "showFullAd customleft"},
                          {"right, plain", false, false, "showFullAd customright"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        addGiftBox(c.left);
        (c.left ? layer->leftGiftGold : layer->rightGiftGold) = c.gold;
        // A value other than 0 makes the reset visible. The plain gift is expected to reset it as
        // well as the gold one.
        UserDataManager::gameGoldPresentChance = 40;
        // Emptied here so that the last recorded call can be compared with this dialog's ad.
        hostCalls.clear();
        now += 100.0;  // past the gap between two full-screen ads
        DaoJuPage* d = open(c.left);
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->isLeft(), c.left);
        EXPECT_EQ(d->isGold(), c.gold);
        EXPECT_EQ(d->getLocalZOrder(), DaoJuPage::kZOrder);
        EXPECT_NE(UILayer::getCurrent()->findBackdrop(UILayer::kSecondBackdropTag, DaoJuPage::kZOrder), nullptr);
        EXPECT_EQ(UserDataManager::gameGoldPresentChance, 0);
        EXPECT_TRUE(d->isTouchEnable());
        EXPECT_EQ(hostCalls.back(), c.ad);
        EXPECT_TRUE(d->getNodeIn(DaoJuPage::kTakeBlock)->isVisible());
        EXPECT_TRUE(d->getNodeIn(DaoJuPage::kFirstIconBlock + d->getKind())->isVisible());

        // Kept before the tap, since the dialog is gone by the time the case ends. The layer's
        // button is expected to be filled by the tap itself, whereas the dialog and its backdrop
        // get 60 steps to disappear.
        const int kind = d->getKind();
        const int count = d->getCount();
        tap(centreOf(DaoJuPage::kForm, DaoJuPage::kTakeBlock));
        EXPECT_EQ(c.left ? layer->board.leftProp.type : layer->board.rightProp.type, kind);
        EXPECT_EQ(c.left ? layer->board.leftProp.count : layer->board.rightProp.count, count);
        EXPECT_EQ(c.left ? layer->leftGift : layer->rightGift, nullptr);
        step(60);
        EXPECT_EQ(dialog(), nullptr);
        EXPECT_EQ(UILayer::getCurrent()->findBackdrop(UILayer::kSecondBackdropTag, DaoJuPage::kZOrder), nullptr);
    }
}

TEST_F(GiftDialogTest, TappingTheGiftBoxOfTheEntranceOpensTheDialogForItsSide) {
    // With a chance of 100 the test can count on a gold gift.
    UserDataManager::gameGoldPresentChance = 100;
    layer->curtainHasReady();
    // The entrance counts as over when the layer accepts touches and no touch action is running,
    // both at once; 900 steps is the limit.
    for (int i = 0; i < 900 && !(layer->isTouchEnabled() && layer->getrunningtouchAction() == 0); ++i) step();
    ASSERT_NE(layer->leftGift, nullptr) << "levels above 35 bring a left gift box";
    step(60);  // its slide in
    tap(engine::Vec2(70.0f, 320.0f));
    DaoJuPage* d = dialog();
    ASSERT_NE(d, nullptr);
    EXPECT_TRUE(d->isLeft());
    EXPECT_TRUE(d->isGold());
}

// The dialog is opened without a box on the layer. A type of -1 means that the left button is
// still empty, so the info tap has handed nothing over.
TEST_F(GiftDialogTest, TheInfoButtonExplainsTheGiftAndLeavesTheDialogOpen) {
    DaoJuPage* d = open(true);
    ASSERT_NE(d, nullptr);
    tap(centreOf(DaoJuPage::kForm, DaoJuPage::kInfoBlock));
    EXPECT_TRUE(logged("MESSAGEBOX"));
    step(30);
    EXPECT_EQ(dialog(), d);
    EXPECT_EQ(layer->board.leftProp.type, -1);
}

TEST_F(GiftDialogTest, TheCountGrowsWithTheFailuresOnTheLevel) {
    struct Case {
        int failures;
        std::set<int> counts;
    };
    const Case cases[] = {{0, {1, 2}}, {5, {3, 4}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.failures);
        // The failure counts start at index 0 for level 1, hence the minus one.
        UserDataManager::g_nlevel_failcount[kLevel - 1] = c.failures;
        DaoJuPage* d = open(true);
        ASSERT_NE(d, nullptr);
        std::set<int> seen;
        for (int i = 0; i < 40; ++i) {
            // Draws again on the open dialog instead of reopening it. Forty draws give both counts
            // ample chance to turn up, and the set comparison below fails on a missing count as
            // well as on an unexpected one.
            d->initPropType();
            seen.insert(d->getCount());
        }
        EXPECT_EQ(seen, c.counts);
        // Removed by hand so that the next case's lookup finds its own dialog and not this one.
        d->removeFromParent();
    }
}

// The layer remembers the kind of the first gift. Later gifts avoid that kind but may repeat one
// another, and they leave the remembered value alone.
TEST_F(GiftDialogTest, LaterGiftsOfALevelDifferFromTheFirstOne) {
    DaoJuPage* first = open(true);
    ASSERT_NE(first, nullptr);
    const int remembered = first->getKind();
    EXPECT_EQ(layer->lastGiftKind, remembered);
    first->removeFromParent();
    std::set<int> kinds;
    for (int i = 0; i < 40; ++i) {
        // Opened for the right side although the first gift was on the left: the remembered kind
        // counts for both sides.
        DaoJuPage* next = open(false);
        ASSERT_NE(next, nullptr);
        EXPECT_NE(next->getKind(), remembered);
        kinds.insert(next->getKind());
        next->removeFromParent();
    }
    // With the remembered kind left out, three kinds remain, and all of them have to appear within
    // the 40 draws.
    EXPECT_EQ(kinds.size(), 3u);
    EXPECT_EQ(layer->lastGiftKind, remembered);
}

TEST_F(GiftDialogTest, WithoutANetworkTheNoticeShowsInsteadOfTheDialog) {
    // Swapped in after the level has been opened, so just the gift dialog meets the missing
    // network.
    SmsHelper::getInstance()->setHostBridge(std::make_unique<OfflineBridge>(&hostCalls));
    addGiftBox(true);
    UserDataManager::gameGoldPresentChance = 40;
    layer->openGiftDialog(true);
    step(5);
    EXPECT_EQ(dialog(), nullptr);
    EXPECT_NE(layer->getChildByTag(GameLayer::kNoWifiTag), nullptr);
    // A refused opening costs nothing: the gold chance stays at 40 and the box stays on the layer.
    EXPECT_EQ(UserDataManager::gameGoldPresentChance, 40);
    EXPECT_NE(layer->leftGift, nullptr);
}

}  // namespace

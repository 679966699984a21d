// The in-play host page: what its show does (level record, play layer,
// analytics, first game), the first tap hurrying the board, the heads-up
// accessors, and a level without a file.
#include <gtest/gtest.h>

#include <ctime>
#include <string>

#include "Classes/pages/PageFixture.h"
#include "engine/base/AutoreleasePool.h"
#include "game/GameLayer.h"
#include "game/LevelInfoData.h"
#include "pages/FengMianPage.h"
#include "pages/GameMainPage.h"
#include "pages/GameLayerPage.h"

using namespace TAVO_GAME_LIB;

namespace {

// Drives the in-play page through a real UILayer popup and reads the results from the page, its
// play layer and the global level record. SetUp loads one form with a resized top bar block, a
// font and a UI layer; a test then writes a level file, sets the user data statics and calls
// show(), which runs frames until the page reports ready. The statics must be set before show(),
// because showing the page already acts on them. Bubble layer positions measured over ten frames
// tell the plain rise from the hurried one.
constexpr int kLevel = 7;
// Written into the form as the height of the top bar block and expected back from both topBarSize
// and getTopSize(), so the tests follow if it changes.
constexpr float kTopBarHeight = 100.0f;

class GameLayerPageTest : public PageFixture {
protected:
    // The base SetUp comes first because it creates the temporary asset directory that the forms
    // and the font are written into.
    void SetUp() override {
        PageFixture::SetUp();
        // Twelve blocks give indices 0 to 11, and 11 is the highest one the hideUI test looks up.
        assetc::UIForm form = plainForm(12);
        form.blocks[GameLayerPage::kTopBarBlock] = plain(0, 0, 720, static_cast<int>(kTopBarHeight));
        // formsWith puts the form at its own index with plain ones before it. The loop below then
        // pads the list until the cover page's form index exists too.
        std::vector<assetc::UIForm> forms = formsWith(GameLayerPage::kForm, form);
        while (static_cast<int>(forms.size()) <= FengMianPage::kForm) forms.push_back(plainForm(9));
        writeForms(forms);
        // The heads-up labels need the game's font.
        std::filesystem::create_directories(std::filesystem::path(assetDir()) / "fonts");
        std::filesystem::copy_file(std::filesystem::path(BUBBLES_ASSET_ROOT) / GameLayer::kStrokeFontFile,
                                   std::filesystem::path(assetDir()) / GameLayer::kStrokeFontFile);
        installUILayer();
    }
    // Drops the fixture's reference while the engine is still up. The pool is emptied before the
    // level record is deleted, so objects it releases go while the record still exists. The
    // pointer is then nulled, since the next test would otherwise start with a dangling one.
    void TearDown() override {
        held = nullptr;
        PageFixture::TearDown();
        engine::AutoreleasePool::getInstance()->clear();
        delete g_LevelInfoData;
        g_LevelInfoData = nullptr;
    }

    // Writes a level with 12 shots and the given number of target cells. The targets sit side by
    // side in row 11, so 2 gives grid_x 0 and 1; 0 gives a level without cells.
    void writeLevel(const int level, const int targets) const {
        std::string text = "<level remainingBubble=\"12\" star1=\"1\" star2=\"2\" star3=\"3\" forcedSecondBubble=\"2\" "
                           "forcedFirstBubble=\"1\" redStartChance=\"1\" blueStartChance=\"1\" yellowStartChance=\"1\" "
                           "greenStartChance=\"1\" purpleStartChance=\"0\" pinkStartChance=\"0\" MAXY=\"10\" >\n";
        for (int i = 0; i < targets; ++i)
            text += "<c grid_x=\"" + std::to_string(i) + "\" grid_y=\"11\" typeID=\"1\" dataValue=\"-1\" normalBubbleSubType=\"51\" />\n";
        writeText(level_file::fileName(level), text);
    }

    // Pops the page up and runs it until it has shown.
    GameLayerPage* show(const int level) {
        // Returns null only when create() fails. A page that found no level file is still
        // returned, so callers check getGameLayer() as well.
        GameLayerPage* page = GameLayerPage::create(level);
        EXPECT_NE(page, nullptr);
        if (!page) return nullptr;
        // Held: a page that gives up on its level removes itself while showing.
        held = page;
        UILayer::getCurrent()->popup(page, 0, false, false);
        // Waits at most 120 frames, two seconds at 60 frames a second, and stops as soon as the
        // page is ready. The expectation after it reports a page that never got there.
        for (int i = 0; i < 120 && !page->getIsOpShowReady(); ++i) step();
        EXPECT_TRUE(page->getIsOpShowReady());
        return page;
    }

    // Keeps the page alive after it has left the tree, so a test can still query it. Tests that
    // need it destroyed must reset this themselves.
    engine::RefPtr<GameLayerPage> held;

    // Compares the whole recorded line, arguments included, unlike logged(), which looks for a
    // substring.
    bool called(const std::string& call) const {
        for (const std::string& c : hostCalls)
            if (c == call) return true;
        return false;
    }
};

TEST_F(GameLayerPageTest, ShowLoadsTheLevelAndHostsThePlayLayer) {
    writeLevel(kLevel, 2);
    // The available level 5 is below the played level 7, and the gold present chance stays at 30.
    // FirstTapHurriesTheRiseOnce has 9 available for the same level and sees 30 become 40.
    UserDataManager::g_nAvailable_Level = 5;
    UserDataManager::goldPresentChance = 30;
    GameLayerPage* page = show(kLevel);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(UILayer::getCurrent()->getGameLayerPage(), page);
    EXPECT_EQ(UserDataManager::g_nCurrent_level, kLevel);
    ASSERT_NE(g_LevelInfoData, nullptr);
    EXPECT_EQ(g_LevelInfoData->level, kLevel);
    EXPECT_EQ(g_LevelInfoData->targetCount, 2);
    EXPECT_TRUE(called("UM_onEvent uiclick gamelayer"));

    GameLayer* layer = page->getGameLayer();
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(layer->getParent(), page->getNodeIn(GameLayerPage::kPlayBlock));
    // The layer works in screen coordinates inside the page.
    EXPECT_EQ(layer->convertToWorldSpace(engine::Vec2(0, 0)), engine::Vec2(0, 0));
    EXPECT_EQ(layer->board.shotsLeft, 12);
    EXPECT_EQ(layer->topBarSize, engine::Size(720, kTopBarHeight));
    ASSERT_NE(layer->targetLabel, nullptr);
    EXPECT_EQ(layer->targetLabel->getString(), "0/2");
    EXPECT_EQ(layer->targetLabel->getParent(), page->getPandanTextNode());
    ASSERT_NE(layer->scoreLabel, nullptr);
    EXPECT_EQ(layer->scoreLabel->getParent(), page->getPandanScoreTextNode());
    // Not the first game: the transition page opens the curtain, not the page.
    EXPECT_TRUE(page->isHurryIntro());
    // No running action means that the rise has not begun, although the page is ready.
    EXPECT_EQ(layer->bubbleLayer->getNumberOfRunningActions(), 0u);
    EXPECT_EQ(UserDataManager::goldPresentChance, 30);
}

TEST_F(GameLayerPageTest, FirstGameStartsTheCurtainAtOnceAndTapsDoNotHurry) {
    writeLevel(1, 1);
    UserDataManager::g_nAvailable_Level = 1;
    GameLayerPage* page = show(1);
    ASSERT_NE(page, nullptr);
    ASSERT_NE(page->getGameLayer(), nullptr);
    EXPECT_FALSE(page->isHurryIntro());
    engine::Node* board = page->getGameLayer()->bubbleLayer;
    EXPECT_GT(board->getNumberOfRunningActions(), 0u);
    // The height is read before the tap, so the distance covers exactly the ten frames after it:
    // 1219 * 10 / 60 is about 203. A hurried rise would give about 313, well outside the tolerance
    // of 25.
    const float y = board->getPositionY();
    tap(engine::Vec2(360, 640));
    step(10);
    // Still the plain rise: 1219 units per second.
    EXPECT_NEAR(board->getPositionY() - y, 1219.0f * 10 / 60, 25.0f);
}

TEST_F(GameLayerPageTest, FirstTapHurriesTheRiseOnce) {
    writeLevel(kLevel, 1);
    UserDataManager::g_nAvailable_Level = 9;
    UserDataManager::goldPresentChance = 30;
    GameLayerPage* page = show(kLevel);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(UserDataManager::goldPresentChance, 40);
    GameLayer* layer = page->getGameLayer();
    ASSERT_NE(layer, nullptr);
    // On a level that is not the first game the page does not start the rise, so the test starts
    // it by hand.
    layer->curtainHasReady();
    // Five frames put the rise under way before the tap interrupts it.
    step(5);
    tap(engine::Vec2(360, 640));
    EXPECT_FALSE(page->isHurryIntro());
    step(1);  // the new move starts
    const float y = layer->bubbleLayer->getPositionY();
    step(10);
    // The expected speed is 2 * 1219 / 1.3, about 1875 units per second, which makes about 313
    // units in ten frames.
    EXPECT_NEAR(layer->bubbleLayer->getPositionY() - y, 2 * 1219.0f / 1.3f * 10 / 60, 25.0f);
}

TEST_F(GameLayerPageTest, MissingLevelFileGoesBackWithoutALevel) {
    UserDataManager::g_nAvailable_Level = 5;
    // No file was written for level 8. The page still reports ready, and `held` keeps the pointer
    // valid for the checks below.
    GameLayerPage* page = show(8);
    ASSERT_NE(page, nullptr);
    EXPECT_TRUE(logged("map_data/Level_1_8.txt"));
    EXPECT_EQ(page->getGameLayer(), nullptr);
    EXPECT_EQ(g_LevelInfoData, nullptr);
    step(2);
    EXPECT_TRUE(pagesOf<GameLayerPage>().empty());
    EXPECT_EQ(pagesOf<GameMainPage>().size(), 1u);
}

TEST_F(GameLayerPageTest, HeadsUpAccessorsAndHideUI) {
    writeLevel(kLevel, 0);
    GameLayerPage* page = show(kLevel);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->getTopSize(), engine::Size(720, kTopBarHeight));
    EXPECT_EQ(page->getPandanTitle(), page->getNodeIn(GameLayerPage::kTargetBlock));
    EXPECT_EQ(page->getPandanTitlePos(), centreOf(GameLayerPage::kForm, GameLayerPage::kTargetBlock));
    EXPECT_EQ(page->getPandanScoreTextNode(), page->getNodeIn(GameLayerPage::kScoreTextBlock));
    EXPECT_EQ(page->getPandanTextNode(), page->getNodeIn(GameLayerPage::kTargetTextBlock));
    ASSERT_NE(page->getPandanProgressTimerNode(), nullptr);
    // Asking twice must give the same node, not a new one for each call.
    EXPECT_EQ(page->getPandanProgressTimerNode(), page->getPandanProgressTimerNode());
    EXPECT_NEAR(GameLayerPage::getCurrentTime(), static_cast<double>(std::time(nullptr)), 2.0);

    page->hideUI();
    for (const int block : {7, 2, 9, 3, 10, 11}) {
        SCOPED_TRACE(block);
        EXPECT_FALSE(page->getNodeIn(block)->isVisible());
    }
    // The play block has to stay visible, as the play layer is its child.
    EXPECT_TRUE(page->getNodeIn(GameLayerPage::kPlayBlock)->isVisible());
}

TEST_F(GameLayerPageTest, PageLeavesTheUILayerWhenRemoved) {
    writeLevel(kLevel, 0);
    GameLayerPage* page = show(kLevel);
    ASSERT_NE(page, nullptr);
    page->removeFromParent();
    // The test's own reference goes too, so `page` must not be used from here on.
    held = nullptr;
    step(1);
    EXPECT_EQ(UILayer::getCurrent()->getGameLayerPage(), nullptr);
}

}  // namespace

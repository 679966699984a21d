// The cover page's entrance, its show-time duties and its exit prompt.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Classes/pages/PageFixture.h"
#include "ctrl/ClickedCount.h"
#include "ctrl/KeluSDK.h"
#include "data/UserDataManager.h"
#include "pages/FengMianPage.h"
#include "pages/GameExitPage.h"
#include "pages/GameLayerPage.h"

using namespace TAVO_GAME_LIB;

namespace {

constexpr int kCover = FengMianPage::kForm;
constexpr int kExit = GameExitPage::kForm;

class FengMianPageTest : public PageFixture {
protected:
    // Puts pictures, templates and forms on disk before installUILayer(), so that they are there
    // once the layer and its pages ask for them.
    void SetUp() override {
        PageFixture::SetUp();
        writePicture(UILayer::kBackdropPicture);
        writeDialogTemplates();
        std::vector<assetc::UIForm> forms = formsWith(kExit, plainForm(6));
        forms[kExit].blocks[3] = button(100, 900, 200, 100);  // close
        forms[kExit].blocks[4] = button(400, 900, 200, 100);  // quit
        assetc::UIForm cover = plainForm(9);
        cover.blocks[2] = button(260, 700, 200, 100);  // play
        cover.blocks[3] = button(600, 50, 100, 100);   // exit
        for (int b = 4; b <= 8; ++b) cover.blocks[b] = plain(100, 100 * b, 100, 50);
        // The cover lands at the next free index, so this relies on formsWith() returning a list
        // that ends just before kCover.
        forms.push_back(cover);
        writeForms(forms);
        installUILayer();
    }
    // Runs no frame, so the caller sees the page exactly as it stands before its entrance starts.
    FengMianPage* openCover() {
        FengMianPage* page = FengMianPage::create();
        UILayer::getCurrent()->popup(page, 0, false, false);
        return page;
    }
    // Entrance moves, opening and the play button's scale are all over.
    FengMianPage* shownCover() {
        FengMianPage* page = openCover();
        // One second; the entrance test below needs 42 steps for the whole sequence. Clearing the
        // calls drops the cover's own show event, leaving later checks with only what the test
        // causes.
        step(60);
        hostCalls.clear();
        return page;
    }
    // The resting place of a block according to the form, from which the entrance offsets are
    // measured.
    static engine::Vec2 home(const int block) { return UIData::getInstance()->getBlockCenter(kCover, block); }
    GameExitPage* openExitDialog() {
        shownCover();
        tap(centreOf(kCover, FengMianPage::kExitBlock));
        // EXPECT and not ASSERT, because ASSERT cannot be used in a function that returns a value.
        // The result may thus be null, and callers have to check it.
        EXPECT_EQ(pagesOf<GameExitPage>().size(), 1u);
        GameExitPage* dialog = pagesOf<GameExitPage>().empty() ? nullptr : pagesOf<GameExitPage>()[0];
        step(30);
        return dialog;
    }
};

TEST_F(FengMianPageTest, EntranceDropsTheTitlesThenOpensThePlayButton) {
    FengMianPage* page = openCover();
    EXPECT_FALSE(page->getNodeIn(FengMianPage::kPlayBlock)->isVisible());
    EXPECT_EQ(page->getTouchAreas(), (std::vector<int>{FengMianPage::kExitBlock})) << "play is closed";
    for (const int b : {5, 6, 7}) EXPECT_FALSE(page->getNodeIn(b)->isVisible()) << b;
    // y points up: block 4 waits 200 above its place and block 8 waits 300 below.
    EXPECT_EQ(page->getNodeIn(4)->getPosition(), home(4) + engine::Vec2(0, 200));
    EXPECT_EQ(page->getNodeIn(8)->getPosition(), home(8) - engine::Vec2(0, 300));
    step(7);  // the start frame and 0.1 s
    EXPECT_EQ(page->getNodeIn(4)->getPosition(), home(4));
    EXPECT_EQ(page->getNodeIn(8)->getPosition(), home(8));
    for (const int b : {6, 7}) {
        EXPECT_TRUE(page->getNodeIn(b)->isVisible()) << b;
        EXPECT_EQ(page->getNodeIn(b)->getPosition(), home(b) + engine::Vec2(0, 800)) << b;
    }
    EXPECT_FALSE(page->getNodeIn(5)->isVisible());
    step(10);  // halfway down
    // 17 steps in, block 6 must still have more than 100 of its 800 to fall, which tells a gradual
    // drop from a jump.
    EXPECT_GT(page->getNodeIn(6)->getPositionY(), home(6).y + 100);
    EXPECT_FALSE(page->getNodeIn(FengMianPage::kPlayBlock)->isVisible());
    // After 29 steps the titles have landed, and only then do block 5 and the play button appear.
    step(12);
    EXPECT_EQ(page->getNodeIn(6)->getPosition(), home(6));
    EXPECT_EQ(page->getNodeIn(7)->getPosition(), home(7));
    EXPECT_TRUE(page->getNodeIn(5)->isVisible());
    EXPECT_TRUE(page->getNodeIn(FengMianPage::kPlayBlock)->isVisible());
    // Play is open to touch as soon as it is visible, while it still grows, and stands ahead of
    // the exit block in the list.
    EXPECT_EQ(page->getTouchAreas().front(), FengMianPage::kPlayBlock);
    EXPECT_LT(page->getNodeIn(FengMianPage::kPlayBlock)->getScale(), 1.0f) << "still growing";
    step(13);
    EXPECT_FLOAT_EQ(page->getNodeIn(FengMianPage::kPlayBlock)->getScale(), 1.0f);
}

TEST_F(FengMianPageTest, OnShowItReportsItselfAndTakesOverTheAdClicks) {
    UserDataManager::g_bmusic_flag = false;
    openCover();
    // Opening alone reports nothing; the event goes out with the first frame.
    EXPECT_TRUE(hostCalls.empty());
    step(1);
    EXPECT_EQ(hostCalls, (std::vector<std::string>{"UM_onEvent uiclick fengmian"}));
    ASSERT_TRUE(static_cast<bool>(KeluSDK::adclickedCallback_));
    // A click on a full ad raises the count, which is expected to start at 0. A banner click
    // stores the current time instead and leaves the count at 1.
    KeluSDK::awc(KeluSDK::kAdTypeFull);
    EXPECT_EQ(ClickedCount, 1);
    now = 1234.5;
    KeluSDK::awc(KeluSDK::kAdTypeBanner);
    EXPECT_DOUBLE_EQ(UserDataManager::showADTime, 1234.5);
    EXPECT_EQ(ClickedCount, 1);
}

TEST_F(FengMianPageTest, AFreshPlayerGoesStraightIntoLevelOne) {
    shownCover();
    UserDataManager::g_nAvailable_Level = 1;
    tap(centreOf(kCover, FengMianPage::kPlayBlock));
    // The cover gives way to the play page, which takes over z order 0.
    EXPECT_TRUE(pagesOf<FengMianPage>().empty());
    ASSERT_EQ(pagesOf<GameLayerPage>().size(), 1u);
    EXPECT_EQ(pagesOf<GameLayerPage>()[0]->getLevel(), 1);
    EXPECT_EQ(pagesOf<GameLayerPage>()[0]->getLocalZOrder(), 0);
}

TEST_F(FengMianPageTest, TheBackKeyQuitsOnlyWithoutADialogOpen) {
    shownCover();
    key(engine::KeyCode::KEY_BACK);
    EXPECT_EQ(hostCalls, (std::vector<std::string>{"onQuit"}));
    hostCalls.clear();
    // Only the flag is set here, with no dialog on screen: the back key goes by hasSubPage, so
    // whoever opens or closes a dialog must keep it right.
    UserDataManager::hasSubPage = true;
    key(engine::KeyCode::KEY_BACK);
    EXPECT_TRUE(hostCalls.empty());
}

TEST_F(FengMianPageTest, TheExitButtonDropsInTheExitPromptOverABackdrop) {
    shownCover();
    tap(centreOf(kCover, FengMianPage::kExitBlock));
    ASSERT_EQ(pagesOf<GameExitPage>().size(), 1u);
    GameExitPage* dialog = pagesOf<GameExitPage>()[0];
    EXPECT_EQ(dialog->getLocalZOrder(), FengMianPage::kExitDialogZOrder);
    // Backdrop and dialog share one z order, so the backdrop is looked up by tag and order
    // together.
    engine::Node* dim = UILayer::getCurrent()->findBackdrop(UILayer::kBackdropTag, FengMianPage::kExitDialogZOrder);
    ASSERT_NE(dim, nullptr);
    EXPECT_EQ(dim->getLocalZOrder(), FengMianPage::kExitDialogZOrder);
    // The prompt starts 450 above the screen centre and needs 14 steps, about 0.23 s, to drop in.
    EXPECT_EQ(dialog->getPosition(), engine::Vec2(360, 640 + 450));
    step(14);
    EXPECT_EQ(dialog->getPosition(), engine::Vec2(360, 640));
    EXPECT_TRUE(UserDataManager::hasSubPage);
    EXPECT_EQ(hostCalls, (std::vector<std::string>{"UM_onEvent uiclick gameexit"}));
}

TEST_F(FengMianPageTest, ClosingThePromptLiftsItAndFadesItsBackdropAway) {
    struct Case {
        const char* name;
        bool viaBackKey;
    };
    // Both ways of closing must go through the same stages, so they share the checks.
    for (const Case c : {Case{"close button", false}, Case{"back key", true}}) {
        SCOPED_TRACE(c.name);
        GameExitPage* dialog = openExitDialog();
        ASSERT_NE(dialog, nullptr);
        hostCalls.clear();
        if (c.viaBackKey)
            key(engine::KeyCode::KEY_BACK);
        else
            tap(centreOf(kExit, GameExitPage::kCloseBlock));
        // Touch goes off at once, before the lift has moved the page away; a second tap cannot
        // close it twice.
        EXPECT_FALSE(dialog->isTouchEnable());
        step(14);
        EXPECT_TRUE(pagesOf<GameExitPage>().empty()) << "gone after UIup";
        // The flag outlasts the page by the length of the fade, and during that time the back key
        // still cannot quit from the cover.
        EXPECT_TRUE(UserDataManager::hasSubPage) << "until its backdrop has faded";
        step(14);
        EXPECT_EQ(UILayer::getCurrent()->findBackdrop(UILayer::kBackdropTag, 10), nullptr);
        EXPECT_FALSE(UserDataManager::hasSubPage);
        EXPECT_TRUE(hostCalls.empty()) << "neither the prompt nor the cover quit";
        // Takes the first cover away; otherwise the second turn would open another one on top of
        // it and both would be there for the taps.
        UILayer::getCurrent()->getPageRoot()->removeAllChildren();
    }
}

TEST_F(FengMianPageTest, QuitClosesThePromptAndAsksTheHostToQuitAtOnce) {
    openExitDialog();
    hostCalls.clear();
    tap(centreOf(kExit, GameExitPage::kQuitBlock));
    // No step is run after the tap: the host is asked right away, not when the closing move ends.
    EXPECT_EQ(hostCalls, (std::vector<std::string>{"onQuit"}));
    tap(centreOf(kExit, GameExitPage::kQuitBlock));
    EXPECT_EQ(hostCalls.size(), 1u) << "touch is off once closing";
}

}  // namespace

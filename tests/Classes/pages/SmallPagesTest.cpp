// The transition page, the advertisement spinner and the hint dialog.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "Classes/pages/PageFixture.h"
#include "data/UserDataManager.h"
#include "models/AniPlayer.h"
#include "pages/ADLoading.h"
#include "pages/CurtainPage.h"
#include "pages/LoadingSwitchPage.h"

using namespace TAVO_GAME_LIB;

namespace {

// Checks three short-lived pages by their visible effects: host calls, the saved record, backdrops
// and whether the page is still on the layer. SetUp writes both pictures, the dialog's move
// templates and the forms before the layer is installed. Waiting times are counted in frames, 60
// to the second, and each test keeps just below or above the limit it checks.
class SmallPagesTest : public PageFixture {
protected:
    void SetUp() override {
        PageFixture::SetUp();
        writePicture(UILayer::kBackdropPicture);
        writePicture(ADLoading::kSpinnerPicture);
        writeDialogTemplates();
        std::vector<assetc::UIForm> forms = formsWith(ADLoading::kForm, plainForm(2));
        // Indexing here relies on CurtainPage::kForm not exceeding ADLoading::kForm, the last
        // index in the list.
        forms[CurtainPage::kForm] = plainForm(2);
        forms[CurtainPage::kForm].blocks[1] = button(300, 1000, 120, 80);
        writeForms(forms);
        installUILayer();
    }
    std::string recordPath() const {
        return dataDir() + "/" + UserDataManager::kRecordName + "_" + std::to_string(UserDataManager::kRecordId) + ".db";
    }
};

TEST_F(SmallPagesTest, TheTransitionSavesTheRecordOnlyOnTheWayToTheMapAndGoesAfterOneAndAHalfSeconds) {
    for (const bool toGame : {false, true}) {
        SCOPED_TRACE(toGame ? "into a level" : "to the map");
        // The first pass leaves a record behind, and without this removal the second pass would
        // find it and fail.
        std::filesystem::remove(recordPath());
        hostCalls.clear();
        UILayer::getCurrent()->popup(LoadingSwitchPage::create(toGame), LoadingSwitchPage::kZOrder, false, false);
        step(1);
        EXPECT_EQ(hostCalls, (std::vector<std::string>{"UM_onEvent uiclick loadingswitch"}));
        EXPECT_EQ(std::filesystem::exists(recordPath()), !toGame);
        // Together with the first frame this makes 90, exactly 1.5 seconds, and the page is still
        // there.
        step(89);
        EXPECT_EQ(pagesOf<LoadingSwitchPage>().size(), 1u);
        step(2);
        EXPECT_TRUE(pagesOf<LoadingSwitchPage>().empty());
    }
}

TEST_F(SmallPagesTest, TheSpinnerTurnsThenRequestsTheAdAndTakesOnlyItsOwnBackdropAway) {
    UILayer* ui = UILayer::getCurrent();
    ui->popup(ADLoading::create(), 10, true, false);  // a dialog's backdrop below
    // Taken straight out of the tree, the page doesn't go through its own closing, so its backdrop
    // stays at order 10.
    ui->getPageRoot()->getChildren().back()->removeFromParent();
    ui->popup(ADLoading::create(), 10000, true, false);
    ADLoading* page = pagesOf<ADLoading>()[0];
    step(1);
    engine::Node* spinner = page->getAppendNodeIn(ADLoading::kSpinnerBlock, UIPage::kAppendedTag);
    ASSERT_NE(spinner, nullptr);
    step(60);
    // Half a turn in 60 frames is 3 degrees a frame, so the tolerance of 7 allows about two frames
    // of offset.
    EXPECT_NEAR(spinner->getRotation(), 180.0f, 7.0f);
    EXPECT_TRUE(hostCalls.empty());
    step(61);
    EXPECT_EQ(hostCalls, (std::vector<std::string>{"showFullAd homecustom"}));
    EXPECT_TRUE(pagesOf<ADLoading>().empty());
    // Searching from 10000 now arrives at the backdrop at 10, which shows that the upper one went
    // and the lower one stayed.
    EXPECT_EQ(ui->findBackdrop(UILayer::kBackdropTag, 10000)->getLocalZOrder(), 10);
}

TEST_F(SmallPagesTest, HintKindsNameTheirAnimationAndOnlyKindZeroHasNoCloseButton) {
    const struct {
        int kind;
        const char* className;
    } cases[] = {{0, nullptr}, {1, "5"}, {2, "2"}, {3, "3"}, {4, "4"}, {5, nullptr}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        // EXPECT_STREQ takes two null pointers as equal, so kinds 0 and 5 are checked for having
        // no name.
        EXPECT_STREQ(CurtainPage::getHintClassName(c.kind), c.className);
        CurtainPage* page = CurtainPage::create(c.kind);
        EXPECT_EQ(page->getTouchAreas().empty(), c.kind == 0);
    }
}

TEST_F(SmallPagesTest, TheHintPlaysItsAnimationAndCloses) {
    // Kind 2 plays class "2", so the button's animation is copied under that name.
    std::filesystem::copy_file(assetDir() + "/ANIMATION/" + kButtonClass + ".actor", assetDir() + "/ANIMATION/2.actor");
    UILayer* ui = UILayer::getCurrent();
    CurtainPage* page = CurtainPage::create(2);
    // The page starts 450 above the centre of the 720 x 1280 screen, the distance "UIdown" then
    // drops it.
    EXPECT_EQ(page->getPosition(), engine::Vec2(360, 640 + 450));
    ui->popup(page, 100, true, false);
    step(1);
    EXPECT_EQ(hostCalls, (std::vector<std::string>{"UM_onEvent uiclick curtain"}));
    ASSERT_NE(page->getHintNode(), nullptr);
    EXPECT_EQ(page->getHintNode()->getParent(), page);
    EXPECT_EQ(page->getHintNode()->getLocalZOrder(), CurtainPage::kHintZOrder);
    // Fifteen frames in total are 0.25 seconds, past the 0.2 second drop, so the close button is
    // where centreOf puts it.
    step(14);
    tap(centreOf(CurtainPage::kForm, CurtainPage::kCloseBlock));
    // Touch goes off at the tap itself, so a second tap can't close the page again while it rises.
    EXPECT_FALSE(page->isTouchEnable());
    step(30);
    EXPECT_TRUE(pagesOf<CurtainPage>().empty());
    EXPECT_EQ(ui->findBackdrop(UILayer::kBackdropTag, 100), nullptr);
}

}  // namespace

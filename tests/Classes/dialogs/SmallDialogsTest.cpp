// The rate prompt, the locked-level notice and the close-ads offer (the exit
// prompt is tested with the cover page that opens it).
#include <gtest/gtest.h>

#include "DialogFixture.h"
#include "app/BootLayer.h"
#include "pages/CloseAdPage.h"
#include "pages/LockedPage.h"
#include "pages/RatePage.h"
#include "pages/SettingPage.h"

using namespace TAVO_GAME_LIB;

namespace {

using SmallDialogsTest = DialogFixture;

// The ways out must end alike: the page gone, its backdrop gone with it and the dialog mark
// cleared. A way that missed the last step would leave the game believing that a dialog is still
// open.
TEST_F(SmallDialogsTest, TheLockedNoticeSaysSoAndEveryWayOutClosesIt) {
    enum class Way { Ok, Close, Back };
    for (const Way way : {Way::Ok, Way::Close, Way::Back}) {
        SCOPED_TRACE(static_cast<int>(way));
        hostCalls.clear();
        LockedPage* page = show(LockedPage::create(), LockedPage::kZOrder, false);
        EXPECT_TRUE(called("UM_onEvent uiclick locked"));
        EXPECT_TRUE(UserDataManager::hasSubPage);
        EXPECT_TRUE(hasText(page, LockedPage::kTextBlock));
        if (way == Way::Back) {
            key(engine::KeyCode::KEY_BACK);
        } else {
            tap(centreOf(LockedPage::kForm, way == Way::Ok ? LockedPage::kOkBlock : LockedPage::kCloseBlock));
        }
        // The closing has begun but the page is still there, so the pointer is good here and no
        // longer after runOut().
        EXPECT_TRUE(page->isDialogClosing());
        runOut();
        EXPECT_TRUE(pagesOf<LockedPage>().empty());
        EXPECT_EQ(backdrop(UILayer::kBackdropTag, LockedPage::kZOrder), nullptr);
        EXPECT_FALSE(UserDataManager::hasSubPage);
    }
}

TEST_F(SmallDialogsTest, TheRatePromptAsksTheHostToRateOnlyFromItsRateButton) {
    // The value -1 stands for no block at all and selects the back key.
    for (const int block : {RatePage::kRateBlock, RatePage::kCloseBlock, -1}) {
        SCOPED_TRACE(block);
        hostCalls.clear();
        // Opened as the second kind, which gives it a backdrop with its own tag. The check after
        // closing therefore looks for kSecondBackdropTag; looking for the ordinary tag would find
        // nothing even if the backdrop had stayed.
        RatePage* page = show(RatePage::create(), RatePage::kZOrder, true);
        EXPECT_TRUE(called("UM_onEvent uiclick rate"));
        EXPECT_TRUE(hasText(page, RatePage::kTextBlock));
        if (block < 0) {
            key(engine::KeyCode::KEY_BACK);
        } else {
            tap(centreOf(RatePage::kForm, block));
        }
        // called() compares whole entries, so the event "UM_onEvent uiclick rate" recorded on
        // opening is not mistaken for the request "rate".
        EXPECT_EQ(called("rate"), block == RatePage::kRateBlock);
        runOut();
        EXPECT_TRUE(pagesOf<RatePage>().empty());
        EXPECT_EQ(backdrop(UILayer::kSecondBackdropTag, RatePage::kZOrder), nullptr);
        EXPECT_FALSE(UserDataManager::hasSubPage);
    }
}

// The offer is not opened by the tests themselves: ad taps are reported to KeluSDK, which counts
// them and calls the installed callback, and that pops the page up. The chain is thus tested from
// the tap to the page.
class CloseAdPageTest : public DialogFixture {
protected:
    void SetUp() override {
        DialogFixture::SetUp();
        // Installed by hand, since these tests run without a boot layer. The callback is static
        // and so outlives a single test.
        KeluSDK::closeAdOfferCallback_ = &CloseAdPage::popUpOffer;
    }
    void adTaps(const int n) {
        for (int i = 0; i < n; ++i) KeluSDK::onFullAdClickedCallback();
    }
    // Finds the page that the callback has popped up and waits, as show() does, until it takes
    // touches and has settled. Returns null if there is no page, so callers must check before
    // using it.
    CloseAdPage* offer() {
        EXPECT_EQ(pagesOf<CloseAdPage>().size(), 1u);
        if (pagesOf<CloseAdPage>().empty()) return nullptr;
        CloseAdPage* page = pagesOf<CloseAdPage>()[0];
        for (int i = 0; i < 120 && !page->isTouchEnable(); ++i) step();
        step(30);
        return page;
    }
};

TEST_F(CloseAdPageTest, TheBootLayerInstallsTheOfferForTheBridge) {
    // Undoes the installation from SetUp, so a callback found afterwards must come from the boot
    // layer.
    KeluSDK::closeAdOfferCallback_ = nullptr;
    engine::RefPtr<BootLayer> boot(BootLayer::create());
    ASSERT_NE(boot.get(), nullptr);
    ASSERT_TRUE(KeluSDK::closeAdOfferCallback_);
    adTaps(5);
    EXPECT_EQ(pagesOf<CloseAdPage>().size(), 1u);
    // Letting go of this reference may not destroy the layer while the autorelease pool still
    // holds one from create(). The pool is cleared too before the callback is checked.
    boot = nullptr;
    engine::AutoreleasePool::getInstance()->clear();
    EXPECT_FALSE(KeluSDK::closeAdOfferCallback_) << "no page is offered once the game is torn down";
}

TEST_F(CloseAdPageTest, TheOfferComesOnTheFifthAdTapOnlyAndKeepingTheAdsEndsItForTheRun) {
    adTaps(4);
    EXPECT_TRUE(pagesOf<CloseAdPage>().empty());
    // A tap on a cross ad counts together with the full ad taps: four and one make the fifth.
    KeluSDK::onCrossAdClickedCallback();
    CloseAdPage* page = offer();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->getLocalZOrder(), CloseAdPage::kZOrder);
    EXPECT_NE(backdrop(UILayer::kSecondBackdropTag, CloseAdPage::kZOrder), nullptr);
    EXPECT_TRUE(called("UM_onEvent uiclick closead"));
    for (const int block : {CloseAdPage::kTextBlock, CloseAdPage::kKeepBlock, CloseAdPage::kCloseAdsBlock})
        EXPECT_TRUE(hasText(page, block)) << block;
    // These bring the count to eight. The offer is tied to reaching exactly five, so no second
    // page is stacked on the first.
    adTaps(3);
    EXPECT_EQ(pagesOf<CloseAdPage>().size(), 1u) << "only the fifth tap offers";

    key(engine::KeyCode::KEY_BACK);
    EXPECT_FALSE(page->isDialogClosing()) << "the back key is ignored";
    tap(centreOf(CloseAdPage::kForm, CloseAdPage::kKeepBlock));
    EXPECT_TRUE(called("UM_onEvent uiclick closead_helpus"));
    // Keeping the ads moves the count to a fixed value from which further taps do not lead back to
    // five. The hundred taps below check this.
    EXPECT_EQ(ClickedCount, CloseAdPage::kKeptClickedCount);
    EXPECT_FALSE(UserDataManager::isCloseAD);
    runOut();
    EXPECT_TRUE(pagesOf<CloseAdPage>().empty());
    EXPECT_EQ(backdrop(UILayer::kSecondBackdropTag, CloseAdPage::kZOrder), nullptr);
    EXPECT_FALSE(UserDataManager::hasSubPage);
    adTaps(100);
    EXPECT_TRUE(pagesOf<CloseAdPage>().empty());
}

// The two dialogs occupy separate levels, marked by hasSubPage and hasThirdPage. Each must clear
// only its own mark, even when the lower one closes first.
TEST_F(CloseAdPageTest, OverADialogItFreesOnlyItsOwnLevelWhicheverClosesFirst) {
    SettingPage* below = show(SettingPage::create(), SettingPage::kZOrder, false);
    adTaps(5);
    CloseAdPage* page = offer();
    ASSERT_NE(page, nullptr);
    EXPECT_TRUE(UserDataManager::hasThirdPage);
    // The back key reaches the settings below; the offer ignores it.
    key(engine::KeyCode::KEY_BACK);
    EXPECT_TRUE(below->isDialogClosing());
    EXPECT_FALSE(page->isDialogClosing());
    runOut();
    // The settings have closed beneath the offer: their mark is gone, while the offer's stays
    // until it is answered.
    EXPECT_FALSE(UserDataManager::hasSubPage);
    EXPECT_TRUE(UserDataManager::hasThirdPage);
    tap(centreOf(CloseAdPage::kForm, CloseAdPage::kKeepBlock));
    runOut();
    EXPECT_FALSE(UserDataManager::hasThirdPage);
    EXPECT_FALSE(UserDataManager::hasSubPage);
}

// Here the upper page closes first, so the mark of the settings must survive it; losing it would
// make the open settings dialog count as closed.
TEST_F(CloseAdPageTest, ClosingTheAdsOverADialogStopsEveryAdRequestAndLeavesTheDialogBelowOpen) {
    show(SettingPage::create(), SettingPage::kZOrder, false);
    ASSERT_TRUE(UserDataManager::hasSubPage);
    adTaps(5);
    CloseAdPage* page = offer();
    ASSERT_NE(page, nullptr);
    EXPECT_TRUE(UserDataManager::hasThirdPage);
    tap(centreOf(CloseAdPage::kForm, CloseAdPage::kCloseAdsBlock));
    EXPECT_TRUE(called("UM_onEvent uiclick closead_close"));
    EXPECT_TRUE(UserDataManager::isCloseAD);
    runOut();
    EXPECT_TRUE(pagesOf<CloseAdPage>().empty());
    EXPECT_FALSE(UserDataManager::hasThirdPage);
    EXPECT_TRUE(UserDataManager::hasSubPage) << "the settings dialog below is still open";
    EXPECT_EQ(pagesOf<SettingPage>().size(), 1u);

    // Emptied after the offer has closed, so a request that still got through to the host's full
    // ad call would be the only entry.
    hostCalls.clear();
    now += 100.0;
    EXPECT_FALSE(KeluSDK::showFullAd("homecustom"));
    KeluSDK::showBanner(4);
    EXPECT_TRUE(hostCalls.empty());
}

}  // namespace

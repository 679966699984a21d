// Every dialog drawn offscreen on the generated assets once its entrance has
// settled: the panel covers the middle of the screen, the text blocks hold
// writing, and the picture goes to a temp directory (BUBBLES_SCREENSHOT_DIR
// keeps it somewhere else for a look).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>

#include "DialogFixture.h"
#include "pages/BackHomePage.h"
#include "pages/CloseAdPage.h"
#include "pages/GameExitPage.h"
#include "game/GameLayer.h"
#include "pages/GameLayerPage.h"
#include "pages/LifePage.h"
#include "pages/LockedPage.h"
#include "pages/PausePage.h"
#include "pages/RatePage.h"
#include "pages/SettingPage.h"
#include "support/OffscreenPicture.h"

using namespace TAVO_GAME_LIB;

namespace {

using engine::Color4B;

// Pictures of the dialogs are drawn offscreen and checked by pixel colour, and their entrance is
// followed frame by frame. SetUp settles the picture directory, and ground() gives the colour the
// pixel checks measure against. The first test works through a table of dialogs, the second
// watches the page scale and the arrival of the buttons, and the third puts the quit confirmation
// over a running level. Player state lives in the statics of UserDataManager and the pages hang on
// the current UILayer, so the table loops empty the page root after every row.
class DialogScreenshotTest : public OffscreenPicture<DialogFixture> {
protected:
    void SetUp() override {
        OffscreenPicture::SetUp();
        dir = pictureDir(dataDir());
    }
    // A light ground, so the dim backdrop shows as well as the panel.
    Color4B ground() const override { return Color4B(120, 170, 220, 255); }

    // Turns a form's block into its screen rectangle and leaves the pixel check to the inherited
    // busy(). This two-argument version hides the inherited name, so the call has to be qualified
    // to compile.
    bool busy(const int form, const int block) {
        return OffscreenPicture::busy(UIData::getInstance()->getBlockRectOpenGL(form, block));
    }

    std::filesystem::path dir;
};

TEST_F(DialogScreenshotTest, EveryDialogDrawsItsPanelAndItsTexts) {
    // Three lives keep the plain life dialog out of its full state. The life-full row raises the
    // count to five for itself and puts three back in its last step, so the rows after it start
    // from the same count.
    UserDataManager::g_nlive = 3;
    const struct Shot {
        const char* file;
        // Called inside the loop and not while the table is built, so the player values a row sets
        // are in place just before its page is created.
        std::function<UIPage*()> make;
        int zOrder;
        bool secondKind;
        int form;
        // Blocks of the form that must hold writing. An empty list, as for the settings, leaves
        // only the panel and backdrop checks.
        std::vector<int> texts;
        // Runs after the page is shown and before the picture is taken, for rows that need more
        // frames or must put a value back. A null entry is skipped.
        std::function<void(UIPage*)> then;
    } shots[] = {
        {"life.png", [] { return LifePage::create(nullptr, false, 1); }, 1000, false, LifePage::kForm,
         {LifePage::kNextLifeBlock}, nullptr},
        {"life-full.png",
         [] {
             UserDataManager::g_nlive = 5;
             UserDataManager::g_nTime = 3000;
             return LifePage::create(nullptr, false, 1);
         },
         1000, false, LifePage::kForm, {LifePage::kNextLifeBlock, LifePage::kFullCountBlock},
         [](UIPage*) { UserDataManager::g_nlive = 3; }},
        {"life-revealed.png", [] { return LifePage::create(nullptr, true, 9); }, 1000, false, LifePage::kForm,
         {LifePage::kGrantedBlock}, [this](UIPage*) { step(120); }},
        {"setting.png", [] { return SettingPage::create(); }, 1000, false, SettingPage::kForm, {}, nullptr},
        {"pause.png", [] { return PausePage::create(nullptr); }, 1000, false, PausePage::kForm,
         {PausePage::kHomeLabelBlock, PausePage::kReplayLabelBlock}, nullptr},
        {"backhome.png", [] { return BackHomePage::create(nullptr, false); }, 1020, false, BackHomePage::kForm,
         {BackHomePage::kTextBlock}, [this](UIPage*) { step(120); }},
        {"rate.png", [] { return RatePage::create(); }, 10000, true, RatePage::kForm, {RatePage::kTextBlock}, nullptr},
        {"gameexit.png", [] { return GameExitPage::create(); }, 10, false, GameExitPage::kForm, {GameExitPage::kTextBlock},
         nullptr},
        {"locked.png", [] { return LockedPage::create(); }, 1000, false, LockedPage::kForm, {LockedPage::kTextBlock}, nullptr},
        {"closead.png", [] { return CloseAdPage::create(); }, 99999, true, CloseAdPage::kForm,
         {CloseAdPage::kTextBlock, CloseAdPage::kKeepBlock, CloseAdPage::kCloseAdsBlock}, nullptr},
    };
    // Read before any dialog is up, so it is the bare colour at the centre. The same point is read
    // again with each panel over it and has to differ.
    const Color4B ground = _renderer->readWorldPixel(engine::Vec2(360, 640));
    for (const Shot& shot : shots) {
        SCOPED_TRACE(shot.file);
        UIPage* page = show(shot.make(), shot.zOrder, shot.secondKind);
        ASSERT_NE(page, nullptr);
        if (shot.then) shot.then(page);
        // Frames drawn after the row's extra step, so that the picture and the pixel reads show
        // its result.
        step(2);
        // Saved ahead of the pixel checks, so a failing row still leaves its picture to look at.
        EXPECT_TRUE(_renderer->saveToPNG((dir / shot.file).string()));
        EXPECT_NE(_renderer->readWorldPixel(engine::Vec2(360, 640)), ground) << "the panel covers the centre";
        // The backdrop dims the ground beside the panel.
        const Color4B side = _renderer->readWorldPixel(engine::Vec2(20, 100));
        // The ground's channels add up to 510, so the dimmed point has to come out below 450. The
        // margin of 60 keeps small rounding differences from passing as a backdrop.
        EXPECT_LT(side.r + side.g + side.b, 120 + 170 + 220 - 60);
        for (const int block : shot.texts) EXPECT_TRUE(busy(shot.form, block)) << "block " << block;
        for (UIPage* p : pages()) p->removeFromParent();
        // Backdrops are children of the page root too and are not pages. One left behind would dim
        // the ground for the next row.
        UILayer::getCurrent()->getPageRoot()->removeAllChildren();
        step();
    }
}

// Calls popup() itself and counts frames from there, because the checks are about the entrance and
// not the settled dialog.
TEST_F(DialogScreenshotTest, DialogsPopInAndTheirButtonsFollowOneByOne) {
    const struct Case {
        const char* name;
        std::function<UIPage*()> make;
        int zOrder;
        bool secondKind;
        int first;   // the button that comes first
        int second;  // one that follows it
    } cases[] = {
        {"setting", [] { return SettingPage::create(); }, 1000, false, SettingPage::kCloseBlock, SettingPage::kMusicOffBlock},
        {"life", [] { return LifePage::create(nullptr, false, 1); }, 1000, false, LifePage::kCloseBlock, LifePage::kBoxBlock},
        {"rate", [] { return RatePage::create(); }, 10000, true, RatePage::kCloseBlock, RatePage::kRateBlock},
        {"locked", [] { return LockedPage::create(); }, 1000, false, LockedPage::kCloseBlock, LockedPage::kOkBlock},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UIPage* page = c.make();
        ASSERT_NE(page, nullptr);
        // The scale and delay checks below are about the default opening effect, so a form without
        // that mark is reported here first.
        EXPECT_TRUE(UIData::getInstance()->isUIDefaultOpEffect(page->getFormIndex()));
        UILayer::getCurrent()->popup(page, c.zOrder, true, c.secondKind);
        step(2);
        EXPECT_LT(page->getScale(), 1.0f) << "the page pops in";
        // A button that has not arrived has no node at all, so the lookup gives null and not a
        // hidden node.
        EXPECT_EQ(page->getNodeBaseIn(c.first), nullptr) << "no button before its delay";
        int firstAt = -1;
        int secondAt = -1;
        // Two frames have run already, so counting goes on at 3. The loop ends once the second
        // button is there, or after frame 59 if it never comes.
        for (int frame = 3; frame < 60 && secondAt < 0; ++frame) {
            step();
            if (firstAt < 0 && page->getNodeBaseIn(c.first)) firstAt = frame;
            if (secondAt < 0 && page->getNodeBaseIn(c.second)) secondAt = frame;
            // Frame 6 is reached only while the second button is still missing after frame 5, so
            // the picture shows a half-finished entrance.
            if (frame == 6) {
                EXPECT_TRUE(_renderer->saveToPNG((dir / (std::string(c.name) + "-entering.png")).string()));
            }
        }
        // Both counters stay at -1 for a button that never came. The two checks therefore catch a
        // missing button as well as two arriving in the same frame.
        EXPECT_GT(firstAt, 0);
        EXPECT_GT(secondAt, firstAt) << "the buttons come one after the other";
        step(30);
        EXPECT_FLOAT_EQ(page->getScale(), 1.0f);
        EXPECT_TRUE(page->isTouchEnable());
        for (UIPage* p : pages()) p->removeFromParent();
        UILayer::getCurrent()->getPageRoot()->removeAllChildren();
        step();
    }
}

TEST_F(DialogScreenshotTest, TheQuitConfirmationDimsTheLevelBehindIt) {
    // Level 12 opens without a hint or a gift in the way.
    UserDataManager::g_nAvailable_Level = 12;
    UserDataManager::g_nCurrent_level = 12;
    UserDataManager::g_nlive = 4;
    GameLayerPage* level = GameLayerPage::create(12);
    ASSERT_NE(level, nullptr);
    // Keeps a reference for the whole test, so the level pointer stays valid even after the pages
    // are taken off the layer.
    const engine::RefPtr<GameLayerPage> hold(level);
    UILayer::getCurrent()->popup(level, 0, false, false);
    step(2);
    ASSERT_NE(level->getGameLayer(), nullptr);
    level->getGameLayer()->curtainHasReady();
    step(400);
    EXPECT_TRUE(_renderer->saveToPNG((dir / "level.png").string()));
    show(BackHomePage::create(level, false), 1020, false);
    step(30);
    EXPECT_TRUE(_renderer->saveToPNG((dir / "backhome-over-level.png").string()));
    // Close to the left edge at half height, where the backdrop is read without the panel over it.
    const engine::Vec2 sky(20, 640);
    const Color4B dimmed = _renderer->readWorldPixel(sky);
    // Hiding only the backdrop lets the same pixel be read with and without it over the same
    // level. It is looked up by its tag and by 1020, the order the confirmation was shown at.
    UILayer::getCurrent()->findBackdrop(UILayer::kBackdropTag, 1020)->setVisible(false);
    step();
    const Color4B bare = _renderer->readWorldPixel(sky);
    // The backdrop has to take away more than half the light: a bare sum of 300 allows at most
    // 149. The channels are cast to int in the message so that they print as numbers and not as
    // characters.
    EXPECT_LT(dimmed.r + dimmed.g + dimmed.b, (bare.r + bare.g + bare.b) / 2)
        << int(bare.r) << "," << int(bare.g) << "," << int(bare.b) << " -> " << int(dimmed.r) << "," << int(dimmed.g)
        << "," << int(dimmed.b);
    for (UIPage* p : pages()) p->removeFromParent();
}

}  // namespace

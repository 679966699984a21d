// Every dialog drawn offscreen on the generated assets once its entrance has
// settled: the panel covers the middle of the screen, the text blocks hold
// writing, and the picture goes to a temp directory (BUBBLES_SCREENSHOT_DIR
// keeps it somewhere else for a look).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>

#include "DialogFixture.h"
#include "engine/platform/sdl2/SdlOffscreenRenderBackend.h"
#include "pages/BackHomePage.h"
#include "pages/CloseAdPage.h"
#include "pages/GameExitPage.h"
#include "game/GameLayer.h"
#include "pages/GameLayerPage.h"
#include "pages/LifePage.h"
#include "pages/LockedPage.h"
#include "pages/RatePage.h"
#include "pages/SettingPage.h"

using namespace TAVO_GAME_LIB;

namespace {

using engine::Color4B;

class DialogScreenshotTest : public DialogFixture {
protected:
    void SetUp() override {
        DialogFixture::SetUp();
        engine::RenderBackendConfig config;
        config.widthPx = 360;
        config.heightPx = 640;
        renderer = engine::SdlOffscreenRenderBackend::create(config);
        ASSERT_NE(renderer, nullptr);
        director()->setRenderer(renderer.get());
        // A light ground, so the dim backdrop shows as well as the panel.
        director()->setClearColor(Color4B(120, 170, 220, 255));
        const char* keep = std::getenv("BUBBLES_SCREENSHOT_DIR");
        dir = keep ? std::filesystem::path(keep) : std::filesystem::path(dataDir());
    }
    void TearDown() override {
        DialogFixture::TearDown();
        renderer.reset();
    }

    // Some pixel of the block's rectangle differs clearly from its centre row's
    // average: something is written or drawn there.
    bool busy(const int form, const int block) {
        const engine::Rect r = UIData::getInstance()->getBlockRectOpenGL(form, block);
        const Color4B first = renderer->readWorldPixel(engine::Vec2(r.origin.x + 4, r.getMidY()));
        for (float x = r.origin.x + 4; x < r.getMaxX() - 4; x += 2) {
            for (float y = r.origin.y + 4; y < r.getMaxY() - 4; y += 2) {
                const Color4B p = renderer->readWorldPixel(engine::Vec2(x, y));
                if (std::abs(p.r - first.r) + std::abs(p.g - first.g) + std::abs(p.b - first.b) > 150) return true;
            }
        }
        return false;
    }

    std::unique_ptr<engine::SdlOffscreenRenderBackend> renderer;
    std::filesystem::path dir;
};

TEST_F(DialogScreenshotTest, EveryDialogDrawsItsPanelAndItsTexts) {
    UserDataManager::g_nlive = 3;
    const struct Shot {
        const char* file;
        std::function<UIPage*()> make;
        int zOrder;
        bool secondKind;
        int form;
        std::vector<int> texts;
        std::function<void(UIPage*)> then;
    } shots[] = {
        {"life.png", [] { return LifePage::create(nullptr, false, 1); }, 1000, false, LifePage::kForm, {}, nullptr},
        {"life-revealed.png", [] { return LifePage::create(nullptr, true, 9); }, 1000, false, LifePage::kForm,
         {LifePage::kGrantedBlock}, [this](UIPage*) { step(120); }},
        {"setting.png", [] { return SettingPage::create(); }, 1000, false, SettingPage::kForm, {}, nullptr},
        {"backhome.png", [] { return BackHomePage::create(nullptr, false); }, 1020, false, BackHomePage::kForm,
         {BackHomePage::kTextBlock}, [this](UIPage*) { step(120); }},
        {"rate.png", [] { return RatePage::create(); }, 10000, true, RatePage::kForm, {RatePage::kTextBlock}, nullptr},
        {"gameexit.png", [] { return GameExitPage::create(); }, 10, false, GameExitPage::kForm, {GameExitPage::kTextBlock},
         nullptr},
        {"locked.png", [] { return LockedPage::create(); }, 1000, false, LockedPage::kForm, {LockedPage::kTextBlock}, nullptr},
        {"closead.png", [] { return CloseAdPage::create(); }, 99999, true, CloseAdPage::kForm,
         {CloseAdPage::kTextBlock, CloseAdPage::kKeepBlock, CloseAdPage::kCloseAdsBlock}, nullptr},
    };
    const Color4B ground = renderer->readWorldPixel(engine::Vec2(360, 640));
    for (const Shot& shot : shots) {
        SCOPED_TRACE(shot.file);
        UIPage* page = show(shot.make(), shot.zOrder, shot.secondKind);
        ASSERT_NE(page, nullptr);
        if (shot.then) shot.then(page);
        step(2);
        EXPECT_TRUE(renderer->saveToPNG((dir / shot.file).string()));
        EXPECT_NE(renderer->readWorldPixel(engine::Vec2(360, 640)), ground) << "the panel covers the centre";
        // The backdrop dims the ground beside the panel.
        const Color4B side = renderer->readWorldPixel(engine::Vec2(20, 100));
        EXPECT_LT(side.r + side.g + side.b, 120 + 170 + 220 - 60);
        for (const int block : shot.texts) EXPECT_TRUE(busy(shot.form, block)) << "block " << block;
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
    const engine::RefPtr<GameLayerPage> hold(level);
    UILayer::getCurrent()->popup(level, 0, false, false);
    step(2);
    ASSERT_NE(level->getGameLayer(), nullptr);
    level->getGameLayer()->curtainHasReady();
    step(400);
    EXPECT_TRUE(renderer->saveToPNG((dir / "level.png").string()));
    show(BackHomePage::create(level, false), 1020, false);
    step(30);
    EXPECT_TRUE(renderer->saveToPNG((dir / "backhome-over-level.png").string()));
    const engine::Vec2 sky(20, 640);
    const Color4B dimmed = renderer->readWorldPixel(sky);
    UILayer::getCurrent()->findBackdrop(UILayer::kBackdropTag, 1020)->setVisible(false);
    step();
    const Color4B bare = renderer->readWorldPixel(sky);
    EXPECT_LT(dimmed.r + dimmed.g + dimmed.b, (bare.r + bare.g + bare.b) / 2)
        << int(bare.r) << "," << int(bare.g) << "," << int(bare.b) << " -> " << int(dimmed.r) << "," << int(dimmed.g)
        << "," << int(dimmed.b);
    for (UIPage* p : pages()) p->removeFromParent();
}

}  // namespace

// The root layer: finding it, dialogs over backdrops, the logo hand-over to
// the loading page, and how its loading steps are routed.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "Classes/pages/PageFixture.h"
#include "data/DataOutputStreamEx.h"
#include "engine/scene/Layer.h"
#include "pages/LoadingPage.h"
#include "text/String.h"
#include "ui/ScenesHelper.h"
#include "ui/UILayer.h"
#include "writers/SceneConfigWriter.h"
#include "writers/SceneFileWriter.h"

using namespace TAVO_GAME_LIB;

namespace {

class BarePage : public UIPage {
public:
    // Construction and init are separate steps, and autorelease comes last, so the caller gets a
    // page it does not own and passes it straight to popup.
    static BarePage* create() {
        auto* page = new BarePage();
        page->init();
        page->autorelease();
        return page;
    }

private:
    // Form 0 is the single form that SetUp writes for these tests.
    BarePage() : UIPage(0, false) {}
};

class UILayerTest : public PageFixture {
protected:
    void SetUp() override {
        PageFixture::SetUp();
        writeForms({plainForm(2)});
    }
    // The boot tree without removing what the layer opens on entering.
    UILayer* enterLayer() {
        // The UI layer is attached to the boot layer first, and only then does the boot layer join
        // the scene. Tags 0 and 2 are the path that getCurrent follows.
        engine::Layer* boot = engine::Layer::create();
        UILayer* ui = UILayer::create();
        boot->addChild(ui, 1, 2);
        scene()->addChild(boot, 1, 0);
        return ui;
    }
    // The holder is recognised by exclusion: it is the child that is neither the page root nor the
    // fore root. A null result means that no logo is on screen.
    engine::Node* logoHolder(UILayer* ui) const {
        for (engine::Node* n : ui->getChildren())
            if (n != ui->getPageRoot() && n != ui->getForeRoot()) return n;
        return nullptr;
    }
};

TEST_F(UILayerTest, GetCurrentFollowsTagsZeroAndTwoOfTheRunningScene) {
    EXPECT_EQ(UILayer::getCurrent(), nullptr);
    engine::Layer* boot = engine::Layer::create();
    scene()->addChild(boot, 1, 0);
    // A plain node takes the tag of the UI layer, so getCurrent must check the type and not just
    // the tag. It is removed afterwards to leave tag 2 to the real layer.
    boot->addChild(engine::Node::create(), 1, 2);
    EXPECT_EQ(UILayer::getCurrent(), nullptr) << "tag 2 is not a UI layer";
    boot->removeChildByTag(2);
    UILayer* ui = UILayer::create();
    boot->addChild(ui, 1, 2);
    EXPECT_EQ(UILayer::getCurrent(), ui);
}

TEST_F(UILayerTest, PopupPutsTheBackdropOfEachKindBelowThePageAndFadesItIn) {
    writePicture(UILayer::kBackdropPicture, 72, 128);
    UILayer* ui = installUILayer();
    BarePage* first = BarePage::create();
    // The first flag asks for a backdrop and the second one selects its kind. The three calls thus
    // give the first kind at z 10, the second kind at z 20, and no backdrop at z 30.
    ui->popup(first, 10, true, false);
    BarePage* second = BarePage::create();
    ui->popup(second, 20, true, true);
    ui->popup(BarePage::create(), 30, false, false);
    engine::Node* dim = ui->getPageRoot()->getChildByTag(UILayer::kBackdropTag);
    engine::Node* dim2 = ui->getPageRoot()->getChildByTag(UILayer::kSecondBackdropTag);
    ASSERT_NE(dim, nullptr);
    ASSERT_NE(dim2, nullptr);
    EXPECT_EQ(dim->getLocalZOrder(), 10);
    EXPECT_EQ(dim2->getLocalZOrder(), 20);
    EXPECT_EQ(ui->getPageRoot()->getChildrenCount(), 5u) << "two backdrops, three pages";
    // Below its page: same z, added first.
    const auto& kids = ui->getPageRoot()->getChildren();
    EXPECT_EQ(kids[0], dim);
    EXPECT_EQ(kids[1], first);
    EXPECT_EQ(dim->getAnchorPoint(), engine::Vec2(0, 0));
    // The picture is 72 wide and the screen 720, hence a factor of 10. With the anchor at the
    // lower left corner, the stretched picture grows up and to the right.
    EXPECT_FLOAT_EQ(dim->getScaleX(), 10.0f) << "stretched over the screen";
    EXPECT_EQ(dim->getOpacity(), 0);
    // The fade starts at 0 and is checked in the middle and at the end; 22 frames of 1/60 s are
    // about 0.37 s.
    step(11);
    EXPECT_GT(dim->getOpacity(), 100);
    EXPECT_LT(dim->getOpacity(), 255);
    step(11);
    EXPECT_EQ(dim->getOpacity(), 255);
}

TEST_F(UILayerTest, TheBackdropOfAPageIsTheOneAtItsZ) {
    writePicture(UILayer::kBackdropPicture);
    UILayer* ui = installUILayer();
    ui->popup(BarePage::create(), 10, true, false);
    ui->popup(BarePage::create(), 10000, true, false);
    // Both backdrops carry the same tag, so a lookup by tag alone would always give the one at z
    // 10. The z value picks the right one when several dialogs are stacked.
    EXPECT_EQ(ui->findBackdrop(UILayer::kBackdropTag, 10000)->getLocalZOrder(), 10000);
    EXPECT_EQ(ui->findBackdrop(UILayer::kBackdropTag, 55)->getLocalZOrder(), 10) << "else the first";
    EXPECT_TRUE(ui->removeBackdrop(UILayer::kBackdropTag, 10000));
    EXPECT_EQ(ui->findBackdrop(UILayer::kBackdropTag, 10)->getLocalZOrder(), 10);
    EXPECT_EQ(ui->findBackdrop(UILayer::kSecondBackdropTag, 10), nullptr);
    // Removing a kind that is not there reports false, and the fallback to the first backdrop does
    // not cross over to the other tag.
    EXPECT_FALSE(ui->removeBackdrop(UILayer::kSecondBackdropTag, 10));
}

TEST_F(UILayerTest, WithoutTheLogoPictureTheLoadingPageOpensAtOnce) {
    UILayer* ui = enterLayer();
    // No logo picture was written, so the layer skips the logo phase altogether: the page is there
    // without a single frame being stepped.
    ASSERT_EQ(pagesOf<LoadingPage>().size(), 1u);
    EXPECT_EQ(pagesOf<LoadingPage>()[0]->getLocalZOrder(), 0);
    EXPECT_EQ(ui->getPageRoot()->getChildByTag(UILayer::kBackdropTag), nullptr);
    EXPECT_EQ(logoHolder(ui), nullptr);
}

TEST_F(UILayerTest, TheLogoFadesInStaysAndIsGoneBeforeTheLoadingPageOpens) {
    writePicture(UILayer::kLogoPicture, 40, 20);
    UILayer* ui = enterLayer();
    engine::Node* holder = logoHolder(ui);
    ASSERT_NE(holder, nullptr);
    ASSERT_EQ(holder->getChildrenCount(), 1u);
    engine::Node* logo = holder->getChildren()[0];
    EXPECT_EQ(logo->getPosition(), engine::Vec2(360.0f, 640.0f));
    EXPECT_FLOAT_EQ(logo->getScale(), 0.5f);
    EXPECT_TRUE(pages().empty());
    step(25);  // the start frame, then 0.4 s
    // After 0.4 s the holder is at half of 255, which puts the full fade at 0.8 s. The opacity is
    // read from the holder, not from the logo inside it. The next 24 frames complete the fade.
    EXPECT_NEAR(holder->getOpacity(), 127, 2);
    step(24);
    EXPECT_EQ(holder->getOpacity(), 255);
    // This brings the total to 155 frames. Without the start frame that is 154/60 s, still short
    // of 2.6 s, or 156 frames. The two further frames reach the limit, and the logo and the page
    // change places.
    step(155 - 49);  // 2.6 s minus a frame
    EXPECT_TRUE(pages().empty());
    EXPECT_NE(logoHolder(ui), nullptr);
    step(2);
    EXPECT_EQ(logoHolder(ui), nullptr);
    EXPECT_EQ(pagesOf<LoadingPage>().size(), 1u);
    // The logo's texture leaves the cache together with its node, so the picture does not stay in
    // memory once the loading page is open.
    EXPECT_EQ(engine::TextureCache::getInstance()->getTextureForKey(UILayer::kLogoPicture), nullptr);
}

TEST_F(UILayerTest, StepsGoToTheSoundsThenTheSceneClassesThenTheMapPictures) {
    // Two sounds.
    {
        // The folder has to exist before the stream opens its file there, and the inner scope
        // closes that file before the sound manager reads it.
        std::filesystem::create_directories(assetDir() + "/Scene");
        DataOutputStreamEx out((assetDir() + "/Scene/music.bin").c_str());
        out.writeShort(2);
        out.writeUTF(String("a.ogg"));
        out.writeUTF(String("b.ogg"));
        ASSERT_TRUE(out.flush());
    }
    SoundEffectManager::getInstance()->load("Scene/music.bin");
    // Scene 0 preloads one class, the button animation.
    assetc::SceneConfig config;
    config.classes.push_back({true, 0, 0, 0, kButtonClass});
    config.scenes.push_back({"s0", {"", "", ""}});
    ASSERT_TRUE(assetc::SceneConfigWriter::writeFile(config, assetDir() + "/Scene/scene.config"));
    assetc::SceneFile sceneFile;
    sceneFile.classes.push_back({1, 0, 0, kButtonClass});
    ASSERT_TRUE(assetc::SceneFileWriter::writeFile(sceneFile, assetDir() + "/Scene/s0.sc"));
    ScenesHelper::getInstance()->load("Scene/scene.config");
    for (int i = 1; i <= 5; ++i) writePicture("background/map_background_" + std::to_string(i) + ".jpg");

    UILayer* ui = installUILayer();
    // Steps 0 and 1 belong to the sounds, step 2 to the class and steps 3 to 7 to the pictures. A
    // picture's number is therefore its step minus 2: step 3 loads picture 1 and step 7 loads
    // picture 5.
    ASSERT_EQ(ui->getStepCount(), 2 + 1 + 5);
    const auto mapLoaded = [](const int n) {
        return engine::TextureCache::getInstance()->getTextureForKey("background/map_background_" +
                                                                     std::to_string(n) + ".jpg") != nullptr;
    };
    ui->stepNext(0);
    ui->stepNext(1);
    EXPECT_FALSE(mapLoaded(1));
    ui->stepNext(2);
    // With the file deleted, the class can only come from what step 2 kept in memory, so the
    // lookup below proves the preload.
    std::filesystem::remove(assetDir() + "/ANIMATION/" + kButtonClass + ".actor");
    EXPECT_NE(ScenesHelper::getInstance()->getAniByClassName(kButtonClass), nullptr) << "step 2 cached the class";
    EXPECT_FALSE(mapLoaded(1));
    ui->stepNext(3);
    EXPECT_TRUE(mapLoaded(1));
    EXPECT_FALSE(mapLoaded(5));
    ui->stepNext(7);
    EXPECT_TRUE(mapLoaded(5));
}

}  // namespace

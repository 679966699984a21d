// The boot: the first scene's layout, the boot loading on a first run and with
// a player record, missing boot files, and the teardown that saves the record.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "Classes/pages/PageFixture.h"
#include "app/AppDelegate.h"
#include "app/BootLayer.h"
#include "app/DataManager.h"
#include "data/UserDataManager.h"
#include "engine/app/Application.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/scene/Scene.h"
#include "media/SoundEffectManager.h"
#include "pages/FengMianPage.h"
#include "pages/LoadingPage.h"
#include "text/I18NEngine.h"
#include "writers/I18nWriter.h"

using namespace TAVO_GAME_LIB;

namespace {

class BootTest : public PageFixture {
protected:
    std::string recordPath() const {
        return dataDir() + "/" + UserDataManager::kRecordName + "_" + std::to_string(UserDataManager::kRecordId) + ".db";
    }
    void writeTexts(const std::vector<std::string>& texts) const {
        std::filesystem::create_directories(assetDir() + "/res");
        ASSERT_TRUE(assetc::I18nWriter::writeFile(texts, assetDir() + "/" + DataManager::kTextsFile));
    }
    void TearDown() override {
        DataManager::destoryInstance();
        PageFixture::TearDown();
    }
};

TEST_F(BootTest, AFirstRunWithoutAnyBootFileLogsEachAndKeepsTheFirstStartValues) {
    DataManager::getInstance()->init();
    for (const char* file : {DataManager::kSceneConfigFile, DataManager::kSoundTableFile, DataManager::kUIFormFile,
                             DataManager::kTextsFile, DataManager::kActionTemplateFile, DataManager::kBubbleFramesFile})
        EXPECT_TRUE(logged(std::string("BOOT: required file [") + file + "] is missing")) << file;
    EXPECT_EQ(UserDataManager::g_nAvailable_Level, 1);
    EXPECT_TRUE(UserDataManager::g_bsound_flag);
    EXPECT_FALSE(SoundEffectManager::getInstance()->isSoundClosed());
    EXPECT_FALSE(std::filesystem::exists(recordPath()));
}

TEST_F(BootTest, ARecordIsReadAtBootAndItsSoundSettingClosesTheSoundManager) {
    UserDataManager::g_nAvailable_Level = 12;
    UserDataManager::g_bsound_flag = false;
    ASSERT_TRUE(UserDataManager::saveGameData());
    UserDataManager::destoryInstance();
    UserDataManager::restoreInitialValues();
    writeTexts({"zero", "one"});

    DataManager::getInstance()->init();
    EXPECT_EQ(UserDataManager::g_nAvailable_Level, 12);
    EXPECT_FALSE(UserDataManager::g_bsound_flag);
    EXPECT_TRUE(SoundEffectManager::getInstance()->isSoundClosed());
    EXPECT_EQ(I18NEngine::getInstance()->getCount(), 2);
    EXPECT_FALSE(logged(std::string("[") + DataManager::kTextsFile + "] is missing"));
}

TEST_F(BootTest, TeardownEmptiesTheSingletonsAndWritesTheRecordLast) {
    writeTexts({"zero"});
    DataManager::getInstance()->init();
    UserDataManager::g_nAvailable_Level = 31;
    DataManager::destoryInstance();
    ASSERT_TRUE(std::filesystem::exists(recordPath()));
    EXPECT_EQ(I18NEngine::getInstance()->getCount(), 0) << "a new, empty instance";
    DataManager::destoryInstance();  // twice is harmless

    UserDataManager::restoreInitialValues();
    UserDataManager::loadGameData();
    EXPECT_EQ(UserDataManager::g_nAvailable_Level, 31);
}

TEST_F(BootTest, TheFirstSceneHoldsTheBootLayerAndTheUILayerUnderTheirTagsAndItsEndSavesTheRecord) {
    engine::RefPtr<engine::Scene> first(BootLayer::createScene());
    ASSERT_TRUE(first);
    EXPECT_TRUE(first->isPhysicsEnabled());
    EXPECT_EQ(first->getGravity(), engine::Vec2(0.0f, -650.0f));
    auto* boot = dynamic_cast<BootLayer*>(first->getChildByTag(BootLayer::kBootLayerTag));
    ASSERT_NE(boot, nullptr);
    EXPECT_EQ(boot->getLocalZOrder(), 1);
    auto* ui = dynamic_cast<UILayer*>(boot->getChildByTag(BootLayer::kUILayerTag));
    ASSERT_NE(ui, nullptr);
    EXPECT_EQ(ui->getLocalZOrder(), 1);

    director()->runWithScene(first.get());
    step(1);
    EXPECT_EQ(UILayer::getCurrent(), ui);
    EXPECT_EQ(pagesOf<LoadingPage>().size(), 1u) << "no logo picture: loading at once";

    UserDataManager::g_nAvailable_Level = 44;
    EXPECT_FALSE(std::filesystem::exists(recordPath()));
    director()->purge();
    first.reset();
    engine::AutoreleasePool::getInstance()->clear();
    ASSERT_TRUE(std::filesystem::exists(recordPath()));
    UserDataManager::restoreInitialValues();
    UserDataManager::loadGameData();
    EXPECT_EQ(UserDataManager::g_nAvailable_Level, 44);
}

// The whole start as a host drives it, on the generated asset root.
TEST_F(BootTest, NativeInitAndLaunchReachTheCoverPage) {
    const std::string root = BUBBLES_ASSET_ROOT;
    // The build makes the asset root before the tests; a missing form file is a
    // broken asset step, not a reason to pass.
    ASSERT_TRUE(!root.empty() && std::filesystem::exists(root + "/uiform.bin")) << "no uiform.bin in " << root;
    engine::FileUtils::getInstance()->setAssetRoot(root);
    ASSERT_EQ(engine::Application::getInstance(), nullptr);
    engine_host_native_init();
    engine::Application* app = engine::Application::getInstance();
    ASSERT_NE(dynamic_cast<AppDelegate*>(app), nullptr);
    EXPECT_TRUE(app->applicationDidFinishLaunching());
    EXPECT_EQ(director()->getAnimationInterval(), 1.0 / 60.0);
    EXPECT_EQ(director()->getDesignResolutionSize(), engine::Size(720.0f, 1280.0f));
    // Logo (2.6 s at most) and loading (3 s), with room to spare.
    step(420);
    EXPECT_EQ(pagesOf<LoadingPage>().size(), 0u);
    EXPECT_EQ(pagesOf<FengMianPage>().size(), 1u);
    director()->purge();
    engine::AutoreleasePool::getInstance()->clear();
    delete app;
    EXPECT_TRUE(std::filesystem::exists(recordPath())) << "the end of the run saves the record";
}

}  // namespace

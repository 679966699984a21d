// The boot: the first scene's layout, the boot loading on a first run and with
// a player record, missing and damaged boot files, and the teardown that saves
// the record.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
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
#include "engine/text/FontCache.h"
#include "engine/texture/SpriteFrameCache.h"
#include "engine/texture/TextureCache.h"
#include "models/ResourceDataCache.h"
#include "media/SoundEffectManager.h"
#include "pages/FengMianPage.h"
#include "pages/LoadingPage.h"
#include "text/I18NEngine.h"
#include "ui/ScenesHelper.h"
#include "ui/UIPage.h"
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
        forgetBootReads();
        PageFixture::TearDown();
    }
    // Everything a boot read and the caches keep (failures included), so the
    // next boot is a first one.
    static void forgetBootReads() {
        engine::SpriteFrameCache::getInstance()->removeSpriteFrames();
        engine::TextureCache::getInstance()->removeAllTextures();
        engine::FontCache::getInstance()->removeAllFonts();
        ScenesHelper::destoryInstance();
        ResourceDataCache::destoryInstance();
    }

    // The real boot files of the generated asset root, copied into this
    // test's own asset folder.
    static const std::vector<const char*>& bootFiles() {
        static const std::vector<const char*> files = {
            DataManager::kSceneConfigFile, DataManager::kSoundTableFile,      DataManager::kUIFormFile,
            DataManager::kTextsFile,       DataManager::kActionTemplateFile, DataManager::kBubbleFramesFile};
        return files;
    }
    // What the loading and cover pages are drawn with: the frame animation of
    // their blocks, its pictures (the UI atlas holds the Play button) and the font.
    static const std::vector<const char*>& pageFiles() {
        static const std::vector<const char*> files = {
            "ANIMATION/ui.actor",         "vfs/ui_0.bin", "vfs/ui_1.bin", "vfs/ui_add0.bin", "vfs/cover_background.bin",
            "vfs/loading_background.bin", UIPage::kDefaultFont};
        return files;
    }
    void copyBootFiles() const {
        std::vector<const char*> files = bootFiles();
        files.insert(files.end(), pageFiles().begin(), pageFiles().end());
        files.push_back("bubbles.png");  // the picture of the sprite frames
        for (const char* file : files) {
            const std::filesystem::path to = std::filesystem::path(assetDir()) / file;
            std::filesystem::create_directories(to.parent_path());
            std::filesystem::copy_file(std::filesystem::path(BUBBLES_ASSET_ROOT) / file, to,
                                       std::filesystem::copy_options::overwrite_existing);
        }
    }
};

TEST_F(BootTest, WithoutItsDataFilesTheBootLogsEachRefusesAndLeavesTheRecordAlone) {
    EXPECT_FALSE(DataManager::getInstance()->init());
    for (const char* file : bootFiles())
        EXPECT_TRUE(logged(std::string("BOOT: required file [") + file + "] is missing")) << file;
    std::vector<std::string> expected(bootFiles().begin(), bootFiles().end());
    expected.push_back(UIPage::kDefaultFont);  // the pages' pictures are not known without the forms
    EXPECT_EQ(DataManager::bootFailures(), expected);
    EXPECT_EQ(UserDataManager::g_nAvailable_Level, 1);
    DataManager::destoryInstance();
    EXPECT_FALSE(std::filesystem::exists(recordPath())) << "a broken install writes no record";
}

// Each boot file and each file the first pages are drawn from in turn
// removed, cut to half its length or emptied: the launch fails with a log
// line naming the file, a message for the player, and the saved progress
// untouched.
TEST_F(BootTest, ADamagedOrMissingBootFileStopsTheLaunchAndKeepsTheRecord) {
    UserDataManager::g_nAvailable_Level = 23;
    ASSERT_TRUE(UserDataManager::saveGameData());
    UserDataManager::destoryInstance();
    std::vector<uint8_t> saved;
    {
        std::ifstream in(recordPath(), std::ios::binary);
        saved.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    std::vector<const char*> files = bootFiles();
    files.insert(files.end(), pageFiles().begin(), pageFiles().end());
    enum class Damage { Removed, CutShort, Emptied };
    for (const char* file : files) {
        for (const Damage damage : {Damage::Removed, Damage::CutShort, Damage::Emptied}) {
            SCOPED_TRACE(std::string(file) + (damage == Damage::Removed    ? " removed"
                                              : damage == Damage::CutShort ? " cut short"
                                                                           : " emptied"));
            UserDataManager::restoreInitialValues();
            // Each case is a first boot: nothing read by the one before stays.
            forgetBootReads();
            copyBootFiles();
            const std::filesystem::path damaged = std::filesystem::path(assetDir()) / file;
            if (damage == Damage::Removed) {
                std::filesystem::remove(damaged);
            } else {
                std::filesystem::resize_file(damaged,
                                             damage == Damage::CutShort ? std::filesystem::file_size(damaged) / 2 : 0);
            }
            engine::Scene* before = director()->getRunningScene();
            AppDelegate app;
            EXPECT_FALSE(app.applicationDidFinishLaunching());
            EXPECT_EQ(DataManager::bootFailures(), std::vector<std::string>{file});
            EXPECT_TRUE(logged(std::string("BOOT: the game data is damaged or incomplete (") + file + ")"));
            EXPECT_TRUE(logged("Please reinstall the game.")) << "the player is told";
            EXPECT_EQ(director()->getRunningScene(), before) << "no boot scene runs";
            DataManager::destoryInstance();
            engine::AutoreleasePool::getInstance()->clear();
            std::ifstream in(recordPath(), std::ios::binary);
            const std::vector<uint8_t> now((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            EXPECT_TRUE(now == saved) << "the record changed";
        }
    }
}

TEST_F(BootTest, ARecordIsReadAtBootAndItsSoundSettingClosesTheSoundManager) {
    UserDataManager::g_nAvailable_Level = 12;
    UserDataManager::g_bsound_flag = false;
    ASSERT_TRUE(UserDataManager::saveGameData());
    UserDataManager::destoryInstance();
    // Puts the initial values back in memory, so the level 12 and the closed sound found after
    // init can only have come from the file.
    UserDataManager::restoreInitialValues();
    copyBootFiles();
    // Has to follow copyBootFiles, which would replace this table with the real one; the two texts
    // written here are the count of 2 expected below.
    writeTexts({"zero", "one"});

    EXPECT_TRUE(DataManager::getInstance()->init()) << testing::PrintToString(DataManager::bootFailures());
    EXPECT_EQ(UserDataManager::g_nAvailable_Level, 12);
    EXPECT_FALSE(UserDataManager::g_bsound_flag);
    EXPECT_TRUE(SoundEffectManager::getInstance()->isSoundClosed());
    EXPECT_EQ(I18NEngine::getInstance()->getCount(), 2);
    EXPECT_FALSE(logged(std::string("[") + DataManager::kTextsFile + "] is missing"));
}

TEST_F(BootTest, TeardownEmptiesTheSingletonsAndWritesTheRecordLast) {
    copyBootFiles();
    writeTexts({"zero"});
    DataManager::getInstance()->init();
    // Changed after init and not saved by the test, so finding 31 later proves that the teardown
    // wrote it.
    UserDataManager::g_nAvailable_Level = 31;
    DataManager::destoryInstance();
    ASSERT_TRUE(std::filesystem::exists(recordPath()));
    // getInstance makes a new engine after the teardown, so a count of 0 shows that the old texts
    // are gone.
    EXPECT_EQ(I18NEngine::getInstance()->getCount(), 0) << "a new, empty instance";
    DataManager::destoryInstance();  // twice is harmless

    // Without this reset the level would still be 31 in memory and the load would prove nothing.
    UserDataManager::restoreInitialValues();
    UserDataManager::loadGameData();
    EXPECT_EQ(UserDataManager::g_nAvailable_Level, 31);
}

TEST_F(BootTest, TheFirstSceneHoldsTheBootLayerAndTheUILayerUnderTheirTagsAndItsEndSavesTheRecord) {
    copyBootFiles();
    // The RefPtr holds its own reference, so the scene lives until both the director and this test
    // have let go of it.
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

    // The layer looked up above must be the current one once the scene runs; one step is enough
    // for the boot to open its first page.
    director()->runWithScene(first.get());
    step(1);
    EXPECT_EQ(UILayer::getCurrent(), ui);
    EXPECT_EQ(pagesOf<LoadingPage>().size(), 1u) << "no logo picture: loading at once";

    UserDataManager::g_nAvailable_Level = 44;
    // Shows that starting the game writes no record, so the file found below comes from the end of
    // the scene.
    EXPECT_FALSE(std::filesystem::exists(recordPath()));
    // Three holders may keep the scene alive: the director, the test's own reference and the
    // autorelease pool. All are emptied before the record is looked for, because its saving
    // depends on the scene really being destroyed.
    director()->purge();
    first.reset();
    engine::AutoreleasePool::getInstance()->clear();
    ASSERT_TRUE(std::filesystem::exists(recordPath()));
    UserDataManager::restoreInitialValues();
    UserDataManager::loadGameData();
    EXPECT_EQ(UserDataManager::g_nAvailable_Level, 44);
}

// A record that cannot be read does not stop the boot: the backup takes over
// and the player reads why in a message (a log line without a window).
TEST_F(BootTest, ADamagedRecordIsKeptAsideAndThePlayerIsToldInAMessage) {
    UserDataManager::g_nAvailable_Level = 12;
    ASSERT_TRUE(UserDataManager::saveGameData());
    UserDataManager::destoryInstance();  // saves again: the backup now holds the first save
    UserDataManager::restoreInitialValues();
    std::filesystem::resize_file(recordPath(), 5000);
    copyBootFiles();

    ASSERT_TRUE(DataManager::getInstance()->init()) << testing::PrintToString(DataManager::bootFailures());
    EXPECT_EQ(UserDataManager::g_nAvailable_Level, 12);
    EXPECT_TRUE(logged("MESSAGEBOX: [Saved progress] Your saved progress could not be read"));
    int kept = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dataDir()))
        kept += entry.path().filename().string().find(".damaged-") != std::string::npos ? 1 : 0;
    EXPECT_EQ(kept, 1);
    DataManager::destoryInstance();
    UserDataManager::restoreInitialValues();
    EXPECT_EQ(UserDataManager::loadGameData(), UserDataManager::LoadOutcome::Loaded);
    EXPECT_EQ(UserDataManager::g_nAvailable_Level, 12);
}

// Going to the background saves once the boot has read the record; before,
// the values are not the player's and nothing is written.
TEST_F(BootTest, GoingToTheBackgroundSavesTheRecord) {
    UserDataManager::destoryInstance();  // as before a boot
    std::filesystem::remove(recordPath());
    AppDelegate app;
    app.applicationDidEnterBackground();
    EXPECT_FALSE(std::filesystem::exists(recordPath()));

    copyBootFiles();
    ASSERT_TRUE(DataManager::getInstance()->init());
    UserDataManager::g_nAvailable_Level = 57;
    app.applicationDidEnterBackground();
    app.applicationWillEnterForeground();
    UserDataManager::restoreInitialValues();
    UserDataManager::loadGameData();
    EXPECT_EQ(UserDataManager::g_nAvailable_Level, 57);
}

// The whole start as a host drives it, on the generated asset root.
TEST_F(BootTest, NativeInitAndLaunchReachTheCoverPage) {
    const std::string root = BUBBLES_ASSET_ROOT;
    // The build makes the asset root before the tests; a missing form file is a
    // broken asset step, not a reason to pass.
    ASSERT_TRUE(!root.empty() && std::filesystem::exists(root + "/uiform.bin")) << "no uiform.bin in " << root;
    // Uses the generated assets directly instead of the private folder, so this start reads the
    // complete, real files.
    engine::FileUtils::getInstance()->setAssetRoot(root);
    // engine_host_native_init is expected to create the application, so an instance left by
    // another test would make the check after it meaningless.
    ASSERT_EQ(engine::Application::getInstance(), nullptr);
    engine_host_native_init();
    engine::Application* app = engine::Application::getInstance();
    ASSERT_NE(dynamic_cast<AppDelegate*>(app), nullptr);
    EXPECT_TRUE(app->applicationDidFinishLaunching());
    EXPECT_EQ(director()->getAnimationInterval(), 1.0 / 60.0);
    EXPECT_EQ(director()->getDesignResolutionSize(), engine::Size(720.0f, 1280.0f));
    // Logo (2.6 s at most) and loading (3 s), with room to spare.
    step(420);
    // At the 1/60 s interval checked above, 420 steps are 7 s; logo and loading need at most 2.6 +
    // 3 = 5.6 s, which leaves 1.4 s or 84 steps.
    EXPECT_EQ(pagesOf<LoadingPage>().size(), 0u);
    EXPECT_EQ(pagesOf<FengMianPage>().size(), 1u);
    director()->purge();
    engine::AutoreleasePool::getInstance()->clear();
    // The test owns the application made by the init call. It is deleted after the scenes and
    // pooled objects, so those are torn down while the application still exists.
    delete app;
    EXPECT_TRUE(std::filesystem::exists(recordPath())) << "the end of the run saves the record";
}

}  // namespace

// Fixture for the world-map tests: the headless engine on the generated game
// assets (forms, map segments, pictures, skeletons), a temp writable
// directory for the player record, a host bridge that records its calls with
// a switchable network, and a boot-like tree holding a UILayer.
#pragma once

#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "actions/KeluActionManager.h"
#include "ctrl/KeluSDK.h"
#include "ctrl/SmsHelper.h"
#include "data/UserDataManager.h"
#include "engine/audio/AudioEngine.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"
#include "engine/platform/headless/NullAudioBackend.h"
#include "engine/platform/sdl2/SdlGraphics.h"
#include "engine/scene/Layer.h"
#include "engine/text/RichText.h"
#include "media/SoundEffectManager.h"
#include "models/ResourceDataCache.h"
#include "pages/GameMainPage.h"
#include "pages/SelectLevelPage.h"
#include "support/HeadlessEngine.h"
#include "text/I18NEngine.h"
#include "ui/ScenesHelper.h"
#include "ui/UIData.h"
#include "ui/UILayer.h"

// Gives a map test a complete but silent game: real assets and forms, no sound device, an empty
// page tree and a player record in a directory of its own. SetUp points the file paths at these
// places before it loads the shared managers, and TearDown takes the page tree down before those
// managers. Tests set the user data, call openMap() and then send touches or scroll. What the game
// tells the host and the log gathers in hostCalls and logLines, which called() and logged()
// search.
class MapFixture : public HeadlessEngine {
protected:
    // Turns each recorded host call into one line, the name followed by its arguments with single
    // spaces. Tests compare whole lines, so a change of this format breaks their expectations.
    class Bridge : public TAVO_GAME_LIB::HostBridge {
    public:
        // The fixture is borrowed, not owned. It must outlive the bridge, which TearDown sees to
        // by destroying the helper that was given it.
        explicit Bridge(MapFixture* owner) : _owner(owner) {}
        void showBanner(int position) override { _owner->hostCalls.push_back("showBanner " + std::to_string(position)); }
        void closeBanner() override { _owner->hostCalls.push_back("closeBanner"); }
        void UM_onEvent(const std::string& event, const std::string& label) override {
            _owner->hostCalls.push_back("UM_onEvent " + event + " " + label);
        }
        // Reads the switch at the time of the call, so a test can change the network after the
        // bridge is installed.
        bool isNetworkConnected() override { return _owner->network; }
        void onQuit() override { _owner->hostCalls.push_back("onQuit"); }

    private:
        MapFixture* _owner;
    };

    void SetUp() override {
        using namespace TAVO_GAME_LIB;
        HeadlessEngine::SetUp();
        engine::installSdlGraphics();
        // The sink captures this fixture, so TearDown has to remove it; a later log line would
        // otherwise write into a destroyed object.
        engine::Log::setSink([this](const std::string& line) { logLines.push_back(line); });
        engine::Log::resetOnce();
        // The process id separates test programs running side by side, and the counter separates
        // the tests within one program, so no two share a player record.
        static int counter = 0;
        _data = std::filesystem::temp_directory_path() /
                ("bubbles-map-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        std::filesystem::create_directories(_data);
        engine::FileUtils* files = engine::FileUtils::getInstance();
        // Both paths belong to a shared object and are kept before they are overwritten, so
        // TearDown can put them back.
        _oldRoot = files->getAssetRoot();
        _oldWritable = files->getWritablePath();
        files->setAssetRoot(BUBBLES_ASSET_ROOT);
        files->setWritablePath(_data.string());
        engine::AudioEngine::getInstance()->setBackend(std::make_unique<engine::NullAudioBackend>(), "null");
        // User data and touch areas are static and outlive a test. They are reset here as well as
        // in TearDown, so a test does not depend on what ran before it.
        UserDataManager::restoreInitialValues();
        GameMainPage::touchBlock.clear();
        // These names are relative, so the loads have to follow the change of the asset root
        // above.
        ScenesHelper::getInstance()->load("Scene/scene.config");
        SoundEffectManager::getInstance()->load("Scene/music.bin");
        UIData::getInstance()->load("uiform.bin");
        I18NEngine::getInstance()->load("res/i18n.bin");
        KeluActionManager::getInstance()->load("actionConfig.xml");
        KeluSDK::clearCallbacks();
        SmsHelper::getInstance()->setHostBridge(std::make_unique<Bridge>(this));
        // A clock that stands still keeps time-dependent answers the same on each run.
        SmsHelper::getInstance()->setClock([] { return 100000.0; });
        engine::Layer* boot = engine::Layer::create();
        scene()->addChild(boot, 1, 0);
        ui = UILayer::create();
        boot->addChild(ui, 1, 2);
        // Starts from an empty page root, so whatever the tests find there was put there by them.
        ui->getPageRoot()->removeAllChildren();
    }

    void TearDown() override {
        using namespace TAVO_GAME_LIB;
        // Lets go of the page first, so that it can be destroyed with the scene while the managers
        // it uses still exist.
        held = nullptr;
        HeadlessEngine::TearDown();
        // Objects waiting in the pool are released before the managers are destroyed, for the same
        // reason as the scene.
        engine::AutoreleasePool::getInstance()->clear();
        KeluSDK::clearCallbacks();
        SmsHelper::destoryInstance();
        UIData::destoryInstance();
        ScenesHelper::destoryInstance();
        KeluActionManager::destoryInstance();
        I18NEngine::destoryInstance();
        SoundEffectManager::destoryInstance();
        ResourceDataCache::destoryInstance();
        UserDataManager::restoreInitialValues();
        UserDataManager::setTimeSource(nullptr);
        GameMainPage::touchBlock.clear();
        engine::FileUtils::getInstance()->setAssetRoot(_oldRoot);
        engine::FileUtils::getInstance()->setWritablePath(_oldWritable);
        engine::Log::setSink(nullptr);
        // Failures to delete are collected here and ignored, so a leftover directory does not turn
        // into an exception during cleanup.
        std::error_code ec;
        std::filesystem::remove_all(_data, ec);
    }

    // Pops the map up as the cover would and runs its first frame, in which
    // the map is built.
    TAVO_GAME_LIB::GameMainPage* openMap(const bool fromCover = true, const bool reopenLevel = false) {
        // Null is possible, so the failure is recorded with EXPECT and null is returned; the fatal
        // ASSERT form cannot be used in a function that returns a value.
        TAVO_GAME_LIB::GameMainPage* page = TAVO_GAME_LIB::GameMainPage::create(fromCover, reopenLevel);
        EXPECT_NE(page, nullptr);
        if (!page) return nullptr;
        // Keeps the page alive even if a test removes it from the tree, so the returned pointer
        // stays usable until held is cleared.
        held = page;
        ui->popup(page, 0, false, false);
        step();
        EXPECT_NE(page->getScrollView(), nullptr) << "the map was not built in the first frame";
        // Forgets the calls made while opening. A test that needs those, such as the banner
        // request, has to create and pop up the page itself.
        hostCalls.clear();
        return page;
    }

    // The screen point of a level button at the current scroll offset.
    engine::Vec2 screenPointOf(const TAVO_GAME_LIB::GameMainPage* page, const int level) const {
        // Valid for the present offset only: after a scroll the point must be asked for again. The
        // map does not move sideways, so x needs no correction.
        return engine::Vec2(page->levelCentre(level).x, page->levelCentre(level).y + page->getScrollView()->getContentOffset().y);
    }

    // The dialogs of type T on the page root, bottom to top.
    template <typename T>
    std::vector<T*> dialogs() const {
        // Matches by dynamic type, so other pages and backdrops on the root are passed over and
        // classes derived from T are included.
        std::vector<T*> out;
        for (engine::Node* n : ui->getPageRoot()->getChildren())
            if (T* t = dynamic_cast<T*>(n)) out.push_back(t);
        return out;
    }
    // The levels of the open preview dialogs.
    std::vector<int> previews() const {
        std::vector<int> levels;
        for (TAVO_GAME_LIB::SelectLevelPage* p : dialogs<TAVO_GAME_LIB::SelectLevelPage>()) levels.push_back(p->getLevel());
        return levels;
    }

    // Taps the middle of a block of the map's form.
    void tap(const int block) {
        // Uses the form's block centre in the coordinates that touches are given in; press and
        // release at the same point make it a tap and not a drag.
        const engine::Vec2 p = TAVO_GAME_LIB::UIData::getInstance()->getBlockCenterOpenGL(TAVO_GAME_LIB::GameMainPage::kForm, block);
        touchDown(p.x, p.y);
        touchUp(p.x, p.y);
    }

    // The text a page wrote into a block, "" when none.
    static std::string textIn(const TAVO_GAME_LIB::UIPage* page, const int block) {
        // Null when nothing was appended or when the appended node is no rich text; both read as
        // an empty string.
        auto* text = dynamic_cast<engine::RichText*>(page->getAppendNodeIn(block, TAVO_GAME_LIB::UIPage::kAppendedTag));
        if (!text) return std::string();
        std::string out;
        // A text may consist of several runs. They are joined in order, and elements that are not
        // text are left out.
        for (const auto& element : text->getElements()) {
            if (auto* run = dynamic_cast<const engine::RichElementText*>(element.get())) out += run->getText();
        }
        return out;
    }

    bool called(const std::string& call) const {
        // Needs the whole line, arguments included: "showBanner" alone does not match "showBanner
        // 4".
        for (const std::string& c : hostCalls)
            if (c == call) return true;
        return false;
    }
    bool logged(const std::string& text) const {
        // Finds a part of a line, since log lines carry more than the words a test looks for.
        for (const std::string& l : logLines)
            if (l.find(text) != std::string::npos) return true;
        return false;
    }
    // Looks in this test's own directory, so a record saved by another test cannot be mistaken for
    // this one's.
    bool savedRecordExists() const { return std::filesystem::exists(_data / "DB_TAVO_GAME_0.db"); }

    TAVO_GAME_LIB::UILayer* ui = nullptr;
    // An owning reference. Tests that check the page's destruction must set it to null themselves.
    engine::RefPtr<TAVO_GAME_LIB::GameMainPage> held;
    std::vector<std::string> hostCalls;
    std::vector<std::string> logLines;
    // Connected unless a test says otherwise; read through the bridge at each question.
    bool network = true;

private:
    std::filesystem::path _data;
    std::string _oldRoot;
    std::string _oldWritable;
};

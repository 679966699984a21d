// Fixture for the dialog tests: the page fixture's headless engine and
// recording host, but on the generated game assets (real forms, texts,
// templates, skeletons and sounds), with silent audio that records what it
// was asked to play and a network switch for the host.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "Classes/pages/PageFixture.h"
#include "app/DataManager.h"
#include "engine/audio/AudioEngine.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/platform/headless/NullAudioBackend.h"
#include "engine/text/RichText.h"
#include "game/LevelInfoData.h"

class DialogFixture : public PageFixture {
protected:
    class Bridge : public TAVO_GAME_LIB::HostBridge {
    public:
        Bridge(std::vector<std::string>* calls, const bool* network) : _calls(calls), _network(network) {}
        void showFullAd(const std::string& tag) override { _calls->push_back("showFullAd " + tag); }
        void UM_onEvent(const std::string& event, const std::string& label) override {
            _calls->push_back("UM_onEvent " + event + " " + label);
        }
        bool isNetworkConnected() override { return *_network; }
        void onQuit() override { _calls->push_back("onQuit"); }
        void rate() override { _calls->push_back("rate"); }

    private:
        std::vector<std::string>* _calls;
        const bool* _network;
    };

    void SetUp() override {
        using namespace TAVO_GAME_LIB;
        PageFixture::SetUp();
        engine::FileUtils::getInstance()->setAssetRoot(BUBBLES_ASSET_ROOT);
        auto backend = std::make_unique<engine::NullAudioBackend>();
        audio = backend.get();
        engine::AudioEngine::getInstance()->setBackend(std::move(backend), "null");
        SmsHelper::getInstance()->setHostBridge(std::make_unique<Bridge>(&hostCalls, &network));
        ASSERT_TRUE(ScenesHelper::getInstance()->load(DataManager::kSceneConfigFile));
        ASSERT_TRUE(SoundEffectManager::getInstance()->load(DataManager::kSoundTableFile));
        ASSERT_TRUE(UIData::getInstance()->load(DataManager::kUIFormFile));
        ASSERT_TRUE(I18NEngine::getInstance()->load(DataManager::kTextsFile));
        ASSERT_TRUE(KeluActionManager::getInstance()->load(DataManager::kActionTemplateFile));
        engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(DataManager::kBubbleFramesFile);
        UserDataManager::g_bmusic_flag = true;
        UserDataManager::g_bsound_flag = true;
        TAVO_GAME_LIB::UILayer* ui = installUILayer();
        // With the real logo picture the hand-over to the loading page would
        // come in the middle of a test: the logo goes.
        std::vector<engine::Node*> extra;
        for (engine::Node* n : ui->getChildren())
            if (n != ui->getPageRoot() && n != ui->getForeRoot()) extra.push_back(n);
        for (engine::Node* n : extra) n->removeFromParent();
    }
    void TearDown() override {
        PageFixture::TearDown();
        engine::AutoreleasePool::getInstance()->clear();
        delete g_LevelInfoData;
        g_LevelInfoData = nullptr;
    }

    // Pops the dialog up as its opener does and runs it until it takes touches.
    template <typename T>
    T* show(T* page, const int zOrder, const bool secondKind) {
        EXPECT_NE(page, nullptr);
        if (!page) return nullptr;
        TAVO_GAME_LIB::UILayer::getCurrent()->popup(page, zOrder, true, secondKind);
        for (int i = 0; i < 120 && !page->isTouchEnable(); ++i) step();
        EXPECT_TRUE(page->isTouchEnable());
        step(30);  // the entrance's drop has settled
        return page;
    }
    // Runs frames until the dialog and its backdrop have both gone.
    void runOut(int frames = 60) { step(frames); }

    engine::Node* backdrop(const int tag, const int zOrder) const {
        return TAVO_GAME_LIB::UILayer::getCurrent()->findBackdrop(tag, zOrder);
    }
    bool called(const std::string& call) const {
        for (const std::string& c : hostCalls)
            if (c == call) return true;
        return false;
    }
    // Text appended to a block by addString.
    static bool hasText(const TAVO_GAME_LIB::UIPage* page, const int block) {
        return page->getAppendNodeIn(block, TAVO_GAME_LIB::UIPage::kAppendedTag) != nullptr;
    }
    // That text, "" when none.
    static std::string textIn(const TAVO_GAME_LIB::UIPage* page, const int block) {
        auto* text = dynamic_cast<engine::RichText*>(page->getAppendNodeIn(block, TAVO_GAME_LIB::UIPage::kAppendedTag));
        if (!text) return std::string();
        std::string out;
        for (const auto& element : text->getElements())
            if (auto* run = dynamic_cast<const engine::RichElementText*>(element.get())) out += run->getText();
        return out;
    }

    engine::NullAudioBackend* audio = nullptr;
    bool network = true;
};

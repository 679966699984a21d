// Fixture for the level entrance and the pause dialog: the generated game
// assets booted as the game boots them, a UI layer holding the in-play page
// of a real level, a host bridge whose network answer the test sets, and
// helpers that count frames of the headless director.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Classes/pages/PageFixture.h"
#include "app/DataManager.h"
#include "bubbles/MySprite.h"
#include "engine/audio/AudioEngine.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/platform/headless/NullAudioBackend.h"
#include "engine/sprite/DrawNode.h"
#include "engine/sprite/Sprite.h"
#include "game/GameLayer.h"
#include "game/LevelInfoData.h"
#include "pages/GameLayerPage.h"

namespace intro_test {

// Records the host calls like the page fixture's bridge; the network answer
// is the test's.
class Bridge : public page_fixture_detail::RecordingBridge {
public:
    Bridge(std::vector<std::string>* calls, const bool* network)
        : RecordingBridge(calls), _calls(calls), _network(network) {}
    bool isNetworkConnected() override { return *_network; }
    void UM_finishLevel(const std::string& level) override { record("UM_finishLevel " + level); }

private:
    void record(const std::string& call) { _calls->push_back(call); }
    std::vector<std::string>* _calls;
    const bool* _network;
};

class IntroFixture : public PageFixture {
protected:
    void SetUp() override {
        PageFixture::SetUp();
        engine::FileUtils::getInstance()->setAssetRoot(BUBBLES_ASSET_ROOT);
        auto backend = std::make_unique<engine::NullAudioBackend>();
        audio = backend.get();
        engine::AudioEngine::getInstance()->setBackend(std::move(backend), "null");
        TAVO_GAME_LIB::SmsHelper::getInstance()->setHostBridge(std::make_unique<Bridge>(&hostCalls, &network));
        ASSERT_TRUE(TAVO_GAME_LIB::DataManager::getInstance()->init());
        using TAVO_GAME_LIB::UserDataManager;
        // Past the first game, so the page waits for its curtain.
        UserDataManager::g_nAvailable_Level = 200;
        UserDataManager::g_bmusic_flag = true;
        UserDataManager::g_bsound_flag = true;
        UserDataManager::gameGoldPresentChance = 0;
        g_isExt_code = false;
        g_bswitch = false;
        addBubbleCount = 0;
        installUILayer();
    }

    void TearDown() override {
        held = nullptr;
        if (TAVO_GAME_LIB::UILayer* ui = TAVO_GAME_LIB::UILayer::getCurrent()) ui->getPageRoot()->removeAllChildren();
        engine::AutoreleasePool::getInstance()->clear();
        TAVO_GAME_LIB::DataManager::destoryInstance();
        PageFixture::TearDown();
        engine::AutoreleasePool::getInstance()->clear();
        delete g_LevelInfoData;
        g_LevelInfoData = nullptr;
        g_isExt_code = false;
        g_bswitch = false;
        addBubbleCount = 0;
    }

    // The in-play page of `level`, shown, with its play layer before the
    // curtain opens.
    GameLayer* open(const int level, const bool ext = false, const bool swap = false) {
        g_isExt_code = ext;
        g_bswitch = swap;
        TAVO_GAME_LIB::GameLayerPage* created = TAVO_GAME_LIB::GameLayerPage::create(level);
        if (!created) {
            ADD_FAILURE() << "no in-play page for level " << level;
            return nullptr;
        }
        held = created;
        TAVO_GAME_LIB::UILayer::getCurrent()->popup(created, 0, false, false);
        for (int i = 0; i < 120 && !created->getIsOpShowReady(); ++i) step();
        if (!created->getGameLayer()) ADD_FAILURE() << "level " << level << " has no play layer";
        return created->getGameLayer();
    }

    TAVO_GAME_LIB::GameLayerPage* page() const { return held.get(); }
    GameLayer* layer() const { return held ? held->getGameLayer() : nullptr; }

    // Frames stepped until `done` holds (checked before each frame), or -1
    // after `limit` frames.
    int stepUntil(const std::function<bool()>& done, const int limit = 900) {
        for (int frames = 0; frames <= limit; ++frames) {
            if (done()) return frames;
            step();
        }
        return -1;
    }

    static int framesOf(const double sec) { return static_cast<int>(sec / kFrameSec + 0.5); }

    bool boardArrived() const { return layer()->bubbleLayer->getPosition() == engine::Vec2(0.0f, 0.0f); }
    bool grassArrived() const { return layer()->grassNode->getPosition() == engine::Vec2(0.0f, -40.0f); }
    bool shootersShown() const { return layer()->shooterBubble->isVisible() && layer()->nextBubble->isVisible(); }

    // Opens the curtain and runs the entrance until the layer takes touches.
    void playIn() {
        layer()->curtainHasReady();
        ASSERT_GE(stepUntil([this] { return layer()->isTouchEnabled() && boardArrived(); }), 0);
    }

    template <typename T>
    int countPages() const {
        return static_cast<int>(pagesOf<T>().size());
    }

    engine::RefPtr<TAVO_GAME_LIB::GameLayerPage> held;
    engine::NullAudioBackend* audio = nullptr;
    bool network = true;
};

}  // namespace intro_test

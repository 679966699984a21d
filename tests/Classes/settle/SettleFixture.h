// Fixture for the result page and the level preview: the map fixture's
// engine on the generated assets, with a host bridge that records every call
// (ads and level reports too) and a switchable network, a level record with
// chosen star thresholds, and helpers that run the pages' timed steps.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "Classes/map/MapFixture.h"
#include "engine/texture/SpriteFrameCache.h"
#include "game/GameLayer.h"
#include "game/LevelInfoData.h"
#include "pages/GameLayerPage.h"
#include "pages/SelectLevelPage.h"
#include "pages/SettlementPage.h"

class SettleFixture : public MapFixture {
protected:
    class RecordingBridge : public TAVO_GAME_LIB::HostBridge {
    public:
        explicit RecordingBridge(SettleFixture* owner) : _owner(owner) {}
        void showFullAd(const std::string& tag) override { _owner->hostCalls.push_back("showFullAd " + tag); }
        void UM_onEvent(const std::string& event, const std::string& label) override {
            _owner->hostCalls.push_back("UM_onEvent " + event + " " + label);
        }
        void UM_finishLevel(const std::string& level) override { _owner->hostCalls.push_back("UM_finishLevel " + level); }
        void UM_failLevel(const std::string& level) override { _owner->hostCalls.push_back("UM_failLevel " + level); }
        bool isNetworkConnected() override { return _owner->network; }

    private:
        SettleFixture* _owner;
    };

    void SetUp() override {
        MapFixture::SetUp();
        TAVO_GAME_LIB::SmsHelper::getInstance()->setHostBridge(std::make_unique<RecordingBridge>(this));
        // The gift icons are frames of the bubble sheet, loaded at boot.
        engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("bubbles.plist");
    }

    void TearDown() override {
        delete g_LevelInfoData;
        g_LevelInfoData = nullptr;
        g_nscore = 0;
        addBubbleCount = 0;
        g_bswitch = false;
        g_isExt_code = false;
        isShowPassAD = false;
        MapFixture::TearDown();
        engine::SpriteFrameCache::getInstance()->removeSpriteFrames();
    }

    // The level just played, with thresholds 100 / 200 / 300 and this score.
    void playedLevel(const int level, const int score) {
        delete g_LevelInfoData;
        g_LevelInfoData = new LevelInfoData(level);
        g_LevelInfoData->level = level;
        g_LevelInfoData->star1 = 100;
        g_LevelInfoData->star2 = 200;
        g_LevelInfoData->star3 = 300;
        TAVO_GAME_LIB::UserDataManager::g_nCurrent_level = level;
        g_nscore = score;
    }

    // The result page popped up as the play layer does, shown to its end
    // (stars, roll-ups and buttons).
    TAVO_GAME_LIB::SettlementPage* openResult(const bool win, const int frames = 240,
                                              const int failReason = TAVO_GAME_LIB::SettlementPage::kFailUnknown) {
        auto* page = TAVO_GAME_LIB::SettlementPage::create(win, failReason);
        EXPECT_NE(page, nullptr);
        if (!page) return nullptr;
        ui->popup(page, TAVO_GAME_LIB::SettlementPage::kZOrder, true, false);
        step(frames);
        return page;
    }

    // The preview dialog popped up as the map does, shown until touchable.
    TAVO_GAME_LIB::SelectLevelPage* openPreview(const int level, const int frames = 60) {
        auto* page = TAVO_GAME_LIB::SelectLevelPage::create(level, nullptr);
        EXPECT_NE(page, nullptr);
        if (!page) return nullptr;
        ui->popup(page, TAVO_GAME_LIB::SelectLevelPage::kZOrder, true, false);
        step(frames);
        return page;
    }

    void tapBlock(const int form, const int block) {
        const engine::Vec2 at = TAVO_GAME_LIB::UIData::getInstance()->getBlockCenterOpenGL(form, block);
        touchDown(at.x, at.y);
        touchUp(at.x, at.y);
    }

    // The pages of type T on the page root, bottom to top.
    template <typename T>
    std::vector<T*> pagesOf() const {
        return dialogs<T>();
    }

    static bool isTouchArea(const TAVO_GAME_LIB::UIPage* page, const int block) {
        for (const int b : page->getTouchAreas())
            if (b == block) return true;
        return false;
    }
    static bool isShown(const TAVO_GAME_LIB::UIPage* page, const int block) {
        const engine::Node* node = page->getNodeIn(block, false);
        return node && node->isVisible();
    }

    int countCalls(const std::string& prefix) const {
        int n = 0;
        for (const std::string& c : hostCalls)
            if (c.rfind(prefix, 0) == 0) ++n;
        return n;
    }
};

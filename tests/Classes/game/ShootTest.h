// Fixture for the shooting and shooter-queue tests: the real play layer on
// the headless engine with the generated asset root, a level written by the
// test, recorded sounds and a captured log.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "base/Tools.h"
#include "bubbles/MySprite.h"
#include "data/UserDataManager.h"
#include "engine/audio/AudioEngine.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"
#include "engine/platform/headless/NullAudioBackend.h"
#include "engine/platform/sdl2/SdlGraphics.h"
#include "engine/texture/SpriteFrameCache.h"
#include "engine/texture/TextureCache.h"
#include "game/GameLayer.h"
#include "game/LevelInfoData.h"
#include "media/SoundEffectManager.h"
#include "models/ResourceDataCache.h"
#include "support/HeadlessEngine.h"
#include "ui/ScenesHelper.h"

namespace shoot_test {

struct Cell {
    int row;
    int col;
    int kind;
    int sub = -1;
};

// Cells from a picture of the board, one string per row from the top and one
// character per column: '.' empty, B blue, R red, Y yellow, G green,
// P purple (69), p board-only purple (4), T transparent (81), S stone (10).
inline std::vector<Cell> art(const std::vector<std::string>& rows) {
    std::vector<Cell> cells;
    for (int r = 0; r < static_cast<int>(rows.size()); ++r) {
        for (int c = 0; c < static_cast<int>(rows[r].size()); ++c) {
            int kind = -1;
            switch (rows[r][c]) {
                case 'B': kind = 0; break;
                case 'R': kind = 1; break;
                case 'Y': kind = 2; break;
                case 'G': kind = 3; break;
                case 'P': kind = 69; break;
                case 'p': kind = 4; break;
                case 'T': kind = 81; break;
                case 'S': kind = 10; break;
                default: break;
            }
            if (kind >= 0) cells.push_back({r, c, kind});
        }
    }
    return cells;
}

struct Level {
    int rows = 11;  // MAXY + 1
    int shots = 30;
    int first = 1;
    int second = 0;
    std::vector<Cell> cells;
};

// The text of a level file for `level`.
inline std::string levelText(const Level& level) {
    std::string text = "<level remainingBubble=\"" + std::to_string(level.shots) +
                       "\" star1=\"100\" star2=\"200\" star3=\"300\" forcedFirstBubble=\"" +
                       std::to_string(level.first) + "\" forcedSecondBubble=\"" + std::to_string(level.second) +
                       "\" redStartChance=\"1\" blueStartChance=\"1\" yellowStartChance=\"1\" greenStartChance=\"0\" "
                       "purpleStartChance=\"0\" pinkStartChance=\"0\" MAXY=\"" +
                       std::to_string(level.rows - 1) + "\" >\n";
    for (const Cell& c : level.cells) {
        text += "<cell grid_x=\"" + std::to_string(c.col) + "\" grid_y=\"" + std::to_string(level.rows - c.row) +
                "\" typeID=\"" + std::to_string(c.kind) + "\" dataValue=\"-1\" normalBubbleSubType=\"" +
                std::to_string(c.sub) + "\" />\n";
    }
    return text + "</level>\n";
}

inline engine::Vec2 cellAt(int row, int col) { return engine::Vec2(static_cast<float>(row), static_cast<float>(col)); }

class PlayLayerTest : public HeadlessEngine {
protected:
    void SetUp() override {
        HeadlessEngine::SetUp();
        engine::installSdlGraphics();
        _oldRoot = engine::FileUtils::getInstance()->getAssetRoot();
        engine::FileUtils::getInstance()->setAssetRoot(BUBBLES_ASSET_ROOT);
        engine::Log::setSink([this](const std::string& line) { _log.push_back(line); });
        engine::Log::resetOnce();
        auto backend = std::make_unique<engine::NullAudioBackend>();
        _audio = backend.get();
        engine::AudioEngine::getInstance()->setBackend(std::move(backend), "null");
        TAVO_GAME_LIB::UserDataManager::restoreInitialValues();
        TAVO_GAME_LIB::UserDataManager::g_bsound_flag = true;
        TAVO_GAME_LIB::UserDataManager::g_bmusic_flag = false;
        TAVO_GAME_LIB::UserDataManager::g_nCurrent_level = 2;
        g_isExt_code = false;
        g_bswitch = false;
        addBubbleCount = 0;
    }

    void TearDown() override {
        if (_layer) _layer->removeFromParentAndCleanup(true);
        _layer = nullptr;
        HeadlessEngine::TearDown();
        TAVO_GAME_LIB::ResourceDataCache::destoryInstance();
        TAVO_GAME_LIB::ScenesHelper::destoryInstance();
        TAVO_GAME_LIB::SoundEffectManager::destoryInstance();
        engine::SpriteFrameCache::getInstance()->removeSpriteFrames();
        engine::TextureCache::destroyInstance();
        engine::AutoreleasePool::getInstance()->clear();
        delete g_LevelInfoData;
        g_LevelInfoData = nullptr;
        TAVO_GAME_LIB::UserDataManager::restoreInitialValues();
        g_isExt_code = false;
        g_bswitch = false;
        addBubbleCount = 0;
        engine::FileUtils::getInstance()->setAssetRoot(_oldRoot);
        engine::Log::setSink(nullptr);
    }

    // A play layer for the level text, in the scene but before its entrance.
    GameLayer* build(const std::string& text) {
        if (_layer) _layer->removeFromParentAndCleanup(true);
        _layer = nullptr;
        _audio->clearCalls();
        delete g_LevelInfoData;
        g_LevelInfoData = new LevelInfoData(1);
        g_LevelInfoData->load_text(text.c_str());
        auto* layer = new GameLayer();
        if (!layer->init()) {
            layer->release();
            ADD_FAILURE() << "the play layer did not initialise";
            return nullptr;
        }
        layer->autorelease();
        scene()->addChild(layer);
        _layer = layer;
        // init seeds both streams from the clock; the tests draw from known
        // sequences, the board's as well as the cosmetic one.
        TAVO_GAME_LIB::Tools::playRandom().setSeed(7);
        srand48(7);
        return layer;
    }
    GameLayer* build(const Level& level) { return build(levelText(level)); }

    // The layer after its entrance: board in place, launcher loaded, touches on.
    GameLayer* play(const Level& level) { return play(levelText(level)); }
    GameLayer* play(const std::string& text) {
        GameLayer* layer = build(text);
        if (!layer) return nullptr;
        layer->curtainHasReady();
        for (int frame = 0; frame < 600 && !ready(); ++frame) step();
        EXPECT_TRUE(ready()) << "the entrance did not end";
        return layer;
    }

    bool ready() const { return _layer && _layer->isTouchEnabled() && _layer->getrunningtouchAction() == 0; }

    engine::Vec2 launch() const { return engine::Vec2(_layer->launchX, _layer->launchY); }
    // A point `distance` from the launch point in the direction `angleDeg`.
    engine::Vec2 aimPoint(const float angleDeg, const float distance = 400.0f) const {
        const double radians = angleDeg * 3.14159265358979323846 / 180.0;
        return engine::Vec2(_layer->launchX + distance * static_cast<float>(std::cos(radians)),
                            _layer->launchY - distance * static_cast<float>(std::sin(radians)));
    }

    void tap(const engine::Vec2& p) {
        touchDown(p.x, p.y);
        touchUp(p.x, p.y);
    }

    // Frames until the shot in the air has landed (or `limit` frames).
    int stepUntilLanded(int limit = 300) {
        int frames = 0;
        step();  // the flight starts 0.05 s after the release
        for (; frames < limit && (_layer->isScheduled("resume_game") || _layer->isScheduled("update_bubble")); ++frames)
            step();
        return frames;
    }

    // Runs the flight with direct calls of a fixed frame time until the shot
    // lands; the landing cell, or (-1, -1) when `limit` frames pass first.
    engine::Vec2 flyDirect(int limit = 400) {
        _layer->resume_game(0.0f);
        for (int frame = 0; frame < limit && _layer->isScheduled("update_bubble"); ++frame)
            _layer->update_bubble(static_cast<float>(kFrameSec));
        if (_layer->isScheduled("update_bubble")) return grid::kNoCell;
        return _layer->board.hitCell;
    }

    const LevelCell& model(int row, int col) const { return g_LevelInfoData->cells[row][col]; }

    std::vector<std::string> sounds() const { return _audio->playedEffects(); }
    bool logged(const std::string& needle) const {
        return std::any_of(_log.begin(), _log.end(),
                           [&](const std::string& line) { return line.find(needle) != std::string::npos; });
    }

    grid::GridFrame frame() const {
        grid::GridFrame f;
        f.boardRows = _layer->board.boardRows;
        f.scrollRows = _layer->board.scrollRows;
        f.boardOffsetY = _layer->board.boardOffsetY;
        f.scale = _layer->scale;
        f.origin = _layer->visibleOrigin;
        return f;
    }

    GameLayer* _layer = nullptr;
    engine::NullAudioBackend* _audio = nullptr;
    std::vector<std::string> _log;
    std::string _oldRoot;
};

}  // namespace shoot_test

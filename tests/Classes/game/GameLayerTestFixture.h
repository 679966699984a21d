// Fixture for the play-layer tests: the headless engine on a temp asset root
// that links the generated game assets and holds its own level files, sound
// recorded with music and sound on, and helpers to write a level, build the
// play layer for it and run its entrance.
#pragma once

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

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

// One cell element of a level file: X column, Y row from the bottom (1-based).
struct CellSpec {
    int x;
    int y;
    int typeID;
    // For this and the modifier below, -1 stands for none.
    int dataValue = -1;
    int subType = -1;
};

struct LevelSpec {
    // The layer makes maxY + 1 rows, at least 11, so the default gives 11. Set it before calling
    // at(), which counts rows from it.
    int maxY = 10;
    int shots = 30;
    int first = 1;
    int second = 2;
    float red = 1.0f;
    float blue = 1.0f;
    float yellow = 1.0f;
    float green = 1.0f;
    std::vector<CellSpec> cells;
};

// A test fills a LevelSpec, calls buildLayer and then steps frames. The pre-level globals
// (g_isExt_code, g_bswitch, addBubbleCount) have to be set between SetUp, which clears them, and
// buildLayer.
class GameLayerTestFixture : public HeadlessEngine {
protected:
    void SetUp() override {
        HeadlessEngine::SetUp();
        engine::installSdlGraphics();
        // Process id and counter together give each test its own directory, also when several test
        // processes run at once.
        static int counter = 0;
        _dir = std::filesystem::temp_directory_path() /
               ("bubbles-play-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        std::filesystem::create_directories(_dir / "map_data");
        const std::filesystem::path assets(BUBBLES_ASSET_ROOT);
        // With an error code the directory loop doesn't throw: an unreadable asset root gives no
        // entries and the temp root stays without assets.
        std::error_code ec;
        for (const auto& entry : std::filesystem::directory_iterator(assets, ec)) {
            // map_data stays a real directory of this test; through a link, files written there
            // would end up among the generated assets.
            if (entry.path().filename() == "map_data") continue;
            std::filesystem::create_symlink(entry.path(), _dir / entry.path().filename(), ec);
        }
        _oldRoot = engine::FileUtils::getInstance()->getAssetRoot();
        engine::FileUtils::getInstance()->setAssetRoot(_dir.string());
        engine::Log::setSink([this](const std::string& line) { logLines.push_back(line); });
        engine::Log::resetOnce();
        auto backend = std::make_unique<engine::NullAudioBackend>();
        // Taken before the move. The audio engine owns the backend from then on, and this pointer
        // just looks at its recorded calls.
        audio = backend.get();
        engine::AudioEngine::getInstance()->setBackend(std::move(backend), "null");
        TAVO_GAME_LIB::UserDataManager::restoreInitialValues();
        // Set after the restore, which could otherwise overwrite them.
        TAVO_GAME_LIB::UserDataManager::g_bsound_flag = true;
        TAVO_GAME_LIB::UserDataManager::g_bmusic_flag = true;
        g_isExt_code = false;
        g_bswitch = false;
        addBubbleCount = 0;
    }

    void TearDown() override {
        HeadlessEngine::TearDown();
        // Drops the pool's references to layers from buildLayer. They have to be destroyed before
        // their record is deleted, and before the resets further down, because a layer's
        // destructor changes booster counts and the pre-level switches.
        engine::AutoreleasePool::getInstance()->clear();
        delete g_LevelInfoData;
        g_LevelInfoData = nullptr;
        TAVO_GAME_LIB::ResourceDataCache::destoryInstance();
        TAVO_GAME_LIB::ScenesHelper::destoryInstance();
        TAVO_GAME_LIB::SoundEffectManager::destoryInstance();
        engine::SpriteFrameCache::getInstance()->removeSpriteFrames();
        engine::TextureCache::destroyInstance();
        TAVO_GAME_LIB::UserDataManager::restoreInitialValues();
        engine::FileUtils::getInstance()->setAssetRoot(_oldRoot);
        // The sink captures this fixture, so it must not outlive it.
        engine::Log::setSink(nullptr);
        g_isExt_code = false;
        g_bswitch = false;
        addBubbleCount = 0;
        std::error_code ec;
        // Removes the links themselves, not the assets they point to, and reports trouble through
        // ec without throwing.
        std::filesystem::remove_all(_dir, ec);
    }

    // Chances go through std::to_string and come out with six decimals, 0.5 as "0.500000". Cells
    // are written in the order of the vector, and two entries for one cell are both kept.
    static std::string levelText(const LevelSpec& design) {
        std::string text = "<level remainingBubble=\"" + std::to_string(design.shots) + "\" star1=\"100\" star2=\"200\" star3=\"300\"" +
                           " forcedSecondBubble=\"" + std::to_string(design.second) + "\" forcedFirstBubble=\"" +
                           std::to_string(design.first) + "\" redStartChance=\"" + std::to_string(design.red) +
                           "\" blueStartChance=\"" + std::to_string(design.blue) + "\" yellowStartChance=\"" +
                           std::to_string(design.yellow) + "\" greenStartChance=\"" + std::to_string(design.green) +
                           "\" purpleStartChance=\"0\" pinkStartChance=\"0\" MAXY=\"" + std::to_string(design.maxY) + "\" >\n";
        for (const CellSpec& c : design.cells) {
            text += "<cell grid_x=\"" + std::to_string(c.x) + "\" grid_y=\"" + std::to_string(c.y) + "\" typeID=\"" +
                    std::to_string(c.typeID) + "\" dataValue=\"" + std::to_string(c.dataValue) +
                    "\" normalBubbleSubType=\"" + std::to_string(c.subType) + "\" />\n";
        }
        return text + "</level>\n";
    }

    void writeLevel(const int level, const LevelSpec& design) const {
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement, before buildLayer loads it. An older file of the same level is replaced.
        std::ofstream(_dir / level_file::fileName(level), std::ios::binary) << levelText(design);
    }

    // Writes the level, loads it into g_LevelInfoData and builds an entered
    // play layer on the fixture's scene; null when init fails.
    GameLayer* buildLayer(const LevelSpec& design, const int level = 7) {
        writeLevel(level, design);
        // The record is global and replaced here, so a layer from an earlier call should have been
        // removed first.
        delete g_LevelInfoData;
        g_LevelInfoData = new LevelInfoData(level);
        EXPECT_TRUE(g_LevelInfoData->load_data(level));
        auto* layer = new GameLayer();
        if (!layer->init()) {
            // A new layer holds one reference. On failure it is given back at once; on success the
            // pool takes it over and the scene adds its own, so the caller gets a borrowed
            // pointer.
            layer->release();
            return nullptr;
        }
        layer->autorelease();
        scene()->addChild(layer);
        return layer;
    }

    // A cell of a level file counted from the top: row 0 is Y = maxY + 1.
    static CellSpec at(const LevelSpec& design, const int row, const int column, const int typeID, const int subType = -1,
                       const int dataValue = -1) {
        // With maxY 10, row 0 becomes Y 11 and row 10 becomes Y 1. Modifier and data value are
        // passed in the opposite order to the fields of CellSpec.
        return CellSpec{column, design.maxY + 1 - row, typeID, dataValue, subType};
    }

    // Cells travel as vectors with the row in x and the column in y, the reverse of screen
    // coordinates.
    static engine::Vec2 cell(const int row, const int column) {
        return engine::Vec2(static_cast<float>(row), static_cast<float>(column));
    }

    // Frames of the plain board rise of a layer.
    static int riseFrames(const GameLayer& layer) {
        // For 11 rows this is 53 * 26 / 1219, about 1.13 s, in whole frames plus two.
        return static_cast<int>(53.0f * static_cast<float>(layer.board.boardRows + 15) / 1219.0f / kFrameSec) + 2;
    }

    // The cast cuts off a partial frame; the two added frames make up for it and leave a little
    // slack. In a chain of calls that slack adds up.
    static int framesFor(const float seconds) { return static_cast<int>(seconds / kFrameSec) + 2; }

    // Looks for the text anywhere within a single line; a message spread over two lines isn't
    // found.
    bool logged(const std::string& needle) const {
        for (const std::string& line : logLines)
            if (line.find(needle) != std::string::npos) return true;
        return false;
    }

    std::filesystem::path _dir;
    std::string _oldRoot;
    engine::NullAudioBackend* audio = nullptr;
    std::vector<std::string> logLines;
};

// Builds the play layer from an arbitrary level file and plays its opening
// and one shot, so kinds, values and modifiers of damaged cells meet the
// board set-up, the sprites and the rules. Needs the generated game assets:
// set BUBBLES_ASSET_ROOT to their folder (the level file itself comes from
// the input); without it every input is skipped.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "FuzzSupport.h"
#include "data/UserDataManager.h"
#include "engine/audio/AudioEngine.h"
#include "engine/event/EventDispatcher.h"
#include "engine/platform/headless/NullAudioBackend.h"
#include "engine/platform/sdl2/SdlGraphics.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "game/GameLayer.h"
#include "game/LevelInfoData.h"

using namespace TAVO_GAME_LIB;

namespace {

constexpr int kLevel = 7;

// The asset folder, once; empty (with a note) when it is not set.
const std::string& assetRoot() {
    static const std::string root = [] {
        const char* env = std::getenv("BUBBLES_ASSET_ROOT");
        if (!env || !*env) std::fprintf(stderr, "LevelPlay: BUBBLES_ASSET_ROOT is not set; inputs are skipped\n");
        return std::string(env ? env : "");
    }();
    return root;
}

void pressAndRelease(const engine::Vec2& at) {
    engine::EventDispatcher* events = engine::Director::getInstance()->getEventDispatcher();
    events->dispatchTouchBegan(0, at);
    events->dispatchTouchMoved(0, at);
    events->dispatchTouchEnded(0, at);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::MemoryFiles& files = fuzz::setUp();
    if (assetRoot().empty() || size > 64 * 1024) return 0;
    static const bool ready = [] {
        engine::installSdlGraphics();
        engine::FileUtils::getInstance()->setAssetRoot(assetRoot());
        engine::AudioEngine::getInstance()->setBackend(std::make_unique<engine::NullAudioBackend>(), "null");
        return true;
    }();
    (void)ready;
    files.fallback = true;
    fuzz::putFile(files, level_file::fileName(kLevel),
                  std::string_view(reinterpret_cast<const char*>(data), size));

    engine::Scene* scene = fuzz::startScene();
    UserDataManager::restoreInitialValues();
    g_LevelInfoData = new LevelInfoData(kLevel);
    g_LevelInfoData->load_data(kLevel);
    auto* layer = new GameLayer();
    if (layer->init()) {
        scene->addChild(layer);
        engine::Director* director = engine::Director::getInstance();
        director->stepFrames(150);
        // One shot straight up and one towards the left wall.
        pressAndRelease(engine::Vec2(360.0f, 900.0f));
        director->stepFrames(150);
        pressAndRelease(engine::Vec2(80.0f, 700.0f));
        director->stepFrames(240);
    }
    layer->release();
    fuzz::stopScene();
    delete g_LevelInfoData;
    g_LevelInfoData = nullptr;
    // Pictures, frames and skeletons come from the assets, not the input:
    // they stay loaded for the next run.
    engine::Log::resetOnce();
    return 0;
}

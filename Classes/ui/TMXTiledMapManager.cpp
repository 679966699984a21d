#include "ui/TMXTiledMapManager.h"

#include <cstdio>

#include "engine/base/Log.h"
#include "engine/texture/TextureCache.h"

namespace TAVO_GAME_LIB {

TMXTiledMapManager* TMXTiledMapManager::instance = nullptr;

TMXTiledMapManager* TMXTiledMapManager::getInstance() {
    if (!instance) instance = new TMXTiledMapManager();
    return instance;
}

void TMXTiledMapManager::destoryInstance() {
    delete instance;
    instance = nullptr;
}

void TMXTiledMapManager::stepNext(const int step) {
    if (step < 0 || step >= kBackgroundCount) {
        engine::log("MAP: background loading step %d is not one of the %d steps", step, kBackgroundCount);
        return;
    }
    char path[64];
    std::snprintf(path, sizeof(path), "background/map_background_%d.jpg", step + 1);
    // A missing picture is logged by the texture cache.
    engine::TextureCache::getInstance()->addImage(path);
}

}  // namespace TAVO_GAME_LIB

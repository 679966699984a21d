/*
 * Loads the map backgrounds into the shared texture cache, one per step. prefetchAll() may run
 * first to hand the file data over for decoding; stepNext() then asks for the same paths, which is
 * why both build them with backgroundPath(). The instance is created on first use and again after
 * destoryInstance().
 */
#include "ui/TMXTiledMapManager.h"

#include <cstdio>
#include <string>

#include "engine/base/FileUtils.h"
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

namespace {

// Steps count from 0 and files from 1, so step 4 names map_background_5.jpg.
std::string backgroundPath(const int step) {
    char path[64];
    std::snprintf(path, sizeof(path), "background/map_background_%d.jpg", step + 1);
    return path;
}

}  // namespace

void TMXTiledMapManager::prefetchAll() {
    engine::TextureCache* textures = engine::TextureCache::getInstance();
    for (int step = 0; step < kBackgroundCount; ++step) {
        const std::string path = backgroundPath(step);
        // Pictures already cached or being decoded are passed over, so a repeated call does not
        // read their files again.
        if (textures->getTextureForKey(path) || textures->isPrefetching(path)) continue;
        // A missing file is left to stepNext, which logs it through the cache.
        textures->prefetch(path, engine::FileUtils::getInstance()->getDataFromFile(path));
    }
}

void TMXTiledMapManager::stepNext(const int step) {
    if (step < 0 || step >= kBackgroundCount) {
        engine::log("MAP: background loading step %d is not one of the %d steps", step, kBackgroundCount);
        return;
    }
    // A missing picture is logged by the texture cache.
    engine::TextureCache::getInstance()->addImage(backgroundPath(step));
}

}  // namespace TAVO_GAME_LIB

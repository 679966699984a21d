/*
 * Destroys the engine's singletons in a fixed order, starting with the Director and leaving the
 * autorelease pool for last.
 */
#include "engine/app/EngineShutdown.h"

#include "engine/audio/AudioEngine.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/FileUtils.h"
#include "engine/scene/Director.h"
#include "engine/text/FontCache.h"
#include "engine/text/FontRasterizer.h"
#include "engine/texture/ImageCodec.h"
#include "engine/texture/SpriteFrameCache.h"
#include "engine/texture/TextureCache.h"

namespace engine {

void shutdownEngine() {
    Director::destroyInstance();
    AudioEngine::destroyInstance();
    SpriteFrameCache::destroyInstance();
    TextureCache::destroyInstance();
    FontCache::destroyInstance();
    FontRasterizer::destroyInstance();
    ImageCodec::destroyInstance();
    FileUtils::destroyInstance();
    // Objects autoreleased by the teardown above are still in the pool; clear() repeats until it
    // is empty, before the pool itself goes.
    AutoreleasePool::getInstance()->clear();
    AutoreleasePool::destroyInstance();
}

}  // namespace engine

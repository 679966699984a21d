// Feeds an image container ("vfs/<name>.bin": payload length, kind, payload)
// to the resource cache, which rebuilds the picture file and hands it to the
// decoder, then draws a sprite of the texture it gives.
#include <cstddef>
#include <cstdint>

#include "FuzzSupport.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/sprite/Sprite.h"
#include "engine/texture/Texture2D.h"
#include "models/ResourceDataCache.h"

using namespace TAVO_GAME_LIB;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::MemoryFiles& files = fuzz::setUp();
    fuzz::installTinyCodec();
    if (size > fuzz::kMaxInput) return 0;
    fuzz::putFile(files, "vfs/fuzz.bin", std::string_view(reinterpret_cast<const char*>(data), size));

    engine::Scene* scene = fuzz::startScene();
    ResourceDataCache* cache = ResourceDataCache::getInstance();
    if (engine::Texture2D* texture = cache->addEncryptImage("vfs/fuzz.png", "vfs/fuzz.png")) {
        if (cache->addImage("vfs/fuzz.png", "vfs/fuzz.png") != texture) __builtin_trap();
        scene->addChild(engine::Sprite::createWithTexture(texture));
        engine::Director::getInstance()->stepFrames(1);
    }
    fuzz::stopScene();
    ResourceDataCache::destoryInstance();
    fuzz::dropCaches();
    return 0;
}

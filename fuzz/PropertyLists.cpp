// Feeds a property list to the reader and to both of its users: as a particle
// file (model, system, a second of emission drawn each frame, and the game's
// cached path) and as a sprite sheet (frames over a small texture, drawn).
// The second part of the input is the picture any texture name resolves to.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "FuzzSupport.h"
#include "engine/io/PropertyList.h"
#include "engine/particle/ParticleDefinition.h"
#include "engine/particle/ParticleSystem.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/sprite/Sprite.h"
#include "engine/texture/SpriteFrameCache.h"
#include "engine/texture/Texture2D.h"
#include "engine/texture/TextureCache.h"
#include "models/CacheHelper.h"
#include "models/ResourceDataCache.h"

using namespace TAVO_GAME_LIB;

namespace {

constexpr const char* kParticleFile = "lizi/fuzz.plist";
constexpr int kMaxSprites = 64;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::MemoryFiles& files = fuzz::setUp();
    fuzz::installTinyCodec();
    if (size > fuzz::kMaxInput) return 0;
    const auto parts = fuzz::splitParts(data, size, 2);
    fuzz::putFile(files, kParticleFile, parts[0]);

    engine::Scene* scene = fuzz::startScene();
    const engine::PlistValue plist = engine::PropertyList::parse(parts[0], kParticleFile);
    if (!plist.isNull()) {
        const std::unique_ptr<engine::ParticleDefinition> model =
            engine::ParticleDefinition::createFromDictionary(plist, kParticleFile);
        if (model && !model->texturePath.empty()) fuzz::putFile(files, model->texturePath, parts[1]);
        if (model) {
            if (engine::ParticleSystem* system = engine::ParticleSystem::createWithDefinition(*model))
                scene->addChild(system);
        }

        // As a sprite sheet over a texture made from the second part.
        std::string padded(12, '\0');
        padded.append(parts[1]);
        engine::Texture2D* sheet =
            engine::TextureCache::getInstance()->addImage(reinterpret_cast<const uint8_t*>(padded.data()),
                                                          padded.size(), "sheet.png");
        engine::SpriteFrameCache* frames = engine::SpriteFrameCache::getInstance();
        if (sheet && frames->addSpriteFramesWithDictionary(plist, sheet, "sheet.plist")) {
            if (const engine::PlistValue* list = plist.find("frames")) {
                int made = 0;
                for (const auto& entry : list->entries()) {
                    if (++made > kMaxSprites) break;
                    if (engine::SpriteFrame* frame = frames->findSpriteFrame(entry.first))
                        scene->addChild(engine::Sprite::createWithSpriteFrame(frame));
                }
            }
        }
    }
    // The game's way in: parsed once through the resource cache.
    if (engine::ParticleSystem* effect = CacheHelper::createParticleEffect(kParticleFile)) scene->addChild(effect);
    engine::Director::getInstance()->stepFrames(60);
    fuzz::stopScene();
    ResourceDataCache::destoryInstance();
    fuzz::dropCaches();
    return 0;
}

/*
 * Turns an effect name into a ready node by building the package and sound paths, asking the
 * resource cache for the skeleton and wrapping the result in an animation node. The creation calls
 * for skeleton effects share one helper that falls back to a built-in empty skeleton, then differ
 * only in what they queue on track 0. Particle effects take a similar route through the cached
 * model, with a stopped system as the fallback. No state is kept here: loaded data belongs to the
 * resource cache, so unloading by name must build the same package path as loading.
 */
#include "models/CacheHelper.h"

#include <string>

#include "engine/particle/ParticleDefinition.h"
#include "engine/particle/ParticleSystem.h"
#include "engine/skeleton/SkeletonAnimation.h"
#include "models/ResourceDataCache.h"

using engine::SkeletonAnimation;
namespace sk = engine::skeleton;

namespace TAVO_GAME_LIB {

namespace {

// A null name is treated as empty, giving "effects/.ja", so the lookup goes through the normal
// failure path instead of building a string from a null pointer.
std::string packagePath(const char* name) { return std::string("effects/") + (name ? name : "") + ".ja"; }
std::string soundFilePath(const char* name) { return std::string("ANIMATION/") + (name ? name : "") + ".sp"; }

// Smallest skeleton the runtime accepts: one bone, one page without a
// picture. It stands in for a class whose skeleton cannot be loaded; the node
// owns this data, so it depends on no cache.
constexpr const char* kEmptySkeletonJson = R"({"skeleton":{},"bones":[{"name":"root"}]})";
constexpr const char* kEmptyAtlas = "none.png\nsize: 1,1\nformat: RGBA8888\nfilter: Linear,Linear\nrepeat: none\n";

class NoPictureLoader : public sk::AtlasTextureLoader {
public:
    // Refusing every page leaves it without a texture, so "none.png" is never looked for on disk.
    bool load(sk::AtlasPage&) override { return false; }
};

// The show-once rule: the entry has played through and its track ends.
void removeWhenPlayedThrough(SkeletonAnimation* node, sk::TrackEntry* entry) {
    // Without an entry no listener is set, so the node stays until something else removes it.
    if (!entry) return;
    node->setTrackEndListener(entry, [node](sk::TrackEntry* ended) {
        // A track can also end because another animation replaces it. The completion test keeps
        // the node in its parent when that happens before the animation has played through.
        if (ended->isComplete()) node->removeFromParent();
    });
}

}  // namespace

sk::SkeletonData* CacheHelper::getSpineData(const char* name) {
    return ResourceDataCache::getInstance()->addEncryptSpineData("effects", packagePath(name).c_str(),
                                                                 soundFilePath(name).c_str(), 1.0f);
}

void CacheHelper::unloadSpineData(const char* name) {
    ResourceDataCache::getInstance()->unLoadSpineData("effects", packagePath(name).c_str());
}

SkeletonAnimation* CacheHelper::createEffectNode(const char* name) {
    if (sk::SkeletonData* data = getSpineData(name)) {
        if (SkeletonAnimation* node = SkeletonAnimation::createWithData(data)) return node;
    }
    // Reached both when the skeleton data is missing and when a node cannot be made from it.
    static NoPictureLoader noPictures;  // stateless
    return SkeletonAnimation::createWithJson(kEmptySkeletonJson, kEmptyAtlas, "", 1.0f, &noPictures);
}

SkeletonAnimation* CacheHelper::createSpineEffect(const char* name, const int index, const bool loop) {
    SkeletonAnimation* node = createEffectNode(name);
    if (node) node->setAnimation(0, index, loop);
    return node;
}

SkeletonAnimation* CacheHelper::createSpineEffect(const char* name, const char* animation, const bool loop) {
    SkeletonAnimation* node = createEffectNode(name);
    if (node) node->setAnimation(0, animation ? animation : "", loop);
    return node;
}

SkeletonAnimation* CacheHelper::createShowOnceSpineEffect(const char* name, const int index) {
    SkeletonAnimation* node = createEffectNode(name);
    if (node) removeWhenPlayedThrough(node, node->setAnimation(0, index, false));
    return node;
}

SkeletonAnimation* CacheHelper::createShowOnceSpineEffect(const char* name, const char* animation) {
    SkeletonAnimation* node = createEffectNode(name);
    if (node) removeWhenPlayedThrough(node, node->setAnimation(0, animation ? animation : "", false));
    return node;
}

SkeletonAnimation* CacheHelper::createOpToNormalSpineEffect(const char* name, const int opening, const int normal) {
    SkeletonAnimation* node = createEffectNode(name);
    if (!node) return nullptr;
    sk::TrackEntry* entry = node->setAnimation(0, opening, false);
    // The opening entry's end time serves as the delay: an opening that ends at 1.5 seconds queues
    // the normal animation with a delay of 1.5. A null entry has no end time to read, hence the
    // test first.
    if (entry && normal >= 0) node->addAnimation(0, normal, true, entry->getAnimationEnd());
    return node;
}

engine::ParticleSystem* CacheHelper::createParticleEffect(const char* file) {
    if (const engine::ParticleDefinition* model = ResourceDataCache::getInstance()->addParticleModel(file))
        return engine::ParticleSystem::createWithDefinition(*model);
    // The fallback definition keeps the requested file name and has zero duration. Stopping the
    // system at once keeps it from emitting.
    engine::ParticleDefinition none;
    none.fileName = file ? file : "";
    none.durationSec = 0.0f;
    engine::ParticleSystem* system = engine::ParticleSystem::createWithDefinition(none);
    if (system) system->stopSystem();
    return system;
}

}  // namespace TAVO_GAME_LIB

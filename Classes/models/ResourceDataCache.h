// Loads and caches the game's heavy presentation resources: pictures from the
// game's image containers (into the engine's texture cache), property-list
// value maps, particle models, and skeleton data with its atlas and the sound
// keys and hit rectangles attached to it.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <unordered_map>

#include "engine/base/Geometry.h"
#include "engine/io/PropertyList.h"

namespace engine {
class Texture2D;
struct ParticleDefinition;
namespace skeleton {
class Atlas;
class SkeletonData;
}  // namespace skeleton
}  // namespace engine

namespace TAVO_GAME_LIB {

class ResourceDataCache {
public:
    static ResourceDataCache* getInstance();
    // Disposes every skeleton data first, then the atlases, then the particle
    // models; textures stay in the engine's texture cache.
    static void destoryInstance();

    // Same as addEncryptImage.
    engine::Texture2D* addImage(const char* path, const char* key);
    // The texture cached under `key`; otherwise the image container at `path`
    // with everything from its last "." replaced by ".bin" is decoded and
    // cached under `key`. Null (logged once per container) when the container
    // is missing, damaged, of an unknown kind or holds no decodable picture.
    engine::Texture2D* addEncryptImage(const char* path, const char* key);
    // Reads the container now and decodes its picture on a worker thread;
    // the addEncryptImage that asks for `key` later takes the result. Does
    // nothing for a cached key or a container that cannot be read (the later
    // addEncryptImage logs it).
    void prefetchEncryptImage(const char* path, const char* key);

    // The property list of the file, read on first use. A Null value (logged)
    // when the file is missing or malformed; nothing is cached then.
    const engine::PlistValue& addValueMap(const char* file);
    // The particle model of a particle definition file, parsed once. Null
    // (logged) when the file cannot be used. Owned by the cache.
    const engine::ParticleDefinition* addParticleModel(const char* file);

    // Skeleton data of the skeleton package at `package` (atlas text and
    // skeleton JSON), its atlas pages resolving against `dir`, scaled by
    // `scale`, with the sound keys and rectangles of `soundFile` applied.
    // Cached by package path and owned by the cache. Null when the package is
    // missing or cannot be parsed (logged); nothing is cached then, so a later
    // call tries the file again.
    engine::skeleton::SkeletonData* addEncryptSpineData(const char* dir, const char* package, const char* soundFile,
                                                        float scale);
    // Appends one sound timeline per sound track of the file to the animation
    // of that name and stores the file's rectangles. A missing file does
    // nothing; a damaged one keeps what came before the damage (logged);
    // tracks naming an animation the skeleton lacks are skipped (logged).
    void addSoundTimeline(engine::skeleton::SkeletonData* data, const char* soundFile);
    // Disposes the skeleton data and atlas cached under the package path.
    // Skeleton nodes still showing them must be gone.
    void unLoadSpineData(const char* dir, const char* package);

    // The rectangles of the sound files by animation name, for every skeleton
    // together (the last file loaded wins); the empty rectangle when unknown.
    engine::Rect getAttackRect(std::string animation) const;
    engine::Rect getCollisionRect(std::string animation) const;

    bool hasSpineData(const std::string& package) const { return skeletonData.count(package) != 0; }

private:
    ResourceDataCache() = default;
    ~ResourceDataCache();
    ResourceDataCache(const ResourceDataCache&) = delete;
    ResourceDataCache& operator=(const ResourceDataCache&) = delete;

    std::unordered_map<std::string, engine::PlistValue> valueMaps;
    std::map<std::string, std::unique_ptr<engine::ParticleDefinition>> particleModels;
    std::map<std::string, std::unique_ptr<engine::skeleton::Atlas>> atlases;
    std::map<std::string, std::unique_ptr<engine::skeleton::SkeletonData>> skeletonData;
    std::map<std::string, engine::Rect> attackRects;
    std::map<std::string, engine::Rect> collisionRects;

    static ResourceDataCache* instance;
};

}  // namespace TAVO_GAME_LIB

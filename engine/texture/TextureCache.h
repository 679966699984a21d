// Loaded textures by name, so every sprite of a picture shares one copy.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/base/Ref.h"

namespace engine {

class Texture2D;

// Process-wide; listed among the singletons in Director.h. The cache retains
// every texture it holds until it is removed or the cache is destroyed.
class TextureCache {
public:
    static TextureCache* getInstance();
    static void destroyInstance();

    // Loads the picture once, from the asset root through FileUtils, keyed by
    // `path` as given. Null with one "TEXTURE: [path] ..." log line when the
    // file is missing or cannot be decoded; the same failure is not logged
    // again on later calls.
    Texture2D* addImage(const std::string& path);
    // Decodes a picture from bytes (unpacked by the caller) under the caller's
    // key. An existing texture under `key` is returned as it is.
    Texture2D* addImage(const uint8_t* data, size_t size, const std::string& key);
    Texture2D* addImage(const std::vector<uint8_t>& bytes, const std::string& key) {
        return addImage(bytes.data(), bytes.size(), key);
    }
    // Registers a texture made in code; replaces an earlier one under `key`.
    void addTexture(Texture2D* texture, const std::string& key);

    // Null when nothing is cached under `key` (no log: callers use this to
    // ask whether a picture is loaded).
    Texture2D* getTextureForKey(const std::string& key) const;
    // The key a cached texture is held under; empty when not cached.
    std::string getKeyForTexture(const Texture2D* texture) const;

    void removeTextureForKey(const std::string& key);
    void removeTexture(const Texture2D* texture);
    // Drops textures nobody but the cache holds.
    void removeUnusedTextures();
    void removeAllTextures();
    size_t getTextureCount() const { return _textures.size(); }

private:
    TextureCache() = default;
    ~TextureCache();

    std::unordered_map<std::string, RefPtr<Texture2D>> _textures;
    static TextureCache* s_instance;
};

}  // namespace engine

// Loaded textures by name, so every sprite of a picture shares one copy.
#pragma once

#include <cstddef>
#include <cstdint>
#include <future>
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
    // Starts decoding `bytes` (an encoded picture) on a worker thread, so a
    // big picture needed soon is ready when it is asked for. The next
    // addImage or takePrefetched under `key` takes it, waiting for the
    // worker if it has not finished. Ignored when `key` is cached or pending.
    void prefetch(const std::string& key, std::vector<uint8_t> bytes);
    // The texture of a picture prefetched under `key`, cached from now on;
    // null when nothing was prefetched there or it did not decode (logged).
    Texture2D* takePrefetched(const std::string& key);
    bool isPrefetching(const std::string& key) const { return _pending.count(key) != 0; }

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

    struct Decoded {
        int width = 0;
        int height = 0;
        std::vector<uint8_t> rgba;
        std::string why;  // empty when the picture decoded
    };

    std::unordered_map<std::string, RefPtr<Texture2D>> _textures;
    // Declared after the textures so that destruction waits for the workers first.
    std::unordered_map<std::string, std::future<Decoded>> _pending;
    static TextureCache* s_instance;
};

}  // namespace engine

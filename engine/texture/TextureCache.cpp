/*
 * Keeps textures by key and fills the map by two routes. addImage reads and decodes on the calling
 * thread; prefetch decodes on a worker and parks a future in _pending, which takePrefetched later
 * turns into a cached texture. Both addImage overloads look in the cache, then in _pending, before
 * decoding anything. The maps have no lock, so calls must come from one thread.
 */
#include "engine/texture/TextureCache.h"

#include <utility>

#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"
#include "engine/texture/Image.h"
#include "engine/texture/ImageCodec.h"
#include "engine/texture/Texture2D.h"

namespace engine {

TextureCache* TextureCache::s_instance = nullptr;

TextureCache* TextureCache::getInstance() {
    if (!s_instance) s_instance = new TextureCache();
    return s_instance;
}

void TextureCache::destroyInstance() {
    // Destroying _pending blocks until running decodes end. A later getInstance starts an empty
    // cache.
    delete s_instance;
    s_instance = nullptr;
}

TextureCache::~TextureCache() = default;

void TextureCache::prefetch(const std::string& key, std::vector<uint8_t> bytes) {
    if (bytes.empty() || getTextureForKey(key) || _pending.count(key)) return;
    // Workers keep this raw pointer, so the codec must stay installed until pending decodes
    // finish. Each prefetch has its own worker, so decode may run concurrently.
    ImageCodec* codec = ImageCodec::getInstance();
    if (!codec) return;  // addImage will say so when the picture is asked for
    // The worker only decodes; logging and the cache stay on the caller's thread.
    _pending.emplace(key, std::async(std::launch::async, [codec, data = std::move(bytes)] {
                         Decoded out;
                         // takePrefetched takes a non-empty why as failure, so a false result
                         // without a reason gets one here.
                         if (!codec->decode(data.data(), data.size(), out.width, out.height, out.rgba, out.why) &&
                             out.why.empty())
                             out.why = "decoder failed";
                         return out;
                     }));
}

Texture2D* TextureCache::takePrefetched(const std::string& key) {
    if (Texture2D* cached = getTextureForKey(key)) return cached;
    const auto it = _pending.find(key);
    if (it == _pending.end()) return nullptr;
    // Blocks until the worker is done. A future yields its result once, so the entry goes whatever
    // the outcome.
    Decoded decoded = it->second.get();
    _pending.erase(it);
    if (!decoded.why.empty()) {
        logOnce("IMAGE: [%s] failed to decode: %s", key.c_str(), decoded.why.c_str());
        return nullptr;
    }
    Image image;
    // A 2 x 2 picture must come with exactly 16 bytes.
    if (!image.initWithRawData(decoded.width, decoded.height, std::move(decoded.rgba))) {
        logOnce("IMAGE: [%s] decoder returned a bad picture (%dx%d)", key.c_str(), decoded.width, decoded.height);
        return nullptr;
    }
    Texture2D* texture = Texture2D::createWithImage(std::move(image));
    if (!texture) return nullptr;
    texture->setName(key);
    // This reference keeps the autoreleased texture alive.
    _textures[key] = texture;
    return texture;
}

Texture2D* TextureCache::addImage(const std::string& path) {
    if (Texture2D* cached = getTextureForKey(path)) return cached;
    // Prefetched: the bytes were read already.
    if (_pending.count(path)) return takePrefetched(path);
    if (path.empty()) {
        logOnce("TEXTURE: [] empty file name");
        return nullptr;
    }
    // Failures are not cached: each later call tries the file again, though the log line appears
    // once.
    const std::vector<uint8_t> bytes = FileUtils::getInstance()->getDataFromFile(path);
    if (bytes.empty()) {
        logOnce("TEXTURE: [%s] file missing or empty", path.c_str());
        return nullptr;
    }
    return addImage(bytes.data(), bytes.size(), path);
}

Texture2D* TextureCache::addImage(const uint8_t* data, const size_t size, const std::string& key) {
    if (Texture2D* cached = getTextureForKey(key)) return cached;
    // A pending decode takes precedence over the bytes passed in.
    if (_pending.count(key)) return takePrefetched(key);
    Image image;
    if (!image.initWithImageData(data, size, key)) return nullptr;  // Image logged why
    Texture2D* texture = Texture2D::createWithImage(std::move(image));
    if (!texture) return nullptr;
    texture->setName(key);
    _textures[key] = texture;
    return texture;
}

void TextureCache::addTexture(Texture2D* texture, const std::string& key) {
    // Null acts as removal of the key.
    if (!texture) {
        _textures.erase(key);
        return;
    }
    // A texture registered under a second key keeps its first name.
    if (texture->getName().empty()) texture->setName(key);
    _textures[key] = texture;
}

Texture2D* TextureCache::getTextureForKey(const std::string& key) const {
    const auto it = _textures.find(key);
    return it == _textures.end() ? nullptr : it->second.get();
}

std::string TextureCache::getKeyForTexture(const Texture2D* texture) const {
    // Linear search; for a texture held under several keys, which one comes back is unspecified.
    for (const auto& [key, t] : _textures) {
        if (t.get() == texture) return key;
    }
    return std::string();
}

void TextureCache::removeTextureForKey(const std::string& key) { _textures.erase(key); }

void TextureCache::removeTexture(const Texture2D* texture) {
    for (auto it = _textures.begin(); it != _textures.end();) {
        // Goes on after a match because one texture may sit under several keys.
        it = it->second.get() == texture ? _textures.erase(it) : std::next(it);
    }
}

void TextureCache::removeUnusedTextures() {
    for (auto it = _textures.begin(); it != _textures.end();) {
        // A count of 1 is the cache's own reference. A texture cached under two keys has at least
        // 2 and stays.
        it = it->second->getReferenceCount() == 1 ? _textures.erase(it) : std::next(it);
    }
}

void TextureCache::removeAllTextures() {
    _textures.clear();
    _pending.clear();  // waits for workers still decoding
}

}  // namespace engine

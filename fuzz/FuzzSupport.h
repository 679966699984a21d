// Shared set-up of the fuzz programs: silence the log (the loaders log every
// damaged input, which would slow fuzzing to a crawl), serve asset files from
// memory, and cut one input into the several files a loader family reads.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/AutoreleasePool.h"
#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"
#include "engine/render/Renderer.h"
#include "engine/render/SoftwareRasterizer.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/texture/ImageCodec.h"
#include "engine/texture/SpriteFrameCache.h"
#include "engine/texture/TextureCache.h"

namespace fuzz {

// Every input stays below this; larger ones only slow the run down.
constexpr size_t kMaxInput = 1u << 20;

// Files by resolved path; anything else is missing, or read from the disk
// when `fallback` is set (for programs that need the real assets around the
// file under test).
class MemoryFiles : public engine::FileSource {
public:
    bool read(const std::string& path, std::vector<uint8_t>& out) override {
        const auto it = files.find(path);
        if (it == files.end()) return fallback && disk.read(path, out);
        out = it->second;
        return true;
    }
    bool exists(const std::string& path) override { return files.count(path) != 0 || (fallback && disk.exists(path)); }

    std::map<std::string, std::vector<uint8_t>> files;
    bool fallback = false;

private:
    engine::DiskFileSource disk;
};

// Installs the null log sink and the in-memory files once per process; the
// returned source is emptied by every call.
inline MemoryFiles& setUp() {
    static MemoryFiles* files = [] {
        engine::Log::setSink([](const std::string&) {});
        auto source = std::make_unique<MemoryFiles>();
        MemoryFiles* raw = source.get();
        engine::FileUtils* utils = engine::FileUtils::getInstance();
        utils->setAssetRoot("assets");
        utils->setFileSource(std::move(source));
        return raw;
    }();
    files->files.clear();
    return *files;
}

// Puts `bytes` at the asset name `name` (resolved the way the loaders resolve it).
inline void putFile(MemoryFiles& files, const std::string& name, std::string_view bytes) {
    files.files[engine::FileUtils::getInstance()->fullPathForFilename(name)] =
        std::vector<uint8_t>(bytes.begin(), bytes.end());
}

// Splits the input at every line that holds only "#--" into at most `count`
// parts; missing parts are empty. The marker keeps seeds readable and lets
// the fuzzer move bytes between the files.
inline std::vector<std::string_view> splitParts(const uint8_t* data, size_t size, size_t count) {
    static constexpr std::string_view kMarker = "\n#--\n";
    std::string_view rest(reinterpret_cast<const char*>(data), size);
    std::vector<std::string_view> parts;
    while (parts.size() + 1 < count) {
        const size_t at = rest.find(kMarker);
        if (at == std::string_view::npos) break;
        parts.push_back(rest.substr(0, at));
        rest.remove_prefix(at + kMarker.size());
    }
    parts.push_back(rest);
    parts.resize(count);
    return parts;
}

// Checks that every index names a vertex of its batch (a real device would
// read stray memory otherwise), then rasterises the batch in software into a
// small picture, so positions, colours and texture coordinates a damaged file
// produced (huge, infinite, NaN) go through every conversion of a real draw.
class CheckingRenderer : public engine::Renderer {
public:
    CheckingRenderer() : _raster(1) {
        _pixels.assign(static_cast<size_t>(kWidth) * kHeight * 4, 0);
        _texture.assign(4 * 4 * 4, 0x80);
        _raster.setTarget(_pixels.data(), kWidth, kHeight, kWidth * 4);
    }
    void beginFrame(const engine::Color4B& clearColor) override { _raster.clear(clearColor); }
    void endFrame() override { _raster.flush(); }
    void drawTriangles(const engine::Texture2D* texture, const engine::Vertex* vertices, size_t vertexCount,
                       const uint16_t* indices, size_t indexCount, const engine::BlendFunc& blend) override {
        for (size_t i = 0; i < indexCount; ++i) {
            if (indices[i] >= vertexCount) __builtin_trap();
        }
        const engine::SoftwareRasterizer::ClipRect clip{0, 0, kWidth, kHeight};
        _raster.addTriangles(texture ? _texture.data() : nullptr, 4, 4, true, vertices, indices, indexCount, blend,
                             clip, kWidth / 720.0f, kHeight / 1280.0f, static_cast<float>(kHeight));
    }
    void pushClip(const engine::Rect&) override {}
    void popClip() override {}

private:
    static constexpr int kWidth = 72;
    static constexpr int kHeight = 128;
    engine::SoftwareRasterizer _raster;
    std::vector<uint8_t> _pixels;
    std::vector<uint8_t> _texture;
};

// Decodes any payload of at least 12 bytes into a small picture whose size
// comes from two of its bytes, so containers and atlas pages get textures
// without a real image library in the fuzz programs.
class TinyCodec : public engine::ImageCodec {
public:
    bool decode(const uint8_t* data, size_t size, int& widthPx, int& heightPx, std::vector<uint8_t>& rgba,
                std::string& why) override {
        if (size < 12) {
            why = "too short";
            return false;
        }
        widthPx = 1 + data[8] % 64;
        heightPx = 1 + data[9] % 64;
        rgba.assign(static_cast<size_t>(widthPx) * static_cast<size_t>(heightPx) * 4, data[10]);
        return true;
    }
    bool savePNG(int, int, const uint8_t*, const std::string&, std::string& why) override {
        why = "not supported";
        return false;
    }
};

inline void installTinyCodec() {
    if (!engine::ImageCodec::getInstance()) engine::ImageCodec::setInstance(std::make_unique<TinyCodec>());
}

// A fresh Director (720 x 1280, no renderer) running an empty scene, for
// loaders whose results are nodes that must be stepped to show their faults.
inline engine::Scene* startScene() {
    engine::Director::destroyInstance();
    engine::Director* director = engine::Director::getInstance();
    director->setFrameSize(720.0f, 1280.0f);
    director->setDesignResolutionSize(720.0f, 1280.0f, engine::ResolutionPolicy::EXACT_FIT);
    director->setAnimationInterval(1.0 / 60.0);
    static CheckingRenderer renderer;
    director->setRenderer(&renderer);
    engine::Scene* scene = engine::Scene::create();
    director->runWithScene(scene);
    return scene;
}

// Steps the running scene `frames` frames and draws only the ones listed:
// every frame moves what the input made, while drawing each through the
// software rasterizer cost more than the rest of an input together.
template <size_t N>
void stepDrawingSome(const int frames, const int (&drawnFrames)[N]) {
    engine::Director* director = engine::Director::getInstance();
    engine::Renderer* renderer = director->getRenderer();
    for (int frame = 0; frame < frames; ++frame) {
        bool drawn = false;
        for (const int d : drawnFrames) drawn = drawn || d == frame;
        director->setRenderer(drawn ? renderer : nullptr);
        director->mainLoop(static_cast<float>(director->getAnimationInterval()));
    }
    director->setRenderer(renderer);
}

// Ends what startScene began: the Director and every node.
inline void stopScene() {
    engine::Director::destroyInstance();
    engine::AutoreleasePool::getInstance()->clear();
}

// Forgets the engine's pictures and frames and the once-only log texts, which
// would otherwise pile up over the run. Caches of the game that point at
// textures must be gone before.
inline void dropCaches() {
    engine::SpriteFrameCache::destroyInstance();
    engine::TextureCache::destroyInstance();
    engine::Log::resetOnce();
}

inline void endScene() {
    stopScene();
    dropCaches();
}

}  // namespace fuzz

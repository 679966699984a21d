// A picture the renderer can draw. It owns its decoded RGBA pixels, so a
// texture can exist before any renderer (tools, tests, loading screens); each
// backend that draws it attaches its own opaque handle on first use.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/base/Color.h"
#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"

namespace engine {

class Image;

class Texture2D : public Ref {
public:
    // What a backend keeps per texture (an uploaded copy of the pixels).
    // Deleting it must free the backend's resource; it may outlive neither the
    // texture nor the backend (both release it when they go away).
    class BackendHandle {
    public:
        virtual ~BackendHandle() = default;
        // Called just before the pixels are replaced, while the old ones are
        // still readable (a backend may still have to draw them).
        virtual void willChangePixels() {}
    };

    // Copies straight RGBA8 pixels, rows top first. Autoreleased; null when a
    // side is not positive or `rgba` is null.
    static Texture2D* createWithPixels(int widthPx, int heightPx, const uint8_t* rgba);
    // Takes the image's pixels (the image is left empty). Null for an invalid image.
    static Texture2D* createWithImage(Image&& image);
    // Decodes PNG/JPEG bytes; null with one log line when they cannot be decoded.
    static Texture2D* createWithImageData(const uint8_t* data, size_t size, const std::string& nameForLog);
    // A one-colour texture; handy for flat fills and tests.
    static Texture2D* createSolid(int widthPx, int heightPx, const Color4B& colour);

    int getPixelsWide() const { return _width; }
    int getPixelsHigh() const { return _height; }
    Size getContentSize() const { return Size(static_cast<float>(_width), static_cast<float>(_height)); }
    const std::vector<uint8_t>& getPixels() const { return _rgba; }
    Color4B getPixel(int x, int y) const;

    // Replaces the pixels (size may change). Backends upload again on their
    // next draw because the generation changes.
    bool updatePixels(int widthPx, int heightPx, const uint8_t* rgba);
    // Names the texture's current pixels and filtering: unique across all
    // textures of the process, so a renderer can key cached work on it.
    uint64_t getGeneration() const { return _generation; }

    // Linear filtering (default) or nearest-neighbour for pixel-exact art.
    void setSmooth(bool smooth) {
        _smooth = smooth;
        _generation = nextGeneration();
    }
    bool isSmooth() const { return _smooth; }

    // Name for log lines (file path or cache key; may be empty).
    const std::string& getName() const { return _name; }
    void setName(std::string name) { _name = std::move(name); }

    // Backend handles, keyed by the backend that made them. Only render
    // backends call these; nodes never do.
    BackendHandle* findBackendHandle(const void* backend) const;
    void setBackendHandle(const void* backend, std::unique_ptr<BackendHandle> handle) const;
    void releaseBackendHandle(const void* backend) const;
    size_t getBackendHandleCount() const { return _handles.size(); }

protected:
    Texture2D() = default;
    ~Texture2D() override;

private:
    int _width = 0;
    int _height = 0;
    std::vector<uint8_t> _rgba;
    static uint64_t nextGeneration();
    uint64_t _generation = nextGeneration();
    bool _smooth = true;
    std::string _name;
    mutable std::vector<std::pair<const void*, std::unique_ptr<BackendHandle>>> _handles;
};

}  // namespace engine

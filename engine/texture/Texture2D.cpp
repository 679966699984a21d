/*
 * Builds textures from raw pixels, encoded bytes, an Image or one colour, and keeps the
 * per-backend handles attached to them. The encoded and one-colour routes both go through an Image
 * into createWithImage, while raw pixels go through updatePixels. The generation number ties
 * pixels and renderers together: it changes after the pixels do, and handles are told before.
 */
#include "engine/texture/Texture2D.h"

#include <algorithm>
#include <atomic>
#include <cstring>

#include "engine/base/Log.h"
#include "engine/texture/Image.h"

namespace engine {

namespace {

// At this limit a picture takes 16384 x 16384 x 4 = 1,073,741,824 bytes, which still fits a 32-bit
// size_t.
constexpr int kMaxSidePx = 16384;

}  // namespace

uint64_t Texture2D::nextGeneration() {
    // Relaxed order is enough: callers need distinct numbers, not ordering of other memory.
    static std::atomic<uint64_t> next{1};
    return next.fetch_add(1, std::memory_order_relaxed);
}

Texture2D::~Texture2D() {
    // Handles free backend resources; drop them before the pixels go.
    _handles.clear();
}

Texture2D* Texture2D::createWithPixels(const int widthPx, const int heightPx, const uint8_t* rgba) {
    if (!rgba || widthPx <= 0 || heightPx <= 0 || widthPx > kMaxSidePx || heightPx > kMaxSidePx) return nullptr;
    auto* t = new Texture2D();
    // The result can be ignored because the same checks have just passed.
    t->updatePixels(widthPx, heightPx, rgba);
    t->autorelease();
    return t;
}

Texture2D* Texture2D::createWithImage(Image&& image) {
    if (!image.isValid()) return nullptr;
    auto* t = new Texture2D();
    // Read the size first; releaseData leaves the image empty.
    t->_width = image.getWidth();
    t->_height = image.getHeight();
    t->_rgba = image.releaseData();
    t->autorelease();
    return t;
}

Texture2D* Texture2D::createWithImageData(const uint8_t* data, const size_t size, const std::string& nameForLog) {
    Image image;
    if (!image.initWithImageData(data, size, nameForLog)) return nullptr;
    Texture2D* t = createWithImage(std::move(image));
    if (t) t->setName(nameForLog);
    return t;
}

Texture2D* Texture2D::createSolid(const int widthPx, const int heightPx, const Color4B& colour) {
    Image image(widthPx, heightPx, colour);
    return createWithImage(std::move(image));
}

Color4B Texture2D::getPixel(const int x, const int y) const {
    if (x < 0 || y < 0 || x >= _width || y >= _height) return Color4B::TRANSPARENT;
    // In a texture 10 wide, pixel (3, 2) starts at byte (2 * 10 + 3) * 4 = 92.
    const uint8_t* p = &_rgba[(static_cast<size_t>(y) * static_cast<size_t>(_width) + static_cast<size_t>(x)) * 4];
    return Color4B(p[0], p[1], p[2], p[3]);
}

bool Texture2D::updatePixels(const int widthPx, const int heightPx, const uint8_t* rgba) {
    if (!rgba || widthPx <= 0 || heightPx <= 0 || widthPx > kMaxSidePx || heightPx > kMaxSidePx) return false;
    const size_t bytes = static_cast<size_t>(widthPx) * static_cast<size_t>(heightPx) * 4;
    // Runs after the argument checks, so a rejected call notifies nobody. A handle must not add or
    // remove handles here, as that would invalidate the loop.
    for (const auto& h : _handles) h.second->willChangePixels();
    _rgba.assign(rgba, rgba + bytes);
    _width = widthPx;
    _height = heightPx;
    _generation = nextGeneration();
    return true;
}

Texture2D::BackendHandle* Texture2D::findBackendHandle(const void* backend) const {
    for (const auto& h : _handles) {
        if (h.first == backend) return h.second.get();
    }
    return nullptr;
}

void Texture2D::setBackendHandle(const void* backend, std::unique_ptr<BackendHandle> handle) const {
    for (auto& h : _handles) {
        if (h.first == backend) {
            h.second = std::move(handle);
            return;
        }
    }
    if (handle) _handles.emplace_back(backend, std::move(handle));
}

void Texture2D::releaseBackendHandle(const void* backend) const {
    // Move the handle out first: its destructor may call back into this texture.
    std::unique_ptr<BackendHandle> doomed;
    for (auto it = _handles.begin(); it != _handles.end(); ++it) {
        if (it->first == backend) {
            doomed = std::move(it->second);
            // The entry is gone before doomed is destroyed at return, so a callback no longer
            // finds it.
            _handles.erase(it);
            break;
        }
    }
}

}  // namespace engine

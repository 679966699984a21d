/*
 * Records a frame's triangles into a SoftwareRasterizer and has them drawn at flush(), which
 * endFrame() calls. Because drawing is deferred, commands hold raw pointers to texture pixels; a
 * handle placed on each drawn texture warns the canvas before those pixels change or vanish, and
 * the canvas then points the commands at a private copy. Copies live until the flush. Clips are
 * turned into pixels and intersected as they are pushed, so the top of the stack is the whole
 * answer.
 */
#include "engine/render/SoftwareCanvas.h"

#include <algorithm>
#include <cmath>

#include "engine/base/Log.h"
#include "engine/texture/Texture2D.h"

namespace engine {

namespace {

// Marks textures whose pixels a pending frame may point at.
class CanvasTextureHandle : public Texture2D::BackendHandle {
public:
    // Handles keep a raw pointer to the canvas, which is why its destructor has the textures
    // release them.
    CanvasTextureHandle(SoftwareCanvas* owner, const Texture2D* texture) : _owner(owner), _texture(texture) {}
    ~CanvasTextureHandle() override { _owner->forget(_texture); }
    void willChangePixels() override { _owner->keepPixelsOf(_texture); }

private:
    SoftwareCanvas* _owner;
    const Texture2D* _texture;
};

}  // namespace

SoftwareCanvas::SoftwareCanvas(const unsigned threads, const bool retained) : _rasterizer(threads) {
    _rasterizer.setRetained(retained);
}

SoftwareCanvas::~SoftwareCanvas() {
    // Destroying a handle calls back into forget(). The flag makes that return at once, and the
    // set is moved to a local so the loop walks one that no callback can alter.
    _tearingDown = true;
    const std::unordered_set<const Texture2D*> held = std::move(_textures);
    for (const Texture2D* t : held) t->releaseBackendHandle(this);
}

void SoftwareCanvas::setTarget(uint8_t* pixels, const int widthPx, const int heightPx, const int pitch,
                               const Size& designSize) {
    _rasterizer.setTarget(pixels, widthPx, heightPx, pitch);
    _widthPx = widthPx;
    _heightPx = heightPx;
    _map = DesignToPixels(designSize, widthPx, heightPx);
}

void SoftwareCanvas::beginFrame(const Color4B& clearColor) {
    // Drops clips left by an unbalanced push in the previous frame.
    _clips.clear();
    _stats = Renderer::FrameStats();
    _rasterizer.clear(clearColor);
}

void SoftwareCanvas::endFrame() {
    flush();
    _lastStats = _stats;
}

void SoftwareCanvas::flush() {
    if (_rasterizer.hasPending()) {
        // Counted before the rasteriser's flush, which empties its command list. Adding rather
        // than assigning keeps the total right when a frame is flushed more than once.
        _stats.drawCalls += _rasterizer.commandCount();
        _rasterizer.flush();
    }
    // Copies may be freed only now, as the commands just drawn were reading them.
    _keptPixels.clear();
    _pendingPixels.clear();
}

void SoftwareCanvas::track(const Texture2D* texture) {
    if (_textures.count(texture)) return;
    texture->setBackendHandle(this, std::make_unique<CanvasTextureHandle>(this, texture));
    _textures.insert(texture);
}

void SoftwareCanvas::keepPixelsOf(const Texture2D* texture) {
    if (_tearingDown) return;
    const uint8_t* pixels = texture->getPixels().data();
    // No pending command reads these pixels, so no copy is needed.
    if (!_pendingPixels.count(pixels)) return;
    // Copying is cheaper than drawing the frame so far and splitting it:
    // a split frame cannot skip the tiles that did not change.
    auto copy = std::make_unique<std::vector<uint8_t>>(texture->getPixels());
    // Only the address in the commands changes; their signatures stay, so unchanged tiles are
    // still recognised.
    _rasterizer.retargetTexture(pixels, copy->data());
    // With the old address gone, a second change before the texture is drawn again makes no
    // further copy.
    _pendingPixels.erase(pixels);
    _pendingPixels.insert(copy->data());
    _keptPixels.push_back(std::move(copy));
}

void SoftwareCanvas::forget(const Texture2D* texture) {
    if (_tearingDown) return;
    // Reads the texture's pixels, so they must still exist when its handle is destroyed.
    keepPixelsOf(texture);
    _textures.erase(texture);
}

SoftwareRasterizer::ClipRect SoftwareCanvas::currentClip() const {
    if (!_clips.empty()) return _clips.back();
    return SoftwareRasterizer::ClipRect{0, 0, _widthPx, _heightPx};
}

void SoftwareCanvas::drawTriangles(const Texture2D* texture, const Vertex* vertices, const size_t vertexCount,
                                   const uint16_t* indices, const size_t indexCount, const BlendFunc& blend) {
    if (!vertices || vertexCount == 0 || !indices || indexCount < 3) return;
    // Indices are checked before anything is recorded: one bad index drops the whole batch, not
    // just its triangle.
    for (size_t i = 0; i < indexCount; ++i) {
        if (indices[i] >= vertexCount) {
            logOnce("RENDER: triangle index %u out of range (%zu vertices)", indices[i], vertexCount);
            return;
        }
    }
    const uint8_t* pixels = nullptr;
    int w = 0;
    int h = 0;
    bool smooth = true;
    uint64_t key = 0;
    if (texture) {
        // Passing null pixels on would draw the triangles in flat colour, so a texture without
        // pixels draws nothing.
        if (texture->getPixels().empty()) return;
        track(texture);
        pixels = texture->getPixels().data();
        w = texture->getPixelsWide();
        h = texture->getPixelsHigh();
        smooth = texture->isSmooth();
        // The generation stands for the content in tile signatures, in place of the pixel address.
        key = texture->getGeneration();
        _pendingPixels.insert(pixels);
    }
    // Batches count the way a GPU backend's would: a change of texture, blend
    // or clip starts one.
    _rasterizer.addTriangles(pixels, w, h, smooth, vertices, indices, indexCount, blend, currentClip(), _map.scaleX,
                             _map.scaleY, _map.heightPx, key);
    // Counts what was submitted, including triangles the rasteriser drops as flat or clipped away.
    _stats.triangles += indexCount / 3;
}

void SoftwareCanvas::pushClip(const Rect& worldRect) {
    const Vec2 a = _map.apply(worldRect.origin);
    const Vec2 b = _map.apply(Vec2(worldRect.getMaxX(), worldRect.getMaxY()));
    // The y axis flips, so the corners are sorted again. At scale 1 on a 1280 pixel high picture,
    // y 200 to 600 becomes rows 680 to 1080.
    SoftwareRasterizer::ClipRect r{static_cast<int>(std::lround(std::min(a.x, b.x))),
                                   static_cast<int>(std::lround(std::min(a.y, b.y))),
                                   static_cast<int>(std::lround(std::max(a.x, b.x))),
                                   static_cast<int>(std::lround(std::max(a.y, b.y)))};
    const SoftwareRasterizer::ClipRect outer = currentClip();
    r.x0 = std::max(r.x0, outer.x0);
    r.y0 = std::max(r.y0, outer.y0);
    // A clip outside its parent collapses to zero width instead of going negative: 150..200 within
    // 0..100 gives 150..150, which the rasteriser rejects. It is still pushed, so that each
    // popClip() matches its push.
    r.x1 = std::max(r.x0, std::min(r.x1, outer.x1));
    r.y1 = std::max(r.y0, std::min(r.y1, outer.y1));
    _clips.push_back(r);
}

void SoftwareCanvas::popClip() {
    if (!_clips.empty()) _clips.pop_back();
}

}  // namespace engine

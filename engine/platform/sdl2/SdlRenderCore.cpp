/*
 * Collects triangles into one pending batch and sends it to SDL_RenderGeometry. Positions are
 * turned from design units into output pixels as they are added, so beginFrame(), which sets up
 * that map, has to come before drawing. A change of texture, blend or clip sends the batch, as
 * does finishFrame(). Engine textures are uploaded when first drawn and cached in handles stored
 * on the textures themselves; those handles call back here when they go, so that a waiting batch
 * is drawn before its SDL texture is destroyed.
 */
#include "engine/platform/sdl2/SdlRenderCore.h"

#include <algorithm>
#include <cmath>

#include "engine/base/Log.h"
#include "engine/texture/Texture2D.h"

namespace engine {

namespace {

// Owns the SDL copy of one engine texture. The generation records which state of the pixels was
// uploaded, so textureFor() can tell when the copy is stale.
class SdlTextureHandle : public Texture2D::BackendHandle {
public:
    SdlTextureHandle(SdlRenderCore* owner, const Texture2D* texture, SDL_Texture* sdl, const uint64_t generation)
        : owner(owner), texture(texture), sdl(sdl), generation(generation) {}
    ~SdlTextureHandle() override {
        // Must precede the destroy call: a pending batch may still draw with this SDL texture.
        owner->forgetTexture(texture, sdl);
        SDL_DestroyTexture(sdl);
    }

    SdlRenderCore* owner;
    const Texture2D* texture;
    SDL_Texture* sdl;
    uint64_t generation;
};

// Flat colour samples the 1x1 white texture. The coordinates must span the
// whole texel: SDL's software shortcut for axis-aligned quads turns them into
// a source rectangle, and an empty one loses the blend mode.
void spanWhiteTexture(SDL_Vertex* v, const size_t count) {
    // Finds the bounding box of the points, then maps it to 0..1 on both axes. With x from 10 to
    // 30, a vertex at x = 20 gets (20 - 10) / 20 = 0.5.
    float x0 = v[0].position.x, x1 = x0, y0 = v[0].position.y, y1 = y0;
    for (size_t i = 1; i < count; ++i) {
        x0 = std::min(x0, v[i].position.x);
        x1 = std::max(x1, v[i].position.x);
        y0 = std::min(y0, v[i].position.y);
        y1 = std::max(y1, v[i].position.y);
    }
    // A box with no extent uses 1 as divisor, which avoids dividing by zero and gives coordinate
    // 0.
    const float w = x1 > x0 ? x1 - x0 : 1.0f;
    const float h = y1 > y0 ? y1 - y0 : 1.0f;
    for (size_t i = 0; i < count; ++i) {
        v[i].tex_coord = SDL_FPoint{(v[i].position.x - x0) / w, (v[i].position.y - y0) / h};
    }
}

// True when a quad's texture axes run across its position axes (a frame
// stored turned in its atlas). SDL's software shortcut for axis-aligned
// quads copies those as if unturned.
bool isTransposedQuad(const Vertex* v) {
    // Compares the main direction of the edge from vertex 0 to vertex 1 in both spaces. An edge of
    // (10, 0) in position and (0, 0.2) in texture runs along x but along v, so the quad counts as
    // turned. This relies on those two vertices sharing a side.
    const Vec2 dp = v[1].position - v[0].position;
    const Vec2 du = v[1].uv - v[0].uv;
    const bool posAlongX = std::fabs(dp.x) >= std::fabs(dp.y);
    const bool uvAlongU = std::fabs(du.x) >= std::fabs(du.y);
    return posAlongX != uvAlongU;
}

SDL_Color toSdl(const Color4B& c) { return SDL_Color{c.r, c.g, c.b, c.a}; }

SDL_BlendFactor toSdl(const BlendFunc::Factor f) {
    switch (f) {
        case BlendFunc::Zero: return SDL_BLENDFACTOR_ZERO;
        case BlendFunc::One: return SDL_BLENDFACTOR_ONE;
        case BlendFunc::SrcAlpha: return SDL_BLENDFACTOR_SRC_ALPHA;
        case BlendFunc::OneMinusSrcAlpha: return SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA;
        case BlendFunc::DstColor: return SDL_BLENDFACTOR_DST_COLOR;
        case BlendFunc::OneMinusSrcColor: return SDL_BLENDFACTOR_ONE_MINUS_SRC_COLOR;
    }
    // Reached only when f holds none of the values listed above.
    return SDL_BLENDFACTOR_ONE;
}

}  // namespace

SdlRenderCore::SdlRenderCore(SDL_Renderer* renderer, const Size& designSize)
    : _renderer(renderer), _designSize(designSize) {
    // Room for 1024 quads at 4 vertices and 6 indices each; bigger batches still fit, as the
    // vectors grow.
    _vertices.reserve(4096);
    _indices.reserve(6144);
    SDL_RendererInfo info;
    // If the query fails this is false, and turned quads take the ordinary path in
    // drawTriangles().
    _software = SDL_GetRendererInfo(_renderer, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
    _white = SDL_CreateTexture(_renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, 1, 1);
    // If creation failed, _white stays null and drawTriangles() skips flat colour draws.
    if (_white) {
        const uint8_t white[4] = {255, 255, 255, 255};
        SDL_UpdateTexture(_white, nullptr, white, 4);
        SDL_SetTextureScaleMode(_white, SDL_ScaleModeNearest);
    }
}

SdlRenderCore::~SdlRenderCore() {
    _tearingDown = true;
    // Textures outlive us: take our handles back before the renderer goes.
    const std::unordered_set<const Texture2D*> textures = std::move(_textures);
    // A handle destroyed here calls forgetTexture(), which _tearingDown keeps from drawing or
    // touching _textures.
    for (const Texture2D* t : textures) t->releaseBackendHandle(this);
    if (_white) SDL_DestroyTexture(_white);
}

// Sends the batch only if it was built on this SDL texture; other batches can go on growing.
void SdlRenderCore::forgetTexture(const Texture2D* texture, SDL_Texture* sdlTexture) {
    if (_batchSdlTexture == sdlTexture && !_tearingDown) flush();
    if (!_tearingDown) _textures.erase(texture);
}

void SdlRenderCore::beginFrame(const Color4B& clearColor) {
    int w = 0;
    int h = 0;
    // Asked for anew each frame, so the map follows a change in output size.
    SDL_GetRendererOutputSize(_renderer, &w, &h);
    _map = DesignToPixels(_designSize, w, h);
    _clips.clear();
    SDL_RenderSetClipRect(_renderer, nullptr);
    SDL_SetRenderDrawBlendMode(_renderer, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(_renderer, clearColor.r, clearColor.g, clearColor.b, clearColor.a);
    SDL_RenderClear(_renderer);
    _stats = Renderer::FrameStats();
}

void SdlRenderCore::finishFrame() {
    // Sent before the copy, so the final batch is included in the frame's draw calls.
    flush();
    _lastStats = _stats;
}

SDL_Texture* SdlRenderCore::textureFor(const Texture2D* texture) {
    auto* handle = static_cast<SdlTextureHandle*>(texture->findBackendHandle(this));
    // A handle made at generation 3 serves while the texture is still at 3; at any other value the
    // pixels are uploaded again into a new SDL texture.
    if (handle && handle->generation == texture->getGeneration()) return handle->sdl;
    const int w = texture->getPixelsWide();
    const int h = texture->getPixelsHigh();
    if (w <= 0 || h <= 0) return nullptr;
    SDL_Texture* sdl = SDL_CreateTexture(_renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, w, h);
    if (!sdl) {
        logOnce("RENDER: [%s] texture upload failed: %s", texture->getName().c_str(), SDL_GetError());
        return nullptr;
    }
    SDL_UpdateTexture(sdl, nullptr, texture->getPixels().data(), w * 4);
    SDL_SetTextureScaleMode(sdl, texture->isSmooth() ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
    // Replacing the old handle destroys its SDL texture (and flushes if the
    // pending batch still used it).
    texture->setBackendHandle(this, std::make_unique<SdlTextureHandle>(this, texture, sdl, texture->getGeneration()));
    // Comes after setBackendHandle(), because the destructor of a replaced handle erases the
    // texture from this set.
    _textures.insert(texture);
    return sdl;
}

void SdlRenderCore::drawTriangles(const Texture2D* texture, const Vertex* vertices, const size_t vertexCount,
                                  const uint16_t* indices, const size_t indexCount, const BlendFunc& blend) {
    if (!vertices || vertexCount == 0 || !indices || indexCount < 3) return;
    SDL_Texture* sdl = texture ? textureFor(texture) : _white;
    if (!sdl) return;
    // Both pointers are compared because a fresh upload changes the SDL texture while the engine
    // texture stays the same.
    if (texture != _batchTexture || sdl != _batchSdlTexture || blend != _batchBlend) {
        flush();
        _batchTexture = texture;
        _batchSdlTexture = sdl;
        _batchBlend = blend;
    }
    // Only single quads under the software renderer need the detour; other draws keep the caller's
    // triangles.
    if (_software && texture && vertexCount == 4 && indexCount == 6 && isTransposedQuad(vertices)) {
        appendAsFan(vertices);
        return;
    }
    // Offset of this call's vertices in the shared batch. With 8 already waiting, the caller's
    // index 2 is stored as 10.
    const int base = static_cast<int>(_vertices.size());
    for (size_t i = 0; i < vertexCount; ++i) {
        const Vertex& v = vertices[i];
        const Vec2 p = _map.apply(v.position);
        _vertices.push_back(SDL_Vertex{SDL_FPoint{p.x, p.y}, toSdl(v.color), SDL_FPoint{v.uv.x, v.uv.y}});
    }
    if (!texture) spanWhiteTexture(&_vertices[static_cast<size_t>(base)], vertexCount);
    // Leaves out indices that make no full triangle: of 8, the first 6 are used.
    const size_t whole = indexCount - indexCount % 3;
    for (size_t i = 0; i < whole; ++i) {
        // An index past the vertices would make SDL read out of bounds.
        if (indices[i] >= vertexCount) {
            // Takes back this call's vertices and the i indices added so far, so earlier draws in
            // the batch stay intact.
            _vertices.resize(static_cast<size_t>(base));
            _indices.resize(_indices.size() - i);
            logOnce("RENDER: triangle index %u out of range (%zu vertices)", indices[i], vertexCount);
            return;
        }
        _indices.push_back(base + indices[i]);
    }
    _stats.triangles += whole / 3;
}

// Adds five vertices and twelve indices: the corners at base to base + 3 in the caller's order,
// and their average at base + 4.
void SdlRenderCore::appendAsFan(const Vertex* v) {
    // Four triangles around the centre: no two of them form a rectangle, so
    // the software renderer rasterises them with the real coordinates.
    const int base = static_cast<int>(_vertices.size());
    Vec2 centre, centreUv;
    for (int i = 0; i < 4; ++i) {
        centre += v[i].position * 0.25f;
        centreUv += v[i].uv * 0.25f;
    }
    for (int i = 0; i < 4; ++i) {
        const Vec2 p = _map.apply(v[i].position);
        _vertices.push_back(SDL_Vertex{SDL_FPoint{p.x, p.y}, toSdl(v[i].color), SDL_FPoint{v[i].uv.x, v[i].uv.y}});
    }
    const Vec2 c = _map.apply(centre);
    // The centre takes the colour of corner 0, which matches exactly when the quad has one colour.
    _vertices.push_back(SDL_Vertex{SDL_FPoint{c.x, c.y}, toSdl(v[0].color), SDL_FPoint{centreUv.x, centreUv.y}});
    // Corners in order around the centre, whatever order the caller used.
    int ring[4] = {0, 1, 2, 3};
    float angle[4];
    for (int i = 0; i < 4; ++i) angle[i] = (v[i].position - centre).angleRad();
    // Sorting by angle gives the order around the rim. Corners (0,0), (10,0), (0,10), (10,10) have
    // their centre at (5,5) and come out in the cyclic order 0, 1, 3, 2. Joining them as 0, 1, 2,
    // 3 would cross the middle.
    std::sort(ring, ring + 4, [&angle](const int a, const int b) { return angle[a] < angle[b]; });
    for (int i = 0; i < 4; ++i) {
        // The remainder by 4 closes the ring, joining the last corner to the first.
        _indices.insert(_indices.end(), {base + 4, base + ring[i], base + ring[(i + 1) % 4]});
    }
    _stats.triangles += 4;
}

// SDL_RenderGeometry takes its blend mode from the texture, so flush() calls this just before
// sending. Modes SDL has built in are tried first, and a custom one is composed for the rest.
void SdlRenderCore::applyBlend(SDL_Texture* texture, const BlendFunc& blend) {
    SDL_BlendMode mode = SDL_BLENDMODE_BLEND;
    if (blend == BlendFunc::ALPHA_NON_PREMULTIPLIED) {
        mode = SDL_BLENDMODE_BLEND;
    } else if (blend == BlendFunc::ADDITIVE) {
        // SDL's ADD is exactly (src alpha, one) on colour and keeps the
        // destination alpha; the software renderer supports no custom modes.
        mode = SDL_BLENDMODE_ADD;
    } else if (blend == BlendFunc::DISABLE) {
        mode = SDL_BLENDMODE_NONE;
    } else if (blend.src == BlendFunc::DstColor && blend.dst == BlendFunc::Zero) {
        // Source times destination colour plus zero is the product that SDL's MOD computes.
        mode = SDL_BLENDMODE_MOD;
    } else {
        // The given factors apply to colour only. Alpha uses One and OneMinusSrcAlpha, so coverage
        // builds up: 0.5 drawn over 0.5 gives 0.5 + 0.5 * 0.5 = 0.75.
        mode = SDL_ComposeCustomBlendMode(toSdl(blend.src), toSdl(blend.dst), SDL_BLENDOPERATION_ADD,
                                          SDL_BLENDFACTOR_ONE, SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA,
                                          SDL_BLENDOPERATION_ADD);
    }
    if (SDL_SetTextureBlendMode(texture, mode) != 0) {
        logOnce("RENDER: blend (%d, %d) unsupported here, drawing with alpha blending", blend.src, blend.dst);
        // The nearest built-in mode stands in, so an additive blend still brightens rather than
        // covers.
        SDL_SetTextureBlendMode(texture, blend.isAdditive() ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND);
    }
}

void SdlRenderCore::flush() {
    // Nothing to draw, so the renderer and the draw call count are left alone.
    if (_indices.empty()) {
        _vertices.clear();
        return;
    }
    applyBlend(_batchSdlTexture, _batchBlend);
    SDL_RenderGeometry(_renderer, _batchSdlTexture, _vertices.data(), static_cast<int>(_vertices.size()),
                       _indices.data(), static_cast<int>(_indices.size()));
    ++_stats.drawCalls;
    _vertices.clear();
    _indices.clear();
}

void SdlRenderCore::pushClip(const Rect& worldRect) {
    // The clip is renderer state that applies when a batch is sent, so triangles queued under the
    // old clip must go out before it changes.
    flush();
    const Vec2 a = _map.apply(worldRect.origin);
    const Vec2 b = _map.apply(Vec2(worldRect.getMaxX(), worldRect.getMaxY()));
    const int x0 = static_cast<int>(std::lround(std::min(a.x, b.x)));
    const int x1 = static_cast<int>(std::lround(std::max(a.x, b.x)));
    const int y0 = static_cast<int>(std::lround(std::min(a.y, b.y)));
    const int y1 = static_cast<int>(std::lround(std::max(a.y, b.y)));
    SDL_Rect r{x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
    if (!_clips.empty()) {
        SDL_Rect out{0, 0, 0, 0};
        // Rectangles that do not meet leave an empty one. It is pushed all the same, so popClip()
        // stays in step and clips nested inside it are empty too.
        if (!SDL_IntersectRect(&r, &_clips.back(), &out)) out = SDL_Rect{0, 0, 0, 0};
        r = out;
    }
    _clips.push_back(r);
    applyClip();
}

void SdlRenderCore::popClip() {
    if (_clips.empty()) return;
    // Sends what was drawn under the inner clip before the outer one returns. A pop on an empty
    // stack has already returned without cutting the batch.
    flush();
    _clips.pop_back();
    applyClip();
}

void SdlRenderCore::applyClip() {
    if (_clips.empty()) {
        SDL_RenderSetClipRect(_renderer, nullptr);
        return;
    }
    const SDL_Rect& r = _clips.back();
    if (r.w <= 0 || r.h <= 0) {
        // SDL treats an empty clip rect as "no clipping"; clip to one
        // off-picture pixel instead so nothing draws.
        const SDL_Rect none{-2, -2, 1, 1};
        SDL_RenderSetClipRect(_renderer, &none);
        return;
    }
    SDL_RenderSetClipRect(_renderer, &r);
}

}  // namespace engine

// What the scene graph draws through. Backends (window, offscreen picture,
// none) implement it; nodes only ever see this interface.
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/base/Color.h"
#include "engine/base/Geometry.h"

namespace engine {

class Texture2D;

// Source and destination factors of the blend equation.
struct BlendFunc {
    enum Factor : uint8_t { Zero, One, SrcAlpha, OneMinusSrcAlpha, DstColor, OneMinusSrcColor };
    Factor src = SrcAlpha;
    Factor dst = OneMinusSrcAlpha;

    constexpr bool operator==(const BlendFunc& o) const { return src == o.src && dst == o.dst; }
    constexpr bool operator!=(const BlendFunc& o) const { return !(*this == o); }
    constexpr bool isAdditive() const { return dst == One; }

    static const BlendFunc ALPHA_NON_PREMULTIPLIED;  // src alpha, one minus src alpha
    static const BlendFunc ADDITIVE;                  // src alpha, one
    static const BlendFunc DISABLE;                   // one, zero
};

// One vertex of a textured triangle: position in design units (world space,
// y up), a per-vertex colour (tint times opacity) and texture coordinates in
// 0..1 (ignored when the texture is null).
struct Vertex {
    Vec2 position;
    Color4B color;
    Vec2 uv;
};

class Renderer {
public:
    virtual ~Renderer() = default;

    // Called by the Director around each frame's draw.
    virtual void beginFrame(const Color4B& clearColor) = 0;
    virtual void endFrame() = 0;

    // Draws indexed triangles. A null texture draws flat colour.
    virtual void drawTriangles(const Texture2D* texture, const Vertex* vertices, size_t vertexCount,
                               const uint16_t* indices, size_t indexCount, const BlendFunc& blend) = 0;

    // Clipping to a world-space rectangle, nested; for scroll views.
    virtual void pushClip(const Rect& worldRect) = 0;
    virtual void popClip() = 0;

    // False for the backend that draws nothing: nodes may skip building
    // vertices altogether.
    virtual bool drawsAnything() const { return true; }

    // The world-space area the backend maps onto its pixels (exact fit).
    virtual Size getDesignSize() const { return Size(720.0f, 1280.0f); }

    // Counters of the last finished frame, for benchmarks and batching tests.
    struct FrameStats {
        size_t drawCalls = 0;  // batches sent to the device
        size_t triangles = 0;
    };
    virtual FrameStats getLastFrameStats() const { return FrameStats(); }

    // The system message box of this backend: a desktop window shows a
    // dialog; backends without a screen write a log line. Blocks until
    // dismissed on backends that show one.
    virtual void showMessageBox(const char* text, const char* title);
};

}  // namespace engine

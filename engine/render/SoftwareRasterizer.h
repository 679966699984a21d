// Draws the engine's textured, vertex-coloured triangles into an RGBA8
// picture in memory, on the CPU. The offscreen backend uses it; it knows
// nothing about any platform. Frames are recorded first and rasterised in
// horizontal tiles, several tiles at once on worker threads; each pixel is
// still written in submission order, so results do not depend on threads.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

#include "engine/render/Renderer.h"

namespace engine {

class SoftwareRasterizer {
public:
    // `threads` 0 picks from the machine (at most 8); 1 draws on the caller's thread.
    explicit SoftwareRasterizer(unsigned threads = 0);
    ~SoftwareRasterizer();
    SoftwareRasterizer(const SoftwareRasterizer&) = delete;
    SoftwareRasterizer& operator=(const SoftwareRasterizer&) = delete;

    // The picture the next flush draws into: rows top first, `pitch` bytes
    // apart, bytes R, G, B, A. Not owned.
    void setTarget(uint8_t* pixels, int widthPx, int heightPx, int pitch);

    // Recording. Coordinates are pixels (y down); uvs 0..1. A null texture
    // draws flat colour. The clip is in pixels, already intersected; an empty
    // one draws nothing.
    struct ClipRect {
        int x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // half-open
    };
    void clear(const Color4B& colour);
    // `pixels` stays valid until flush (the backend holds the texture's pixels).
    void addTriangles(const uint8_t* texturePixels, int textureW, int textureH, bool smooth, const Vertex* vertices,
                      const uint16_t* indices, size_t indexCount, const BlendFunc& blend, const ClipRect& clip,
                      float scaleX, float scaleY, float heightPx);

    // Rasterises everything recorded, then forgets it.
    void flush();
    bool hasPending() const { return !_commands.empty() || _clearPending; }
    // Recorded batches (runs of one texture, blend and clip) since the last flush.
    size_t commandCount() const { return _commands.size(); }

private:
    struct Tri {
        float x[3], y[3];
        float u[3], v[3];
        Color4B c[3];
        int rowMin = 0, rowMax = 0;  // rows whose centres it may cover, half-open
    };
    struct Command {
        const uint8_t* tex = nullptr;
        int texW = 0, texH = 0;
        bool smooth = true;
        BlendFunc blend;
        ClipRect clip;
        size_t firstTri = 0, triCount = 0;
    };

    void drawTile(int y0, int y1) const;
    void drawTriangle(const Command& cmd, const Tri& t, int y0, int y1) const;
    // Takes and draws tiles of the current frame until none is left; the
    // calling thread and every worker run it.
    void drawQueuedTiles();
    void workerLoop(unsigned index);
    void runTiles();

    uint8_t* _pixels = nullptr;
    int _width = 0, _height = 0, _pitch = 0;
    bool _clearPending = false;
    Color4B _clearColour;
    std::vector<Tri> _tris;
    std::vector<Command> _commands;

    // Worker pool: tiles are handed out by an atomic-free counter under the mutex.
    std::vector<std::thread> _workers;
    std::mutex _mutex;
    std::condition_variable _wake;
    std::condition_variable _done;
    unsigned _generation = 0;
    unsigned _busy = 0;
    int _nextTile = 0;
    int _tileCount = 0;
    bool _quit = false;
};

}  // namespace engine

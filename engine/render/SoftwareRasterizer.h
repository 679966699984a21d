// Draws the engine's textured, vertex-coloured triangles into an RGBA8
// picture in memory, on the CPU. The offscreen backend and the window
// without a GPU use it; it knows nothing about any platform. Frames are
// recorded first and rasterised in tiles, several tiles at once on worker
// threads; each pixel is still written in submission order, so results do
// not depend on threads or on which tiles are drawn.
//
// Retained mode keeps the picture between frames and redraws only the tiles
// whose recorded content (every triangle, texture version, blend, clip and
// the clear colour that reach the tile) differs from what the picture holds.
// A tile that must be redrawn but whose first layers are the same as the
// frame before (a background under swaying grass) starts from a copy of the
// tile as those layers left it, kept from an earlier frame, and draws only
// the layers above.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <vector>

#include "engine/render/Renderer.h"

namespace engine {

class SoftwareRasterizer {
public:
    // `threads` 0 picks from the cores this process may run on (at most 8);
    // 1 draws on the caller's thread.
    explicit SoftwareRasterizer(unsigned threads = 0);
    ~SoftwareRasterizer();
    SoftwareRasterizer(const SoftwareRasterizer&) = delete;
    SoftwareRasterizer& operator=(const SoftwareRasterizer&) = delete;

    // The picture the next flush draws into: rows top first, `pitch` bytes
    // apart, bytes R, G, B, A. Not owned.
    void setTarget(uint8_t* pixels, int widthPx, int heightPx, int pitch);

    // Tile size in pixels.
    static constexpr int kTileW = 64;
    static constexpr int kTileH = 32;

    // See the header comment. Turning it on or off forgets what the picture holds.
    void setRetained(bool retained);
    bool isRetained() const { return _retained; }
    // The picture was changed behind our back: the next frame draws every tile.
    void invalidate();

    // Recording. Coordinates are pixels (y down); uvs 0..1. A null texture
    // draws flat colour. The clip is in pixels, already intersected; an empty
    // one draws nothing.
    struct ClipRect {
        int x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // half-open
    };
    void clear(const Color4B& colour);
    // `pixels` stays valid until flush (the backend holds the texture's pixels).
    // `textureKey` names the texture's content (never reused for other
    // pixels); 0 uses the pixel address, which is enough without retained mode.
    void addTriangles(const uint8_t* texturePixels, int textureW, int textureH, bool smooth, const Vertex* vertices,
                      const uint16_t* indices, size_t indexCount, const BlendFunc& blend, const ClipRect& clip,
                      float scaleX, float scaleY, float heightPx, uint64_t textureKey = 0);
    // Points the pending batches that read `from` at `to` (same size), for a
    // texture about to change while the frame still draws its old pixels.
    void retargetTexture(const uint8_t* from, const uint8_t* to);

    // Rasterises everything recorded, then forgets it.
    void flush();
    bool hasPending() const { return !_commands.empty() || _clearPending; }
    // Recorded batches (runs of one texture, blend and clip) since the last flush.
    size_t commandCount() const { return _commands.size(); }

    // Pixel rectangles written since the last clear (whole rows of tiles
    // merged into runs), e.g. the parts of a window to show again.
    std::vector<ClipRect> drawnSinceClear() const;
    // Tiles drawn by the last flush, and the tiles of the picture.
    size_t lastDrawnTiles() const { return _lastDrawnTiles; }
    size_t tileCount() const { return static_cast<size_t>(_cols) * static_cast<size_t>(_rows); }
    unsigned threadCount() const { return static_cast<unsigned>(_workers.size()) + 1; }

    // The cores this process may run on (its affinity mask), at least 1.
    static unsigned usableCores();

private:
    struct Tri {
        float x[3], y[3];
        float u[3], v[3];
        Color4B c[3];
        int rowMin = 0, rowMax = 0;  // rows whose centres it may cover, half-open
        int colMin = 0, colMax = 0;  // columns it may touch, half-open (clipped)
        uint32_t command = 0;
        uint64_t hash = 0;  // its command's state and its own vertices
    };
    struct Command {
        const uint8_t* tex = nullptr;
        int texW = 0, texH = 0;
        bool smooth = true;
        BlendFunc blend;
        ClipRect clip;
        size_t firstTri = 0, triCount = 0;
        uint64_t hash = 0;
        uint64_t textureKey = 0;  // 0: none given
    };

    void bin();
    // Drops from each tile's list the triangles that a later opaque picture
    // hides in the whole tile, so that they are neither drawn nor count
    // towards what the tile shows.
    void cullHidden();
    // Whether triangle `t` (with `partner`, the one before it of the same
    // quad, if any) writes every pixel of the tile with an opaque texel.
    bool hidesTile(const Tri& t, const Tri* partner, int tile);
    bool coversTile(const Tri& t, const Tri* partner, int tile);
    std::unordered_map<uint64_t, uint8_t> _hidesCache;  // by the triangles' signatures and the tile
    // For a texture (by key): per block of kOpaqueBlock x kOpaqueBlock
    // texels, prefix counts of the blocks that hold a texel not fully opaque.
    static constexpr int kOpaqueBlock = 8;
    struct OpaqueMap {
        int bw = 0, bh = 0;
        std::vector<uint32_t> sums;  // (bw + 1) x (bh + 1)
    };
    const OpaqueMap& opaqueMapOf(const Command& cmd);
    std::unordered_map<uint64_t, OpaqueMap> _opaqueMaps;
    // Picks, for a tile about to be redrawn, where it starts (its kept copy,
    // if still valid) and where to keep a new copy.
    void planTile(size_t tile, uint32_t b0, uint32_t b1);
    void copyTile(size_t tile, bool toKept) const;
    struct Run {
        int row = 0, c0 = 0, c1 = 0;  // tiles [c0, c1) of one row
    };
    void drawRun(const Run& run) const;
    void drawTriangle(const Command& cmd, const Tri& t, int y0, int y1, int x0, int x1) const;
    // Takes and draws tiles of the current frame until none is left; the
    // calling thread and every worker run it.
    void drawQueuedTiles();
    void workerLoop(unsigned index);
    void runTiles();
    void runOnWorkers();

    uint8_t* _pixels = nullptr;
    int _width = 0, _height = 0, _pitch = 0;
    int _cols = 0, _rows = 0;
    bool _clearPending = false;
    Color4B _clearColour;
    std::vector<Tri> _tris;
    std::vector<Command> _commands;

    // Triangles by tile, in submission order (offsets into _binned).
    std::vector<uint32_t> _binStart;
    std::vector<uint32_t> _binned;
    std::vector<uint32_t> _dirty;  // tiles this flush draws, ascending
    std::vector<Run> _runs;        // the same, as runs of neighbours
    // What each tile of the picture shows (0 = unknown), and whether this
    // frame wrote it.
    std::vector<uint64_t> _shown;
    std::vector<uint8_t> _drawn;

    // Per tile: the triangle signatures of the last frame (offsets in
    // _lastStart), and a copy of the tile after its first `_keptCount`
    // triangles, whose signatures fold into `_keptHash` (0 = no copy).
    std::vector<uint64_t> _lastHashes, _nextHashes;
    std::vector<uint32_t> _lastStart, _nextStart;
    std::vector<uint64_t> _keptHash;
    std::vector<uint32_t> _keptCount;
    mutable std::vector<uint8_t> _kept;  // kTileW x kTileH RGBA per tile
    // For this flush: the first triangle (by index into _tris) the tile
    // draws (everything before comes from its copy; kNone: none), and the
    // triangle before which a new copy is taken (kNone: none; kEnd: after
    // the last one).
    static constexpr uint32_t kNone = 0xFFFFFFFFu;
    static constexpr uint32_t kEnd = 0xFFFFFFFEu;
    std::vector<uint32_t> _restoreFrom;
    mutable std::vector<uint32_t> _keepAt;
    bool _retained = false;
    size_t _lastDrawnTiles = 0;
    // Frames whose tiles cost less than this on one thread are drawn on the
    // caller's thread alone; `_tileMs` is the learnt cost of a tile.
    // The budget grows to a quarter of the time since the frame before, up
    // to kSpacedAloneMs.
    static constexpr double kAloneMs = 4.0;
    static constexpr double kAloneShare = 0.25;
    static constexpr double kSpacedAloneMs = 12.0;
    std::chrono::steady_clock::time_point _lastFrameAt;
    double _tileMs = 0.0;
    double _workersCpuMs = 0.0;  // CPU of every thread on the frame, under the mutex

    // Worker pool: tiles are handed out by an atomic-free counter under the mutex.
    std::vector<std::thread> _workers;
    std::mutex _mutex;
    std::condition_variable _wake;
    std::condition_variable _done;
    unsigned _generation = 0;
    unsigned _busy = 0;
    size_t _nextTile = 0;
    bool _quit = false;
};

}  // namespace engine

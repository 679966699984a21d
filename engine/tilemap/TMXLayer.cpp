/*
 * Turns a layer's grid of gids into textured squares, grouped in batches, and draws them. Creating
 * the layer or changing a cell rebuilds all the batches from the gids, the tilesets and their
 * textures. Drawing copies each batch into one shared scratch buffer, applying the world transform
 * and the current tint, and hands it to the renderer. The stored squares therefore stay in layer
 * space and survive movement and colour changes.
 */
#include "engine/tilemap/TMXLayer.h"

#include <algorithm>
#include <utility>

#include "engine/base/Log.h"
#include "engine/texture/Texture2D.h"

namespace engine {

namespace {

// 16-bit indices: at most this many squares per batch.
constexpr std::size_t kMaxQuadsPerBatch = 65536 / 4 - 1;

}  // namespace

TMXLayer* TMXLayer::create(const TMXMapInfo& map, const TMXLayerInfo& layer, const std::vector<Texture2D*>& textures) {
    auto* node = new TMXLayer();
    if (!node->init()) {
        delete node;
        return nullptr;
    }
    node->_info = layer;
    node->_tilesets = map.getTilesets();
    // A missing texture becomes a null entry, so both lists have equal length and appendTile can
    // use one index for both.
    for (std::size_t i = 0; i < node->_tilesets.size(); ++i)
        node->_textures.emplace_back(i < textures.size() ? textures[i] : nullptr);
    node->_mapTileSize = map.getTileSize();
    node->_mapHeightPx = map.getMapSizePx().height;
    node->setName(layer.name);
    node->setContentSize(map.getMapSizePx());
    node->setVisible(layer.visible);
    // Adding 0.5 rounds to the nearest step: an opacity of 0.5 gives 127.5 + 0.5 = 128.
    node->setOpacity(static_cast<uint8_t>(layer.opacity * 255.0f + 0.5f));
    node->setPosition(layer.offset);
    // Must follow the assignments above: the squares are built from the gids, tilesets, textures,
    // tile size and map height.
    node->rebuild();
    node->autorelease();
    return node;
}

uint32_t TMXLayer::getTileGIDAt(const Vec2& tileCoordinate) const {
    return _info.gidAt(static_cast<int>(tileCoordinate.x), static_cast<int>(tileCoordinate.y));
}

void TMXLayer::setTileGID(const uint32_t gid, const Vec2& tileCoordinate) {
    const int col = static_cast<int>(tileCoordinate.x);
    const int row = static_cast<int>(tileCoordinate.y);
    if (col < 0 || row < 0 || col >= _info.columns || row >= _info.rows) {
        log("TMX: layer '%s' has no cell (%d, %d)", _info.name.c_str(), col, row);
        return;
    }
    const uint32_t id = tmxTileId(gid);
    if (id != 0) {
        const TMXTilesetInfo* found = nullptr;
        // Keeps the last tileset that starts at or below the id, which relies on ascending first
        // gids. With tilesets starting at 1 and 101, id 150 belongs to the second, as its tile 49.
        for (const TMXTilesetInfo& ts : _tilesets) found = ts.firstGid <= id ? &ts : found;
        // A tile count of 0 means the count is not known, so the id is accepted.
        if (!found || (found->tileCount > 0 && !found->hasTile(id - found->firstGid))) {
            log("TMX: layer '%s': no tileset holds gid %u", _info.name.c_str(), id);
            return;
        }
    }
    _info.gids[static_cast<std::size_t>(row) * _info.columns + col] = gid;
    // Rebuilds the whole layer, so the cost of each changed cell grows with the layer's size.
    rebuild();
}

Vec2 TMXLayer::getPositionAt(const Vec2& tileCoordinate) const {
    const float col = static_cast<float>(static_cast<int>(tileCoordinate.x));
    const float row = static_cast<float>(static_cast<int>(tileCoordinate.y));
    // Rows count down from the top while y goes up. In a map 320 high with 32-pixel tiles, row 0
    // starts at y = 288 and row 9 at y = 0.
    return Vec2(col * _mapTileSize.width, _mapHeightPx - (row + 1.0f) * _mapTileSize.height);
}

const std::string& TMXLayer::getProperty(const std::string& name) const {
    // Static, so the reference returned for a missing property stays valid after the call.
    static const std::string kEmpty;
    const auto it = _info.properties.find(name);
    return it == _info.properties.end() ? kEmpty : it->second;
}

std::size_t TMXLayer::getDrawnTileCount() const {
    std::size_t n = 0;
    for (const Batch& b : _batches) n += b.vertices.size() / 4;
    return n;
}

void TMXLayer::rebuild() {
    _batches.clear();
    for (int row = 0; row < _info.rows; ++row) {
        for (int col = 0; col < _info.columns; ++col) {
            const uint32_t gid = _info.gidAt(col, row);
            // Empty cells are skipped; the flip flags travel along in `gid`.
            if (tmxTileId(gid) != 0) appendTile(col, row, gid);
        }
    }
    std::size_t largest = 0;
    for (const Batch& b : _batches) largest = std::max(largest, b.vertices.size());
    // Sized for the largest batch, because draw writes to it without checking the length.
    _scratch.resize(largest);
}

void TMXLayer::appendTile(const int column, const int row, const uint32_t gid) {
    const uint32_t id = tmxTileId(gid);
    std::size_t tilesetIndex = _tilesets.size();
    for (std::size_t i = 0; i < _tilesets.size(); ++i) {
        if (_tilesets[i].firstGid <= id) tilesetIndex = i;
    }
    // No tileset starts at or below this id.
    if (tilesetIndex == _tilesets.size()) return;
    Texture2D* texture = _textures[tilesetIndex].get();
    const TMXTilesetInfo& ts = _tilesets[tilesetIndex];
    const Rect src = ts.rectForTileId(id - ts.firstGid);
    if (!texture) return;
    if (src.size.width <= 0.0f) {
        logOnce("TMX: layer '%s': gid %u is past its tileset's picture; drawn empty", _info.name.c_str(), id);
        return;
    }

    // Cells are anchored at their bottom-left; larger tiles reach up and right.
    const Vec2 origin = getPositionAt(Vec2(static_cast<float>(column), static_cast<float>(row))) + ts.tileOffset;
    const float w = ts.tileSize.width, h = ts.tileSize.height;
    const float texW = static_cast<float>(texture->getPixelsWide());
    const float texH = static_cast<float>(texture->getPixelsHigh());
    // Pixels become texture fractions: a 32-pixel tile at x = 64 in a picture 256 wide runs from
    // 0.25 to 0.375.
    const float u0 = src.origin.x / texW, u1 = (src.origin.x + src.size.width) / texW;
    const float v0 = src.origin.y / texH, v1 = (src.origin.y + src.size.height) / texH;

    // Corners bottom-left, bottom-right, top-right, top-left; (x, y) is where
    // each corner samples the tile, y down. Flips apply diagonal first, then
    // horizontal, then vertical, so the lookup undoes them in reverse.
    const Vec2 corners[4] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
    // Same corner order as `corners`; the loop below pairs them by index.
    const Vec2 positions[4] = {origin, origin + Vec2(w, 0), origin + Vec2(w, h), origin + Vec2(0, h)};

    // Tiles stay in drawing order (tall tiles overlap the row above), so a
    // new batch starts whenever the tileset changes.
    if (_batches.empty() || _batches.back().texture.get() != texture ||
        _batches.back().vertices.size() / 4 >= kMaxQuadsPerBatch)
        _batches.push_back(Batch{texture, {}, {}});
    Batch& batch = _batches.back();
    // A batch ends at 16383 squares, so its highest index is 16383 * 4 - 1 = 65531, which still
    // fits 16 bits.
    const auto base = static_cast<uint16_t>(batch.vertices.size());
    for (int k = 0; k < 4; ++k) {
        float x = corners[k].x, y = corners[k].y;
        // With the horizontal and diagonal flags set, the bottom-right corner (1, 1) becomes (0,
        // 1) and then (1, 0). It shows the tile's top-right, a quarter turn clockwise.
        if (gid & kTMXFlippedVertically) y = 1.0f - y;
        if (gid & kTMXFlippedHorizontally) x = 1.0f - x;
        if (gid & kTMXFlippedDiagonally) std::swap(x, y);
        Vertex v;
        v.position = positions[k];
        v.color = Color4B::WHITE;
        v.uv = Vec2(u0 + (u1 - u0) * x, v0 + (v1 - v0) * y);
        batch.vertices.push_back(v);
    }
    // Two triangles that share the diagonal from bottom-left to top-right.
    const uint16_t quad[6] = {base, static_cast<uint16_t>(base + 1), static_cast<uint16_t>(base + 2),
                              static_cast<uint16_t>(base + 2), static_cast<uint16_t>(base + 3), base};
    batch.indices.insert(batch.indices.end(), quad, quad + 6);
}

void TMXLayer::draw(Renderer* renderer, const AffineTransform& worldTransform) {
    if (!renderer || !renderer->drawsAnything()) return;
    const Color3B tint = getDisplayedColor();
    // Read on each draw and used in place of the stored white, so a new tint or opacity needs no
    // rebuild.
    const Color4B colour(tint.r, tint.g, tint.b, getDisplayedOpacity());
    for (const Batch& b : _batches) {
        for (std::size_t i = 0; i < b.vertices.size(); ++i) {
            _scratch[i].position = worldTransform.apply(b.vertices[i].position);
            _scratch[i].color = colour;
            _scratch[i].uv = b.vertices[i].uv;
        }
        // The next batch overwrites `_scratch`, so the renderer must be done with these vertices
        // when the call returns.
        renderer->drawTriangles(b.texture.get(), _scratch.data(), b.vertices.size(), b.indices.data(), b.indices.size(),
                                BlendFunc::ALPHA_NON_PREMULTIPLIED);
    }
}

}  // namespace engine

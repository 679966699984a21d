// One tile layer of a tiled map, drawn as textured squares from its tilesets.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/render/Renderer.h"
#include "engine/scene/Node.h"
#include "engine/tilemap/TMXMapInfo.h"

namespace engine {

class Texture2D;

// Made by TMXTiledMap; its node space is the map's (origin at the map's
// bottom-left, y up). The tile squares are built once, when the layer is
// made or a tile changes; drawing only transforms them.
class TMXLayer : public Node {
public:
    // `textures` holds one texture (or null) per tileset of `map`.
    static TMXLayer* create(const TMXMapInfo& map, const TMXLayerInfo& layer,
                            const std::vector<Texture2D*>& textures);

    const std::string& getLayerName() const { return _info.name; }
    // In tiles.
    Size getLayerSize() const { return Size(static_cast<float>(_info.columns), static_cast<float>(_info.rows)); }
    // Tile coordinates count from the top-left cell, as in the editor. The
    // gid keeps its flip flags; 0 for an empty cell or outside the layer.
    uint32_t getTileGIDAt(const Vec2& tileCoordinate) const;
    // Replaces one cell (0 empties it). Out-of-range cells and gids no tileset
    // holds are logged and ignored.
    void setTileGID(uint32_t gid, const Vec2& tileCoordinate);
    // Bottom-left corner of a cell in the layer's space.
    Vec2 getPositionAt(const Vec2& tileCoordinate) const;
    const TMXProperties& getProperties() const { return _info.properties; }
    const std::string& getProperty(const std::string& name) const;
    // Squares drawn per frame (non-empty cells whose tileset has a texture).
    std::size_t getDrawnTileCount() const;

    void draw(Renderer* renderer, const AffineTransform& worldTransform) override;

protected:
    TMXLayer() = default;

private:
    // Squares of one tileset texture, in layer space.
    struct Batch {
        RefPtr<Texture2D> texture;
        std::vector<Vertex> vertices;
        std::vector<uint16_t> indices;
    };

    void rebuild();
    void appendTile(int column, int row, uint32_t gid);

    TMXLayerInfo _info;
    std::vector<TMXTilesetInfo> _tilesets;
    std::vector<RefPtr<Texture2D>> _textures;  // parallel to _tilesets
    Size _mapTileSize;
    float _mapHeightPx = 0.0f;
    std::vector<Batch> _batches;
    std::vector<Vertex> _scratch;  // world-space copy, reused every frame
};

}  // namespace engine

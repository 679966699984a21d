// A tiled map (.tmx) read into plain data: tilesets, tile layers, object
// groups and their properties. No nodes or textures here; TMXTiledMap builds
// the drawing from it.
//
// Coordinates: everything is converted from the editor's y-down pixels to the
// engine's y-up space with the origin at the map's bottom-left, H being the
// map height in pixels (rows x tile height):
//   - objects: x = trunc(x) + groupX, y = H - trunc(y) - groupY - trunc(height),
//     width/height = trunc(width/height). The file's numbers are truncated
//     towards zero first and the "- height" term applies to every object kind
//     (a tile object therefore lands one height below its drawn bottom edge).
//     That is the placement rule map content is commonly authored against, so
//     maps made for it line up unchanged. groupX/groupY come from the legacy
//     x/y tile attributes of <objectgroup> (times the tile size; normally 0).
//   - polygon and polyline points: offsets from the object's origin, y flipped
//     to point up.
//   - layer and tileset drawing offsets: y flipped to point up.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/Geometry.h"

namespace engine {

// Property values are kept as the text the file holds, whatever their type
// attribute says; an empty value is still a present property.
using TMXProperties = std::map<std::string, std::string>;

// The four flag bits a gid may carry (flips and the hexagonal rotation).
constexpr uint32_t kTMXFlippedHorizontally = 0x80000000u;
constexpr uint32_t kTMXFlippedVertically = 0x40000000u;
constexpr uint32_t kTMXFlippedDiagonally = 0x20000000u;
constexpr uint32_t kTMXRotatedHexagonal120 = 0x10000000u;
constexpr uint32_t kTMXFlagMask = 0xF0000000u;
constexpr uint32_t tmxTileId(const uint32_t gid) { return gid & ~kTMXFlagMask; }

struct TMXTilesetInfo {
    std::string name;
    uint32_t firstGid = 1;
    Size tileSize;  // pixels in the image
    int spacing = 0;
    int margin = 0;
    // 0 while unknown: old files give neither attribute nor image size, and
    // the grid is then worked out from the texture (resolveGrid).
    int columns = 0;
    int tileCount = 0;
    std::string imageSource;  // resolved against the file that names it
    Size imageSize;           // 0 x 0 when the file omits it
    Vec2 tileOffset;          // drawing offset, y up
    std::string transparentColor;  // "rrggbb" colour key, empty when none
    std::map<uint32_t, TMXProperties> tileProperties;  // by local tile id

    // Fills columns and tileCount from an image size when the file left them out.
    void resolveGrid(int imageWidthPx, int imageHeightPx);
    bool hasTile(uint32_t tileId) const;
    // Source rectangle of a (flag-free) tile id in image pixels, y down from
    // the image's top-left; empty when the id is not in this tileset.
    Rect rectForTileId(uint32_t tileId) const;
};

struct TMXLayerInfo {
    std::string name;
    int columns = 0;
    int rows = 0;
    // Raw gids with their flag bits, row by row from the top row.
    std::vector<uint32_t> gids;
    float opacity = 1.0f;
    bool visible = true;
    Vec2 offset;  // pixels, y up
    TMXProperties properties;

    // 0 outside the layer. Row 0 is the top row, as in the file.
    uint32_t gidAt(int column, int row) const;
};

struct TMXObject {
    enum class Shape { Rectangle, Ellipse, Point, Polygon, Polyline, Text, Tile };

    int id = 0;
    std::string name;
    std::string type;  // "type", or "class" as one editor version wrote it
    Shape shape = Shape::Rectangle;
    uint32_t gid = 0;  // tile objects only, flags kept
    // Placement in engine coordinates (see the file comment).
    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;
    float rotationDeg = 0.0f;  // counter-clockwise positive
    bool visible = true;
    std::vector<Vec2> points;  // polygon/polyline offsets, y up
    TMXProperties properties;

    bool hasProperty(const std::string& name) const { return properties.count(name) != 0; }
    // Empty when absent; use hasProperty to tell absent from empty.
    const std::string& getProperty(const std::string& name) const;
};

struct TMXObjectGroup {
    std::string name;
    Vec2 offset;  // the legacy group position in pixels, already added to every object
    float opacity = 1.0f;
    bool visible = true;
    TMXProperties properties;
    std::vector<TMXObject> objects;  // in file order

    const std::vector<TMXObject>& getObjects() const { return objects; }
    // First object of that name, or null (no log: absent names are normal).
    const TMXObject* getObject(const std::string& name) const;
    const std::string& getProperty(const std::string& name) const;
};

class TMXMapInfo {
public:
    // Reads the map through FileUtils. Null with one "TMX: [file] ..." line
    // when the file is missing, is not well-formed XML, lacks its map size or
    // has a layer whose data cannot be decoded.
    static std::unique_ptr<TMXMapInfo> create(const std::string& tmxFile);
    // Parses map XML held in memory. `tmxFile` names the map for log lines and
    // for resolving tileset and image paths (its directory).
    static std::unique_ptr<TMXMapInfo> createWithXml(const std::string& xml, const std::string& tmxFile);

    const std::string& getFileName() const { return _fileName; }
    const std::string& getOrientation() const { return _orientation; }
    int getColumns() const { return _columns; }
    int getRows() const { return _rows; }
    Size getTileSize() const { return _tileSize; }
    Size getMapSizePx() const;
    const TMXProperties& getProperties() const { return _properties; }
    const std::string& getProperty(const std::string& name) const;

    const std::vector<TMXTilesetInfo>& getTilesets() const { return _tilesets; }
    std::vector<TMXTilesetInfo>& getTilesets() { return _tilesets; }
    const std::vector<TMXLayerInfo>& getLayers() const { return _layers; }
    const std::vector<TMXObjectGroup>& getObjectGroups() const { return _objectGroups; }
    // Null when absent (no log).
    const TMXLayerInfo* findLayer(const std::string& name) const;
    const TMXObjectGroup* findObjectGroup(const std::string& name) const;
    // The tileset holding a gid (flags ignored), or null.
    const TMXTilesetInfo* tilesetForGid(uint32_t gid) const;

private:
    friend class TMXParser;
    TMXMapInfo() = default;

    std::string _fileName;
    std::string _orientation = "orthogonal";
    int _columns = 0;
    int _rows = 0;
    Size _tileSize;
    TMXProperties _properties;
    std::vector<TMXTilesetInfo> _tilesets;
    std::vector<TMXLayerInfo> _layers;
    std::vector<TMXObjectGroup> _objectGroups;
};

}  // namespace engine

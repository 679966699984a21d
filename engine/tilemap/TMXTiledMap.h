// A tiled map node: one TMXLayer child per tile layer, plus the map's object
// groups and properties for game code to read.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/scene/Node.h"
#include "engine/tilemap/TMXMapInfo.h"

namespace engine {

class TMXLayer;
class Texture2D;

// The node's content size is the map's size in pixels; its space has the
// origin at the map's bottom-left with y up, which is also where object
// coordinates are given (see TMXMapInfo.h for the conversion rule). Layers
// are children in file order (z 0, 1, ...), named after their layer.
class TMXTiledMap : public Node {
public:
    // Null with one "TMX: [file] ..." line when the map cannot be read.
    static TMXTiledMap* create(const std::string& tmxFile);
    // From map XML in memory; `tmxFile` names it and anchors relative paths.
    static TMXTiledMap* createWithXml(const std::string& xml, const std::string& tmxFile);

    // Null and logged once when there is no layer of that name.
    TMXLayer* getLayer(const std::string& name) const;
    // Null and logged once when there is no group of that name.
    const TMXObjectGroup* getObjectGroup(const std::string& name) const;
    const std::vector<TMXObjectGroup>& getObjectGroups() const { return _info->getObjectGroups(); }
    const TMXProperties& getProperties() const { return _info->getProperties(); }
    // Empty when absent.
    const std::string& getProperty(const std::string& name) const { return _info->getProperty(name); }
    // In tiles.
    Size getMapSize() const;
    Size getTileSize() const { return _info->getTileSize(); }
    const TMXMapInfo& getMapInfo() const { return *_info; }

protected:
    TMXTiledMap() = default;
    bool initWithMapInfo(std::unique_ptr<TMXMapInfo> info);

private:
    // The body of both factories; null when `info` is null.
    static TMXTiledMap* createWithMapInfo(std::unique_ptr<TMXMapInfo> info);
    std::vector<Texture2D*> loadTilesetTextures();

    std::unique_ptr<TMXMapInfo> _info;
};

}  // namespace engine

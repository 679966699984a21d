/*
 * Builds the drawable node tree for a tiled map from its parsed description. Both public factories
 * parse first and then share one path: take ownership of the parsed info, load a texture per
 * tileset, and create the layers from the two together. Textures have to come before layers,
 * because loading them can also complete the tileset grids held in that info. Later lookups search
 * the child nodes for layers and the retained info for object groups.
 */
#include "engine/tilemap/TMXTiledMap.h"

#include <cstdlib>

#include "engine/base/Log.h"
#include "engine/texture/Texture2D.h"
#include "engine/texture/TextureCache.h"
#include "engine/tilemap/TMXLayer.h"

namespace engine {

namespace {

// A tileset's colour key makes its own copy of the picture, cached beside the
// plain one so both can be in use.
Texture2D* colourKeyed(Texture2D* plain, const std::string& path, const std::string& key) {
    if (key.size() != 6) return plain;
    char* end = nullptr;
    const unsigned long rgb = std::strtoul(key.c_str(), &end, 16);
    // Text left over after the hex digits means the key is not a colour, so the picture is used
    // unkeyed.
    if (*end != '\0') return plain;
    TextureCache* cache = TextureCache::getInstance();
    const std::string cacheKey = path + "#trans=" + key;
    if (Texture2D* cached = cache->getTextureForKey(cacheKey)) return cached;
    std::vector<uint8_t> pixels = plain->getPixels();
    // Each cast keeps the low byte: "ff8040" gives r = 0xff, g = 0x80, b = 0x40.
    const auto r = static_cast<uint8_t>(rgb >> 16), g = static_cast<uint8_t>(rgb >> 8), b = static_cast<uint8_t>(rgb);
    // Pixels are four bytes with alpha last. Only an exact colour match turns transparent; a shade
    // one step off keeps its alpha.
    for (std::size_t i = 0; i + 3 < pixels.size(); i += 4) {
        if (pixels[i] == r && pixels[i + 1] == g && pixels[i + 2] == b) pixels[i + 3] = 0;
    }
    Texture2D* keyed = Texture2D::createWithPixels(plain->getPixelsWide(), plain->getPixelsHigh(), pixels.data());
    if (!keyed) return plain;
    cache->addTexture(keyed, cacheKey);
    return keyed;
}

}  // namespace

TMXTiledMap* TMXTiledMap::create(const std::string& tmxFile) {
    return createWithMapInfo(TMXMapInfo::create(tmxFile));
}

TMXTiledMap* TMXTiledMap::createWithXml(const std::string& xml, const std::string& tmxFile) {
    return createWithMapInfo(TMXMapInfo::createWithXml(xml, tmxFile));
}

TMXTiledMap* TMXTiledMap::createWithMapInfo(std::unique_ptr<TMXMapInfo> info) {
    if (!info) return nullptr;
    auto* map = new TMXTiledMap();
    if (!map->initWithMapInfo(std::move(info))) {
        // Not yet autoreleased here, so a failed map is deleted directly.
        delete map;
        return nullptr;
    }
    map->autorelease();
    return map;
}

bool TMXTiledMap::initWithMapInfo(std::unique_ptr<TMXMapInfo> info) {
    if (!Node::init()) return false;
    _info = std::move(info);
    setContentSize(_info->getMapSizePx());
    const std::vector<Texture2D*> textures = loadTilesetTextures();
    int z = 0;
    for (const TMXLayerInfo& layerInfo : _info->getLayers()) {
        TMXLayer* layer = TMXLayer::create(*_info, layerInfo, textures);
        // z advances only for layers that were created, so a skipped one leaves no gap in the
        // order.
        if (layer) addChild(layer, z++, layerInfo.name);
    }
    return true;
}

std::vector<Texture2D*> TMXTiledMap::loadTilesetTextures() {
    std::vector<Texture2D*> textures;
    for (TMXTilesetInfo& ts : _info->getTilesets()) {
        Texture2D* texture = ts.imageSource.empty() ? nullptr : TextureCache::getInstance()->addImage(ts.imageSource);
        if (texture) {
            // Old files give no grid; the picture's size decides it.
            ts.resolveGrid(texture->getPixelsWide(), texture->getPixelsHigh());
            if (!ts.transparentColor.empty()) texture = colourKeyed(texture, ts.imageSource, ts.transparentColor);
        }
        // A null is pushed too, keeping each texture at the index of its tileset.
        textures.push_back(texture);
    }
    return textures;
}

TMXLayer* TMXTiledMap::getLayer(const std::string& name) const {
    for (Node* child : getChildren()) {
        // Children of other node types are passed over, and the first layer with a matching name
        // wins.
        auto* layer = dynamic_cast<TMXLayer*>(child);
        if (layer && layer->getLayerName() == name) return layer;
    }
    logOnce("TMX: [%s] has no layer '%s'", _info->getFileName().c_str(), name.c_str());
    return nullptr;
}

const TMXObjectGroup* TMXTiledMap::getObjectGroup(const std::string& name) const {
    const TMXObjectGroup* group = _info->findObjectGroup(name);
    if (!group) logOnce("TMX: [%s] has no object group '%s'", _info->getFileName().c_str(), name.c_str());
    return group;
}

Size TMXTiledMap::getMapSize() const {
    return Size(static_cast<float>(_info->getColumns()), static_cast<float>(_info->getRows()));
}

}  // namespace engine

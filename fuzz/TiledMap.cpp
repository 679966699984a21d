// Feeds a tiled map (.tmx, with base64 / zlib / gzip layer data) and one
// picture for its tilesets, cut from one input, to the map reader; builds the
// map node, reads and writes cells and draws a few frames.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "FuzzSupport.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/tilemap/TMXLayer.h"
#include "engine/tilemap/TMXMapInfo.h"
#include "engine/tilemap/TMXTiledMap.h"

namespace {

constexpr const char* kMapFile = "background/background1.tmx";
// Cells visited per layer; a huge map is still read whole by the loader.
constexpr int kMaxCells = 4096;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::MemoryFiles& files = fuzz::setUp();
    fuzz::installTinyCodec();
    if (size > fuzz::kMaxInput) return 0;
    const auto parts = fuzz::splitParts(data, size, 2);
    const std::string xml(parts[0]);
    fuzz::putFile(files, kMapFile, xml);

    // Every tileset picture (and external tileset file) gets the same bytes.
    if (std::unique_ptr<engine::TMXMapInfo> info = engine::TMXMapInfo::createWithXml(xml, kMapFile)) {
        for (const engine::TMXTilesetInfo& tileset : info->getTilesets())
            fuzz::putFile(files, tileset.imageSource, parts[1]);
    }

    engine::Scene* scene = fuzz::startScene();
    if (engine::TMXTiledMap* map = engine::TMXTiledMap::createWithXml(xml, kMapFile)) {
        scene->addChild(map);
        map->getMapSize();
        for (const engine::TMXObjectGroup& group : map->getObjectGroups()) {
            map->getObjectGroup(group.name);
            for (const engine::TMXObject& object : group.getObjects()) group.getObject(object.name);
        }
        for (const engine::TMXLayerInfo& layerInfo : map->getMapInfo().getLayers()) {
            engine::TMXLayer* layer = map->getLayer(layerInfo.name);
            if (!layer) continue;
            const engine::Size cells = layer->getLayerSize();
            int visited = 0;
            for (int row = -1; row <= static_cast<int>(cells.height) && visited < kMaxCells; ++row) {
                for (int col = -1; col <= static_cast<int>(cells.width) && visited < kMaxCells; ++col, ++visited) {
                    const engine::Vec2 at(static_cast<float>(col), static_cast<float>(row));
                    layer->getPositionAt(at);
                    const uint32_t gid = layer->getTileGIDAt(at);
                    // Each write rebuilds the layer; a few show the path.
                    if (visited < 4) layer->setTileGID(gid + 1, at);
                }
            }
            layer->getDrawnTileCount();
        }
        engine::Director::getInstance()->stepFrames(2);
    }
    fuzz::endScene();
    return 0;
}

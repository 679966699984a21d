/*
 * Loads TMX maps from sample files and from an XML string, and checks what they draw and what they
 * log. Most tests add the map to the scene, run one frame against a recording renderer and compare
 * the captured vertices, texture coordinates and textures with the parsed map data. Expected tile
 * counts come from the layer's own gids, so they follow the sample. The last test draws no frame:
 * it swaps the log sink and counts messages.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "engine/platform/headless/RecordingRenderBackend.h"
#include "engine/platform/sdl2/SdlGraphics.h"
#include "engine/texture/Texture2D.h"
#include "engine/texture/TextureCache.h"
#include "engine/tilemap/TMXLayer.h"
#include "engine/tilemap/TMXTiledMap.h"
#include "support/HeadlessEngine.h"

namespace {

using engine::TMXTiledMap;

std::string sample(const std::string& rel) { return std::string(BUBBLES_TESTDATA_DIR) + "/tmx/" + rel; }

class TMXTiledMapTest : public HeadlessEngine {
protected:
    void SetUp() override {
        HeadlessEngine::SetUp();
        engine::installSdlGraphics();
    }

    // Draws one frame and returns its draw calls.
    std::vector<engine::RecordingRenderBackend::DrawCall> drawFrame() {
        engine::RecordingRenderBackend recording;
        // The recorder lives on this stack frame, so it is attached for a single step and detached
        // before the return. Otherwise the director would be left pointing at a dead object. The
        // calls are returned by value and outlive it.
        director()->setRenderer(&recording);
        step(1);
        director()->setRenderer(nullptr);
        return recording.getDrawCalls();
    }
};

size_t nonEmptyCells(const engine::TMXLayerInfo& layer) {
    // Tests the tile id rather than the raw gid, because a TMX gid also carries flip flags in its
    // high bits.
    return static_cast<size_t>(std::count_if(layer.gids.begin(), layer.gids.end(), [](uint32_t g) { return engine::tmxTileId(g) != 0; }));
}

TEST_F(TMXTiledMapTest, DrawsEveryTileOfEveryLayerAtItsCell) {
    TMXTiledMap* map = TMXTiledMap::create(sample("orthogonal-outside/orthogonal-outside.tmx"));
    ASSERT_NE(map, nullptr);
    // 45 by 31 cells of 16 pixels each: 45 * 16 = 720 and 31 * 16 = 496.
    EXPECT_EQ(map->getContentSize(), engine::Size(720, 496));
    EXPECT_EQ(map->getMapSize(), engine::Size(45, 31));
    scene()->addChild(map);
    engine::TMXLayer* ground = map->getLayer("Ground");
    engine::TMXLayer* fringe = map->getLayer("Fringe");
    ASSERT_TRUE(ground && fringe);
    // The z-order puts Ground below Fringe, which is why calls[0] is read as Ground and calls[1]
    // as Fringe further down.
    EXPECT_LT(ground->getLocalZOrder(), fringe->getLocalZOrder());
    const size_t groundTiles = nonEmptyCells(*map->getMapInfo().findLayer("Ground"));
    const size_t fringeTiles = nonEmptyCells(*map->getMapInfo().findLayer("Fringe"));
    EXPECT_EQ(ground->getDrawnTileCount(), groundTiles);

    const auto calls = drawFrame();
    ASSERT_EQ(calls.size(), 2u);
    // Each layer arrives as one batch with four vertices per drawn tile, so an empty cell must add
    // no quad.
    EXPECT_EQ(calls[0].vertices.size(), groundTiles * 4);
    EXPECT_EQ(calls[1].vertices.size(), fringeTiles * 4);
    EXPECT_EQ(calls[0].texture, engine::TextureCache::getInstance()->getTextureForKey(map->getMapInfo().getTilesets()[0].imageSource));
    // The top-left cell sits at the top of the y-up map.
    EXPECT_EQ(ground->getPositionAt(engine::Vec2(0, 0)), engine::Vec2(0, 480));
    // Row 0 starts at (31 - 1) * 16 = 480. The first quad belongs to cell (0, 0) only if that cell
    // holds a tile, hence the condition; cutting the copy to four vertices leaves just that quad
    // for bounds().
    if (engine::tmxTileId(ground->getTileGIDAt(engine::Vec2(0, 0))) != 0) {
        engine::RecordingRenderBackend::DrawCall first = calls[0];
        first.vertices.resize(4);
        EXPECT_EQ(first.bounds(), engine::Rect(0, 480, 16, 16));
    }
    // Moving the node must shift the recorded vertices by the same amount, so the second frame is
    // compared with the first.
    map->setPosition(10, 20);
    const auto moved = drawFrame();
    EXPECT_FLOAT_EQ(moved[0].bounds().origin.x, calls[0].bounds().origin.x + 10);
    EXPECT_FLOAT_EQ(moved[0].bounds().origin.y, calls[0].bounds().origin.y + 20);
}

TEST_F(TMXTiledMapTest, FlipFlagsMirrorTheTextureCoordinates) {
    TMXTiledMap* map = TMXTiledMap::create(sample("libtiled-java/flipped/flipped.tmx"));
    ASSERT_NE(map, nullptr);
    scene()->addChild(map);
    const auto calls = drawFrame();
    ASSERT_EQ(calls.size(), 1u);
    const auto& v = calls[0].vertices;
    ASSERT_EQ(v.size(), 16u);
    // Cells: H, V, H+V, plain. Corners per quad: bottom-left, bottom-right, top-right, top-left.
    auto uv = [&](int quad, int corner) { return v[static_cast<size_t>(quad * 4 + corner)].uv; };
    const int plain = 3;
    // Texture coordinates run from 0 to 1; multiplying by 265 and 199 turns them back into picture
    // pixels.
    EXPECT_FLOAT_EQ(uv(plain, 3).x * 265.0f, 166.0f);  // top-left at the tile's source corner
    EXPECT_FLOAT_EQ(uv(plain, 3).y * 199.0f, 166.0f);
    for (int c = 0; c < 4; ++c) {
        SCOPED_TRACE(c);
        // c ^ 1 pairs corner 0 with 1 and 2 with 3, so bottom-left trades with bottom-right and
        // top-right with top-left.
        EXPECT_EQ(uv(0, c), uv(plain, c ^ 1));  // horizontal: left and right swap
        // 3 - c pairs 0 with 3 and 1 with 2, the two corners on the same side.
        EXPECT_EQ(uv(1, c), uv(plain, 3 - c));  // vertical: top and bottom swap
        // Corner 0 takes the place of 2, and 1 that of 3: the opposite corners.
        EXPECT_EQ(uv(2, c), uv(plain, (c + 2) % 4));  // both: half a turn
    }
}

TEST_F(TMXTiledMapTest, TilesetsWithoutGridOrWithColourKeyUseTheirPicture) {
    TMXTiledMap* walls = TMXTiledMap::create(sample("perspective_walls/perspective_walls.tmx"));
    ASSERT_NE(walls, nullptr);
    const auto& ts = walls->getMapInfo().getTilesets()[0];
    EXPECT_GT(ts.columns, 0);  // worked out from the picture
    EXPECT_GT(walls->getLayer("Walls")->getDrawnTileCount(), 0u);

    TMXTiledMap* sewers = TMXTiledMap::create(sample("sewers/sewers-gzip.tmx"));
    ASSERT_NE(sewers, nullptr);
    scene()->addChild(sewers);
    const auto calls = drawFrame();
    ASSERT_FALSE(calls.empty());
    const engine::Texture2D* keyed = calls[0].texture;
    ASSERT_NE(keyed, nullptr);
    // The cache entry under the plain image path keeps its colours, so it shows where the key
    // colour was. The drawn texture must be a different object with those pixels transparent.
    const engine::Texture2D* plain = engine::TextureCache::getInstance()->getTextureForKey(sewers->getMapInfo().getTilesets()[0].imageSource);
    ASSERT_NE(plain, nullptr);
    EXPECT_NE(keyed, plain);
    size_t magenta = 0;
    for (int y = 0; y < plain->getPixelsHigh(); ++y) {
        for (int x = 0; x < plain->getPixelsWide(); ++x) {
            const engine::Color4B p = plain->getPixel(x, y);
            if (p.r == 255 && p.g == 0 && p.b == 255) {
                ++magenta;
                EXPECT_EQ(keyed->getPixel(x, y).a, 0);
            }
        }
    }
    // Without this count the alpha check would pass unnoticed on a picture that holds no magenta.
    EXPECT_GT(magenta, 0u);
}

TEST_F(TMXTiledMapTest, MissingNamesAndBadCellsAreLoggedNotFatal) {
    std::vector<std::string> lines;
    auto old = engine::Log::setSink([&](const std::string& l) { lines.push_back(l); });
    // Forgets which once-only messages were already logged, so that earlier tests in this process
    // cannot hide the ones counted below.
    engine::Log::resetOnce();
    const std::string image = sample("perspective_walls/perspective_walls.png");
    // The picture holds far fewer than 999 tiles; the file does not say how many.
    const std::string xml = "<map width=\"2\" height=\"1\" tilewidth=\"64\" tileheight=\"64\"><tileset firstgid=\"1\" "
                            "tilewidth=\"64\" tileheight=\"64\"><image source=\"" + image + "\"/></tileset>"
                            "<layer name=\"L\" width=\"2\" height=\"1\"><data encoding=\"csv\">1,999</data></layer></map>";
    TMXTiledMap* map = TMXTiledMap::createWithXml(xml, "inline.tmx");
    ASSERT_NE(map, nullptr);
    // Of the two cells, gid 1 is drawn and gid 999 is skipped, which leaves one tile.
    EXPECT_EQ(map->getLayer("L")->getDrawnTileCount(), 1u);
    EXPECT_EQ(map->getLayer("nope"), nullptr);
    EXPECT_EQ(map->getObjectGroup("object"), nullptr);
    EXPECT_EQ(map->getObjectGroup("object"), nullptr);
    // The layer is 2 by 1, so only columns 0 and 1 exist and column 7 is outside.
    map->getLayer("L")->setTileGID(5, engine::Vec2(7, 0));
    EXPECT_EQ(TMXTiledMap::create("missing/background9.tmx"), nullptr);
    engine::Log::setSink(old);
    auto has = [&](const char* text) {
        // Counts matching lines instead of just finding one, so a message logged twice fails the
        // test as well.
        return std::count_if(lines.begin(), lines.end(), [&](const std::string& l) { return l.find(text) != std::string::npos; });
    };
    EXPECT_EQ(has("gid 999"), 1);
    EXPECT_EQ(has("no layer 'nope'"), 1);
    EXPECT_EQ(has("no object group 'object'"), 1);  // asked twice, logged once
    EXPECT_EQ(has("no cell (7, 0)"), 1);
    EXPECT_EQ(has("[missing/background9.tmx] cannot be read"), 1);
}

}  // namespace

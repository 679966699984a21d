// Damaged tilesets found by fuzzing: image sizes, margins, spacings and tile
// sizes near the top of int made the tileset grid and the tile rectangles
// overflow int arithmetic. They are worked out wide enough instead.
#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <string>

#include "engine/tilemap/TMXMapInfo.h"

using engine::TMXMapInfo;

namespace {

// A one-cell map with one tileset of the given attributes and image element.
std::unique_ptr<TMXMapInfo> mapWithTileset(const std::string& tileset, const std::string& image) {
    const std::string xml = R"(<?xml version="1.0"?><map orientation="orthogonal" width="1" height="1")"
                            R"( tilewidth="4" tileheight="4"><tileset firstgid="1" name="a" )" +
                            tileset + ">" + image +
                            R"(</tileset><layer name="g" width="1" height="1"><data encoding="csv">1</data>)"
                            R"(</layer></map>)";
    return TMXMapInfo::createWithXml(xml, "maps/a.tmx");
}

}  // namespace

TEST(TMXMapInfoFuzzRegression, HugeImageOfTinyTilesCapsTheTileCount) {
    const auto map = mapWithTileset(R"(tilewidth="1" tileheight="1")",
                                    R"(<image source="a.png" width="2000000000" height="2000000000"/>)");
    ASSERT_NE(map, nullptr);
    const auto& ts = map->getTilesets().at(0);
    EXPECT_EQ(ts.columns, 2000000000);
    EXPECT_EQ(ts.tileCount, INT_MAX);
}

TEST(TMXMapInfoFuzzRegression, MarginsWiderThanTheImageLeaveNoTiles) {
    const auto map = mapWithTileset(R"(tilewidth="4" tileheight="4" margin="2000000000" spacing="2000000000")",
                                    R"(<image source="a.png" width="64" height="64"/>)");
    ASSERT_NE(map, nullptr);
    const auto& ts = map->getTilesets().at(0);
    EXPECT_EQ(ts.columns, 0);
    EXPECT_EQ(ts.tileCount, 0);
}

TEST(TMXMapInfoFuzzRegression, RectanglesOfHugeTilesKeepTheirPlace) {
    const auto map = mapWithTileset(
        R"(tilewidth="2000000000" tileheight="2000000000" tilecount="100" columns="3" spacing="1")",
        R"(<image source="a.png"/>)");
    ASSERT_NE(map, nullptr);
    const engine::Rect r = map->getTilesets().at(0).rectForTileId(5);  // column 2, row 1
    EXPECT_FLOAT_EQ(r.origin.x, 4000000002.0f);
    EXPECT_FLOAT_EQ(r.origin.y, 2000000001.0f);
    EXPECT_FLOAT_EQ(r.size.width, 2000000000.0f);
}

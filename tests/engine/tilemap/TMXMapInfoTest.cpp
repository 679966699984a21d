/*
 * Parses tile maps from sample files and from small XML strings, and compares the grid, gids,
 * tilesets, objects and properties with known values. TMXMapInfo::create takes a path, while
 * createWithXml takes the text plus a path that resolves relative names and labels log lines.
 * Input that cannot be used gives null and one log line; smaller damage still gives a map, with
 * the problem logged. The expected values for the samples are literals here, so changing a sample
 * means changing them too.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/tilemap/TMXMapInfo.h"
#include "support/LogCapture.h"

namespace {

using engine::TMXMapInfo;

std::string sample(const std::string& rel) { return std::string(BUBBLES_TESTDATA_DIR) + "/tmx/" + rel; }

TEST(TMXMapInfo, EverySampleParsesWithItsGrid) {
    struct Case {
        const char* file;
        int columns, rows, tileW, layers, groups, tilesets;
    };
    // The first sample is 45 x 31, so mixing up columns and rows shows there, which the square
    // maps could not reveal. Each of its layers must hold 45 * 31 = 1395 gids.
    const Case cases[] = {
        {"orthogonal-outside/orthogonal-outside.tmx", 45, 31, 16, 2, 1, 1},
        {"sewers/sewers-objects-zlib.tmx", 50, 50, 24, 2, 1, 1},
        {"sewers/sewers-gzip.tmx", 50, 50, 24, 2, 0, 1},
        {"perspective_walls/perspective_walls.tmx", 32, 32, 31, 3, 0, 1},
        {"libtiled-java/desert/desert.tmx", 40, 40, 32, 1, 0, 1},
        {"libtiled-java/flipped/flipped.tmx", 4, 1, 32, 1, 0, 1},
        {"libtiled-java/csvmap/csvmap.tmx", 100, 100, 32, 1, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        LogCapture logs;
        const auto map = TMXMapInfo::create(sample(c.file));
        ASSERT_NE(map, nullptr);
        EXPECT_EQ(map->getColumns(), c.columns);
        EXPECT_EQ(map->getRows(), c.rows);
        EXPECT_EQ(map->getTileSize().width, c.tileW);
        EXPECT_EQ(map->getLayers().size(), static_cast<size_t>(c.layers));
        EXPECT_EQ(map->getObjectGroups().size(), static_cast<size_t>(c.groups));
        EXPECT_EQ(map->getTilesets().size(), static_cast<size_t>(c.tilesets));
        for (const auto& layer : map->getLayers()) EXPECT_EQ(layer.gids.size(), static_cast<size_t>(c.columns * c.rows));
        EXPECT_TRUE(logs.lines.empty()) << logs.lines.front();
    }
}

// The layers of both files hold the same cells under different compression, so comparing them
// checks one decoder against the other. The literal gids and counts below are still needed, since
// a mistake shared by both paths, such as a wrong byte order, would leave the layers equal.
TEST(TMXMapInfo, ZlibAndGzipLayersDecodeToTheSameGids) {
    const auto zlib = TMXMapInfo::create(sample("sewers/sewers-objects-zlib.tmx"));
    const auto gzip = TMXMapInfo::create(sample("sewers/sewers-gzip.tmx"));
    ASSERT_TRUE(zlib && gzip);
    for (const char* name : {"Bottom", "Top"}) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(zlib->findLayer(name) && gzip->findLayer(name));
        EXPECT_EQ(zlib->findLayer(name)->gids, gzip->findLayer(name)->gids);
    }
    const auto& bottom = zlib->findLayer("Bottom")->gids;
    EXPECT_EQ(std::vector<uint32_t>(bottom.begin(), bottom.begin() + 6), (std::vector<uint32_t>{13, 14, 34, 34, 12, 13}));
    EXPECT_EQ(std::count(bottom.begin(), bottom.end(), 0u), 0);
    const auto& top = zlib->findLayer("Top")->gids;
    EXPECT_EQ(top.size() - std::count(top.begin(), top.end(), 0u), 30u);
    EXPECT_FLOAT_EQ(zlib->findLayer("Top")->opacity, 0.49f);
    // Colour keys come with or without '#'.
    EXPECT_EQ(zlib->getTilesets()[0].transparentColor, "ff00ff");
    EXPECT_EQ(gzip->getTilesets()[0].transparentColor, "ff00ff");
}

TEST(TMXMapInfo, CsvLayerAndFlaggedGids) {
    const auto csv = TMXMapInfo::create(sample("libtiled-java/csvmap/csvmap.tmx"));
    ASSERT_NE(csv, nullptr);
    const auto& gids = csv->getLayers()[0].gids;
    EXPECT_EQ(gids.size() - std::count(gids.begin(), gids.end(), 0u), 107u);
    EXPECT_EQ(*std::max_element(gids.begin(), gids.end()), 66u);

    const auto flipped = TMXMapInfo::create(sample("libtiled-java/flipped/flipped.tmx"));
    ASSERT_NE(flipped, nullptr);
    // The top bits of a TMX gid are flip flags: 0x80000000 for horizontal, 0x40000000 for
    // vertical. The parser leaves them in place, so all four cells show tile 0x2E = 46 with
    // different flips. The lookup on the next line has to ignore them to find 46 within the
    // tileset's gids 1 to 48.
    EXPECT_EQ(flipped->getLayers()[0].gids, (std::vector<uint32_t>{0x8000002Eu, 0x4000002Eu, 0xC000002Eu, 0x2Eu}));
    EXPECT_EQ(flipped->tilesetForGid(0xC000002Eu), &flipped->getTilesets()[0]);
}

TEST(TMXMapInfo, ExternalTilesetsResolveRelativeToTheirFile) {
    const auto flipped = TMXMapInfo::create(sample("libtiled-java/flipped/flipped.tmx"));
    ASSERT_NE(flipped, nullptr);
    const auto& desert = flipped->getTilesets()[0];
    EXPECT_EQ(desert.name, "Desert");
    // "../desert/desert.tsx" is folded away, and the image is next to the tileset file.
    const std::string tail = "tmx/libtiled-java/desert/tmw_desert_spacing.png";
    // Sizes are unsigned: without this check a shorter path would make the subtraction on the next
    // line wrap round and substr throw.
    ASSERT_GE(desert.imageSource.size(), tail.size());
    EXPECT_EQ(desert.imageSource.substr(desert.imageSource.size() - tail.size()), tail);
    EXPECT_EQ(desert.imageSource.find("flipped"), std::string::npos);
    // With 8 columns, local id 45 is column 5 of row 5 (5 * 8 + 5), so its rectangle, checked
    // below, starts at 1 + 5 * (32 + 1) = 166 on both axes.
    EXPECT_EQ(desert.columns, 8);
    EXPECT_EQ(desert.tileCount, 48);
    // Spacing and margin place local id 45 (gid 46) at (166, 166).
    EXPECT_EQ(desert.rectForTileId(45), engine::Rect(166, 166, 32, 32));
    // Local ids run from 0 to 47, so 48 is the first one past the end and gives an empty
    // rectangle.
    EXPECT_EQ(desert.rectForTileId(48), engine::Rect());

    const auto walls = TMXMapInfo::create(sample("perspective_walls/perspective_walls.tmx"));
    ASSERT_NE(walls, nullptr);
    const auto& ts = walls->getTilesets()[0];
    EXPECT_EQ(ts.tileSize, engine::Size(64, 64));
    EXPECT_EQ(ts.tileOffset, engine::Vec2(-32, 0));
    EXPECT_EQ(ts.tileCount, 0);  // no image size in the file: known once the texture is read
    EXPECT_EQ(ts.tileProperties.at(15).at("pickup"), "true");
}

TEST(TMXMapInfo, ObjectsLandAtYUpPositionsWithTheirProperties) {
    struct Case {
        const char* file;
        const char* group;
        int id;  // used when the object has no name
        const char* name;
        float x, y;
    };
    const Case cases[] = {
        {"orthogonal-outside/orthogonal-outside.tmx", "Objects", 1, "maggots", 435, 323},
        {"orthogonal-outside/orthogonal-outside.tmx", "Objects", 37, "player-start", 192, 336},
        {"orthogonal-outside/orthogonal-outside.tmx", "Objects", 10, "", 413, 255},
        {"sewers/sewers-objects-zlib.tmx", "Objects", 0, "rect1", 456, 960},
        {"sewers/sewers-objects-zlib.tmx", "Objects", 0, "exit", 0, 816},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.file) + " " + c.name + " " + std::to_string(c.id));
        const auto map = TMXMapInfo::create(sample(c.file));
        ASSERT_NE(map, nullptr);
        const engine::TMXObjectGroup* group = map->findObjectGroup(c.group);
        ASSERT_NE(group, nullptr);
        const engine::TMXObject* obj = nullptr;
        // An empty name does not identify an object, so an unnamed one is picked by id from the
        // list. For named rows the id appears only in the trace.
        if (*c.name) {
            obj = group->getObject(c.name);
        } else {
            for (const auto& o : group->getObjects()) obj = o.id == c.id ? &o : obj;
        }
        ASSERT_NE(obj, nullptr);
        EXPECT_FLOAT_EQ(obj->x, c.x);
        EXPECT_FLOAT_EQ(obj->y, c.y);
    }
    const auto sewers = TMXMapInfo::create(sample("sewers/sewers-objects-zlib.tmx"));
    const engine::TMXObject* rect1 = sewers->findObjectGroup("Objects")->getObject("rect1");
    EXPECT_EQ(rect1->type, "spawn");
    EXPECT_EQ(rect1->getProperty("quantity"), "2");
    EXPECT_FALSE(rect1->hasProperty("texiao"));
    EXPECT_EQ(sewers->findObjectGroup("Objects")->getObject("nobody"), nullptr);

    const auto outside = TMXMapInfo::create(sample("orthogonal-outside/orthogonal-outside.tmx"));
    const auto& objects = outside->findObjectGroup("Objects")->getObjects();
    EXPECT_EQ(objects.size(), 29u);
    const auto tile = std::find_if(objects.begin(), objects.end(), [](const auto& o) { return o.id == 10; });
    EXPECT_EQ(tile->shape, engine::TMXObject::Shape::Tile);
    EXPECT_EQ(tile->gid, 282u);
}

TEST(TMXMapInfo, PropertiesPointsAndEmptyValues) {
    const std::string xml = R"(<map width="2" height="2" tilewidth="10" tileheight="10">
 <properties><property name="music" value="bgm.ogg"/></properties>
 <tileset firstgid="1" name="t" tilewidth="10" tileheight="10" tilecount="4" columns="2"><image source="img/t.png" width="20" height="20"/></tileset>
 <layer name="floor" width="2" height="2"><properties><property name="note">line one
line two</property></properties><data encoding="csv">
1,2,
3,4
</data></layer>
 <objectgroup name="object">
  <object id="1" name="a" x="5.9" y="-3.66667" width="4" height="2"><properties><property name="texiao" value=""/></properties></object>
  <object id="2" name="p" x="1" y="2"><polygon points="0,0 5,-3 2.5,4"/></object>
 </objectgroup>
</map>)";
    const auto map = TMXMapInfo::createWithXml(xml, "maps/level.tmx");
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(map->getProperty("music"), "bgm.ogg");
    // The map is parsed from text, yet the image path is still joined to the folder of the path
    // passed in; no file has to exist there.
    EXPECT_EQ(map->getTilesets()[0].imageSource, "maps/img/t.png");
    EXPECT_EQ(map->findLayer("floor")->properties.at("note"), "line one\nline two");
    EXPECT_EQ(map->findLayer("floor")->gidAt(1, 1), 4u);
    // 2 is out of range on either axis of this 2 x 2 layer and gives 0, the gid of an empty cell.
    // A plain index of 0 * 2 + 2 would instead return 3 from the next row.
    EXPECT_EQ(map->findLayer("floor")->gidAt(2, 0), 0u);
    const auto* group = map->findObjectGroup("object");
    const auto* a = group->getObject("a");
    EXPECT_TRUE(a->hasProperty("texiao"));
    EXPECT_EQ(a->getProperty("texiao"), "");
    // Coordinates truncate towards zero before the flip: 20 - (-3) - 2.
    EXPECT_FLOAT_EQ(a->x, 5);
    EXPECT_FLOAT_EQ(a->y, 21);
    const auto* p = group->getObject("p");
    EXPECT_EQ(p->shape, engine::TMXObject::Shape::Polygon);
    // Points stay relative to the object, so their y is only negated and not measured from the
    // map's height: (5, -3) becomes (5, 3). Unlike the object's own coordinates they keep their
    // fractions, as 2.5 shows.
    EXPECT_EQ(p->points, (std::vector<engine::Vec2>{{0, 0}, {5, 3}, {2.5f, -4}}));
}

// The map has two cells in one row, so a full layer holds two gids, or 2 * 4 = 8 bytes once
// decoded from base64. The default tileset has four tiles, which makes 1 to 4 the gids with a tile
// behind them.
std::string oneLayerMap(const std::string& data, const std::string& tileset = R"(<tileset firstgid="1" tilewidth="8" tileheight="8" tilecount="4" columns="2"/>)") {
    return "<map width=\"2\" height=\"1\" tilewidth=\"8\" tileheight=\"8\">" + tileset + "<layer name=\"L\" width=\"2\" height=\"1\">" +
           data + "</layer></map>";
}

TEST(TMXMapInfo, BrokenInputLogsAndGivesNull) {
    struct Case {
        const char* name;
        std::string xml;
        const char* logged;
    };
    // The logged text shows which check caught each case. The two short layers are measured in
    // different units: base64 data in bytes (expected 8), csv in values (expected 2). 4294967296
    // is 2^32, one past the largest 32-bit gid, and would wrap to 0 if it were let through. The
    // huge layer would need 100000 * 100000 = 10^10 cells, more than a 32-bit int can count.
    const Case cases[] = {
        {"truncated xml", "<map width=\"2\" height=\"1\" tilewidth=\"8\" tileheight=\"8\"><layer name=\"L\"><data encoding=\"csv\">1,", "not well-formed"},
        {"not a map", "<tileset/>", "not <map>"},
        {"missing size", "<map tilewidth=\"8\" tileheight=\"8\"/>", "map size"},
        {"bad base64", oneLayerMap(R"(<data encoding="base64">AQAA!!AAIAAAA=</data>)"), "bad base64"},
        // Valid base64 of bytes that are no zlib stream.
        {"bad zlib", oneLayerMap(R"(<data encoding="base64" compression="zlib">eJxnYXJiYWdlISE=</data>)"), "cannot be inflated"},
        {"not zlib at all", oneLayerMap(R"(<data encoding="base64" compression="zlib">AQAAAAIAAAA=</data>)"), "cannot be inflated"},
        {"short base64", oneLayerMap(R"(<data encoding="base64">AQAAAA==</data>)"), "expected 8"},
        {"short csv", oneLayerMap(R"(<data encoding="csv">1</data>)"), "expected 2"},
        {"long csv", oneLayerMap(R"(<data encoding="csv">1,2,3</data>)"), "more csv values"},
        {"bad csv", oneLayerMap(R"(<data encoding="csv">1,x</data>)"), "bad csv value"},
        {"gid overflow", oneLayerMap(R"(<data encoding="csv">1,4294967296</data>)"), "bad csv value"},
        {"zstd", oneLayerMap(R"(<data encoding="base64" compression="zstd">AQAAAAIAAAA=</data>)"), "not supported"},
        {"no data", oneLayerMap(""), "no <data>"},
        {"huge layer", "<map width=\"100000\" height=\"100000\" tilewidth=\"8\" tileheight=\"8\"><layer name=\"L\"><data/></layer></map>", "bad size"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LogCapture logs;
        EXPECT_EQ(TMXMapInfo::createWithXml(c.xml, "broken.tmx"), nullptr);
        // An error found deep inside a layer must not be reported again on the way out. The ASSERT
        // also guards the lines[0] reads that follow.
        ASSERT_EQ(logs.lines.size(), 1u);
        EXPECT_NE(logs.lines[0].find("TMX: [broken.tmx]"), std::string::npos) << logs.lines[0];
        EXPECT_NE(logs.lines[0].find(c.logged), std::string::npos) << logs.lines[0];
    }
    LogCapture logs;
    EXPECT_EQ(TMXMapInfo::create("no/such/map.tmx"), nullptr);
    EXPECT_TRUE(logs.contains("[no/such/map.tmx] cannot be read"));
}

TEST(TMXMapInfo, DamagedButUsableMapsLoadWithALogLine) {
    {
        SCOPED_TRACE("gid past the tileset");
        LogCapture logs;
        // base64 of little-endian 1 and 9: the tileset holds 4 tiles.
        const auto map = TMXMapInfo::createWithXml(oneLayerMap(R"(<data encoding="base64">AQAAAAkAAAA=</data>)"), "m.tmx");
        ASSERT_NE(map, nullptr);
        // The tileset covers gids 1 to 4, so 9 has no tile and becomes 0, an empty cell, while its
        // neighbour is left alone.
        EXPECT_EQ(map->getLayers()[0].gids, (std::vector<uint32_t>{1, 0}));
        ASSERT_EQ(logs.lines.size(), 1u);
        EXPECT_NE(logs.lines[0].find("first gid 9"), std::string::npos) << logs.lines[0];
    }
    {
        SCOPED_TRACE("missing external tileset");
        LogCapture logs;
        const auto map = TMXMapInfo::createWithXml(
            oneLayerMap(R"(<data encoding="csv">1,2</data>)", R"(<tileset firstgid="1" source="gone.tsx"/>)"), "dir/m.tmx");
        ASSERT_NE(map, nullptr);
        EXPECT_TRUE(logs.contains("'dir/gone.tsx' cannot be read"));
        // Unlike the stray gid above, these are kept as read: the tileset file could not be read
        // and its element gives no tile count, so nothing marks them as out of range.
        EXPECT_EQ(map->getLayers()[0].gids, (std::vector<uint32_t>{1, 2}));
    }
}

}  // namespace

/*
 * Turns maps.json into one Tiled XML map per segment. For each entry the level spots of its
 * picture are read from the staging folder, checked against the expected count and written as
 * numbered objects over a single tile of the picture's size. An entry with missing or miscounted
 * spots is reported and skipped, so the remaining maps are still written while the final result
 * becomes false.
 */
#include "Maps.h"

#include <set>
#include <sstream>

namespace assetc {

namespace {

// The level spots the picture tool painted on each segment picture (level 1
// at the bottom, picture pixels with y down).
bool readSpots(Context& ctx, const std::string& picture, const fs::path& file, std::vector<std::pair<int, int>>& out) {
    // The file holds the spots of all pictures and is parsed anew for each map. Spots are appended
    // to `out` in file order, and that order alone decides which level a spot belongs to.
    Json spots;
    if (!ctx.readJson(file, spots)) return false;
    // A missing key gives a null value, which fails the array test below, so an absent picture and
    // a wrongly typed entry end in the same error.
    const Json list = spots.value(picture, Json());
    if (!list.is_array()) {
        ctx.error("%s has no level spots for %s", file.string().c_str(), picture.c_str());
        return false;
    }
    for (const Json& s : list) out.push_back({static_cast<int>(num(s, "x", 0)), static_cast<int>(num(s, "y", 0))});
    return true;
}

}  // namespace

bool compileMaps(Context& ctx) {
    Json doc;
    if (!ctx.readJson(ctx.sources / "maps" / "maps.json", doc)) return false;
    const int width = static_cast<int>(num(doc, "width", 720));
    const int height = static_cast<int>(num(doc, "height", 2048));
    const int objW = static_cast<int>(num(doc, "objectWidth", 55));
    const int objH = static_cast<int>(num(doc, "objectHeight", 80));
    const int levels = static_cast<int>(num(doc, "levelsPerSegment", 14));
    const fs::path spotsFile = ctx.staging / str(doc, "spots", "map_level_spots.json");
    bool ok = true;
    for (const Json& m : doc.value("maps", Json::array())) {
        const std::string file = str(m, "file");
        const std::string picture = str(m, "picture");
        std::vector<std::pair<int, int>> spots;
        if (!readSpots(ctx, picture, spotsFile, spots)) {
            ok = false;
            continue;
        }
        // The object loop indexes `spots` up to `levels`, so the counts must match before any XML
        // is built.
        if (static_cast<int>(spots.size()) != levels) {
            ctx.error("%s: %zu level spots, %d expected", picture.c_str(), spots.size(), levels);
            ok = false;
            continue;
        }
        // The numbers count levels from 1 within the segment, as they are compared with `level`,
        // not with the index `i`.
        std::set<int> effects;
        for (const Json& t : m.value("texiao", Json::array()))
            if (t.is_number_integer()) effects.insert(t.get<int>());

        // The map reads an object's y as (map height - y - height) and puts
        // the level button at that y + 80, so with an object height of 80 a
        // Tiled y equal to the spot's picture y centres the button on it.
        std::ostringstream x;
        x << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
          << "<map version=\"1.10\" orientation=\"orthogonal\" renderorder=\"right-down\" width=\"1\" height=\"1\""
          << " tilewidth=\"" << width << "\" tileheight=\"" << height << "\" infinite=\"0\">\n"
          << " <tileset firstgid=\"1\" name=\"segment\" tilewidth=\"" << width << "\" tileheight=\"" << height
          << "\" tilecount=\"1\" columns=\"1\">\n"
          << "  <image source=\"" << fs::path(picture).filename().string() << "\" width=\"" << width
          << "\" height=\"" << height << "\"/>\n"
          << " </tileset>\n"
          << " <layer id=\"1\" name=\"ground\" width=\"1\" height=\"1\">\n"
          << "  <data encoding=\"csv\">\n1\n</data>\n"
          << " </layer>\n"
          << " <objectgroup id=\"2\" name=\"object\">\n";
        for (int i = 0; i < levels; ++i) {
            const int level = i + 1;
            x << "  <object id=\"" << level << "\" name=\"level" << level << "\" x=\"" << spots[i].first << "\" y=\""
              << spots[i].second + (80 - objH) << "\" width=\"" << objW << "\" height=\"" << objH << "\"";
            if (effects.count(level))
                x << ">\n   <properties>\n    <property name=\"texiao\" value=\"1\"/>\n   </properties>\n  </object>\n";
            else
                x << "/>\n";
        }
        x << " </objectgroup>\n</map>\n";
        if (!ctx.writeText(file, x.str())) ok = false;
    }
    return ok;
}

}  // namespace assetc

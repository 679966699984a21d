/*
 * Reads a TMX map into plain data: tilesets, tile layers, object groups and their properties. A
 * create call loads and parses the XML, then TMXParser walks the tree once and fills the map,
 * reading external tileset files on the way. Once all children are read, the tilesets are sorted
 * by first gid and cells without a matching tile are emptied; that order matters, since the gid
 * lookup relies on the sorting. A bad map header or tile layer fails the whole map, while an
 * unreadable tileset file is only logged. Positions are turned from y down in the file to y up.
 */
#include "engine/tilemap/TMXMapInfo.h"

#include <tinyxml2.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"
#include "engine/io/PropertyList.h"
#include "engine/tilemap/Inflate.h"

namespace engine {

namespace {

using tinyxml2::XMLElement;

// Larger layers are certainly a damaged or hostile file; refusing them keeps
// one bad number from allocating gigabytes.
constexpr long long kMaxLayerCells = 1LL << 20;

// One shared empty string, so lookups can return a reference that outlives the call.
const std::string& emptyString() {
    static const std::string kEmpty;
    return kEmpty;
}

// Uses find, so asking for a property does not add it. A missing property and an empty one look
// the same to the caller.
const std::string& lookup(const TMXProperties& props, const std::string& name) {
    const auto it = props.find(name);
    return it == props.end() ? emptyString() : it->second;
}

std::string directoryOf(const std::string& path) {
    // The slash stays on, so a relative path can simply be appended: "maps/a.tmx" gives "maps/"
    // and "a.tmx" gives an empty string.
    const std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// Joins a path relative to `dir` and folds "./" and "name/../" so that the
// same file reached two ways has one texture cache key.
std::string resolvePath(const std::string& dir, const std::string& relative) {
    // For example "maps/forest/" with "../tiles/a.png" splits into maps, forest, .., tiles, a.png;
    // the ".." removes forest and the result is "maps/tiles/a.png". A path that starts with a
    // slash ignores `dir`.
    const std::string joined = (!relative.empty() && relative[0] == '/') ? relative : dir + relative;
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (start <= joined.size()) {
        std::size_t end = joined.find('/', start);
        if (end == std::string::npos) end = joined.size();
        const std::string part = joined.substr(start, end - start);
        if (part == "..") {
            // A ".." with nothing to cancel is kept, so paths that climb above the start still
            // work. The empty first part of an absolute path is not removed either, since it
            // stands for the leading slash.
            if (!parts.empty() && parts.back() != ".." && !parts.back().empty()) parts.pop_back();
            else parts.push_back(part);
        } else if (part != "." && !(part.empty() && !parts.empty())) {
            // Only a leading empty part gets here, so doubled slashes collapse: "/a//b" becomes
            // "/a/b".
            parts.push_back(part);
        }
        start = end + 1;
    }
    std::string out;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (i > 0) out += '/';
        out += parts[i];
    }
    return out;
}

std::string textAttr(const XMLElement* e, const char* name) {
    const char* v = e->Attribute(name);
    return v ? std::string(v) : std::string();
}

double numberAttr(const XMLElement* e, const char* name, const double fallback = 0.0) {
    const char* v = e->Attribute(name);
    if (!v || !*v) return fallback;
    char* end = nullptr;
    const double d = std::strtod(v, &end);
    // strtod stops at the first character that does not fit, so "12px" reads as 12. Text without a
    // number, infinity and NaN give the fallback.
    return (end == v || !std::isfinite(d)) ? fallback : d;
}

int intAttr(const XMLElement* e, const char* name, const int fallback = 0) {
    const double d = numberAttr(e, name, fallback);
    // Checked before the cast, because converting a double outside the range of int is undefined.
    if (d > 2147483647.0 || d < -2147483648.0) return fallback;
    // Drops the fraction towards zero: 3.9 gives 3 and -3.9 gives -3.
    return static_cast<int>(d);
}

// Gids are unsigned 32-bit: flagged ones exceed the signed range.
bool parseGid(const char* begin, const char* end, uint32_t& out) {
    while (begin < end && std::isspace(static_cast<unsigned char>(*begin))) ++begin;
    while (end > begin && std::isspace(static_cast<unsigned char>(end[-1]))) --end;
    // On failure `out` is left as it was, so callers set their default beforehand.
    if (begin == end) return false;
    uint64_t v = 0;
    for (const char* p = begin; p < end; ++p) {
        if (*p < '0' || *p > '9') return false;
        v = v * 10 + static_cast<uint64_t>(*p - '0');
        // Tested after each digit, so `v` stays far below the 64-bit limit however long the text
        // is. 4294967295 passes and 4294967296 fails.
        if (v > 0xFFFFFFFFull) return false;
    }
    out = static_cast<uint32_t>(v);
    return true;
}

void readProperties(const XMLElement* owner, TMXProperties& out) {
    const XMLElement* props = owner->FirstChildElement("properties");
    if (!props) return;
    for (const XMLElement* p = props->FirstChildElement("property"); p; p = p->NextSiblingElement("property")) {
        const char* name = p->Attribute("name");
        if (!name) continue;
        const char* value = p->Attribute("value");
        // Multi-line strings are stored as the element's text instead.
        if (!value) value = p->GetText();
        // If a name occurs twice, the later value replaces the earlier one.
        out[name] = value ? value : "";
    }
}

}  // namespace

// Walks one document; holds the map being filled and the names for log lines.
class TMXParser {
public:
    // `_file` is a reference, so the string passed in must outlive the parser; the directory is a
    // copy of its own.
    TMXParser(TMXMapInfo& map, const std::string& file) : _map(map), _file(file), _dir(directoryOf(file)) {}

    bool parseMap(const XMLElement* root) {
        if (std::strcmp(root->Name(), "map") != 0) return fail(std::string("root element is <") + root->Name() + ">, not <map>");
        _map._columns = intAttr(root, "width");
        _map._rows = intAttr(root, "height");
        _map._tileSize = Size(static_cast<float>(intAttr(root, "tilewidth")), static_cast<float>(intAttr(root, "tileheight")));
        // Checked before any child is read: layers fall back on the map's size, and object groups
        // need its height and tile size to place their objects.
        if (_map._columns <= 0 || _map._rows <= 0 || _map._tileSize.width <= 0 || _map._tileSize.height <= 0)
            return fail("missing or bad map size");
        if (intAttr(root, "infinite") != 0) return fail("infinite (chunked) maps are not supported");
        if (const char* o = root->Attribute("orientation")) _map._orientation = o;
        if (_map._orientation != "orthogonal")
            log("TMX: [%s] orientation '%s' is drawn as orthogonal", _file.c_str(), _map._orientation.c_str());
        readProperties(root, _map._properties);
        if (!parseChildren(root)) return false;
        // Lookups take the last tileset that starts at or below a gid, so the order must ascend.
        // The stable sort keeps file order between equal first gids, and the later one then wins.
        std::stable_sort(_map._tilesets.begin(), _map._tilesets.end(),
                         [](const TMXTilesetInfo& a, const TMXTilesetInfo& b) { return a.firstGid < b.firstGid; });
        // Runs only now because a layer may come before a tileset in the file, and because the
        // lookup needs the sorted list.
        for (TMXLayerInfo& layer : _map._layers) clearUnknownGids(layer);
        return true;
    }

private:
    // Returns false so that a caller can log and leave in one statement.
    bool fail(const std::string& why) {
        log("TMX: [%s] %s", _file.c_str(), why.c_str());
        return false;
    }

    // Calls itself for nested groups. Tags not named here are skipped, and only a failed layer, at
    // whatever depth, stops the walk.
    bool parseChildren(const XMLElement* parent) {
        for (const XMLElement* e = parent->FirstChildElement(); e; e = e->NextSiblingElement()) {
            const char* tag = e->Name();
            if (std::strcmp(tag, "tileset") == 0) {
                parseTileset(e);
            } else if (std::strcmp(tag, "layer") == 0) {
                if (!parseLayer(e)) return false;
            } else if (std::strcmp(tag, "objectgroup") == 0) {
                parseObjectGroup(e);
            } else if (std::strcmp(tag, "group") == 0) {
                // Group layers only organise the editor's list; their layers
                // draw in the same order when flattened.
                if (!parseChildren(e)) return false;
            }
        }
        return true;
    }

    void parseTileset(const XMLElement* e) {
        TMXTilesetInfo ts;
        const double firstGid = numberAttr(e, "firstgid", 1.0);
        // A first gid that is missing, unreadable or out of range becomes 1.
        ts.firstGid = firstGid >= 1.0 && firstGid <= 268435455.0 ? static_cast<uint32_t>(firstGid) : 1u;
        const char* source = e->Attribute("source");
        if (!source) {
            // An embedded tileset names its picture relative to the map file.
            parseTilesetBody(e, _dir, ts);
            _map._tilesets.push_back(std::move(ts));
            return;
        }
        // The first gid comes from the map's own element, since one tileset file can serve several
        // maps at different gids. All else comes from that file, whose picture path is relative to
        // its own directory.
        const std::string tsxPath = resolvePath(_dir, source);
        const std::string xml = FileUtils::getInstance()->getStringFromFile(tsxPath);
        tinyxml2::XMLDocument doc;
        const XMLElement* root = nullptr;
        if (xml.empty()) {
            log("TMX: [%s] tileset file '%s' cannot be read", _file.c_str(), tsxPath.c_str());
        } else if (doc.Parse(xml.data(), xml.size()) != tinyxml2::XML_SUCCESS) {
            log("TMX: [%s] tileset file '%s' is not well-formed XML: %s", _file.c_str(), tsxPath.c_str(), doc.ErrorStr());
        } else {
            root = doc.RootElement();
            if (root && std::strcmp(root->Name(), "tileset") != 0) {
                log("TMX: [%s] '%s' holds no <tileset>", _file.c_str(), tsxPath.c_str());
                root = nullptr;
            }
        }
        // A missing tileset keeps its gid range (its tiles draw as nothing)
        // so the other tilesets still find their own tiles.
        if (root) parseTilesetBody(root, directoryOf(tsxPath), ts);
        _map._tilesets.push_back(std::move(ts));
    }

    void parseTilesetBody(const XMLElement* e, const std::string& dir, TMXTilesetInfo& ts) {
        ts.name = textAttr(e, "name");
        ts.tileSize = Size(static_cast<float>(intAttr(e, "tilewidth")), static_cast<float>(intAttr(e, "tileheight")));
        // Negative numbers become 0 here and below. For columns and tile count, 0 means "not
        // given" and lets resolveGrid work them out.
        ts.spacing = std::max(0, intAttr(e, "spacing"));
        ts.margin = std::max(0, intAttr(e, "margin"));
        ts.columns = std::max(0, intAttr(e, "columns"));
        ts.tileCount = std::max(0, intAttr(e, "tilecount"));
        if (const XMLElement* img = e->FirstChildElement("image")) {
            if (const char* src = img->Attribute("source")) ts.imageSource = resolvePath(dir, src);
            ts.imageSize = Size(static_cast<float>(std::max(0, intAttr(img, "width"))),
                                static_cast<float>(std::max(0, intAttr(img, "height"))));
            std::string trans = textAttr(img, "trans");
            // The colour is kept without its leading '#', so both spellings end up the same.
            if (!trans.empty() && trans[0] == '#') trans.erase(0, 1);
            ts.transparentColor = trans;
        }
        // y is negated because the file counts it downwards and the map's space upwards.
        if (const XMLElement* off = e->FirstChildElement("tileoffset"))
            ts.tileOffset = Vec2(static_cast<float>(numberAttr(off, "x")), -static_cast<float>(numberAttr(off, "y")));
        for (const XMLElement* t = e->FirstChildElement("tile"); t; t = t->NextSiblingElement("tile")) {
            // A tile without an id reads as -1 and is skipped. These ids count from 0 within the
            // tileset and are not gids.
            const int id = intAttr(t, "id", -1);
            if (id < 0) continue;
            TMXProperties props;
            readProperties(t, props);
            if (!props.empty()) ts.tileProperties[static_cast<uint32_t>(id)] = std::move(props);
        }
        // Without both sides the counts stay as the file gave them. A tile count still at 0 then
        // makes clearUnknownGids leave this tileset's cells alone.
        if (ts.imageSize.width > 0 && ts.imageSize.height > 0)
            ts.resolveGrid(static_cast<int>(ts.imageSize.width), static_cast<int>(ts.imageSize.height));
    }

    bool parseLayer(const XMLElement* e) {
        TMXLayerInfo layer;
        layer.name = textAttr(e, "name");
        layer.columns = intAttr(e, "width", _map._columns);
        layer.rows = intAttr(e, "height", _map._rows);
        // The 1LL makes the product 64-bit, so a huge width and height cannot overflow before the
        // comparison. 1024 x 1024 is exactly the limit and passes.
        if (layer.columns <= 0 || layer.rows <= 0 || 1LL * layer.columns * layer.rows > kMaxLayerCells)
            return fail("layer '" + layer.name + "' has a bad size");
        layer.opacity = std::clamp(static_cast<float>(numberAttr(e, "opacity", 1.0)), 0.0f, 1.0f);
        layer.visible = intAttr(e, "visible", 1) != 0;
        layer.offset = Vec2(static_cast<float>(numberAttr(e, "offsetx")), -static_cast<float>(numberAttr(e, "offsety")));
        readProperties(e, layer.properties);
        const XMLElement* data = e->FirstChildElement("data");
        if (!data) return fail("layer '" + layer.name + "' has no <data>");
        std::string why;
        // The expected cell count goes along so that each format can refuse data of the wrong
        // length; a layer that gets past here has exactly columns * rows gids.
        if (!readLayerData(data, static_cast<std::size_t>(layer.columns) * layer.rows, layer.gids, why))
            return fail("layer '" + layer.name + "': " + why);
        _map._layers.push_back(std::move(layer));
        return true;
    }

    static bool readLayerData(const XMLElement* data, const std::size_t cells, std::vector<uint32_t>& gids,
                              std::string& why) {
        if (data->FirstChildElement("chunk")) {
            why = "chunked data is not supported";
            return false;
        }
        const std::string encoding = textAttr(data, "encoding");
        const std::string compression = textAttr(data, "compression");
        const char* text = data->GetText();
        // GetText gives null when the element does not begin with text, as with <tile> children,
        // so null becomes an empty body.
        const std::string body = text ? text : "";
        // No encoding attribute means one <tile> element per cell.
        if (encoding.empty()) return readTileElements(data, cells, gids, why);
        if (encoding == "csv") return readCsv(body, cells, gids, why);
        if (encoding != "base64") {
            why = "unknown encoding '" + encoding + "'";
            return false;
        }
        return readBase64(body, compression, cells, gids, why);
    }

    static bool readTileElements(const XMLElement* data, const std::size_t cells, std::vector<uint32_t>& gids,
                                 std::string& why) {
        gids.reserve(cells);
        for (const XMLElement* t = data->FirstChildElement("tile"); t; t = t->NextSiblingElement("tile")) {
            // A <tile> without a gid is an empty cell and still counts towards the total.
            uint32_t gid = 0;
            const char* v = t->Attribute("gid");
            if (v && !parseGid(v, v + std::strlen(v), gid)) {
                why = std::string("bad gid '") + v + "'";
                return false;
            }
            // Checked before adding, so surplus elements cannot grow the list past the layer's
            // size.
            if (gids.size() == cells) {
                why = "more <tile> elements than cells";
                return false;
            }
            gids.push_back(gid);
        }
        if (gids.size() != cells) {
            why = "has " + std::to_string(gids.size()) + " cells, expected " + std::to_string(cells);
            return false;
        }
        return true;
    }

    static bool readCsv(const std::string& body, const std::size_t cells, std::vector<uint32_t>& gids, std::string& why) {
        gids.reserve(cells);
        const char* p = body.data();
        const char* const end = p + body.size();
        while (p < end) {
            const char* comma = static_cast<const char*>(std::memchr(p, ',', static_cast<std::size_t>(end - p)));
            const char* pieceEnd = comma ? comma : end;
            // Blank pieces are skipped, so a comma at the end of the data does no harm. A value
            // left out between two commas is not read as 0; it leaves the total one short, and the
            // count check below fails.
            const bool blank = std::all_of(p, pieceEnd, [](char c) { return std::isspace(static_cast<unsigned char>(c)); });
            if (!blank) {
                uint32_t gid = 0;
                if (!parseGid(p, pieceEnd, gid)) {
                    // At most 20 characters are quoted, to keep the log line short when the data
                    // is not csv at all.
                    why = "bad csv value '" + std::string(p, std::min<std::size_t>(pieceEnd - p, 20)) + "'";
                    return false;
                }
                if (gids.size() == cells) {
                    why = "more csv values than cells";
                    return false;
                }
                gids.push_back(gid);
            }
            // Without a further comma this was the last piece, and moving to `end` stops the loop.
            p = comma ? comma + 1 : end;
        }
        if (gids.size() != cells) {
            why = "has " + std::to_string(gids.size()) + " cells, expected " + std::to_string(cells);
            return false;
        }
        return true;
    }

    static bool readBase64(const std::string& body, const std::string& compression, const std::size_t cells,
                           std::vector<uint32_t>& gids, std::string& why) {
        std::vector<uint8_t> bytes;
        if (!PropertyList::decodeBase64(body, bytes)) {
            why = "bad base64";
            return false;
        }
        // Four bytes per cell: a 10 x 10 layer needs 400. The same number caps the inflated size,
        // so a stream that holds more stops early.
        const std::size_t expected = cells * 4;
        if (compression == "zlib" || compression == "gzip") {
            std::vector<uint8_t> raw;
            std::string inflateWhy;
            if (!inflateZlibOrGzip(bytes.data(), bytes.size(), raw, expected, inflateWhy)) {
                why = compression + " data cannot be inflated: " + inflateWhy;
                return false;
            }
            bytes = std::move(raw);
        } else if (!compression.empty()) {
            why = "compression '" + compression + "' is not supported";
            return false;
        }
        // Catches data that is too short, and uncompressed data of any wrong length.
        if (bytes.size() != expected) {
            why = "has " + std::to_string(bytes.size()) + " bytes of cells, expected " + std::to_string(expected);
            return false;
        }
        gids.resize(cells);
        for (std::size_t i = 0; i < cells; ++i) {
            const uint8_t* b = &bytes[i * 4];
            // The lowest byte comes first, whatever the byte order of the machine: 01 00 00 80
            // becomes 0x80000001.
            gids[i] = static_cast<uint32_t>(b[0]) | static_cast<uint32_t>(b[1]) << 8 | static_cast<uint32_t>(b[2]) << 16 |
                      static_cast<uint32_t>(b[3]) << 24;
        }
        return true;
    }

    void parseObjectGroup(const XMLElement* e) {
        TMXObjectGroup group;
        group.name = textAttr(e, "name");
        group.opacity = std::clamp(static_cast<float>(numberAttr(e, "opacity", 1.0)), 0.0f, 1.0f);
        group.visible = intAttr(e, "visible", 1) != 0;
        // The group's x and y count tiles, so they are scaled to pixels: y = 2 with 32-pixel tiles
        // moves the group down by 64.
        const float gx = static_cast<float>(intAttr(e, "x")) * _map._tileSize.width;
        const float gy = static_cast<float>(intAttr(e, "y")) * _map._tileSize.height;
        // Kept for information: readObject already adds the same shift to each object, so adding
        // it again would move them twice.
        group.offset = Vec2(gx, -gy);
        readProperties(e, group.properties);
        const float mapHeightPx = _map.getMapSizePx().height;
        for (const XMLElement* o = e->FirstChildElement("object"); o; o = o->NextSiblingElement("object"))
            group.objects.push_back(readObject(o, gx, gy, mapHeightPx));
        _map._objectGroups.push_back(std::move(group));
    }

    static TMXObject readObject(const XMLElement* o, const float gx, const float gy, const float mapHeightPx) {
        TMXObject obj;
        obj.id = intAttr(o, "id");
        obj.name = textAttr(o, "name");
        // The kind is taken from "type" if that attribute is there, even when empty, and otherwise
        // from "class".
        obj.type = o->Attribute("type") ? textAttr(o, "type") : textAttr(o, "class");
        // Truncation towards zero first, as the placement rule in the header says.
        const float x = static_cast<float>(intAttr(o, "x"));
        const float y = static_cast<float>(intAttr(o, "y"));
        obj.width = static_cast<float>(intAttr(o, "width"));
        obj.height = static_cast<float>(intAttr(o, "height"));
        obj.x = x + gx;
        // Gives the lower edge, measured upwards. In a map 320 high, an object at y = 64 with
        // height 32 and no group shift gets 320 - 64 - 0 - 32 = 224.
        obj.y = mapHeightPx - y - gy - obj.height;
        // Flipping the y axis reverses the sense of rotation, hence the sign.
        obj.rotationDeg = -static_cast<float>(numberAttr(o, "rotation"));
        obj.visible = intAttr(o, "visible", 1) != 0;
        if (const char* g = o->Attribute("gid")) {
            parseGid(g, g + std::strlen(g), obj.gid);
            obj.shape = TMXObject::Shape::Tile;
        }
        // Each later match overrides the shape set before it, so a polygon or polyline wins over
        // the rest.
        if (o->FirstChildElement("ellipse")) obj.shape = TMXObject::Shape::Ellipse;
        if (o->FirstChildElement("point")) obj.shape = TMXObject::Shape::Point;
        if (o->FirstChildElement("text")) obj.shape = TMXObject::Shape::Text;
        if (const XMLElement* poly = o->FirstChildElement("polygon")) {
            obj.shape = TMXObject::Shape::Polygon;
            readPoints(textAttr(poly, "points"), obj.points);
        } else if (const XMLElement* line = o->FirstChildElement("polyline")) {
            obj.shape = TMXObject::Shape::Polyline;
            readPoints(textAttr(line, "points"), obj.points);
        }
        readProperties(o, obj.properties);
        return obj;
    }

    static void readPoints(const std::string& text, std::vector<Vec2>& out) {
        const char* p = text.c_str();
        while (*p) {
            char* end = nullptr;
            const double px = std::strtod(p, &end);
            // A broken pair ends the reading, and the points before it are kept.
            if (end == p || *end != ',') break;
            p = end + 1;
            const double py = std::strtod(p, &end);
            if (end == p) break;
            // y is negated as for positions: "0,0 32,-16" gives (0, 0) and (32, 16).
            out.emplace_back(static_cast<float>(px), -static_cast<float>(py));
            p = end;
            while (*p == ' ' || *p == '\n' || *p == '\r' || *p == '\t') ++p;
        }
    }

    // Cells naming a tile no tileset holds are logged once per layer and
    // drawn empty, so a stale or damaged map cannot index past a tileset.
    void clearUnknownGids(TMXLayerInfo& layer) {
        std::size_t bad = 0;
        uint32_t first = 0;
        for (uint32_t& gid : layer.gids) {
            const uint32_t id = tmxTileId(gid);
            if (id == 0) continue;
            const TMXTilesetInfo* ts = _map.tilesetForGid(id);
            // A tileset with an unknown tile count gets the benefit of the doubt; with a known
            // one, the id must lie inside it.
            if (ts && (ts->tileCount == 0 || ts->hasTile(id - ts->firstGid))) continue;
            if (bad++ == 0) first = id;
            // `gid` refers to the stored cell, so this empties it and drops its flip flags too.
            gid = 0;
        }
        if (bad > 0)
            log("TMX: [%s] layer '%s': %zu cells name tiles no tileset holds (first gid %u); drawn empty", _file.c_str(),
                layer.name.c_str(), bad, first);
    }

    TMXMapInfo& _map;
    const std::string& _file;
    const std::string _dir;
};

void TMXTilesetInfo::resolveGrid(const int imageWidthPx, const int imageHeightPx) {
    const int tw = static_cast<int>(tileSize.width);
    const int th = static_cast<int>(tileSize.height);
    // Without a usable tile or picture size, nothing is changed.
    if (tw <= 0 || th <= 0 || imageWidthPx <= 0 || imageHeightPx <= 0) return;
    // In 64 bits: sizes, margin and spacing are whatever the file says, and
    // their sums and products overflow an int for a damaged one.
    const auto fit = [this](const int64_t imagePx, const int64_t tilePx) {
        // n tiles have only n - 1 gaps, so one spacing is added before dividing. With a picture
        // 265 wide, margin 1, spacing 1 and 32-pixel tiles, (265 - 2 + 1) / 33 = 8. A partly
        // visible tile at the end is dropped.
        const int64_t n = (imagePx - 2 * static_cast<int64_t>(margin) + spacing) / (tilePx + spacing);
        return static_cast<int>(std::clamp<int64_t>(n, 0, INT32_MAX));
    };
    // Numbers given by the file are kept; only zeros are filled in.
    if (columns == 0) columns = fit(imageWidthPx, tw);
    const int rows = fit(imageHeightPx, th);
    if (tileCount == 0) {
        tileCount = static_cast<int>(std::min<int64_t>(static_cast<int64_t>(columns) * rows, INT32_MAX));
    }
}

bool TMXTilesetInfo::hasTile(const uint32_t tileId) const {
    // Takes an id within the tileset, not a gid. The first test makes the cast to unsigned valid
    // and gives false while the count is unknown.
    return tileCount > 0 && tileId < static_cast<uint32_t>(tileCount);
}

Rect TMXTilesetInfo::rectForTileId(const uint32_t tileId) const {
    // The empty rectangle is the sign for "no such tile"; TMXLayer tests its width.
    if (!hasTile(tileId) || columns <= 0) return Rect();
    // With 8 columns, tile 10 is column 2, row 1. Margin 1, spacing 1 and 32-pixel tiles put it at
    // x = 1 + 2 * 33 = 67 and y = 1 + 33 = 34, counted from the picture's top-left.
    const int col = static_cast<int>(tileId % static_cast<uint32_t>(columns));
    const int row = static_cast<int>(tileId / static_cast<uint32_t>(columns));
    // In double for the same reason as resolveGrid.
    return Rect(static_cast<float>(margin + col * (static_cast<double>(tileSize.width) + spacing)),
                static_cast<float>(margin + row * (static_cast<double>(tileSize.height) + spacing)), tileSize.width,
                tileSize.height);
}

uint32_t TMXLayerInfo::gidAt(const int column, const int row) const {
    if (column < 0 || row < 0 || column >= columns || row >= rows) return 0;
    // Cells are stored row by row from the top: column 3 of row 2 in a layer 10 wide is entry 23.
    const std::size_t i = static_cast<std::size_t>(row) * columns + column;
    // A second check, for a list shorter than the layer's size promises.
    return i < gids.size() ? gids[i] : 0;
}

const std::string& TMXObject::getProperty(const std::string& name) const { return lookup(properties, name); }

const TMXObject* TMXObjectGroup::getObject(const std::string& name) const {
    for (const TMXObject& o : objects) {
        // The first object of that name wins. The pointer is good only while the group's list
        // stays unchanged.
        if (o.name == name) return &o;
    }
    return nullptr;
}

const std::string& TMXObjectGroup::getProperty(const std::string& name) const { return lookup(properties, name); }

std::unique_ptr<TMXMapInfo> TMXMapInfo::create(const std::string& tmxFile) {
    const std::string xml = FileUtils::getInstance()->getStringFromFile(tmxFile);
    // An empty file and an unreadable one cannot be told apart here, and both are reported as
    // unreadable.
    if (xml.empty()) {
        log("TMX: [%s] cannot be read", tmxFile.c_str());
        return nullptr;
    }
    return createWithXml(xml, tmxFile);
}

std::unique_ptr<TMXMapInfo> TMXMapInfo::createWithXml(const std::string& xml, const std::string& tmxFile) {
    tinyxml2::XMLDocument doc;
    // The name is used only for log lines and for resolving relative paths, so XML from any source
    // can be parsed with it.
    if (doc.Parse(xml.data(), xml.size()) != tinyxml2::XML_SUCCESS || !doc.RootElement()) {
        log("TMX: [%s] is not well-formed XML: %s", tmxFile.c_str(), doc.ErrorStr());
        return nullptr;
    }
    std::unique_ptr<TMXMapInfo> map(new TMXMapInfo());
    map->_fileName = tmxFile;
    TMXParser parser(*map, tmxFile);
    // The parser has already logged the reason; the half-filled map is freed here.
    if (!parser.parseMap(doc.RootElement())) return nullptr;
    return map;
}

Size TMXMapInfo::getMapSizePx() const { return Size(_columns * _tileSize.width, _rows * _tileSize.height); }

const std::string& TMXMapInfo::getProperty(const std::string& name) const { return lookup(_properties, name); }

const TMXLayerInfo* TMXMapInfo::findLayer(const std::string& name) const {
    for (const TMXLayerInfo& l : _layers) {
        // Where names repeat, the first layer in file order is found.
        if (l.name == name) return &l;
    }
    return nullptr;
}

const TMXObjectGroup* TMXMapInfo::findObjectGroup(const std::string& name) const {
    for (const TMXObjectGroup& g : _objectGroups) {
        if (g.name == name) return &g;
    }
    return nullptr;
}

const TMXTilesetInfo* TMXMapInfo::tilesetForGid(const uint32_t gid) const {
    const uint32_t id = tmxTileId(gid);
    const TMXTilesetInfo* found = nullptr;
    for (const TMXTilesetInfo& ts : _tilesets) {
        // No early exit: the last match is the wanted one, because the list ascends by first gid.
        // The result is null only if no tileset starts at or below the id, and it does not promise
        // that the tileset holds that tile.
        if (ts.firstGid <= id) found = &ts;
    }
    return found;
}

}  // namespace engine

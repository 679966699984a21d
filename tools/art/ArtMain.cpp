// Draws every picture listed in the picture list and packs the sprite sheet.
// Usage: bubbles_art <pictures.json> <font.ttf> <asset root> <staging dir> <stamp file> [--contact <png>]
#include "Canvas.h"
#include "MapPath.h"
#include "Recipes.h"
#include "SpriteSheet.h"
#include "common/ToolFiles.h"

#include <nlohmann/json.hpp>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using nlohmann::json;

namespace art {

// A key that is missing and a key of the wrong type are treated alike: both give the fallback,
// with no message. The other param helpers follow the same rule.
std::string paramString(const json &p, const char *key, const std::string &fallback)
{
    const auto it = p.find(key);
    return it != p.end() && it->is_string() ? it->get<std::string>() : fallback;
}

// Accepts whole and fractional JSON numbers. A number written as text, such as "5", gives the
// fallback.
double paramNumber(const json &p, const char *key, double fallback)
{
    const auto it = p.find(key);
    return it != p.end() && it->is_number() ? it->get<double>() : fallback;
}

// The fallback is colour text too and goes through the same parser as a value from the list.
Rgb paramColor(const json &p, const char *key, const std::string &fallback)
{
    return parseRgb(paramString(p, key, fallback));
}

bool paramBool(const json &p, const char *key, bool fallback)
{
    const auto it = p.find(key);
    return it != p.end() && it->is_boolean() ? it->get<bool>() : fallback;
}

} // namespace art

namespace {

struct Picture {
    std::string name;
    std::string place; // "sheet", "root" or "staging"
    // Owned here, so the drawing stays at the same address when the vector of pictures grows and
    // moves its elements.
    std::unique_ptr<art::Canvas> canvas;
};

bool writeText(const fs::path &path, const std::string &text)
{
    // The error code is not looked at because a missing directory shows up right after, as a
    // stream that fails to open.
    std::error_code ec;
    fs::create_directories(path.parent_path(), ec);
    std::ofstream out(path, std::ios::binary);
    out << text;
    return static_cast<bool>(out);
}

bool savePicture(const art::Canvas &canvas, const fs::path &path)
{
    std::error_code ec;
    fs::create_directories(path.parent_path(), ec);
    const std::string ext = path.extension().string();
    // The file extension picks the encoder: .jpg and .jpeg go to JPEG, which has no transparency,
    // and anything else is written as PNG.
    if (ext == ".jpg" || ext == ".jpeg") return canvas.writeJpeg(path.string(), 86);
    return canvas.writePng(path.string());
}

// Draws in list order and stops at the first bad entry. On false, out may already hold the
// pictures drawn before it.
bool drawAll(const json &list, const std::map<std::string, art::Recipe> &recipes, std::vector<Picture> &out)
{
    for (const json &entry : list) {
        const std::string name = art::paramString(entry, "name", "");
        const std::string draw = art::paramString(entry, "draw", "");
        const std::string place = art::paramString(entry, "in", "sheet");
        const auto size = entry.find("size");
        // The order of these tests matters: size is dereferenced only once it is known to exist,
        // and its two elements are read only once it is known to be an array of two.
        if (!toolfiles::isSafeRelative(name) || size == entry.end() || !size->is_array() || size->size() != 2 ||
            !(*size)[0].is_number_integer() || !(*size)[1].is_number_integer()) {
            std::fprintf(stderr, "ART: [%s] needs a relative name and a size [w, h]\n", name.c_str());
            return false;
        }
        const int w = (*size)[0].get<int>(), h = (*size)[1].get<int>();
        const auto recipe = recipes.find(draw);
        // Sides from 1 to 4096 pixels are accepted, so 64 by 64 passes while 0 or 5000 is refused
        // before a canvas of that size is made.
        if (recipe == recipes.end() || w <= 0 || h <= 0 || w > 4096 || h > 4096 ||
            (place != "sheet" && place != "root" && place != "staging")) {
            std::fprintf(stderr, "ART: [%s] unknown recipe \"%s\", place \"%s\" or bad size\n", name.c_str(),
                         draw.c_str(), place.c_str());
            return false;
        }
        auto canvas = std::make_unique<art::Canvas>(w, h);
        // The recipe gets the whole entry, so its own settings, such as "color" or "symbol", sit
        // beside the name and size.
        recipe->second(*canvas, entry);
        out.push_back({name, place, std::move(canvas)});
    }
    return true;
}

bool writeSheet(const json &doc, std::vector<Picture> &pictures, const fs::path &root)
{
    const json sheet = doc.value("sheet", json::object());
    const std::string plistName = art::paramString(sheet, "plist", "bubbles.plist");
    const std::string textureName = art::paramString(sheet, "texture", "bubbles.png");
    std::vector<art::SheetFrame> frames;
    // Runs parallel to frames: the same index means the same picture. The pointers reach into
    // pictures, which must not grow or shrink while they are in use.
    std::vector<const Picture *> sources;
    for (const Picture &p : pictures) {
        if (p.place != "sheet") continue;
        frames.push_back({p.name, p.canvas->width(), p.canvas->height()});
        sources.push_back(&p);
    }
    const art::SheetLayout layout =
        art::packShelves(frames, int(art::paramNumber(sheet, "pageWidth", 1024)), int(art::paramNumber(sheet, "padding", 2)));
    // Checked before the page is made, since the layout's width and height are used as the page
    // size.
    if (!layout.ok) {
        std::fprintf(stderr, "ART: a sprite frame is wider than the sheet page\n");
        return false;
    }
    art::Canvas page(layout.width, layout.height);
    for (size_t i = 0; i < frames.size(); ++i) {
        // Moves the picture's origin to its frame position. Outside its own bounds the source is
        // transparent, so painting the whole page leaves the other frames as they are.
        cairo_set_source_surface(page.cr(), sources[i]->canvas->surface(), frames[i].x, frames[i].y);
        cairo_paint(page.cr());
    }
    const fs::path plistPath = root / plistName;
    // The texture goes beside the plist, not straight under root: plist "ui/a.plist" with texture
    // "a.png" gives root/ui/a.png.
    const fs::path texturePath = plistPath.parent_path() / textureName;
    return savePicture(page, texturePath) && writeText(plistPath, art::sheetPlist(frames, layout, textureName));
}

// Level spots of every map segment, for whoever lays out the tiled maps.
bool writeMapSpots(const json &list, const fs::path &staging)
{
    json out = json::object();
    for (const json &entry : list) {
        if (art::paramString(entry, "draw", "") != "mapSegment") continue;
        // Read without a check, so this must run after drawAll, which has refused entries lacking
        // a size of two integers.
        const double h = entry["size"][1].get<double>();
        json spots = json::array();
        for (const art::MapSpot &s : art::MapPath::fromJson(entry).spots(h))
            spots.push_back({{"level", s.level}, {"x", std::lround(s.x)}, {"y", std::lround(s.y)}});
        // Keyed by picture name; a second segment with the same name would replace the first.
        out[entry["name"].get<std::string>()] = spots;
    }
    return writeText(staging / "map_level_spots.json", out.dump(2) + "\n");
}

// A preview of every picture on a checkerboard, labelled, for looking at the set by eye.
bool writeContactSheet(const std::vector<Picture> &pictures, const std::string &path)
{
    const int cell = 150, cols = 8;
    // Rounds up so a part-filled last row gets its space: 17 pictures give (17 + 7) / 8 = 3 rows.
    const int rows = int((pictures.size() + cols - 1) / cols);
    art::Canvas sheet(cols * cell, rows * cell);
    cairo_t *cr = sheet.cr();
    for (int y = 0; y < rows * cell; y += 10)
        for (int x = 0; x < cols * cell; x += 10) {
            cairo_rectangle(cr, x, y, 10, 10);
            // The parity of the tile's column plus row picks the shade, so direct neighbours
            // differ: tile (0, 0) is light and (10, 0) is dark.
            const double v = ((x + y) / 10) % 2 ? 0.78 : 0.9;
            cairo_set_source_rgb(cr, v, v, v);
            cairo_fill(cr);
        }
    for (size_t i = 0; i < pictures.size(); ++i) {
        const art::Canvas &c = *pictures[i].canvas;
        const double ox = double(i % cols) * cell, oy = double(i / cols) * cell;
        // Fits the picture into 140 by 124 pixels, leaving room for the label, and enlarges at
        // most twofold. A 64 by 64 picture gets min(2, 2.19, 1.94) = 1.94.
        const double scale = std::min(2.0, std::min(double(cell - 10) / c.width(), double(cell - 26) / c.height()));
        cairo_save(cr);
        cairo_translate(cr, ox + (cell - c.width() * scale) / 2, oy + 4 + (cell - 26 - c.height() * scale) / 2);
        cairo_scale(cr, scale, scale);
        cairo_set_source_surface(cr, c.surface(), 0, 0);
        cairo_paint(cr);
        cairo_restore(cr);
        std::string label = fs::path(pictures[i].name).filename().string();
        sheet.text(label, ox + cell / 2.0, oy + cell - 11, 12, {0.1, 0.1, 0.2}, {1, 1, 1}, 0);
    }
    return sheet.writePng(path);
}

} // namespace

int main(int argc, char **argv)
{
    // The program name and five required arguments make six. Wrong usage returns 2, while the
    // failures further down return 1.
    if (argc < 6) {
        std::fprintf(stderr, "usage: %s <pictures.json> <font.ttf> <asset root> <staging dir> <stamp> [--contact <png>]\n",
                     argv[0]);
        return 2;
    }
    json doc;
    if (!toolfiles::readJsonList(argv[1], "pictures", "ART", "picture list", doc)) return 1;
    if (!art::Canvas::loadFont(argv[2])) return 1;

    std::map<std::string, art::Recipe> recipes;
    // The three groups add to one map, so a name used by two of them would end up with the later
    // recipe.
    art::addBubbleRecipes(recipes);
    art::addInterfaceRecipes(recipes);
    art::addSceneryRecipes(recipes);

    std::vector<Picture> pictures;
    if (!drawAll(doc["pictures"], recipes, pictures)) return 1;

    const fs::path root = argv[3], staging = argv[4];
    for (const Picture &p : pictures) {
        // These are packed together by writeSheet below instead of being saved one by one.
        if (p.place == "sheet") continue;
        const fs::path target = (p.place == "root" ? root : staging) / p.name;
        if (!savePicture(*p.canvas, target)) {
            std::fprintf(stderr, "ART: [%s] cannot be written\n", target.string().c_str());
            return 1;
        }
    }
    if (!writeSheet(doc, pictures, root) || !writeMapSpots(doc["pictures"], staging)) return 1;
    // The flag sits at index 6 and its path at index 7, hence at least eight arguments. With
    // fewer, no preview is written.
    if (argc >= 8 && std::string(argv[6]) == "--contact" && !writeContactSheet(pictures, argv[7])) return 1;
    // Written last, so a run that fails earlier does not renew the stamp.
    if (!writeText(argv[5], std::to_string(pictures.size()) + " pictures\n")) return 1;
    return 0;
}

// Shared pieces of the asset compiler: the build context, JSON reading and the
// picture store every frame animation draws its pictures from.
#pragma once

#include <cairo.h>
#include <nlohmann/json.hpp>

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace assetc {

using Json = nlohmann::json;
namespace fs = std::filesystem;

// A picture a frame animation can show. PNG-like pictures are kept as cairo
// surfaces and packed into atlas pages; JPEG pictures keep their file bytes
// and become image sets of their own (no re-encoding, no alpha).
struct Picture {
    int width = 0;
    int height = 0;
    cairo_surface_t* surface = nullptr;  // owned; null for a JPEG picture
    std::vector<uint8_t> jpegFile;
    bool additive = false;

    bool isJpeg() const { return surface == nullptr; }
};

class Context;

// Pictures by name: "bubbles/..." is a frame of the sprite sheet, "ui/..." and
// "anim/..." are files the picture tool left in the staging folder, any other
// name is drawn here from a recipe of the drawn-picture list.
class PictureStore {
public:
    explicit PictureStore(Context& ctx) : _ctx(ctx) {}
    ~PictureStore();
    PictureStore(const PictureStore&) = delete;
    PictureStore& operator=(const PictureStore&) = delete;

    void setRecipes(const Json& recipes) { _recipes = recipes; }
    // Null (reported as a build error once) when the picture cannot be made.
    const Picture* get(const std::string& name);

private:
    bool loadSheet();
    std::unique_ptr<Picture> loadStaging(const std::string& name);
    std::unique_ptr<Picture> cutSheetFrame(const std::string& name);
    std::unique_ptr<Picture> draw(const std::string& name);

    Context& _ctx;
    Json _recipes = Json::object();
    std::map<std::string, std::unique_ptr<Picture>> _pictures;
    std::map<std::string, bool> _failed;
    bool _sheetTried = false;
    cairo_surface_t* _sheet = nullptr;
    Json _sheetFrames;
};

class Context {
public:
    fs::path sources;  // the readable sources (assets/)
    fs::path staging;  // pictures left by the picture tool
    fs::path root;     // the asset root being written
    fs::path font;     // the game's TrueType font
    PictureStore pictures{*this};

    // Every problem is reported and counted; the build step fails at the end
    // so that one run shows all of them.
    void error(const char* fmt, ...) __attribute__((format(printf, 2, 3)));
    int errorCount() const { return _errors; }

    bool readJson(const fs::path& path, Json& out);
    bool writeBytes(const fs::path& relative, const std::vector<uint8_t>& bytes);
    bool writeText(const fs::path& relative, const std::string& text);
    // Makes the folders of an asset path and gives its full path.
    std::string prepare(const fs::path& relative);

private:
    int _errors = 0;
};

// Small typed readers over JSON objects that tolerate a missing key.
double num(const Json& j, const char* key, double fallback);
std::string str(const Json& j, const char* key, const std::string& fallback = std::string());
bool flag(const Json& j, const char* key, bool fallback = false);

// "#rrggbb" or "#aarrggbb" → 0xAARRGGBB; false when malformed.
bool parseColor(const std::string& text, uint32_t& argb);

// Cairo drawing with the game font (text pictures and labels of hints).
bool drawRecipe(Context& ctx, const Json& recipe, cairo_surface_t*& out);

// Encodes a cairo surface as a PNG file in memory.
std::vector<uint8_t> encodePng(cairo_surface_t* surface);

}  // namespace assetc

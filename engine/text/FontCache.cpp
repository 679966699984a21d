/*
 * Hands out font faces keyed by path and pixel size, opening each on first request. getFont looks
 * among the opened faces, then among the remembered failures, and only then loads the file and
 * asks the installed rasteriser for a face. File bytes are shared between the sizes of one path.
 * The cache owns the faces and callers get raw pointers.
 */
#include "engine/text/FontCache.h"

#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"
#include "engine/text/FontRasterizer.h"

namespace engine {

FontCache* FontCache::s_instance = nullptr;

namespace {

// Sizes beyond this are a typo, and would make huge glyph bitmaps.
constexpr int kMaxSizePx = 512;

}  // namespace

FontCache* FontCache::getInstance() {
    if (!s_instance) s_instance = new FontCache();
    return s_instance;
}

void FontCache::destroyInstance() {
    delete s_instance;
    s_instance = nullptr;
}

FontCache::~FontCache() = default;

FontFace* FontCache::getFont(const std::string& path, const int sizePx) {
    const auto key = std::make_pair(path, sizePx);
    if (const auto it = _faces.find(key); it != _faces.end()) return it->second.get();
    if (_failed.count(key)) return nullptr;
    // A missing rasteriser is not recorded in _failed, so the same request can succeed once one is
    // installed.
    FontRasterizer* rasterizer = FontRasterizer::getInstance();
    if (!rasterizer) {
        logOnce("FONT: [%s] no font rasteriser installed (call engine::installSdlGraphics())", path.c_str());
        return nullptr;
    }
    if (sizePx <= 0 || sizePx > kMaxSizePx) {
        logOnce("FONT: [%s] unusable size %d", path.c_str(), sizePx);
        _failed.insert(key);
        return nullptr;
    }
    // operator[] adds an empty slot for a new path, which is why the failure branch below erases
    // it again.
    std::shared_ptr<const std::vector<uint8_t>>& bytes = _files[path];
    if (!bytes) {
        auto data = std::make_shared<std::vector<uint8_t>>(FileUtils::getInstance()->getDataFromFile(path));
        if (data->empty()) {
            _files.erase(path);
            logOnce("FONT: [%s] file missing or empty", path.c_str());
            _failed.insert(key);
            return nullptr;
        }
        bytes = std::move(data);
    }
    std::string why;
    std::unique_ptr<FontFace> face = rasterizer->openFont(bytes, sizePx, why);
    if (!face) {
        logOnce("FONT: [%s] cannot be opened: %s", path.c_str(), why.c_str());
        _failed.insert(key);
        return nullptr;
    }
    FontFace* raw = face.get();
    _faces.emplace(key, std::move(face));
    return raw;
}

// Destroys the faces, so pointers from getFont must not be used afterwards. Clearing _failed lets
// failed fonts be tried again.
void FontCache::removeAllFonts() {
    _faces.clear();
    _files.clear();
    _failed.clear();
}

}  // namespace engine

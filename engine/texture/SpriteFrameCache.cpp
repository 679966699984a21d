/*
 * Turns sprite-sheet property lists into named frames and remembers which sheet added which name.
 * The file loaders obtain the plist and texture and hand both to addSpriteFramesWithDictionary,
 * which reads each entry into FrameFields with the reader for its format, checks it against the
 * texture and stores the frame through addSpriteFrame. While that loop runs, _currentFileNames
 * points at the sheet's name set, so addSpriteFrame can record what it inserts;
 * removeSpriteFramesFromFile later works from that set.
 */
#include "engine/texture/SpriteFrameCache.h"

#include <cmath>
#include <cstdlib>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/base/Log.h"
#include "engine/io/PropertyList.h"
#include "engine/texture/SpriteFrame.h"
#include "engine/texture/Texture2D.h"
#include "engine/texture/TextureCache.h"

namespace engine {

SpriteFrameCache* SpriteFrameCache::s_instance = nullptr;

namespace {

// Pulls the numbers out of "{{x,y},{w,h}}"-style strings in order; spaces,
// signs and fractions allowed. A wrong count means "absent".
bool parseNumbers(const std::string& text, const size_t want, float* out) {
    size_t count = 0;
    const char* p = text.c_str();
    while (*p) {
        if ((*p >= '0' && *p <= '9') || *p == '-' || *p == '+' || *p == '.') {
            char* end = nullptr;
            const float v = std::strtof(p, &end);
            // strtof converts nothing from a lone '-' or '.', which makes the whole string
            // malformed.
            if (end == p) return false;
            // Tested before the write, so a surplus number cannot run past out: with want 2, the
            // third number of "1,2,3" fails here. A number too large for a float becomes infinity
            // and is refused as well.
            if (count == want || !std::isfinite(v)) return false;
            out[count++] = v;
            p = end;
            continue;
        }
        if (*p != '{' && *p != '}' && *p != ',' && *p != ' ' && *p != '\t') return false;
        ++p;
    }
    // Too few numbers fail too. Braces are skipped, not matched, so "{{2,4},{30,20}}" and
    // "2,4,30,20" both give 2, 4, 30, 20.
    return count == want;
}

bool parseRect(const PlistValue& v, Rect& out) {
    float n[4];
    if (!v.isString() || !parseNumbers(v.asString(), 4, n)) return false;
    out = Rect(n[0], n[1], n[2], n[3]);
    return true;
}

// Leaves a and b untouched on failure; callers with a default assign it when this returns false.
bool parsePair(const PlistValue& v, float& a, float& b) {
    float n[2];
    if (!v.isString() || !parseNumbers(v.asString(), 2, n)) return false;
    a = n[0];
    b = n[1];
    return true;
}

// Common result of the format readers. Whatever the plist layout, rect.size is in the sprite's own
// orientation, as checkFits and SpriteFrame expect.
struct FrameFields {
    Rect rect;
    bool rotated = false;
    Vec2 offset;
    Size originalSize;
    std::vector<std::string> aliases;
};

bool readFormat0(const PlistValue& d, FrameFields& f) {
    // All four keys are checked before f is written, so after a failure readFormat12 can be tried
    // on the same, still default, object.
    for (const char* key : {"x", "y", "width", "height"}) {
        if (!d[key].isNumber()) return false;
    }
    f.rect = Rect(d["x"].asFloat(), d["y"].asFloat(), d["width"].asFloat(), d["height"].asFloat());
    f.offset = Vec2(d["offsetX"].asFloat(), d["offsetY"].asFloat());
    // Some old tools wrote the original size negative.
    f.originalSize = Size(std::fabs(d["originalWidth"].asFloat(f.rect.size.width)),
                          std::fabs(d["originalHeight"].asFloat(f.rect.size.height)));
    return true;
}

// Only the frame rectangle is required. Without a readable offset the frame is centred, and
// without a readable sourceSize it counts as untrimmed.
bool readFormat12(const PlistValue& d, const int format, FrameFields& f) {
    if (!parseRect(d["frame"], f.rect)) return false;
    if (!parsePair(d["offset"], f.offset.x, f.offset.y)) f.offset = Vec2();
    if (!parsePair(d["sourceSize"], f.originalSize.width, f.originalSize.height)) f.originalSize = f.rect.size;
    // A "rotated" key is honoured in format 2 and ignored in format 1.
    f.rotated = format == 2 && d["rotated"].asBool(false);
    return true;
}

bool readFormat3(const PlistValue& d, FrameFields& f) {
    Rect textureRect;
    Size spriteSize;
    if (!parseRect(d["textureRect"], textureRect)) return false;
    // textureRect's size may be in texture orientation; spriteSize is not.
    if (!parsePair(d["spriteSize"], spriteSize.width, spriteSize.height)) return false;
    // Takes the position from textureRect and the size from spriteSize: {{2,2},{20,30}} with
    // {30,20} gives a 30x20 frame at (2, 2).
    f.rect = Rect(textureRect.origin, spriteSize);
    if (!parsePair(d["spriteOffset"], f.offset.x, f.offset.y)) f.offset = Vec2();
    if (!parsePair(d["spriteSourceSize"], f.originalSize.width, f.originalSize.height)) f.originalSize = spriteSize;
    f.rotated = d["textureRotated"].asBool(false);
    for (const PlistValue& a : d["aliases"].elements()) {
        if (a.isString() && !a.asString().empty()) f.aliases.push_back(a.asString());
    }
    return true;
}

// Returns null when the frame fits, otherwise a literal for the caller's log line.
const char* checkFits(const FrameFields& f, const Texture2D* texture) {
    const Rect& r = f.rect;
    if (r.size.width <= 0.0f || r.size.height <= 0.0f) return "empty frame rectangle";
    if (f.originalSize.width <= 0.0f || f.originalSize.height <= 0.0f) return "empty original size";
    // A turned frame covers its height across and its width down. At x 100 a rotated 30x20 frame
    // ends at 100 + 20 = 120, so it just fits a texture 120 pixels wide.
    const float w = f.rotated ? r.size.height : r.size.width;
    const float h = f.rotated ? r.size.width : r.size.height;
    if (r.origin.x < 0.0f || r.origin.y < 0.0f || r.origin.x + w > static_cast<float>(texture->getPixelsWide()) ||
        r.origin.y + h > static_cast<float>(texture->getPixelsHigh())) {
        return "frame lies outside the texture";
    }
    return nullptr;
}

// Keeps the slash so a file name can be appended directly: "ui/hud.plist" gives "ui/", and a bare
// name gives an empty string.
std::string directoryOf(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::string withPngExtension(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    const size_t dot = path.find_last_of('.');
    // A dot before the last slash belongs to a directory: "a.b/hud" becomes "a.b/hud.png", not
    // "a.png".
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return path + ".png";
    return path.substr(0, dot) + ".png";
}

}  // namespace

SpriteFrameCache* SpriteFrameCache::getInstance() {
    if (!s_instance) s_instance = new SpriteFrameCache();
    return s_instance;
}

void SpriteFrameCache::destroyInstance() {
    delete s_instance;
    s_instance = nullptr;
}

SpriteFrameCache::~SpriteFrameCache() = default;

bool SpriteFrameCache::addSpriteFramesWithFile(const std::string& plist) {
    if (isSpriteFramesWithFileLoaded(plist)) return true;
    const PlistValue root = PropertyList::loadFile(plist);
    if (root.isNull()) return false;  // PropertyList logged why
    const std::string named = root["metadata"]["textureFileName"].asString();
    // For "ui/hud.plist", a textureFileName of "page.png" gives "ui/page.png"; with no name it is
    // "ui/hud.png".
    const std::string textureFile = named.empty() ? withPngExtension(plist) : directoryOf(plist) + named;
    Texture2D* texture = TextureCache::getInstance()->addImage(textureFile);
    if (!texture) {
        log("SPRITEFRAME: [%s] texture '%s' could not be loaded", plist.c_str(), textureFile.c_str());
        return false;
    }
    return addSpriteFramesWithDictionary(root, texture, plist);
}

bool SpriteFrameCache::addSpriteFramesWithFile(const std::string& plist, Texture2D* texture) {
    if (isSpriteFramesWithFileLoaded(plist)) return true;
    if (!texture) {
        log("SPRITEFRAME: [%s] no texture given", plist.c_str());
        return false;
    }
    const PlistValue root = PropertyList::loadFile(plist);
    if (root.isNull()) return false;
    return addSpriteFramesWithDictionary(root, texture, plist);
}

bool SpriteFrameCache::addSpriteFramesWithFile(const std::string& plist, const std::string& textureFile) {
    Texture2D* texture = TextureCache::getInstance()->addImage(textureFile);
    if (!texture) {
        log("SPRITEFRAME: [%s] texture '%s' could not be loaded", plist.c_str(), textureFile.c_str());
        return false;
    }
    return addSpriteFramesWithFile(plist, texture);
}

bool SpriteFrameCache::addSpriteFramesWithDictionary(const PlistValue& plist, Texture2D* texture,
                                                     const std::string& name) {
    const PlistValue& frames = plist["frames"];
    if (!frames.isDict()) {
        log("SPRITEFRAME: [%s] no \"frames\" dictionary", name.c_str());
        return false;
    }
    if (!texture) {
        log("SPRITEFRAME: [%s] no texture", name.c_str());
        return false;
    }
    const PlistValue& format = plist["metadata"]["format"];
    // A plist without a format counts as format 0; the -1 fallback falls to the range check below.
    const int fmt = format.isNull() ? 0 : format.asInt(-1);
    if (fmt < 0 || fmt > 3) {
        log("SPRITEFRAME: [%s] unsupported format %s", name.c_str(), format.asString().c_str());
        return false;
    }
    // Creating this entry is what marks the sheet as loaded, even if every frame below is skipped.
    // The checks above return before it, so a refused sheet can be tried again.
    std::unordered_set<std::string>& names = _loadedFiles[name];
    _currentFileNames = &names;
    for (const auto& [frameName, d] : frames.entries()) {
        FrameFields fields;
        // Sheets without metadata are format 0, but some of them carry
        // format-2 frame keys; accept those too.
        const bool parsed = d.isDict() && (fmt == 0   ? readFormat0(d, fields) || readFormat12(d, 2, fields)
                                           : fmt == 3 ? readFormat3(d, fields)
                                                      : readFormat12(d, fmt, fields));
        if (!parsed) {
            log("SPRITEFRAME: [%s] frame '%s' is malformed, skipped", name.c_str(), frameName.c_str());
            continue;
        }
        if (const char* why = checkFits(fields, texture)) {
            log("SPRITEFRAME: [%s] frame '%s': %s, skipped", name.c_str(), frameName.c_str(), why);
            continue;
        }
        SpriteFrame* frame =
            SpriteFrame::createWithTexture(texture, fields.rect, fields.rotated, fields.offset, fields.originalSize);
        addSpriteFrame(frame, frameName);
        // Aliases share the one SpriteFrame object, so a change made through one name shows under
        // the others.
        for (const std::string& alias : fields.aliases) addSpriteFrame(frame, alias);
    }
    // Frames added directly from now on belong to no sheet, and the pointer must not outlast the
    // _loadedFiles entry it refers to.
    _currentFileNames = nullptr;
    return true;
}

bool SpriteFrameCache::isSpriteFramesWithFileLoaded(const std::string& plist) const {
    return _loadedFiles.count(plist) != 0;
}

void SpriteFrameCache::addSpriteFrame(SpriteFrame* frame, const std::string& name) {
    if (!frame || name.empty()) return;
    const auto it = _frames.find(name);
    if (it != _frames.end()) {
        // Adding the same frame again under its name is silent. Either way the name is not
        // recorded for the current sheet, so unloading a sheet that lost a clash leaves the first
        // sheet's frame cached.
        if (it->second.get() != frame) logOnce("SPRITEFRAME: [%s] already cached, keeping the first", name.c_str());
        return;
    }
    _frames.emplace(name, frame);
    if (_currentFileNames) _currentFileNames->insert(name);
}

SpriteFrame* SpriteFrameCache::getSpriteFrameByName(const std::string& name) const {
    SpriteFrame* f = findSpriteFrame(name);
    if (!f) logOnce("SPRITEFRAME: [%s] not found", name.c_str());
    return f;
}

SpriteFrame* SpriteFrameCache::findSpriteFrame(const std::string& name) const {
    const auto it = _frames.find(name);
    // The cache keeps its own reference; a caller that needs the frame beyond its removal must
    // retain it.
    return it == _frames.end() ? nullptr : it->second.get();
}

void SpriteFrameCache::removeSpriteFrames() {
    _frames.clear();
    // Forgetting the sheets as well lets addSpriteFramesWithFile load them again.
    _loadedFiles.clear();
}

void SpriteFrameCache::removeSpriteFrameByName(const std::string& name) { _frames.erase(name); }

void SpriteFrameCache::removeSpriteFramesFromFile(const std::string& plist) {
    const auto it = _loadedFiles.find(plist);
    if (it == _loadedFiles.end()) return;
    // The names live inside the _loadedFiles entry, so that entry is erased only after this walk.
    // A name already gone from _frames is simply passed over.
    for (const std::string& n : it->second) _frames.erase(n);
    _loadedFiles.erase(it);
}

void SpriteFrameCache::removeUnusedSpriteFrames() {
    for (auto it = _frames.begin(); it != _frames.end();) {
        // A count of 1 is the map's own reference. erase returns the next iterator, which keeps
        // the walk valid while entries disappear.
        it = it->second->getReferenceCount() == 1 ? _frames.erase(it) : std::next(it);
    }
}

}  // namespace engine

/*
 * Turns atlas text into pages and regions, then answers name lookups and maps image coordinates to
 * page coordinates. AtlasParser reads the text line by line and writes straight into the Atlas it
 * was given, with a small state deciding whether a bare name opens a page or a region. Once the
 * whole text has parsed, createFromText builds each page's path and runs the loader, which may
 * change the page size. Regions keep pixel values and mapUV divides by the page size at call time,
 * so texture coordinates should be computed after loading.
 */
#include "engine/skeleton/Atlas.h"

#include <charconv>

#include "engine/texture/Texture2D.h"

namespace engine::skeleton {

namespace {

// Returns a view into the same characters, so the result lives only as long as the source text.
// Including '\r' lets files with Windows line ends parse the same way.
std::string_view trim(std::string_view s) {
    const char* ws = " \t\r\n";
    const size_t b = s.find_first_not_of(ws);
    if (b == std::string_view::npos) return {};
    const size_t e = s.find_last_not_of(ws);
    return s.substr(b, e - b + 1);
}

// Comma-separated integers; false when a field is not a number or the count
// is below `minCount`.
bool parseInts(std::string_view value, int* out, int minCount, int maxCount) {
    int n = 0;
    // Reading stops at maxCount, so surplus fields are ignored: "4, 8, 15" with a maximum of 2
    // yields 4 and 8 and succeeds. A lone "4," gives one value and fails a minimum of 2.
    while (!value.empty() && n < maxCount) {
        const size_t comma = value.find(',');
        const std::string_view field = trim(value.substr(0, comma));
        int v = 0;
        const char* end = field.data() + field.size();
        auto [ptr, ec] = std::from_chars(field.data(), end, v);
        // Comparing ptr with end rejects trailing characters such as "12px", which from_chars
        // would otherwise accept as 12. Values too large for int fail through ec. Fields already
        // written to out stay there on failure.
        if (field.empty() || ec != std::errc() || ptr != end) return false;
        out[n++] = v;
        if (comma == std::string_view::npos) break;
        value.remove_prefix(comma + 1);
    }
    return n >= minCount;
}

}  // namespace

// Single-use reader. _page and _region are borrowed pointers to objects the atlas owns; they
// survive growth of the vectors because those hold unique_ptrs, so only the pointers move.
class AtlasParser {
public:
    AtlasParser(Atlas& atlas, std::string* error) : _atlas(atlas), _error(error) {}

    bool parse(std::string_view text) {
        int lineNo = 0;
        while (!text.empty()) {
            const size_t nl = text.find('\n');
            const std::string_view raw = text.substr(0, nl);
            text.remove_prefix(nl == std::string_view::npos ? text.size() : nl + 1);
            ++lineNo;
            if (!parseLine(trim(raw), lineNo)) return false;
        }
        // A region is normally closed by the line that follows it; the last one may have none, so
        // it is closed here.
        if (!finishRegion()) return false;
        if (_atlas._pages.empty()) return fail("Atlas: no page found");
        return true;
    }

private:
    enum class State { ExpectPage, InPage, InRegion };

    bool parseLine(std::string_view line, int lineNo) {
        _lineNo = lineNo;
        // A blank line ends both the region and its page. Several in a row are harmless, since
        // finishRegion does nothing once _region is null.
        if (line.empty()) {
            if (!finishRegion()) return false;
            _state = State::ExpectPage;
            return true;
        }
        const size_t colon = line.find(':');
        if (colon == std::string_view::npos) {
            if (!finishRegion()) return false;
            // The same kind of line means two things: the first name after a blank line is a page,
            // later ones are its regions. startRegion is therefore reached only after startPage
            // has set _page.
            if (_state == State::ExpectPage) return startPage(line);
            return startRegion(line);
        }
        const std::string_view key = trim(line.substr(0, colon));
        const std::string_view value = trim(line.substr(colon + 1));
        switch (_state) {
            case State::ExpectPage: return true;  // header lines before a page carry nothing we use
            case State::InPage: return pageProperty(key, value);
            case State::InRegion: return regionProperty(key, value);
        }
        return true;
    }

    bool startPage(std::string_view name) {
        auto page = std::make_unique<AtlasPage>();
        page->name = std::string(name);
        _page = page.get();
        _atlas._pages.push_back(std::move(page));
        _state = State::InPage;
        return true;
    }

    bool startRegion(std::string_view name) {
        auto region = std::make_unique<AtlasRegion>();
        region->name = std::string(name);
        region->page = _page;
        _region = region.get();
        // These flags belong to the region being read and must be reset here, or a region without
        // a size would pass on its predecessor's.
        _hasSize = false;
        _hasOrig = false;
        _atlas._regions.push_back(std::move(region));
        _state = State::InRegion;
        return true;
    }

    bool pageProperty(std::string_view key, std::string_view value) {
        if (key == "size") {
            int v[2] = {0, 0};
            if (!parseInts(value, v, 2, 2) || v[0] < 0 || v[1] < 0) return badValue(key);
            _page->width = v[0];
            _page->height = v[1];
        } else if (key == "pma") {
            _page->pma = value == "true";
        }
        // format, filter, repeat, scale and unknown keys do not change how we draw.
        return true;
    }

    bool regionProperty(std::string_view key, std::string_view value) {
        AtlasRegion& r = *_region;
        int v[4] = {0, 0, 0, 0};
        if (key == "rotate") {
            if (value == "true") {
                r.degrees = 90;
            } else if (value == "false") {
                r.degrees = 0;
            } else {
                if (!parseInts(value, v, 1, 1)) return badValue(key);
                // The remainder of a negative number is negative in C++, so 360 is added before
                // the second modulo: -90 becomes 270, and 450 becomes 90. Anything but a quarter
                // turn is rejected, because mapUV has no case for it.
                const int d = ((v[0] % 360) + 360) % 360;
                if (d % 90 != 0) return badValue(key);
                r.degrees = d;
            }
        } else if (key == "xy") {
            if (!parseInts(value, v, 2, 2)) return badValue(key);
            r.x = v[0];
            r.y = v[1];
        } else if (key == "size") {
            if (!parseInts(value, v, 2, 2) || v[0] < 0 || v[1] < 0) return badValue(key);
            r.packedWidth = v[0];
            r.packedHeight = v[1];
            _hasSize = true;
        } else if (key == "bounds") {
            // Combines "xy" and "size" in one line, as "offsets" does for "offset" and "orig".
            // Positions may be negative, sizes may not.
            if (!parseInts(value, v, 4, 4) || v[2] < 0 || v[3] < 0) return badValue(key);
            r.x = v[0];
            r.y = v[1];
            r.packedWidth = v[2];
            r.packedHeight = v[3];
            _hasSize = true;
        } else if (key == "orig") {
            if (!parseInts(value, v, 2, 2) || v[0] < 0 || v[1] < 0) return badValue(key);
            r.originalWidth = v[0];
            r.originalHeight = v[1];
            _hasOrig = true;
        } else if (key == "offset") {
            if (!parseInts(value, v, 2, 2)) return badValue(key);
            r.offsetX = v[0];
            r.offsetY = v[1];
        } else if (key == "offsets") {
            if (!parseInts(value, v, 4, 4) || v[2] < 0 || v[3] < 0) return badValue(key);
            r.offsetX = v[0];
            r.offsetY = v[1];
            r.originalWidth = v[2];
            r.originalHeight = v[3];
            _hasOrig = true;
        } else if (key == "index") {
            if (!parseInts(value, v, 1, 1)) return badValue(key);
            r.index = v[0];
        }
        // split, pad and custom values are not used by skeletons.
        return true;
    }

    bool finishRegion() {
        if (_state != State::InRegion || !_region) return true;
        AtlasRegion& r = *_region;
        // Cleared before the checks so that a region is finished only once, even though _state
        // still says InRegion.
        _region = nullptr;
        if (!_hasSize) return fail("Atlas: region '" + r.name + "' has no size");
        // With no original size given, or one with a zero side, the image counts as unstripped and
        // the packed size stands in for it.
        if (!_hasOrig || r.originalWidth == 0 || r.originalHeight == 0) {
            r.originalWidth = r.packedWidth;
            r.originalHeight = r.packedHeight;
        }
        return true;
    }

    bool badValue(std::string_view key) {
        return fail("Atlas: invalid '" + std::string(key) + "' value at line " + std::to_string(_lineNo));
    }

    bool fail(const std::string& text) {
        if (_error) *_error = text;
        return false;
    }

    Atlas& _atlas;
    std::string* _error;
    State _state = State::ExpectPage;
    AtlasPage* _page = nullptr;
    AtlasRegion* _region = nullptr;
    bool _hasSize = false;
    bool _hasOrig = false;
    int _lineNo = 0;
};

std::unique_ptr<Atlas> Atlas::createFromText(std::string_view text, const std::string& dir,
                                             AtlasTextureLoader* loader, std::string* error) {
    auto atlas = std::unique_ptr<Atlas>(new Atlas());
    AtlasParser parser(*atlas, error);
    if (!parser.parse(text)) return nullptr;
    for (auto& page : atlas->_pages) {
        if (dir.empty()) {
            page->path = page->name;
        } else if (dir.back() == '/') {
            page->path = dir + page->name;
        } else {
            page->path = dir + "/" + page->name;
        }
        // Without a loader, or when it reports failure, the page keeps the size from the text and
        // the atlas is still returned.
        if (!loader || !loader->load(*page)) continue;
        // The picture's real size wins over the text's: uvs must match the texture.
        if (const auto* texture = dynamic_cast<const Texture2D*>(page->rendererObject.get())) {
            page->width = texture->getPixelsWide();
            page->height = texture->getPixelsHigh();
        }
    }
    return atlas;
}

const AtlasRegion* Atlas::findRegion(std::string_view name) const {
    for (const auto& r : _regions) {
        if (r->name == name) return r.get();
    }
    return nullptr;
}

// Regions without an "index" line hold -1, so passing -1 finds those.
const AtlasRegion* Atlas::findRegion(std::string_view name, int index) const {
    for (const auto& r : _regions) {
        if (r->name == name && r->index == index) return r.get();
    }
    return nullptr;
}

// Works out where the point falls relative to the packed rectangle, undoing the stripping and then
// the turn. For an original of 100x50, packed 80x40 at offset 10, 4, the margins are left 10,
// right 10, top 6, bottom 4. At 90 degrees the packed top-left corner (u 0.1, v 0.12) gives px = x
// - 6 + 6 = x and py = y - 10 + 90 = y + 80, the lower left of a rectangle 40 wide and 80 tall.
// Points in the stripped margin land outside the rectangle; nothing is clamped.
Vec2 AtlasRegion::mapUV(float u, float v) const {
    if (!page || page->width <= 0 || page->height <= 0) return {};
    const float ow = static_cast<float>(originalWidth), oh = static_cast<float>(originalHeight);
    const float pw = static_cast<float>(packedWidth), ph = static_cast<float>(packedHeight);
    const float ox = static_cast<float>(offsetX), oy = static_cast<float>(offsetY);
    // Margins of the stripped whitespace inside the original image (y down).
    const float left = ox, right = ow - ox - pw;
    const float top = oh - oy - ph, bottom = oy;
    float px = 0.0f, py = 0.0f;
    switch (degrees) {
        case 90:  // turned counter-clockwise: the image's top edge runs up the left side
            px = x - top + v * oh;
            py = y - right + (1.0f - u) * ow;
            break;
        case 180:
            px = x - right + (1.0f - u) * ow;
            py = y - bottom + (1.0f - v) * oh;
            break;
        case 270:
            px = x - bottom + (1.0f - v) * oh;
            py = y - left + u * ow;
            break;
        default:
            px = x - left + u * ow;
            py = y - top + v * oh;
            break;
    }
    return {px / static_cast<float>(page->width), py / static_cast<float>(page->height)};
}

}  // namespace engine::skeleton

/*
 * Holds the game's text table as one shared object: load fills it from a counted binary file,
 * getStr hands texts out by position, and getStrWith passes one through fill to insert a value.
 * Until load has run the table is empty, so every lookup takes the logged fallback.
 */
#include "text/I18NEngine.h"

#include <string>

#include "data/DataInputStreamEx.h"
#include "engine/base/Log.h"

namespace TAVO_GAME_LIB {

I18NEngine* I18NEngine::instance = nullptr;

I18NEngine* I18NEngine::getInstance() {
    if (!instance) instance = new I18NEngine();
    return instance;
}

void I18NEngine::destoryInstance() {
    delete instance;
    instance = nullptr;
}

bool I18NEngine::load(const char* path) {
    texts.clear();
    count = 0;
    DataInputStreamEx in(path);
    if (in.available() <= 0) {
        engine::log("I18N: [%s] is missing or empty", path ? path : "");
        return false;
    }
    // Without the unsigned cast a count byte of 200 would read as -56 and no text would load.
    const auto n = static_cast<uint8_t>(in.readByte());
    texts.reserve(n);
    for (int i = 0; i < n; ++i) {
        // A missing length becomes -1, so one test covers it, a negative length and one past the
        // end, before the size conversion below.
        const int bytes = in.available() >= 2 ? in.readShort() : -1;
        if (bytes < 0 || bytes > in.available()) {
            engine::log("I18N: [%s] ends inside text %d of %d", path, i, n);
            break;
        }
        std::string utf8(static_cast<size_t>(bytes), '\0');
        in.read(utf8.data(), bytes);
        texts.emplace_back(utf8);
    }
    count = static_cast<uint8_t>(texts.size());
    return texts.size() == n;
}

const String& I18NEngine::getStr(const int n) const {
    // Static because a reference is returned; a local would be gone by then.
    static const String kEmpty;
    if (n < 0 || n >= static_cast<int>(texts.size())) {
        engine::logOnce("I18N: text %d requested, %d loaded", n, static_cast<int>(texts.size()));
        return kEmpty;
    }
    return texts[static_cast<size_t>(n)];
}

}  // namespace TAVO_GAME_LIB

namespace TAVO_GAME_LIB {

std::string I18NEngine::fill(const std::string& text, const std::string& value) {
    // The value goes in as it is: a text from the table never becomes a
    // format string, so a stray '%' in a translation cannot read anything.
    for (std::string::size_type at = text.find('%'); at != std::string::npos; at = text.find('%', at + 1)) {
        // In "100% of %d" the first '%' is followed by a space and skipped, so value 7 gives "100%
        // of 7".
        if (at + 1 < text.size() && (text[at + 1] == 'd' || text[at + 1] == 's'))
            return text.substr(0, at) + value + text.substr(at + 2);
    }
    return text;
}

std::string I18NEngine::getStrWith(const int n, const std::string& value) const {
    return fill(getStr(n).toUTF8(), value);
}

}  // namespace TAVO_GAME_LIB

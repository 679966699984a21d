/*
 * Turns a text with inline colour tags into one rich text node. The overload for game texts puts a
 * colour tag in front, encodes to UTF-8 and hands over to the std::string overload, which cuts the
 * text at its tags and gives each piece the style of the last tag before it. The shared instance
 * holds no data of its own, so after a purge the next request simply builds a new one.
 */
#include "text/FontLib.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <regex>

#include "engine/text/RichText.h"
#include "text/String.h"

namespace TAVO_GAME_LIB {

FontLib* FontLib::instance = nullptr;

namespace {

constexpr size_t kTagDigitsAt = 3;  // behind "[c:"
constexpr size_t kTagDigits = 8;

struct TextStyle {
    engine::Color3B color{255, 255, 255};
    uint8_t opacity = 255;
};

// Each cast keeps the low byte of the shifted value: "[c:80ff0000]" gives opacity 128 and the
// colour (255, 0, 0).
TextStyle styleOfTag(const std::string& tag) {
    const unsigned argb = FontLib::hex2dec(tag.substr(kTagDigitsAt, kTagDigits).c_str());
    TextStyle s;
    s.opacity = static_cast<uint8_t>(argb >> 24);
    s.color = engine::Color3B(static_cast<uint8_t>(argb >> 16), static_cast<uint8_t>(argb >> 8),
                              static_cast<uint8_t>(argb));
    return s;
}

}  // namespace

FontLib* FontLib::getInstance() {
    if (!instance) instance = new FontLib();
    return instance;
}

void FontLib::purgeInstace() {
    delete instance;
    instance = nullptr;
}

int FontLib::c2i(const char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return 0;
}

unsigned int FontLib::hex2dec(const char* hex) {
    unsigned int value = 0;
    // Each digit shifts the value by four bits, so eight digits fill it and the first ones of a
    // longer text fall out at the top.
    for (const char* p = hex; p && *p; ++p) value = (value << 4) | static_cast<unsigned>(c2i(*p));
    return value;
}

engine::RichText* FontLib::create(const String& text, const int color, const int fontSize, const engine::Size& box,
                                  const char* font) {
    char tag[32];
    std::snprintf(tag, sizeof tag, "[c:%06x]", static_cast<unsigned>(color));
    String tagged(tag);
    tagged.append(text);
    return create(tagged.toUTF8(), font ? font : "", static_cast<float>(fontSize), box);
}

engine::RichText* FontLib::create(const std::string& text, const std::string& font, const float fontSize,
                                  const engine::Size& box) {
    // \w also lets letters beyond f and the underscore through; such a tag is still cut out, and
    // those characters count as 0.
    static const std::regex kColourTag(R"(\[c:\w{8}\])", std::regex::ECMAScript);
    engine::RichText* rich = engine::RichText::create();
    TextStyle style;
    int element = 0;
    auto pushText = [&](const std::string& piece) {
        rich->pushBackElement(
            engine::RichElementText::create(element++, style.color, style.opacity, piece, font, fontSize));
    };

    auto from = text.cbegin();
    std::smatch match;
    while (std::regex_search(from, text.cend(), match, kColourTag)) {
        // A tag at the start, or right behind another, has no text before it and adds no element.
        if (match.position(0) > 0) pushText(std::string(from, match[0].first));
        style = styleOfTag(match.str(0));
        from = match[0].second;
    }
    pushText(std::string(from, text.cend()));

    rich->formatText();
    // The size can be measured only after formatText. With a box 200 wide, a natural width of 300
    // becomes 200 and one of 120 stays; the box height is not used.
    const engine::Size natural = rich->getContentSize();
    rich->ignoreContentAdaptWithSize(false);
    rich->setContentSize(engine::Size(std::min(natural.width, box.width), natural.height));
    return rich;
}

}  // namespace TAVO_GAME_LIB

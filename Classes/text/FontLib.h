// Builds the text nodes of the pages: rich text whose colour changes inside
// the text at "[c:AARRGGBB]" tags.
#pragma once

#include <string>

#include "engine/base/Geometry.h"

namespace engine {
class RichText;
}

namespace TAVO_GAME_LIB {

class String;

class FontLib {
public:
    static FontLib* getInstance();
    static void purgeInstace();

    // Puts the tag "[c:%06x]" of `color` (0xAARRGGBB; the game passes an opaque
    // alpha byte, so the tag has eight digits) in front of the text.
    engine::RichText* create(const String& text, int color, int fontSize, const engine::Size& box,
                             const char* font);
    // Autoreleased rich text: white and opaque until the first tag, one text
    // element per stretch between tags (none empty, except a final one that
    // is always there). The width is the smaller of the natural width and the
    // box width, and the node keeps it, so a longer text wraps at the box.
    engine::RichText* create(const std::string& text, const std::string& font, float fontSize,
                             const engine::Size& box);

    // Reads hexadecimal digits up to the end of the text; a character that is
    // no hexadecimal digit counts as 0.
    static unsigned int hex2dec(const char* hex);
    // The value of one hexadecimal digit, 0 for any other character.
    static int c2i(char c);

private:
    FontLib() = default;
    static FontLib* instance;
};

}  // namespace TAVO_GAME_LIB

// The game's text type: Unicode code points decoded from UTF-8, encoded back
// to UTF-8 for the engine's labels.
#pragma once

#include <string>
#include <vector>

namespace TAVO_GAME_LIB {

class String {
public:
    String() = default;
    // Decodes UTF-8. Broken input never reads past its end: a sequence cut off
    // by the end of the text is dropped, and the invalid lead bytes 0xFC-0xFF
    // each become U+FFFD.
    String(const std::string& utf8);
    String(const char* utf8);

    int length() const { return _length; }
    // Returns this text, so appends chain.
    String& append(const String& other);

    // A new buffer with the UTF-8 encoding followed by two zero bytes. The
    // caller owns it and frees it with delete[].
    char* c_str() const;
    // The same bytes without the terminator, for code that keeps std::string.
    std::string toUTF8() const;

    const std::vector<int>& codePoints() const { return _codePoints; }
    bool operator==(const String& o) const { return _codePoints == o._codePoints; }

private:
    int _length = 0;
    std::vector<int> _codePoints;
};

}  // namespace TAVO_GAME_LIB

/*
 * Converts between UTF-8 bytes and a vector with one int per code point. The constructor walks the
 * bytes sequence by sequence, taking the length of each from its lead byte; toUTF8 and c_str
 * encode the vector again on every call. Whatever changes the vector must also refresh the stored
 * length.
 */
#include "text/String.h"

#include <cstring>

namespace TAVO_GAME_LIB {

namespace {

constexpr int kReplacementChar = 0xFFFD;

// Counts the set bits from the top down to the first zero: 0x41 gives 0, 0xC3 gives 2, 0xE2 gives
// 3 and 0xFF gives 8.
int leadingOnes(const unsigned char b) {
    int n = 0;
    while (n < 8 && (b & (0x80u >> n)) != 0) ++n;
    return n;
}

// Picks the shortest form by range, then puts six bits into each following byte: 0x20AC becomes E2
// 82 AC.
void encodeTo(std::string& out, const int codePoint) {
    const auto c = static_cast<unsigned>(codePoint);
    if (c <= 0x7F) {
        out.push_back(static_cast<char>(c));
    } else if (c <= 0x7FF) {
        out.push_back(static_cast<char>(0xC0 | (c >> 6)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c <= 0xFFFF) {
        out.push_back(static_cast<char>(0xE0 | (c >> 12)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | ((c & 0x1FFFFF) >> 18)));
        out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
}

}  // namespace

String::String(const char* utf8) : String(std::string(utf8 ? utf8 : "")) {}

String::String(const std::string& utf8) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(utf8.data());
    const size_t size = utf8.size();
    size_t i = 0;
    while (i < size) {
        const unsigned char lead = bytes[i];
        int n = leadingOnes(lead);
        if (n > 5) {
            // NOTE: 0xFC-0xFF are no valid lead; one replacement per byte keeps
            // the walk moving forward.
            _codePoints.push_back(kReplacementChar);
            ++i;
            continue;
        }
        // ASCII has no leading ones but takes one byte; with n left at 0 the walk would never move
        // on.
        if (n == 0) n = 1;
        if (i + static_cast<size_t>(n) > size) break;  // truncated final sequence
        int cp = 0;
        if (n == 1) {
            cp = lead & 0x7F;
        } else {
            // The mask strips the length bits from the lead, and each following byte adds six
            // bits. For E2 82 AC, n is 3: 2 << 12 is 0x2000, 0x02 << 6 adds 0x80 and 0x2C
            // completes 0x20AC.
            cp = (lead & (0xFF >> (n + 1))) << (6 * (n - 1));
            for (int k = 1; k < n; ++k) cp += (bytes[i + k] & 0x3F) << (6 * (n - 1 - k));
        }
        _codePoints.push_back(cp);
        i += static_cast<size_t>(n);
    }
    _length = static_cast<int>(_codePoints.size());
}

String& String::append(const String& other) {
    // Copy first: appending a text to itself must not read a growing vector.
    const std::vector<int> tail = other._codePoints;
    _codePoints.insert(_codePoints.end(), tail.begin(), tail.end());
    _length = static_cast<int>(_codePoints.size());
    return *this;
}

std::string String::toUTF8() const {
    std::string out;
    out.reserve(_codePoints.size());
    for (const int c : _codePoints) encodeTo(out, c);
    return out;
}

char* String::c_str() const {
    const std::string bytes = toUTF8();
    char* buf = new char[bytes.size() + 2];
    // Copied by size, so a zero code point inside the text does not cut the copy short.
    std::memcpy(buf, bytes.data(), bytes.size());
    buf[bytes.size()] = 0;
    buf[bytes.size() + 1] = 0;
    return buf;
}

}  // namespace TAVO_GAME_LIB

/*
 * Checks the String class, which holds code points, against UTF-8 bytes in both directions.
 * Decoding is covered with whole, cut and invalid sequences, encoding with round trips and the
 * closing zero bytes. The last test joins strings and counts code points.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "text/String.h"

using TAVO_GAME_LIB::String;

namespace {

std::string encoded(const String& s) {
    // c_str() hands over a new array that the caller has to free, so the pointer owns it while the
    // bytes are copied up to the first zero.
    std::unique_ptr<char[]> buf(s.c_str());
    return std::string(buf.get());
}

}  // namespace

TEST(String, DecodesUTF8) {
    struct Case {
        const char* name;
        std::string bytes;
        std::vector<int> codePoints;
    };
    // C3 A9 gives 3 * 64 + 41 = 0xE9. A lone 0x85 keeps its low six bits, 5. A sequence cut by the
    // end of the text is dropped whole, while each invalid lead byte becomes one 0xFFFD.
    const Case cases[] = {
        {"ascii", "abc", {'a', 'b', 'c'}},
        {"two bytes", "\xC3\xA9", {0xE9}},
        {"three bytes", "\xE4\xB8\xAD", {0x4E2D}},
        {"four bytes", "\xF0\x9F\x98\x80", {0x1F600}},
        {"five-byte form", "\xF8\x88\x80\x80\x80", {0x200000}},
        {"stray continuation keeps its low bits", "\x85", {0x05}},
        {"cut two-byte sequence", "a\xC3", {'a'}},
        {"cut four-byte sequence", "a\xF0\x9F\x98", {'a'}},
        {"invalid leads end", "\xFC\xFD\xFE\xFF" "b", {0xFFFD, 0xFFFD, 0xFFFD, 0xFFFD, 'b'}},
        {"empty", "", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const String s(c.bytes);
        EXPECT_EQ(s.codePoints(), c.codePoints);
        EXPECT_EQ(s.length(), static_cast<int>(c.codePoints.size()));
    }
}

TEST(String, EncodesBackToTheSameBytes) {
    // The last entry holds the highest code points of one, two and three bytes: 7F, 7FF and FFFF.
    for (const std::string bytes : {"hello", "\xC3\xA9t\xC3\xA9", "\xE4\xB8\xAD\xE6\x96\x87", "\xF0\x9F\x98\x80!",
                                    "\x7F\xDF\xBF\xEF\xBF\xBF"}) {
        EXPECT_EQ(encoded(String(bytes)), bytes);
    }
}

TEST(String, CStrEndsWithTwoZeroBytes) {
    const String s(std::string("\xC3\xA9"));
    std::unique_ptr<char[]> buf(s.c_str());
    EXPECT_EQ(static_cast<unsigned char>(buf[0]), 0xC3);
    EXPECT_EQ(static_cast<unsigned char>(buf[1]), 0xA9);
    EXPECT_EQ(buf[2], 0);
    EXPECT_EQ(buf[3], 0);
}

TEST(String, AppendChainsAndCountsCodePoints) {
    String a("ab");
    const String b(std::string("\xC3\xA9"));
    a.append(b).append(String("c"));
    EXPECT_EQ(a.length(), 4);
    EXPECT_EQ(a.toUTF8(), "ab\xC3\xA9" "c");
    // Appending a string to itself has to add the four code points it had before the call, no
    // more.
    a.append(a);
    EXPECT_EQ(a.length(), 8);
}

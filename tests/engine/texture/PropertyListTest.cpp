/*
 * Parses property lists from strings and files and checks the value tree that comes back, its
 * lookups and the Base64 decoder. Lookups are forgiving: a missing key or index gives a null
 * value, and a conversion that cannot be done gives the caller's fallback. Parsing is strict: one
 * fault anywhere makes the whole result null and is logged under the name passed to parse().
 */
#include <gtest/gtest.h>

#include <string>

#include "TextureTestSupport.h"
#include "engine/io/PropertyList.h"

namespace {

using engine::PlistValue;
using engine::PropertyList;

TEST(PropertyList, ReadsEveryValueKindInOrder) {
    const char* xml = R"(<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">
<plist version="1.0"><dict>
  <key>s</key><string>hello</string>
  <key>i</key><integer>-42</integer>
  <key>r</key><real>2.5</real>
  <key>t</key><true/>
  <key>f</key><false/>
  <key>d</key><data>aGk=</data>
  <key>a</key><array><integer>1</integer><string>2</string><dict/></array>
  <key>n</key><dict><key>deep</key><string>{1,2}</string></dict>
  <key>empty</key><string></string>
</dict></plist>)";
    const PlistValue v = PropertyList::parse(xml, "kinds");
    ASSERT_TRUE(v.isDict());
    // The count covers top-level keys only; the contents of the array and of the nested dict
    // belong to their own values.
    ASSERT_EQ(v.size(), 9u);
    EXPECT_EQ(v.entries()[0].first, "s");
    EXPECT_EQ(v["s"].asString(), "hello");
    EXPECT_EQ(v["i"].asInt(), -42);
    EXPECT_FLOAT_EQ(v["r"].asFloat(), 2.5f);
    // Reading a real as an integer drops the fraction, so 2.5 becomes 2.
    EXPECT_EQ(v["r"].asInt(), 2);
    EXPECT_TRUE(v["t"].asBool());
    // The fallback is true here to prove that a stored false is returned as a value and not
    // treated as missing.
    EXPECT_FALSE(v["f"].asBool(true));
    EXPECT_EQ(v["d"].asData(), (std::vector<uint8_t>{'h', 'i'}));
    ASSERT_EQ(v["a"].size(), 3u);
    EXPECT_EQ(v["a"].at(1).asInt(), 2);  // numeric string reads as a number
    EXPECT_TRUE(v["a"].at(2).isDict());
    // An index past the end yields null instead of failing.
    EXPECT_TRUE(v["a"].at(9).isNull());
    EXPECT_EQ(v["n"]["deep"].asString(), "{1,2}");
    EXPECT_TRUE(v["empty"].isString());
    // The missing key gives a null value that can itself be indexed, so a chain of lookups needs
    // no checks in between and ends in the fallback 7.
    EXPECT_EQ(v["missing"]["chain"].asInt(7), 7);
    EXPECT_EQ(v["s"].asInt(5), 5);  // not a number: fallback
}

TEST(PropertyList, RepeatedKeyKeepsFirstPositionAndLastValue) {
    const PlistValue v =
        PropertyList::parse("<plist><dict><key>a</key><integer>1</integer><key>b</key><integer>2</integer>"
                            "<key>a</key><integer>3</integer></dict></plist>",
                            "dup");
    // The second "a" replaces the value 1 with 3 in the existing entry; it neither adds a third
    // entry nor moves behind "b".
    ASSERT_EQ(v.size(), 2u);
    EXPECT_EQ(v.entries()[0].first, "a");
    EXPECT_EQ(v["a"].asInt(), 3);
}

TEST(PropertyList, RealParticleFilesParse) {
    for (const char* name : {"debian.plist", "SpookyPeas.plist", "TestPremultipliedAlpha.plist"}) {
        SCOPED_TRACE(name);
        const std::string text = texture_test::readWhole(std::string(BUBBLES_TESTDATA_DIR) + "/particles/" + name);
        ASSERT_FALSE(text.empty());
        const PlistValue v = PropertyList::parse(text, name);
        ASSERT_TRUE(v.isDict());
        EXPECT_GT(v["maxParticles"].asInt(), 0);
        // The embedded texture is base64 of a gzip stream.
        std::vector<uint8_t> bytes;
        ASSERT_TRUE(PropertyList::decodeBase64(v["textureImageData"].asString(), bytes));
        ASSERT_GE(bytes.size(), 2u);
        // A gzip stream starts with the bytes 1f 8b. Only this signature is checked; nothing is
        // unpacked here.
        EXPECT_EQ(bytes[0], 0x1f);
        EXPECT_EQ(bytes[1], 0x8b);
    }
}

TEST(PropertyList, BrokenInputLogsAndGivesNull) {
    struct Case {
        const char* name;
        const char* xml;
        const char* logged;
    };
    const Case cases[] = {
        {"truncated", "<plist><dict><key>a</key><integer>1</integer>", "malformed XML"},
        {"not xml", "just words", "malformed XML"},
        {"empty plist", "<plist></plist>", "empty <plist>"},
        {"key without value", "<plist><dict><key>a</key></dict></plist>", "has no value"},
        {"value without key", "<plist><dict><string>x</string></dict></plist>", "expected <key>"},
        {"bad integer", "<plist><integer>12abc</integer></plist>", "bad <integer>"},
        {"bad real", "<plist><real></real></plist>", "bad <real>"},
        {"bad base64", "<plist><data>@@@@</data></plist>", "bad base64"},
        {"unknown element", "<plist><dict><key>a</key><blob/></dict></plist>", "unknown element"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LogCapture logs;
        // Even the truncated case, which holds a complete key and value, gives null: no partial
        // tree is returned.
        EXPECT_TRUE(PropertyList::parse(c.xml, "broken.plist").isNull());
        // Exactly one line is expected, so a fault must not set off follow-up messages. The assert
        // also guards the use of lines[0] below.
        ASSERT_EQ(logs.lines.size(), 1u);
        EXPECT_TRUE(logs.contains("PLIST: [broken.plist]"));
        EXPECT_TRUE(logs.contains(c.logged)) << logs.lines[0];
    }
}

TEST(PropertyList, DeepNestingIsRefusedNotRecursedForever) {
    std::string xml;
    // Opening and closing tags balance, so the XML is well formed even though it is nested 400
    // levels deep.
    for (int i = 0; i < 400; ++i) xml += "<array>";
    for (int i = 0; i < 400; ++i) xml += "</array>";
    LogCapture logs;
    EXPECT_TRUE(PropertyList::parse(xml, "deep").isNull());
    EXPECT_FALSE(logs.lines.empty());
}

TEST(PropertyList, Base64Decoding) {
    struct Case {
        const char* text;
        bool ok;
        const char* bytes;
    };
    // Four characters carry three bytes. Two give one byte and three give two, with or without
    // full padding, but a single one holds just 6 bits and is refused. Line breaks are skipped.
    // Incomplete or surplus padding, data after the padding and characters outside the standard
    // alphabet, such as the dash, are errors.
    const Case cases[] = {
        {"", true, ""},          {"TQ==", true, "M"},     {"TWE=", true, "Ma"}, {"TWFu", true, "Man"},
        {"TW\nFu\n", true, "Man"}, {"TWE", true, "Ma"},  // unpadded tail
        {"T", false, ""},        {"TQ=", false, ""},      {"TQ===", false, ""}, {"TQ==TQ==", false, ""},
        {"TW-u", false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::vector<uint8_t> out;
        EXPECT_EQ(PropertyList::decodeBase64(c.text, out), c.ok);
        // Refused cases expect an empty string, so a failed decode must not leave partly decoded
        // bytes in the output.
        EXPECT_EQ(std::string(out.begin(), out.end()), c.bytes);
    }
}

}  // namespace

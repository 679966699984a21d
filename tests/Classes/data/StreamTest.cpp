/*
 * Pins down the byte format shared by DataInputStreamEx and DataOutputStreamEx, and the bit rules
 * of FlagEx. Numbers are big-endian, and strings are a signed 16-bit byte count followed by UTF-8.
 * The input stream carries a position that reads and skips advance but keep within the buffer, so
 * short or damaged data gives zero, false or an empty string.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "data/DataInputStreamEx.h"
#include "data/DataOutputStreamEx.h"
#include "data/FlagEx.h"
#include "text/String.h"

using TAVO_GAME_LIB::DataInputStreamEx;
using TAVO_GAME_LIB::DataOutputStreamEx;
using TAVO_GAME_LIB::FlagEx;

namespace {

DataInputStreamEx streamOf(const std::vector<uint8_t>& bytes) {
    return DataInputStreamEx(bytes.data(), static_cast<int>(bytes.size()));
}

}  // namespace

TEST(DataInputStreamEx, DecodesBigEndianValues) {
    // The reads below must follow this order: two booleans, a short, an int, a byte and an int end
    // at 1 + 1 + 2 + 4 + 1 + 4 = 13. The string adds two count bytes and three characters, which
    // makes 18.
    const std::vector<uint8_t> bytes = {0x02, 0x01, 0xFF, 0xFE, 0x00, 0x00, 0x01, 0x00, 0x80,
                                        0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x03, 'a',  'b',  'c'};
    DataInputStreamEx in = streamOf(bytes);
    EXPECT_FALSE(in.readBoolean());  // only a byte of exactly 1 is true
    EXPECT_TRUE(in.readBoolean());
    EXPECT_EQ(in.readShort(), -2);
    EXPECT_EQ(in.readInt(), 256);
    EXPECT_EQ(in.readByte(), -128);
    EXPECT_EQ(in.readInt(), -1);
    EXPECT_EQ(in.getCurPos(), 13);
    EXPECT_EQ(in.readUTF(), "abc");
    EXPECT_EQ(in.getCurPos(), 18);
    EXPECT_EQ(in.available(), 0);
}

TEST(DataInputStreamEx, SkipStaysInsideTheBuffer) {
    const std::vector<uint8_t> bytes(8, 0);
    DataInputStreamEx in = streamOf(bytes);
    in.skip(4);
    // From position 4 this would land on -6; it stops at 0.
    in.skip(-10);
    EXPECT_EQ(in.getCurPos(), 0);
    in.skip(1000);
    EXPECT_EQ(in.getCurPos(), 8);
    EXPECT_EQ(in.available(), 0);
}

// Every read that does not fit yields an empty value and leaves the position.
TEST(DataInputStreamEx, ReadsPastTheEndYieldNothing) {
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        int readKind;  // 0 byte, 1 bool, 2 short, 3 int, 4 utf
    };
    const Case cases[] = {
        {"byte of empty", {}, 0},
        {"bool of empty", {}, 1},
        {"short of one byte", {0x7F}, 2},
        {"int of three bytes", {0x01, 0x02, 0x03}, 3},
        {"utf longer than the rest", {0x00, 0x05, 'a', 'b'}, 4},
        {"utf with negative length", {0xFF, 0xFF, 'a', 'b'}, 4},
        {"utf with cut length", {0x00}, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DataInputStreamEx in = streamOf(c.bytes);
        switch (c.readKind) {
            case 0: EXPECT_EQ(in.readByte(), 0); break;
            case 1: EXPECT_FALSE(in.readBoolean()); break;
            case 2: EXPECT_EQ(in.readShort(), 0); break;
            case 3: EXPECT_EQ(in.readInt(), 0); break;
            default: EXPECT_EQ(in.readUTF(), ""); break;
        }
        EXPECT_GE(in.available(), 0);
        // Strings are left out because their two count bytes may be consumed before the text is
        // found not to fit. For them only available() is checked, which must not go negative.
        if (c.readKind != 4) {
            EXPECT_EQ(in.getCurPos(), 0);
        }
    }
}

TEST(DataInputStreamEx, ReadCopiesOnlyWholeRequests) {
    const std::vector<uint8_t> bytes = {1, 2, 3};
    DataInputStreamEx in = streamOf(bytes);
    uint8_t dst[4] = {9, 9, 9, 9};
    // Four bytes are asked for and three are there, so nothing is copied: dst keeps its 9s and the
    // position stays at 0. There is no partial read.
    in.read(dst, 4);
    EXPECT_EQ(dst[0], 9);
    EXPECT_EQ(in.getCurPos(), 0);
    in.read(dst, 3);
    EXPECT_EQ(dst[2], 3);
    EXPECT_EQ(in.getCurPos(), 3);
    in.read(dst, -1);
    EXPECT_EQ(in.getCurPos(), 3);
}

TEST(DataInputStreamEx, SkipUTFNeverWalksBackwards) {
    const std::vector<uint8_t> bytes = {0x00, 0x02, 'h', 'i', 0xFF, 0xF0, 0x00, 0x09};
    DataInputStreamEx in = streamOf(bytes);
    in.skipUTF();
    EXPECT_EQ(in.getCurPos(), 4);
    // 0xFFF0 is negative as a signed 16-bit count. Applying it would move back over data already
    // passed, and a loop over strings might then never end.
    in.skipUTF();  // -16: only the count is consumed
    EXPECT_EQ(in.getCurPos(), 6);
    in.skipUTF();  // 9 bytes announced, none left
    EXPECT_EQ(in.getCurPos(), 8);
}

TEST(DataInputStreamEx, ClosedStreamReadsNothing) {
    const std::vector<uint8_t> bytes = {0x00, 0x00, 0x00, 0x07, 0x01};
    DataInputStreamEx in = streamOf(bytes);
    in.close();
    // Closing twice is allowed. Afterwards the five bytes are out of reach: readInt gives 0 and
    // not 7, and skip does not move.
    in.close();
    EXPECT_TRUE(in.isClosed());
    EXPECT_EQ(in.readInt(), 0);
    EXPECT_FALSE(in.readBoolean());
    in.skip(2);
    EXPECT_EQ(in.getCurPos(), 0);
}

TEST(DataInputStreamEx, MissingFileGivesEmptyStream) {
    DataInputStreamEx in("no/such/file.bin");
    EXPECT_EQ(in.available(), 0);
    EXPECT_EQ(in.readInt(), 0);
    EXPECT_EQ(in.readUTF(), "");
}

TEST(DataOutputStreamEx, EncodesByteForByte) {
    DataOutputStreamEx out("unused");
    out.writeBoolean(true);
    out.writeBoolean(false);
    // Only the low byte is written, so 0x1FF becomes 0xFF.
    out.writeChar(0x1FF);
    out.writeShort(-2);
    out.writeInt(256);
    out.writeInt(-1);
    // The count is in UTF-8 bytes, not characters: the two characters here take three bytes, hence
    // 0x00, 0x03.
    out.writeUTF(TAVO_GAME_LIB::String(std::string("h\xC3\xA9")));
    const std::vector<uint8_t> expected = {0x01, 0x00, 0xFF, 0xFF, 0xFE, 0x00, 0x00, 0x01, 0x00,
                                           0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x03, 'h',  0xC3, 0xA9};
    EXPECT_EQ(out.getBuffer(), expected);
    EXPECT_EQ(out.size(), static_cast<int>(expected.size()));
}

TEST(DataOutputStreamEx, UTFStopsAtZeroAndFitsTheSignedLength) {
    DataOutputStreamEx out("unused");
    // The explicit length 5 is needed to get the zero byte into the std::string; without it the
    // constructor would stop at "ab" and the test would prove nothing.
    out.writeUTF(TAVO_GAME_LIB::String(std::string("ab\0cd", 5)));
    EXPECT_EQ(out.getBuffer(), (std::vector<uint8_t>{0x00, 0x02, 'a', 'b'}));

    // 16,384 two-byte characters: cut at a character boundary within 32,767 bytes.
    std::string longText;
    // This makes 32,768 bytes, one more than a signed 16-bit count can hold. Cutting at 32,767
    // would split the last character, so 16,383 whole ones or 32,766 bytes remain.
    for (int i = 0; i < 16384; ++i) longText += "\xC3\xA9";
    DataOutputStreamEx big("unused");
    big.writeUTF(TAVO_GAME_LIB::String(longText));
    DataInputStreamEx in(big.getBuffer().data(), big.size());
    const std::string back = in.readUTF();
    EXPECT_EQ(back.size(), 32766u);
    EXPECT_EQ(TAVO_GAME_LIB::String(back).length(), 16383);
}

TEST(FlagEx, SetClearAndAllBitsTest) {
    FlagEx f(0x1);
    f.setFlag(0x6);
    EXPECT_EQ(f.getFlagValue(), 0x7);
    // checkFlag wants every bit of the mask: 0x7 holds both bits of 0x5, while 0x3, left after
    // clearing 0x4, holds only one of them.
    EXPECT_TRUE(f.checkFlag(0x5));
    f.clearFlag(0x4);
    EXPECT_FALSE(f.checkFlag(0x5));  // one of the two bits is gone
    EXPECT_TRUE(f.checkFlag(0x1));
    // The static forms work on a passed value and return the result: 0xF without 0x3 is 0xC.
    EXPECT_EQ(FlagEx::clearFlag(0xF, 0x3), 0xC);
    EXPECT_TRUE(FlagEx::checkFlag(0xC, 0x8));
    EXPECT_FALSE(FlagEx::checkFlag(0xC, 0x9));
}

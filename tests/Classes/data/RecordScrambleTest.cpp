/*
 * Checks RecordScramble on byte vectors with fixed expected bytes and round trips, then through
 * the two stream classes. encrypt cuts the input into groups of 1 to 8 bits, stores one XORed byte
 * per group and repeats earlier bits above the group; decrypt needs the same width and key to
 * rebuild the bytes. Its result may be one byte longer than the input, so round trips compare only
 * the original length.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "data/DataInputStreamEx.h"
#include "data/DataOutputStreamEx.h"
#include "data/RecordScramble.h"

using TAVO_GAME_LIB::RecordScramble;

namespace {

// The seed is passed by value and wraps as unsigned, so the same arguments give the same bytes on
// every run.
std::vector<uint8_t> patternBytes(const size_t n, uint32_t seed) {
    std::vector<uint8_t> v(n);
    for (auto& b : v) {
        seed = seed * 1103515245u + 12345u;
        b = static_cast<uint8_t>(seed >> 16);
    }
    return v;
}

}  // namespace

TEST(RecordScramble, RoundTripsEveryWidthAndManyLengths) {
    for (int w = 1; w <= 8; ++w) {
        for (size_t n = 0; n <= 40; ++n) {
            SCOPED_TRACE(testing::Message() << "width " << w << " length " << n);
            const std::vector<uint8_t> plain = patternBytes(n, static_cast<uint32_t>(w * 100 + n));
            const std::vector<uint8_t> stored = RecordScramble::encrypt(plain, w, 0xA7);
            // This is 8 * n / w rounded up: 40 bytes at width 3 are 320 bits and need 107 stored
            // bytes.
            ASSERT_EQ(stored.size(), (8 * n + w - 1) / w);
            const std::vector<uint8_t> back = RecordScramble::decrypt(stored, w, 0xA7);
            ASSERT_GE(back.size(), n);
            ASSERT_LE(back.size(), n + 1);
            EXPECT_TRUE(std::equal(plain.begin(), plain.end(), back.begin()));
        }
    }
}

TEST(RecordScramble, AllOnesAndAllZerosSurvive) {
    // High-bit bytes exercise the sign-extended window.
    for (int w = 1; w <= 8; ++w) {
        for (const uint8_t fill : {uint8_t{0x00}, uint8_t{0xFF}, uint8_t{0x80}}) {
            const std::vector<uint8_t> plain(17, fill);
            const auto back = RecordScramble::decrypt(RecordScramble::encrypt(plain, w, 0x3C), w, 0x3C);
            EXPECT_TRUE(std::equal(plain.begin(), plain.end(), back.begin())) << "width " << w;
        }
    }
}

TEST(RecordScramble, WidthEightIsPlainXor) {
    const std::vector<uint8_t> plain = {0x00, 0x7F, 0x80, 0xFF};
    EXPECT_EQ(RecordScramble::encrypt(plain, 8, 0x5D), (std::vector<uint8_t>{0x5D, 0x22, 0xDD, 0xA2}));
}

TEST(RecordScramble, StoredBytesRepeatThePrecedingBits) {
    // 0x80 in 4-bit groups: the first stored byte carries the sign bits above
    // the group, the second the group's own preceding bit.
    EXPECT_EQ(RecordScramble::encrypt({0x80}, 4, 0), (std::vector<uint8_t>{0xF8, 0x80}));
    EXPECT_EQ(RecordScramble::decrypt({0xF8, 0x80}, 4, 0), (std::vector<uint8_t>{0x80, 0x00}));
}

TEST(RecordScramble, StreamsScrambleInPlace) {
    TAVO_GAME_LIB::DataOutputStreamEx out("unused");
    for (int i = 0; i < 50; ++i) out.writeInt(i * 7919 - 100000);
    out.encrypt(3, 0x11);
    // 50 ints are 200 bytes or 1600 bits, so width 3 stores 534 bytes. The input stream must be
    // built after encrypt, from the new buffer and size.
    EXPECT_EQ(out.size(), (8 * 200 + 2) / 3);
    TAVO_GAME_LIB::DataInputStreamEx in(out.getBuffer().data(), out.size());
    in.decrypt(3, 0x11);
    for (int i = 0; i < 50; ++i) ASSERT_EQ(in.readInt(), i * 7919 - 100000);
}

TEST(RecordScramble, InvalidWidthLeavesBytes) {
    const std::vector<uint8_t> plain = {1, 2, 3};
    // Widths outside 1 to 8 skip the XOR too: the bytes come back equal although the key is not
    // zero.
    EXPECT_EQ(RecordScramble::encrypt(plain, 0, 0x10), plain);
    EXPECT_EQ(RecordScramble::decrypt(plain, 9, 0x10), plain);
}

/*
 * Spreads a byte string over groups of 1 to 8 bits, one group per stored byte, and joins the
 * groups again. Both directions walk the groups by the same bit position, so they have to be given
 * the same width and key.
 */
#include "data/RecordScramble.h"

#include "engine/base/Log.h"

namespace TAVO_GAME_LIB {

size_t RecordScramble::storedSize(const size_t plainSize, const int groupWidthBits) {
    if (!isValidWidth(groupWidthBits)) return plainSize;
    const size_t w = static_cast<size_t>(groupWidthBits);
    // Rounds up so that leftover bits get a byte of their own: 3 plain bytes at width 7 are 24
    // bits, and (24 + 6) / 7 gives 4 stored bytes.
    return (8 * plainSize + w - 1) / w;
}

std::vector<uint8_t> RecordScramble::encrypt(const std::vector<uint8_t>& plain, const int groupWidthBits,
                                             const int key) {
    if (!isValidWidth(groupWidthBits)) {
        engine::logOnce("DATA: scramble width %d is outside 1-8; bytes left as they are", groupWidthBits);
        return plain;
    }
    const size_t n = plain.size();
    const size_t m = storedSize(n, groupWidthBits);
    std::vector<uint8_t> out(m);
    for (size_t k = 0; k < m; ++k) {
        const size_t b = k * static_cast<size_t>(groupWidthBits);
        const size_t i = b / 8;
        const int r = static_cast<int>(b % 8);
        // The first byte is taken signed: its sign fills the bits above the
        // window, which the top bits of the stored byte repeat.
        const int hi = static_cast<int8_t>(plain[i]);
        const int lo = i + 1 < n ? plain[i + 1] : 0;
        // Multiplied, not shifted, because hi can be negative. At width 7 the bytes 0xAB 0xCD give
        // 0xD5 for the first group before the XOR: the group 0x55 with the bit above it set.
        const int window = hi * 256 + lo;
        out[k] = static_cast<uint8_t>((window >> (16 - groupWidthBits - r)) ^ key);
    }
    return out;
}

std::vector<uint8_t> RecordScramble::decrypt(const std::vector<uint8_t>& stored, const int groupWidthBits,
                                             const int key) {
    if (!isValidWidth(groupWidthBits)) {
        engine::logOnce("DATA: scramble width %d is outside 1-8; bytes left as they are", groupWidthBits);
        return stored;
    }
    std::vector<uint8_t> q;
    q.reserve(stored.size());
    for (size_t k = 0; k < stored.size(); ++k) {
        const size_t b = k * static_cast<size_t>(groupWidthBits);
        const size_t i = b / 8;
        const int r = static_cast<int>(b % 8);
        const int s = 16 - groupWidthBits - r;
        // The repeated upper bits need no mask: they either fall out in the shifts below or equal
        // bits that are already in q, where the OR changes nothing.
        const unsigned v = static_cast<uint8_t>(stored[k] ^ key);
        const auto lo = static_cast<uint8_t>(v << s);
        const auto hi = static_cast<uint8_t>(s > 8 ? v << (s - 8) : v >> (8 - s));
        // Groups advance by at most one byte each, so q never lags behind i.
        if (q.size() > i + 1) {
            q[i] |= hi;
            q[i + 1] = lo;
        } else if (q.size() == i + 1) {
            q[i] |= hi;
            q.push_back(lo);
        } else {
            q.resize(i);
            q.push_back(hi);
        }
    }
    return q;
}

}  // namespace TAVO_GAME_LIB

// A 48-bit linear congruential generator with the constants and the seeding
// of the C library's lrand48/srand48, held as a value: a copy goes on with the
// same stream, so a look-ahead can draw from its copy without changing what
// play will draw next.
#pragma once

#include <cstdint>

namespace TAVO_GAME_LIB {

class Rand48 {
public:
    explicit Rand48(const long seed = 0) { setSeed(seed); }

    // As srand48: the low 32 bits of the seed above a fixed low half-word.
    void setSeed(const long seed) { _state = (static_cast<uint64_t>(static_cast<uint32_t>(seed)) << 16) | 0x330Eu; }

    // As lrand48: a value in [0, 2^31).
    long next() {
        _state = (kA * _state + kC) & kMask;
        return static_cast<long>(_state >> 17);
    }

    // next() mod n; 0 when n is 0 or negative.
    int nextValue(const int n) { return n <= 0 ? 0 : static_cast<int>(next() % n); }

    // A p-in-outOf chance: always true (and no draw) when p >= outOf.
    bool canHappen(const int p, const int outOf) { return p >= outOf || nextValue(outOf) < p; }

    bool operator==(const Rand48& other) const { return _state == other._state; }

private:
    static constexpr uint64_t kA = 0x5DEECE66Dull;
    static constexpr uint64_t kC = 0xBull;
    static constexpr uint64_t kMask = (1ull << 48) - 1;
    uint64_t _state = 0;
};

}  // namespace TAVO_GAME_LIB

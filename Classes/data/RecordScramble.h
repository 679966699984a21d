// The bit-regrouping scramble applied to the player record as a whole. It
// hides the record from casual editing; it is no protection against anyone
// who reads the program.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace TAVO_GAME_LIB {

class RecordScramble {
public:
    // The plain bit string is cut into groups of `groupWidthBits` (1-8) bits,
    // the last one padded with zero bits; each group becomes one stored byte
    // whose low bits hold the group (most significant bit first) and whose
    // upper bits repeat the bits just before it, XOR-ed with `key`.
    // A width outside 1-8 leaves the bytes unchanged.
    static std::vector<uint8_t> encrypt(const std::vector<uint8_t>& plain, int groupWidthBits, int key);
    // Inverse of encrypt. The result can be one byte longer than the plain
    // data was (the padding bits); readers of a fixed layout never reach it.
    static std::vector<uint8_t> decrypt(const std::vector<uint8_t>& stored, int groupWidthBits, int key);
    // Number of stored bytes for `plainSize` plain bytes.
    static size_t storedSize(size_t plainSize, int groupWidthBits);

    static bool isValidWidth(int groupWidthBits) { return groupWidthBits >= 1 && groupWidthBits <= 8; }
};

}  // namespace TAVO_GAME_LIB

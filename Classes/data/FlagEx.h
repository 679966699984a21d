// A 32-bit word of flag bits.
#pragma once

namespace TAVO_GAME_LIB {

class FlagEx {
public:
    explicit FlagEx(int value = 0) : _value(value) {}

    void setFlag(int mask) { _value |= mask; }
    void clearFlag(int mask) { _value &= ~mask; }
    // True only when every bit of the mask is set.
    bool checkFlag(int mask) const { return (_value & mask) == mask; }
    int getFlagValue() const { return _value; }

    static int clearFlag(int value, int mask) { return value & ~mask; }
    static bool checkFlag(int value, int mask) { return (value & mask) == mask; }

private:
    int _value;
};

}  // namespace TAVO_GAME_LIB

// Reads the binary configuration assets (scene configuration, scene files, UI
// forms) and notices the first value the file does not hold. The stream itself
// answers 0 past the end, which a loader cannot tell from a stored 0.
#pragma once

#include <cstdint>
#include <string>

#include "data/DataInputStreamEx.h"

namespace TAVO_GAME_LIB {

class CheckedReader {
public:
    explicit CheckedReader(DataInputStreamEx& in) : _in(in) {}

    // False from the first read that ran past the end of the file (or hit a
    // string whose stored length is negative or longer than what is left).
    // Every later read gives 0 / empty and reads nothing.
    bool ok() const { return _ok; }

    int8_t readByte() { return need(1) ? _in.readByte() : 0; }
    bool readBoolean() { return need(1) ? _in.readBoolean() : false; }
    int16_t readShort() { return need(2) ? _in.readShort() : 0; }
    int32_t readInt() { return need(4) ? _in.readInt() : 0; }

    std::string readUTF() {
        const int n = readShort();
        if (!_ok || !need(n)) return std::string();
        std::string text(static_cast<size_t>(n), '\0');
        _in.read(text.data(), n);
        return text;
    }
    void skipUTF() {
        const int n = readShort();
        if (_ok && need(n)) _in.skip(n);
    }
    void skipShorts(const int count) {
        if (count < 0) {
            _ok = false;
            return;
        }
        if (need(2 * count)) _in.skip(2 * count);
    }

private:
    bool need(const int n) {
        if (_ok && (n < 0 || n > _in.available())) _ok = false;
        return _ok;
    }

    DataInputStreamEx& _in;
    bool _ok = true;
};

}  // namespace TAVO_GAME_LIB

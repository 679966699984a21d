// Big-endian reader over a whole file held in memory; every binary asset and
// the player record are read through it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace TAVO_GAME_LIB {

class DataInputStreamEx {
public:
    // Reads the whole file through the engine's file utilities (asset names
    // and absolute paths both work). A missing file gives an empty stream.
    explicit DataInputStreamEx(const char* path);
    // Wraps bytes already in memory (fuzzers, tests, embedded data).
    DataInputStreamEx(const unsigned char* data, int size);
    ~DataInputStreamEx();

    DataInputStreamEx(const DataInputStreamEx&) = delete;
    DataInputStreamEx& operator=(const DataInputStreamEx&) = delete;

    // A value that does not fit in the bytes left reads as 0 / false and
    // leaves the position where it was; so does any read on a closed stream.
    int8_t readByte();
    // True only for a byte of exactly 1.
    bool readBoolean();
    int16_t readShort();
    int32_t readInt();
    // Copies n bytes only when all of them are there; otherwise copies nothing.
    void read(void* dst, int n);
    // A short byte count, then that many bytes. A negative count or one larger
    // than what is left gives an empty text and consumes only the count.
    std::string readUTF();
    void skipUTF();
    // The position stays within [0, size].
    void skip(int n);

    int available() const { return _size - _position; }
    int getCurPos() const { return _position; }
    void close();
    bool isClosed() const { return _closed; }

    // Undoes DataOutputStreamEx::encrypt with the same width and key; the
    // position is not moved (callers decrypt right after opening).
    void decrypt(int groupWidthBits, int key);

private:
    bool has(int n) const;

    int _position = 0;
    int _size = 0;
    std::vector<uint8_t> _buffer;
    bool _closed = false;
};

}  // namespace TAVO_GAME_LIB

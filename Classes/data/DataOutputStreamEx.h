// Big-endian writer that collects a file in memory and writes it in one go.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace TAVO_GAME_LIB {

class String;

class DataOutputStreamEx {
public:
    // Nothing touches the file before flush().
    explicit DataOutputStreamEx(const char* path);
    ~DataOutputStreamEx();

    DataOutputStreamEx(const DataOutputStreamEx&) = delete;
    DataOutputStreamEx& operator=(const DataOutputStreamEx&) = delete;

    void writeBoolean(bool value);
    // The low 8 bits of value.
    void writeChar(int value);
    void writeShort(int value);
    void writeInt(int value);
    // A short byte count, then the UTF-8 bytes up to the first zero byte.
    // Readers take the count as signed, so a longer text is cut at the last
    // whole character within 32767 bytes (logged).
    void writeUTF(const String& text);
    void write(const void* data, int n);

    // Scrambles everything written so far; size becomes the stored length.
    void encrypt(int groupWidthBits, int key);

    // Writes the collected bytes so that the previous file survives any
    // failure: the bytes go to a temporary file beside it, created afresh
    // (never through a link left there), are synced to disk and only then
    // renamed over the old file. Returns false (and logs) when any step
    // fails; the buffer is then kept and lastError() says why. On success
    // the buffer empties.
    bool flush();
    const std::string& lastError() const { return _lastError; }

    int size() const { return _size; }
    const std::vector<uint8_t>& getBuffer() const { return _buffer; }
    const std::string& getPath() const { return _path; }

private:
    void put(uint8_t b);

    std::string _path;
    int _size = 0;
    std::vector<uint8_t> _buffer;
    std::string _lastError;
};

}  // namespace TAVO_GAME_LIB

/*
 * Loads or copies all bytes up front, then serves typed reads from a moving position. Each read
 * first asks has(), so short or damaged data yields defaults instead of reading out of bounds.
 * Decryption replaces the whole buffer and has to precede the reads that depend on it; closing
 * frees the bytes and turns later reads into defaults.
 */
#include "data/DataInputStreamEx.h"

#include <cstring>

#include "data/RecordScramble.h"
#include "engine/base/FileUtils.h"

namespace TAVO_GAME_LIB {

DataInputStreamEx::DataInputStreamEx(const char* path) {
    if (path && *path) _buffer = engine::FileUtils::getInstance()->getDataFromFile(path);
    // Files beyond 2 GiB cannot be indexed by the int position; none of ours come close.
    if (_buffer.size() > static_cast<size_t>(INT32_MAX)) _buffer.clear();
    _size = static_cast<int>(_buffer.size());
}

DataInputStreamEx::DataInputStreamEx(const unsigned char* data, const int size) {
    if (data && size > 0) _buffer.assign(data, data + size);
    _size = static_cast<int>(_buffer.size());
}

DataInputStreamEx::~DataInputStreamEx() = default;

bool DataInputStreamEx::has(const int n) const {
    // The sum is made in 64 bits: position 10 plus a count of INT32_MAX would overflow an int and
    // could pass the test.
    return !_closed && n >= 0 && _position >= 0 && static_cast<int64_t>(_position) + n <= _size;
}

int8_t DataInputStreamEx::readByte() {
    if (!has(1)) return 0;
    return static_cast<int8_t>(_buffer[_position++]);
}

bool DataInputStreamEx::readBoolean() {
    if (!has(1)) return false;
    return _buffer[_position++] == 1;
}

int16_t DataInputStreamEx::readShort() {
    if (!has(2)) return 0;
    // High byte first: 01 2C gives 300, and FF FE gives 0xFFFE, which the cast turns into -2.
    const unsigned v = (static_cast<unsigned>(_buffer[_position]) << 8) | _buffer[_position + 1];
    _position += 2;
    return static_cast<int16_t>(v);
}

int32_t DataInputStreamEx::readInt() {
    if (!has(4)) return 0;
    const uint32_t v = (static_cast<uint32_t>(_buffer[_position]) << 24) |
                       (static_cast<uint32_t>(_buffer[_position + 1]) << 16) |
                       (static_cast<uint32_t>(_buffer[_position + 2]) << 8) | _buffer[_position + 3];
    _position += 4;
    return static_cast<int32_t>(v);
}

void DataInputStreamEx::read(void* dst, const int n) {
    if (!dst || !has(n)) return;
    if (n > 0) std::memcpy(dst, _buffer.data() + _position, static_cast<size_t>(n));
    _position += n;
}

std::string DataInputStreamEx::readUTF() {
    const int n = readShort();
    // A missing count reads as 0 and so also ends as an empty text.
    if (!has(n)) return std::string();
    std::string text(reinterpret_cast<const char*>(_buffer.data()) + _position, static_cast<size_t>(n));
    _position += n;
    return text;
}

void DataInputStreamEx::skipUTF() {
    const int n = readShort();
    // A negative count would walk backwards and let a damaged file loop its reader.
    if (n > 0) skip(n);
}

void DataInputStreamEx::skip(const int n) {
    if (_closed) return;
    int64_t p = static_cast<int64_t>(_position) + n;
    if (p < 0) p = 0;
    if (p > _size) p = _size;
    _position = static_cast<int>(p);
}

void DataInputStreamEx::close() {
    if (_closed) return;
    // Swapping with an empty vector releases the memory; clear() would keep the capacity.
    std::vector<uint8_t>().swap(_buffer);
    _size = 0;
    _position = 0;
    _closed = true;
}

void DataInputStreamEx::decrypt(const int groupWidthBits, const int key) {
    if (_closed) return;
    _buffer = RecordScramble::decrypt(_buffer, groupWidthBits, key);
    _size = static_cast<int>(_buffer.size());
    // Keeps the position within bounds should the decrypted data be shorter.
    if (_position > _size) _position = _size;
}

}  // namespace TAVO_GAME_LIB

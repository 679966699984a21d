/*
 * Collects big-endian values in memory and turns them into a file in one step. The writers append
 * through put or write, which keep _size equal to the buffer's length; encrypt then replaces the
 * buffer with its scrambled form, and flush hands it to writeFileAtomically. Encrypting belongs
 * after the last write, because bytes added later would stay plain.
 */
#include "data/DataOutputStreamEx.h"

#include <cstring>

#include "data/RecordScramble.h"
#include "data/SafeFiles.h"
#include "engine/base/Log.h"
#include "text/String.h"

namespace TAVO_GAME_LIB {

namespace {

constexpr size_t kMaxUTFBytes = 32767;

// Longest prefix of at most `limit` bytes that does not split a UTF-8 sequence.
size_t wholeCharPrefix(const std::string& bytes, size_t limit) {
    // bytes[limit] is the first byte to drop; while it is a continuation byte (10xxxxxx) the cut
    // would fall inside a character. A three-byte character at offsets 32766 to 32768 moves the
    // cut from 32767 to 32766.
    if (bytes.size() <= limit) return bytes.size();
    while (limit > 0 && (static_cast<unsigned char>(bytes[limit]) & 0xC0) == 0x80) --limit;
    return limit;
}

}  // namespace

DataOutputStreamEx::DataOutputStreamEx(const char* path) : _path(path ? path : "") {}

DataOutputStreamEx::~DataOutputStreamEx() = default;

void DataOutputStreamEx::put(const uint8_t b) {
    _buffer.push_back(b);
    ++_size;
}

void DataOutputStreamEx::writeBoolean(const bool value) { put(value ? 1 : 0); }

void DataOutputStreamEx::writeChar(const int value) { put(static_cast<uint8_t>(value)); }

void DataOutputStreamEx::writeShort(const int value) {
    put(static_cast<uint8_t>(value >> 8));
    put(static_cast<uint8_t>(value));
}

void DataOutputStreamEx::writeInt(const int value) {
    const auto v = static_cast<uint32_t>(value);
    put(static_cast<uint8_t>(v >> 24));
    put(static_cast<uint8_t>(v >> 16));
    put(static_cast<uint8_t>(v >> 8));
    put(static_cast<uint8_t>(v));
}

void DataOutputStreamEx::write(const void* data, const int n) {
    if (!data || n <= 0) return;
    const auto* p = static_cast<const uint8_t*>(data);
    _buffer.insert(_buffer.end(), p, p + n);
    _size += n;
}

void DataOutputStreamEx::writeUTF(const String& text) {
    std::string bytes = text.toUTF8();
    bytes.resize(std::strlen(bytes.c_str()));
    if (bytes.size() > kMaxUTFBytes) {
        engine::log("DATA: text of %zu bytes cut to fit [%s]", bytes.size(), _path.c_str());
        bytes.resize(wholeCharPrefix(bytes, kMaxUTFBytes));
    }
    // The count must be taken after both cuts, or readUTF would consume the wrong number of bytes.
    writeShort(static_cast<int>(bytes.size()));
    write(bytes.data(), static_cast<int>(bytes.size()));
}

void DataOutputStreamEx::encrypt(const int groupWidthBits, const int key) {
    _buffer.resize(static_cast<size_t>(_size));
    _buffer = RecordScramble::encrypt(_buffer, groupWidthBits, key);
    _size = static_cast<int>(_buffer.size());
}

bool DataOutputStreamEx::flush() {
    if (_path.empty()) {
        engine::log("DATA: output stream without a file path; nothing written");
        return false;
    }
    _buffer.resize(static_cast<size_t>(_size));
    std::string why;
    if (!writeFileAtomically(_path, _buffer, why)) {
        // The buffer stays filled, so a later flush can try again with the same bytes.
        _lastError = why;
        engine::log("DATA: %s; the old file is left as it was", why.c_str());
        return false;
    }
    _lastError.clear();
    _buffer.clear();
    _size = 0;
    return true;
}

}  // namespace TAVO_GAME_LIB

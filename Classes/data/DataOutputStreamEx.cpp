/*
 * Collects big-endian values in memory and puts them on disk only when flush() is called;
 * destruction alone writes nothing. Encryption transforms everything gathered so far, so it
 * belongs after the last write and before the flush. The flush writes a temporary file and renames
 * it over the target, so a failed write leaves the old file in place.
 */
#include "data/DataOutputStreamEx.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "data/RecordScramble.h"
#include "engine/base/Log.h"
#include "text/String.h"

namespace TAVO_GAME_LIB {

namespace {

// The largest count a signed 16-bit value holds; the reader takes a larger one as negative.
constexpr size_t kMaxUTFBytes = 32767;

// Longest prefix of at most `limit` bytes that does not split a UTF-8 sequence.
size_t wholeCharPrefix(const std::string& bytes, size_t limit) {
    // bytes[limit] is the first byte to be dropped; while it is a continuation byte, the cut would
    // split a character. With limit 4 and 61 62 63 C3 A9, A9 moves the cut back to 3, where C3
    // starts a character.
    if (bytes.size() <= limit) return bytes.size();
    while (limit > 0 && (static_cast<unsigned char>(bytes[limit]) & 0xC0) == 0x80) --limit;
    return limit;
}

bool writeAndSync(const std::string& path, const std::vector<uint8_t>& bytes, const int count) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) {
        engine::log("DATA: [%s] cannot be opened for writing: %s", path.c_str(), std::strerror(errno));
        return false;
    }
    bool ok = count == 0 || std::fwrite(bytes.data(), 1, static_cast<size_t>(count), f) ==
                                static_cast<size_t>(count);
    // fflush hands the stdio buffer to the system, and fsync then pushes it to the device, so the
    // order matters. Placing ok last lets each step run even after an earlier failure, and the
    // file is closed regardless.
    ok = std::fflush(f) == 0 && ok;
    ok = ::fsync(fileno(f)) == 0 && ok;
    // Saved because fclose may change errno before the log line is written.
    const int savedErrno = errno;
    ok = std::fclose(f) == 0 && ok;
    if (!ok) engine::log("DATA: [%s] write failed: %s", path.c_str(), std::strerror(savedErrno));
    return ok;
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
    // Cuts the text at its first zero byte, if it has one.
    bytes.resize(std::strlen(bytes.c_str()));
    if (bytes.size() > kMaxUTFBytes) {
        engine::log("DATA: text of %zu bytes cut to fit [%s]", bytes.size(), _path.c_str());
        bytes.resize(wholeCharPrefix(bytes, kMaxUTFBytes));
    }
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
    // The temporary file sits beside the target, since rename cannot cross file systems.
    const std::string temp = _path + ".tmp";
    if (!writeAndSync(temp, _buffer, _size)) {
        std::remove(temp.c_str());
        return false;
    }
    if (std::rename(temp.c_str(), _path.c_str()) != 0) {
        engine::log("DATA: [%s] cannot replace the old file: %s", _path.c_str(), std::strerror(errno));
        std::remove(temp.c_str());
        return false;
    }
    // Reached only on success; after a failure the bytes stay, so flush() can be called again.
    _buffer.clear();
    _size = 0;
    return true;
}

}  // namespace TAVO_GAME_LIB

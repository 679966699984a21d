/*
 * Maps a record name and id to a file in the writable directory and opens streams on it. Each
 * operation builds its path through getRecordFileName and gives up when that refuses, so a cut-off
 * path never reaches the file system. Writing goes through a stream that touches the disk at its
 * flush, while reading takes the whole file in at once.
 */
#include "data/DataStoreEx.h"

#include <cstdint>
#include <cstdio>
#include <vector>

#include "data/DataInputStreamEx.h"
#include "data/DataOutputStreamEx.h"
#include "data/SafeFiles.h"
#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"

namespace TAVO_GAME_LIB {

bool DataStoreEx::getRecordFileName(char* out, const char* name, const int id) {
    if (!out) return false;
    out[0] = 0;
    const std::string dir = engine::FileUtils::getInstance()->getWritablePath();
    const char* recordName = name ? name : "";
    const int n = std::snprintf(out, kRecordPathMax, "%s%s_%d.db", dir.c_str(), recordName, id);
    // snprintf returns the length the whole path needs, without the terminating zero: 1023
    // characters fit the 1024-byte buffer, 1024 do not.
    if (n < 0 || n >= kRecordPathMax) {
        out[0] = 0;
        engine::log("DATA: record path for [%s] is %d characters, over the limit of %d; refused", recordName,
                    n, kRecordPathMax - 1);
        return false;
    }
    return true;
}

std::string DataStoreEx::getRecordPath(const char* name, const int id) {
    char path[kRecordPathMax];
    if (!getRecordFileName(path, name, id)) return std::string();
    return path;
}

bool DataStoreEx::hasRecord(const char* name, const int id) {
    const std::string path = getRecordPath(name, id);
    return !path.empty() && somethingAt(path);
}

void DataStoreEx::removeRecord(const char* name, const int id) {
    char path[kRecordPathMax];
    if (getRecordFileName(path, name, id)) std::remove(path);
}

DataOutputStreamEx* DataStoreEx::getOutputStream(const char* name, const int id) {
    char path[kRecordPathMax];
    if (!getRecordFileName(path, name, id)) return nullptr;
    return new DataOutputStreamEx(path);
}

DataInputStreamEx* DataStoreEx::getInputStream(const char* name, const int id) {
    char path[kRecordPathMax];
    if (!getRecordFileName(path, name, id)) return nullptr;
    // Read from the disk, even when the asset files come from another
    // FileSource: records always live in the writable directory.
    std::vector<uint8_t> bytes;
    std::string why;
    // A failed read leaves bytes empty, so the caller gets a stream whose reads give 0 rather than
    // a null pointer; null is kept for a refused path.
    if (readRegularFile(path, kMaxRecordBytes, bytes, why) != FileReadStatus::Ok) {
        engine::log("DATA: record %s", why.c_str());
    }
    return new DataInputStreamEx(bytes.data(), static_cast<int>(bytes.size()));
}

}  // namespace TAVO_GAME_LIB

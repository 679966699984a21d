/*
 * Turns a record name and id into one file path in the writable directory, and puts that mapping
 * in front of each operation on a record. A refused path therefore reads as no record, deletes
 * nothing and gives a null stream. The streams are created with new and handed over to the caller.
 */
#include "data/DataStoreEx.h"

#include <cstdint>
#include <cstdio>
#include <vector>

#include "data/DataInputStreamEx.h"
#include "data/DataOutputStreamEx.h"
#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"

namespace TAVO_GAME_LIB {

bool DataStoreEx::getRecordFileName(char* out, const char* name, const int id) {
    if (!out) return false;
    out[0] = 0;
    const std::string dir = engine::FileUtils::getInstance()->getWritablePath();
    const char* recordName = name ? name : "";
    // snprintf returns the length the whole path needs, even when it cuts the text. The
    // terminating zero takes one byte, so 1023 characters still pass and 1024 are refused.
    const int n = std::snprintf(out, kRecordPathMax, "%s%s_%d.db", dir.c_str(), recordName, id);
    if (n < 0 || n >= kRecordPathMax) {
        out[0] = 0;
        engine::log("DATA: record path for [%s] is %d characters, over the limit of %d; refused", recordName,
                    n, kRecordPathMax - 1);
        return false;
    }
    return true;
}

bool DataStoreEx::hasRecord(const char* name, const int id) {
    char path[kRecordPathMax];
    if (!getRecordFileName(path, name, id)) return false;
    FILE* f = std::fopen(path, "rb");
    if (!f) return false;
    std::fclose(f);
    return true;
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
    // Read from the disk like hasRecord does, even when the asset files come
    // from another FileSource: records always live in the writable directory.
    std::vector<uint8_t> bytes;
    engine::DiskFileSource().read(path, bytes);
    // The stream takes its length as an int, so a file above 2147483647 bytes is treated as empty
    // instead of wrapping in the cast.
    if (bytes.size() > static_cast<size_t>(INT32_MAX)) bytes.clear();
    return new DataInputStreamEx(bytes.data(), static_cast<int>(bytes.size()));
}

}  // namespace TAVO_GAME_LIB

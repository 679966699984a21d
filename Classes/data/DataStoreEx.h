// Named records as files in the app's writable directory.
#pragma once

#include <cstddef>
#include <string>

namespace TAVO_GAME_LIB {

class DataInputStreamEx;
class DataOutputStreamEx;

class DataStoreEx {
public:
    // Size of the buffer getRecordFileName writes into.
    static constexpr int kRecordPathMax = 1024;
    // A record file larger than this is refused unread; ours are a few dozen
    // kilobytes.
    static constexpr size_t kMaxRecordBytes = 1 << 20;

    // Writes "<writable dir><name>_<id>.db" into `out` (kRecordPathMax bytes).
    // A path that would not fit is refused: `out` becomes empty, the refusal
    // is logged and the result is false.
    static bool getRecordFileName(char* out, const char* name, int id);
    // The same path as a string; empty when refused.
    static std::string getRecordPath(const char* name, int id);
    // True when anything is at the record path, readable or not: a record
    // that cannot be read is still the player's, not a first start.
    static bool hasRecord(const char* name, int id);
    static void removeRecord(const char* name, int id);
    // New streams owned by the caller; null when the record path is refused.
    // The input stream holds the record file's bytes read from the disk, or
    // none when the path holds no regular file of at most kMaxRecordBytes.
    static DataOutputStreamEx* getOutputStream(const char* name, int id);
    static DataInputStreamEx* getInputStream(const char* name, int id);
};

}  // namespace TAVO_GAME_LIB

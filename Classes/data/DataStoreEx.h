// Named records as files in the app's writable directory.
#pragma once

namespace TAVO_GAME_LIB {

class DataInputStreamEx;
class DataOutputStreamEx;

class DataStoreEx {
public:
    // Size of the buffer getRecordFileName writes into.
    static constexpr int kRecordPathMax = 1024;

    // Writes "<writable dir><name>_<id>.db" into `out` (kRecordPathMax bytes).
    // A path that would not fit is refused: `out` becomes empty, the refusal
    // is logged and the result is false.
    static bool getRecordFileName(char* out, const char* name, int id);
    // True when the record file can be opened for reading.
    static bool hasRecord(const char* name, int id);
    static void removeRecord(const char* name, int id);
    // New streams owned by the caller; null when the record path is refused.
    // The input stream holds the record file's bytes read from the disk.
    static DataOutputStreamEx* getOutputStream(const char* name, int id);
    static DataInputStreamEx* getInputStream(const char* name, int id);
};

}  // namespace TAVO_GAME_LIB

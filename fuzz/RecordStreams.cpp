// Feeds arbitrary bytes to the readers of binary data: the stream's value
// reads, the record unscramble, the player-record parser and UTF-8 decoding.
#include <cstddef>
#include <cstdint>
#include <string>

#include "data/DataInputStreamEx.h"
#include "data/UserDataManager.h"
#include "engine/base/Log.h"
#include "text/String.h"

using namespace TAVO_GAME_LIB;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool quiet = [] {
        engine::Log::setSink([](const std::string&) {});
        return true;
    }();
    (void)quiet;
    if (size > (1u << 20)) return 0;
    const int n = static_cast<int>(size);

    // Value reads driven by the bytes themselves.
    DataInputStreamEx ops(data, n);
    while (ops.available() > 0) {
        switch (ops.readByte() & 7) {
            case 0: ops.readInt(); break;
            case 1: ops.readShort(); break;
            case 2: ops.readBoolean(); break;
            case 3: (void)ops.readUTF(); break;
            case 4: ops.skipUTF(); break;
            case 5: ops.skip(ops.readShort() & 0x7FFF); break;  // forward only, so the loop ends
            case 6: {
                char buf[64];
                ops.read(buf, ops.readByte() & 63);
                break;
            }
            default: (void)String(ops.readUTF()).toUTF8(); break;
        }
    }

    DataInputStreamEx record(data, n);
    record.decrypt(UserDataManager::kRecordGroupWidth, UserDataManager::kRecordKey);
    const int version = record.readInt();
    UserDataManager::getInstance()->parse(&record, version);

    (void)String(std::string(reinterpret_cast<const char*>(data), size)).toUTF8();
    return 0;
}

#include "writers/SoundTableWriter.h"

#include "data/DataOutputStreamEx.h"
#include "engine/base/Log.h"
#include "text/String.h"

using TAVO_GAME_LIB::DataOutputStreamEx;
using TAVO_GAME_LIB::String;

namespace assetc {

namespace {

// The stream writes a text up to its first zero byte and cuts it at 32767
// bytes, so such a name would come back changed.
bool isWritableName(const std::string& name) {
    return !name.empty() && name.find('\0') == std::string::npos && name.size() <= 32767;
}

}  // namespace

bool SoundTableWriter::write(const std::vector<std::string>& names, DataOutputStreamEx& out) {
    if (names.size() > kMaxSounds) {
        engine::log("ASSETC: sound table has %zu names, at most %zu fit", names.size(), kMaxSounds);
        return false;
    }
    for (size_t i = 0; i < names.size(); ++i) {
        if (!isWritableName(names[i])) {
            engine::log("ASSETC: sound table name %zu [%s] cannot be stored", i, names[i].c_str());
            return false;
        }
    }
    out.writeShort(static_cast<int>(names.size()));
    for (const std::string& name : names) out.writeUTF(String(name));
    return true;
}

bool SoundTableWriter::writeFile(const std::vector<std::string>& names, const std::string& path) {
    DataOutputStreamEx out(path.c_str());
    return write(names, out) && out.flush();
}

}  // namespace assetc

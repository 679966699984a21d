/*
 * Stores a list of texts as a count byte followed by the texts, where a text's position is its
 * number.
 */
#include "writers/I18nWriter.h"

#include "data/DataOutputStreamEx.h"
#include "engine/base/Log.h"
#include "text/String.h"

using TAVO_GAME_LIB::DataOutputStreamEx;
using TAVO_GAME_LIB::String;

namespace assetc {

bool I18nWriter::write(const std::vector<std::string>& texts, DataOutputStreamEx& out) {
    if (texts.size() > kMaxTexts) {
        engine::log("ASSETC: %zu localised texts, at most %zu fit", texts.size(), kMaxTexts);
        return false;
    }
    // All texts are checked before the first byte goes out, so a bad text late in the list leaves
    // the stream as it was. The limit applies to size(), which counts bytes and not characters:
    // 32767 passes, 32768 is refused.
    for (size_t i = 0; i < texts.size(); ++i) {
        if (texts[i].find('\0') != std::string::npos || texts[i].size() > 32767) {
            engine::log("ASSETC: localised text %zu cannot be stored unchanged", i);
            return false;
        }
    }
    out.writeChar(static_cast<int>(texts.size()));
    for (const std::string& text : texts) out.writeUTF(String(text));
    return true;
}

bool I18nWriter::writeFile(const std::vector<std::string>& texts, const std::string& path) {
    DataOutputStreamEx out(path.c_str());
    // A refused list skips flush() and returns false.
    return write(texts, out) && out.flush();
}

}  // namespace assetc

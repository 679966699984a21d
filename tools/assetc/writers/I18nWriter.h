// Writes the localised texts "res/i18n.bin": an unsigned byte count, then one
// short-length UTF-8 text per number, in number order; the layout
// I18NEngine::load reads.
#pragma once

#include <string>
#include <vector>

namespace TAVO_GAME_LIB {
class DataOutputStreamEx;
}

namespace assetc {

class I18nWriter {
public:
    // The count is one unsigned byte.
    static constexpr size_t kMaxTexts = 255;

    // False (logged) when there are too many texts or a text would not come
    // back unchanged (a byte 0 inside, or longer than the signed short
    // length allows). Empty texts are fine: unused numbers may stay blank.
    static bool write(const std::vector<std::string>& texts, TAVO_GAME_LIB::DataOutputStreamEx& out);
    // False (logged) when the texts are refused or the file cannot be written.
    static bool writeFile(const std::vector<std::string>& texts, const std::string& path);
};

}  // namespace assetc

// The localised texts of "res/i18n.bin", handed out by number.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "text/String.h"

namespace TAVO_GAME_LIB {

class I18NEngine {
public:
    static I18NEngine* getInstance();
    static void destoryInstance();

    // Reads an unsigned byte count, then that many short-length UTF-8 texts.
    // Replaces any texts loaded before. A missing or cut file is logged and
    // keeps only the texts that were whole. True only when every text was read.
    bool load(const char* path);
    // Text number n. A number outside the table is logged once and gives an
    // empty text, so a data mistake shows as a blank label, not a crash.
    const String& getStr(int n) const;
    // Text number n in UTF-8 with its first "%d" or "%s" replaced by `value`
    // (a text without one comes back unchanged).
    std::string getStrWith(int n, const std::string& value) const;
    static std::string fill(const std::string& text, const std::string& value);
    int getCount() const { return count; }

private:
    I18NEngine() = default;

    uint8_t count = 0;
    std::vector<String> texts;

    static I18NEngine* instance;
};

}  // namespace TAVO_GAME_LIB

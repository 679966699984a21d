// Feeds arbitrary text to the level-file parser and reads back every cell, so
// a row or column outside the grid shows up as an out-of-bounds access.
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzSupport.h"
#include "game/LevelInfoData.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::MemoryFiles& files = fuzz::setUp();
    if (size > fuzz::kMaxInput) return 0;
    const std::string text(reinterpret_cast<const char*>(data), size);

    static LevelInfoData record(1);
    record.load_text(text.c_str());
    int occupied = 0;
    for (int row = 0; row < record.rowCount; ++row) {
        for (int col = 0; col < level_file::kColumns; ++col) occupied += record.cells[row][col].occupied ? 1 : 0;
    }
    if (record.rowCount < 1 || record.rowCount > level_file::kRows || record.targetCount < 0 ||
        record.targetCount > occupied) {
        __builtin_trap();
    }

    // The same bytes through the file path, which need not end in a NUL.
    fuzz::putFile(files, level_file::fileName(1), text);
    record.load_data(1);
    return 0;
}

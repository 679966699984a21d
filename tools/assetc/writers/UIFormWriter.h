// Writes the UI form file "uiform.bin": the animation class list, the group
// section the game skips, and the forms with their block records, in the
// layout UIData::load reads. Block positions are written as the file keeps
// them: left and top edge in design pixels, y growing downwards.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "ui/UIData.h"

namespace TAVO_GAME_LIB {
class DataOutputStreamEx;
}

namespace assetc {

struct UIFormBlock {
    // The record layout is the reader's own.
    using enum TAVO_GAME_LIB::UIData::Field;
    static constexpr int kPressableKind = TAVO_GAME_LIB::UIData::kPressableKind;

    std::string strings[2];
    std::array<int, TAVO_GAME_LIB::UIData::kMaxFieldCount> values{};

    // A block of the kind at (x, y) with the size, full scale and no
    // animations.
    static UIFormBlock make(int kind, int x, int y, int width, int height);
    int valueCount() const { return TAVO_GAME_LIB::UIData::fieldCountOfKind(values[kKind]); }
};

struct UIFormGroup {
    std::vector<int> values;
    std::string text;
};

struct UIForm {
    std::string name;
    std::vector<UIFormBlock> blocks;
};

struct UIFormFile {
    std::vector<std::string> classNames;
    std::vector<UIFormGroup> groups;
    std::vector<UIForm> forms;
};

class UIFormWriter {
public:
    static void write(const UIFormFile& file, TAVO_GAME_LIB::DataOutputStreamEx& out);
    // False (logged by the stream) when the file cannot be written.
    static bool writeFile(const UIFormFile& file, const std::string& path);
};

}  // namespace assetc

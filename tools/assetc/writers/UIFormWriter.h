// Writes the UI form file "uiform.bin": the animation class list, the group
// section the game skips, and the forms with their block records, in the
// layout UIData::load reads. Block positions are written as the file keeps
// them: left and top edge in design pixels, y growing downwards.
#pragma once

#include <array>
#include <string>
#include <vector>

namespace TAVO_GAME_LIB {
class DataOutputStreamEx;
}

namespace assetc {

struct UIFormBlock {
    // Index of the values in a block record.
    enum Field {
        kKind = 0,
        kOpClass = 2,
        kOpAction = 3,
        kShowDelay = 5,
        kTurning = 6,
        kHidden = 7,
        kX = 9,
        kY = 10,
        kWidth = 11,
        kHeight = 12,
        kScaleX = 15,
        kScaleY = 16,
        kPopIn = 17,
        kModal = 18,
        kNormalClass = 19,
        kNormalAction = 20,
        kSelectedClass = 22,
        kSelectedAction = 23,
    };
    // Kind 3 (pressable) blocks carry 25 values, every other kind 22.
    static constexpr int kPressableKind = 3;

    std::string strings[2];
    std::array<int, 25> values{};

    // A block of the kind at (x, y) with the size, full scale and no
    // animations.
    static UIFormBlock make(int kind, int x, int y, int width, int height);
    int valueCount() const { return values[kKind] == kPressableKind ? 25 : 22; }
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

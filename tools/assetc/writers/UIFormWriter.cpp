/*
 * Builds UI blocks with usable defaults and writes a whole form file in one pass: class names,
 * then groups, then forms with their blocks. The three sections and their counts follow one
 * another without markers, so their order is part of the format. Numbers go out as shorts and
 * texts through writeUTF.
 */
#include "writers/UIFormWriter.h"

#include "data/DataOutputStreamEx.h"
#include "text/String.h"

using TAVO_GAME_LIB::DataOutputStreamEx;
using TAVO_GAME_LIB::String;

namespace assetc {

UIFormBlock UIFormBlock::make(const int kind, const int x, const int y, const int width, const int height) {
    UIFormBlock b;
    // Fields not set below stay 0.
    b.values.fill(0);
    b.values[kKind] = kind;
    b.values[kOpClass] = -1;
    b.values[kOpAction] = -1;
    b.values[kX] = x;
    b.values[kY] = y;
    b.values[kWidth] = width;
    b.values[kHeight] = height;
    b.values[kScaleX] = 100;
    b.values[kScaleY] = 100;
    b.values[kNormalClass] = -1;
    b.values[kNormalAction] = -1;
    b.values[kSelectedClass] = -1;
    b.values[kSelectedAction] = -1;
    return b;
}

void UIFormWriter::write(const UIFormFile& file, DataOutputStreamEx& out) {
    out.writeShort(static_cast<int>(file.classNames.size()));
    for (const std::string& name : file.classNames) out.writeUTF(String(name));
    out.writeShort(static_cast<int>(file.groups.size()));
    for (const UIFormGroup& g : file.groups) {
        out.writeShort(static_cast<int>(g.values.size()));
        for (const int v : g.values) out.writeShort(v);
        out.writeUTF(String(g.text));
    }
    out.writeShort(static_cast<int>(file.forms.size()));
    for (const UIForm& form : file.forms) {
        // The block count comes before the form's name, whereas a group's text follows its values.
        out.writeShort(static_cast<int>(form.blocks.size()));
        out.writeUTF(String(form.name));
        for (const UIFormBlock& b : form.blocks) {
            out.writeUTF(String(b.strings[0]));
            out.writeUTF(String(b.strings[1]));
            // The block's kind decides how many values are written, so a field set beyond that
            // count never reaches the file.
            const int n = b.valueCount();
            for (int i = 0; i < n; ++i) out.writeShort(b.values[static_cast<size_t>(i)]);
        }
    }
}

bool UIFormWriter::writeFile(const UIFormFile& file, const std::string& path) {
    DataOutputStreamEx out(path.c_str());
    write(file, out);
    return out.flush();
}

}  // namespace assetc

/*
 * Compiles the JSON descriptions of forms into the binary form file and adds the frame animations
 * their blocks show to the "ui" class. compileForms reads the files in name order and hands each
 * block to one FormCompiler, which checks it, gathers its picture parts and stores the numbers of
 * its normal, pressed and opening actions. That compiler lives for the whole run, so blocks of
 * different forms that look the same share an action. Because actions are added here, the "ui"
 * class must be loaded before and written after.
 */
#include "Forms.h"

#include <algorithm>

#include "writers/UIFormWriter.h"

namespace assetc {

namespace {

constexpr int kUiClass = 0;  // "ui" is the only class of the form file

// Scales sizes and distances from the frame origin together, so a group of parts keeps its
// arrangement. It works on its own copy of the parts.
std::vector<FramePart> scaled(std::vector<FramePart> parts, const double s, const uint32_t tintMul = 0xFFFFFF) {
    for (FramePart& p : parts) {
        p.x *= s;
        p.y *= s;
        p.sx *= s;
        p.sy *= s;
        uint32_t t = 0;
        for (int shift = 0; shift <= 16; shift += 8) {
            const uint32_t a = (p.tint >> shift) & 0xFF, b = (tintMul >> shift) & 0xFF;
            // Multiplies two channels as fractions of 255: 0x80 with 0xC8 is 128 * 200 / 255 =
            // 100. A white multiplier changes nothing.
            t |= ((a * b) / 255) << shift;
        }
        p.tint = t;
    }
    return parts;
}

class FormCompiler {
public:
    FormCompiler(Context& ctx, AnimClass& ui) : _ctx(ctx), _ui(ui) {}

    bool compileBlock(const Json& b, const std::string& where, UIFormBlock& out);

private:
    bool blockParts(const Json& b, const int w, const int h, const std::string& where, std::vector<FramePart>& parts);
    // The ui action showing `parts` in one state, shared by every block that
    // shows the same thing.
    int actionFor(const std::string& key, const std::string& label, std::vector<AnimStep> steps);

    Context& _ctx;
    AnimClass& _ui;
    // Action number by key. The prefix of a key tells normal, pressed and opening apart, since the
    // same parts give different steps for each.
    std::map<std::string, int> _byKey;
};

// Text that is equal for parts that look the same. Numbers are rounded, so scales of 0.3331 and
// 0.3334 count as one, and the order of the parts matters because it is part of the text.
std::string partsKey(const std::vector<FramePart>& parts) {
    std::string key;
    for (const FramePart& p : parts) {
        char buf[256];
        std::snprintf(buf, sizeof buf, "%s@%.2f,%.2f,%.3f,%.3f,%.1f,%.0f,%06x,%d|", p.pic.c_str(), p.x, p.y, p.sx, p.sy,
                      p.rot, p.alpha, p.tint, p.flip ? 1 : 0);
        key += buf;
    }
    return key;
}

// On a hit the given label and steps are dropped, so a shared action keeps the name of the first
// block that asked for it.
int FormCompiler::actionFor(const std::string& key, const std::string& label, std::vector<AnimStep> steps) {
    const auto it = _byKey.find(key);
    if (it != _byKey.end()) return it->second;
    AnimAction a;
    a.name = label;
    a.steps = std::move(steps);
    const int id = _ui.addAction(std::move(a));
    _byKey[key] = id;
    return id;
}

bool FormCompiler::blockParts(const Json& b, const int w, const int h, const std::string& where,
                              std::vector<FramePart>& parts) {
    if (b.contains("pic")) {
        FramePart p;
        p.pic = str(b, "pic");
        const Picture* pic = _ctx.pictures.get(p.pic);
        // No message here, because the picture store reports what it cannot make.
        if (!pic) return false;
        // A picture fills its block, keeping its proportions, unless the
        // block gives its own scale.
        const double fit = std::min(double(w) / pic->width, double(h) / pic->height);
        // The smaller ratio wins: a 200x200 picture in a 100x50 block has ratios 0.5 and 0.25 and
        // is drawn at 0.25.
        p.sx = p.sy = num(b, "scale", fit);
        p.alpha = num(b, "alpha", 255);
        uint32_t argb = 0;
        if (b.contains("tint") && parseColor(str(b, "tint"), argb)) p.tint = argb & 0xFFFFFF;
        parts.push_back(p);
    }
    if (b.contains("parts")) {
        if (!b["parts"].is_array()) {
            _ctx.error("%s: parts must be a list", where.c_str());
            return false;
        }
        // Follows "pic", so when a block has both, these parts come after that picture in the
        // list.
        for (const Json& j : b["parts"]) {
            FramePart p;
            if (!parsePart(j, p)) {
                _ctx.error("%s: a part needs a picture", where.c_str());
                return false;
            }
            if (!_ctx.pictures.get(p.pic)) return false;
            parts.push_back(p);
        }
    }
    return true;
}

bool FormCompiler::compileBlock(const Json& b, const std::string& where, UIFormBlock& out) {
    // A missing rect becomes JSON null and fails the same test as one of the wrong shape. Checking
    // the elements first lets the get<int> calls below run without a type exception.
    const Json rect = b.value("rect", Json());
    const bool numbers = rect.is_array() && rect.size() == 4 &&
                         std::all_of(rect.begin(), rect.end(), [](const Json& v) { return v.is_number(); });
    if (!numbers) {
        _ctx.error("%s: rect must be [x, y, width, height]", where.c_str());
        return false;
    }
    const int x = rect[0].get<int>(), y = rect[1].get<int>(), w = rect[2].get<int>(), h = rect[3].get<int>();
    const bool button = flag(b, "button");
    out = UIFormBlock::make(button ? UIFormBlock::kPressableKind : 0, x, y, w, h);
    out.strings[0] = str(b, "name");
    out.strings[1] = str(b, "purpose");
    out.values[UIFormBlock::kHidden] = flag(b, "hidden") ? 1 : 0;
    out.values[UIFormBlock::kTurning] = flag(b, "turn") ? 1 : 0;
    out.values[UIFormBlock::kShowDelay] = static_cast<int>(num(b, "delay", 0));
    if (b.contains("blockScale") && b["blockScale"].is_array() && b["blockScale"].size() == 2) {
        // Stored in percent, so 1.5 becomes 150.
        out.values[UIFormBlock::kScaleX] = static_cast<int>(b["blockScale"][0].get<double>() * 100);
        out.values[UIFormBlock::kScaleY] = static_cast<int>(b["blockScale"][1].get<double>() * 100);
    }

    std::vector<FramePart> parts;
    if (!blockParts(b, w, h, where, parts)) return false;
    const std::string label = str(b, "name");
    int normal = -1;
    if (b.contains("action")) {
        // Finds actions from the class description as well as those that earlier blocks added
        // under their label.
        normal = _ui.findAction(str(b, "action"));
        if (normal < 0) {
            _ctx.error("%s: no ui action named [%s]", where.c_str(), str(b, "action").c_str());
            return false;
        }
        // Without parts of its own, the block uses the first frame of the named action as the base
        // for its pressed and opening looks. front() relies on actions having at least one step,
        // which loadAnimClass enforces.
        if (const AnimAction* a = _ui.action(normal); a && parts.empty()) parts = a->steps.front().parts;
    } else if (!parts.empty()) {
        normal = actionFor("n:" + partsKey(parts), label, {AnimStep{parts, 1, ""}});
    }
    // A block that shows nothing is valid, for instance as a plain area, and ends here without an
    // opening. A button is refused, since it has no picture to press.
    if (normal < 0) {
        if (button) _ctx.error("%s: a button needs a picture", where.c_str());
        return !button;
    }
    out.values[UIFormBlock::kNormalClass] = kUiClass;
    out.values[UIFormBlock::kNormalAction] = normal;

    if (button) {
        // Pressed: a little smaller and darker, as a finger pushes it in.
        const std::vector<FramePart> pressed = scaled(parts, 0.92, 0xC8C8C8);
        // The key is built from the pressed parts, so buttons that look alike share this action
        // too.
        out.values[UIFormBlock::kSelectedClass] = kUiClass;
        out.values[UIFormBlock::kSelectedAction] =
            actionFor("p:" + partsKey(pressed), label + " pressed", {AnimStep{pressed, 1, ""}});
    }

    const std::string open = str(b, "open", "none");
    std::vector<AnimStep> opening;
    if (open == "pop") {
        // Grows in eight steps from 0 to 1.12 with a slowing curve, then settles in four steps
        // over 1.09, 1.06 and 1.03 to 1.
        for (int i = 0; i <= 7; ++i) opening.push_back({scaled(parts, 1.12 * (1 - (1 - i / 7.0) * (1 - i / 7.0))), 1, ""});
        for (int i = 1; i <= 4; ++i) opening.push_back({scaled(parts, 1.12 - 0.12 * i / 4.0), 1, ""});
    } else if (open == "fade") {
        // Eleven steps from invisible to the part's own alpha, so a half-transparent part ends
        // half transparent.
        for (int i = 0; i <= 10; ++i) {
            std::vector<FramePart> f = parts;
            for (FramePart& p : f) p.alpha *= i / 10.0;
            opening.push_back({f, 1, ""});
        }
    } else if (open != "none") {
        _ctx.error("%s: unknown opening [%s]", where.c_str(), open.c_str());
        return false;
    }
    if (!opening.empty()) {
        out.values[UIFormBlock::kOpClass] = kUiClass;
        // The kind of opening and the unscaled parts determine every step, so together they are
        // enough for the key.
        out.values[UIFormBlock::kOpAction] = actionFor(open + ":" + partsKey(parts), label + " opening", opening);
    }
    return true;
}

}  // namespace

bool compileForms(Context& ctx, AnimClass& ui, std::map<int, int>& formBlocks) {
    std::vector<fs::path> files;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(ctx.sources / "forms", ec))
        if (e.path().extension() == ".json") files.push_back(e.path());
    std::sort(files.begin(), files.end());

    // One instance for all the forms, so that actions are shared between them.
    FormCompiler compiler(ctx, ui);
    std::map<int, UIForm> forms;
    for (const fs::path& f : files) {
        Json doc;
        if (!ctx.readJson(f, doc)) continue;
        if (!doc.contains("form") || !doc["form"].is_number_integer()) continue;  // the drawn-picture list and notes
        const int index = doc["form"].get<int>();
        if (forms.count(index)) {
            ctx.error("form %d is described twice", index);
            continue;
        }
        UIForm form;
        form.name = str(doc, "name");
        std::map<int, UIFormBlock> blocks;
        for (const Json& b : doc.value("blocks", Json::array())) {
            // -1 stands for a missing or non-integer id and is refused below along with negative
            // ones.
            const int id = b.contains("id") && b["id"].is_number_integer() ? b["id"].get<int>() : -1;
            const std::string where = f.filename().string() + " block " + std::to_string(id);
            UIFormBlock block;
            if (id < 0 || blocks.count(id)) {
                ctx.error("%s: missing or repeated block id", where.c_str());
                continue;
            }
            // A block that fails is left out and its number becomes a gap, which lets the
            // remaining blocks still be checked.
            if (compiler.compileBlock(b, where, block)) blocks[id] = block;
        }
        const int count = blocks.empty() ? 0 : blocks.rbegin()->first + 1;
        if (count < 2) ctx.error("form %d needs at least two blocks", index);
        // Block numbers are positions in the form, so gaps are filled with hidden blocks: ids 0, 1
        // and 3 give four blocks, with number 2 as the filler.
        for (int i = 0; i < count; ++i) {
            if (blocks.count(i)) {
                form.blocks.push_back(blocks[i]);
            } else {
                form.blocks.push_back(UIFormBlock::make(0, 0, 0, 0, 0));
                form.blocks.back().strings[0] = "unused";
                form.blocks.back().values[UIFormBlock::kHidden] = 1;
            }
        }
        if (form.blocks.size() >= 2) {
            // These two settings belong to the form as a whole but are kept in the values of block
            // 1, which is why a form needs at least two blocks.
            form.blocks[1].values[UIFormBlock::kPopIn] = flag(doc, "popIn") ? 1 : 0;
            form.blocks[1].values[UIFormBlock::kModal] = flag(doc, "modal") ? 1 : 0;
        }
        // The count includes the fillers; checkRequired compares block numbers with it.
        formBlocks[index] = count;
        forms[index] = std::move(form);
    }
    UIFormFile file;
    // The single entry sits at index 0, the number kUiClass puts into the blocks.
    file.classNames = {ui.name()};
    const int formCount = forms.empty() ? 0 : forms.rbegin()->first + 1;
    for (int i = 0; i < formCount; ++i) {
        // Forms are found by position, so a missing number cannot be skipped silently and is
        // reported as an error.
        if (!forms.count(i)) {
            ctx.error("form %d is missing", i);
            continue;
        }
        file.forms.push_back(forms[i]);
    }
    if (!UIFormWriter::writeFile(file, ctx.prepare("uiform.bin"))) {
        ctx.error("cannot write uiform.bin");
        return false;
    }
    return true;
}

}  // namespace assetc

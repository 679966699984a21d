/*
 * Turns the form file into block records and answers questions about them. load() reads class
 * names, skips the groups and then reads the forms, in file order; the names are also resolved to
 * animations through ScenesHelper, and blocks refer to both lists by class index. readForms()
 * converts positions from a top-left origin to centres relative to the middle of the screen, and
 * the geometry getters derive corners, rectangles and screen coordinates from those. Getters for a
 * single block record go through findBlock(), or through requireBlock() where a miss is logged.
 * After loading, only setBlockLeftTop() changes a record.
 */
#include "ui/UIData.h"

#include <algorithm>

#include "data/DataInputStreamEx.h"
#include "engine/base/Log.h"
#include "engine/scene/Director.h"
#include "models/Animation.h"
#include "base/CheckedReader.h"
#include "ui/ScenesHelper.h"

namespace TAVO_GAME_LIB {

UIData* UIData::instance = nullptr;

UIData* UIData::getInstance() {
    if (!instance) instance = new UIData();
    return instance;
}

// Pointers from findBlock() die with the instance. The next getInstance() creates an empty one,
// which has no forms until load() is called on it.
void UIData::destoryInstance() {
    delete instance;
    instance = nullptr;
}

// Without a director the design size stands in, so forms can be loaded and measured with no
// running engine.
engine::Size UIData::visibleSize() {
    const engine::Director* director = engine::Director::getInstanceOrNull();
    return director ? director->getVisibleSize() : engine::Size(720.0f, 1280.0f);
}

// Drops the animation pointers without deleting the animations; this class does not own them.
void UIData::clear() {
    classNames.clear();
    animations.clear();
    formCount = 0;
    blockCounts.clear();
    blockRecords.clear();
    blockNames.clear();
}

bool UIData::load(const char* path) {
    clear();
    // A null path becomes an empty string, because the name is also printed with %s in the log
    // lines.
    const char* name = path ? path : "";
    DataInputStreamEx in(name);
    if (in.available() <= 0) {
        engine::log("UI: form file [%s] is missing or empty", name);
        return false;
    }
    CheckedReader r(in);
    const bool classesWhole = readClassList(r, name);
    // The animations are resolved for the names that were read, even from a
    // damaged list, so that the class indices of the blocks stay meaningful.
    ScenesHelper* scenes = ScenesHelper::getInstance();
    // One entry per name, nulls included, so that a class index fits both lists. A null entry is
    // kept on purpose: createFrameNode() takes it as a skeleton class.
    animations.reserve(classNames.size());
    for (const std::string& className : classNames) animations.push_back(scenes->getAniByClassName(className.c_str()));
    // The order matters: skipGroups() must have moved the reader past the groups before
    // readForms() can find the form count, and neither can start from a damaged class list.
    if (!classesWhole || !skipGroups(r, name)) return false;
    return readForms(r, name);
}

// Names read before a cut stay in classNames, and load() still resolves them although the result
// is false.
bool UIData::readClassList(CheckedReader& r, const char* path) {
    const int count = r.readShort();
    if (!r.ok() || count < 0) {
        engine::log("UI: form file [%s] has no valid class count (%d)", path, count);
        return false;
    }
    for (int i = 0; i < count; ++i) {
        std::string className = r.readUTF();
        if (!r.ok()) {
            engine::log("UI: form file [%s] ends inside class name %d of %d", path, i, count);
            return false;
        }
        classNames.push_back(std::move(className));
    }
    return true;
}

// Stores nothing. Each group is a count, that many shorts and a string, and is read through only
// to reach the forms behind it.
bool UIData::skipGroups(CheckedReader& r, const char* path) {
    const int count = r.readShort();
    if (!r.ok() || count < 0) {
        engine::log("UI: form file [%s] has no valid group count (%d)", path, count);
        return false;
    }
    for (int i = 0; i < count; ++i) {
        r.skipShorts(r.readShort());
        r.skipUTF();
        if (!r.ok()) {
            engine::log("UI: form file [%s] is damaged inside group %d of %d", path, i, count);
            return false;
        }
    }
    return true;
}

bool UIData::readForms(CheckedReader& r, const char* path) {
    const int count = r.readShort();
    if (!r.ok() || count < 0) {
        engine::log("UI: form file [%s] has no valid form count (%d)", path, count);
        return false;
    }
    const engine::Size visible = visibleSize();
    // Halves are cut to whole pixels because records hold int16 values: 720 x 1280 gives 360 and
    // 640.
    const int hw = static_cast<int>(visible.width / 2);
    const int hh = static_cast<int>(visible.height / 2);
    for (int f = 0; f < count; ++f) {
        const int blocks = r.readShort();
        r.skipUTF();
        if (!r.ok() || blocks < 0) {
            engine::log("UI: form file [%s] form %d of %d has no valid block count (%d)", path, f, count, blocks);
            return false;
        }
        std::vector<Block> records;
        std::vector<std::string> names;
        records.reserve(static_cast<size_t>(blocks));
        // The ok() test stops the loop at the first failed read instead of going through the
        // remaining announced blocks.
        for (int b = 0; b < blocks && r.ok(); ++b) {
            // The block's name is kept for people and scripts looking at a
            // page; its second string (what it is for) is not needed.
            names.push_back(r.readUTF());
            r.skipUTF();
            Block rec;
            // Kinds other than 3 have 22 values in the file, so entries 22 to 24 keep -1 here,
            // which the readers of a record take as "no class" or "no action".
            rec.fill(-1);
            rec[kKind] = r.readShort();
            // The kind decides how many shorts follow, 25 values in all for kind 3 and 22
            // otherwise. A wrong length here would shift every later block and form.
            const int n = fieldCountOfKind(rec[kKind]);
            for (int i = 1; i < n; ++i) rec[static_cast<size_t>(i)] = r.readShort();
            const int w = rec[kWidth];
            const int h = rec[kHeight];
            // Corner to centre, with y turned upwards. On a 720 x 1280 screen a 200 x 100 block
            // stored at (100, 50) gets x = 100 - 360 + 100 = -160 and y = 640 - 50 - 50 = 540.
            rec[kX] = static_cast<int16_t>(rec[kX] - hw + (w >> 1));
            rec[kY] = static_cast<int16_t>(hh - rec[kY] - (h >> 1));
            records.push_back(rec);
        }
        if (!r.ok()) {
            // A form cut short is dropped whole: a page built from part of it
            // would address blocks that are not there.
            engine::log("UI: form file [%s] ends inside form %d of %d", path, f, count);
            return false;
        }
        if (blocks < 2) engine::log("UI: form file [%s] form %d has %d blocks; its switches need two", path, f, blocks);
        // The three lists grow together and formCount follows after each whole form, so an early
        // return at a later form leaves the earlier ones usable.
        blockCounts.push_back(static_cast<int16_t>(blocks));
        blockRecords.push_back(std::move(records));
        blockNames.push_back(std::move(names));
        formCount = static_cast<int16_t>(blockRecords.size());
    }
    return true;
}

std::string UIData::getBlockName(const int form, const int block) const {
    if (form < 0 || form >= static_cast<int>(blockNames.size())) return std::string();
    const std::vector<std::string>& names = blockNames[static_cast<size_t>(form)];
    return block >= 0 && block < static_cast<int>(names.size()) ? names[static_cast<size_t>(block)] : std::string();
}

// Paths come in the order the blocks first use them. The duplicate search is linear over the paths
// found so far.
std::vector<std::string> UIData::getFormPictures(const int form) const {
    std::vector<std::string> pictures;
    if (form < 0 || form >= formCount) return pictures;
    const auto addClass = [&](const int classIndex) {
        // Skips -1, the mark for "no class", as well as indices beyond the class list. Classes
        // with a null animation add no picture either.
        if (classIndex < 0 || classIndex >= static_cast<int>(animations.size())) return;
        const Animation* ani = animations[static_cast<size_t>(classIndex)];
        if (!ani) return;
        for (const Animation::ImageSet& set : ani->getImageSets()) {
            std::string path = "vfs/" + set.name;
            if (std::find(pictures.begin(), pictures.end(), path) == pictures.end()) pictures.push_back(std::move(path));
        }
    };
    for (const Block& b : blockRecords[static_cast<size_t>(form)]) {
        addClass(b[kOpClass]);
        addClass(b[kNormalClass]);
        if (b[kKind] == kPressableKind) addClass(b[kSelectedClass]);
    }
    return pictures;
}

// The pointer leads into blockRecords, so it must not be kept across load() or destoryInstance().
// It does see later changes by setBlockLeftTop().
const UIData::Block* UIData::findBlock(const int form, const int block) const {
    if (form < 0 || form >= formCount) return nullptr;
    const std::vector<Block>& blocks = blockRecords[static_cast<size_t>(form)];
    if (block < 0 || block >= static_cast<int>(blocks.size())) return nullptr;
    return &blocks[static_cast<size_t>(block)];
}

const UIData::Block* UIData::requireBlock(const int form, const int block, const char* operation) const {
    const Block* b = findBlock(form, block);
    if (!b) engine::logOnce("UI: %s: block %d of form %d does not exist", operation, block, form);
    return b;
}

std::string UIData::getClassName(const int classIndex) const {
    if (classIndex < 0 || classIndex >= static_cast<int>(classNames.size())) return std::string();
    return classNames[static_cast<size_t>(classIndex)];
}

Animation* UIData::getClassAnimation(const int classIndex) const {
    if (classIndex < 0 || classIndex >= static_cast<int>(animations.size())) return nullptr;
    return animations[static_cast<size_t>(classIndex)];
}

int UIData::getBlockCount(const int form) const {
    if (form < 0 || form >= formCount) return 1;
    return blockCounts[static_cast<size_t>(form)];
}

engine::Vec2 UIData::getBlockCenter(const int form, const int block) const {
    const Block* b = requireBlock(form, block, "getBlockCenter");
    if (!b) return engine::Vec2();
    return engine::Vec2((*b)[kX], (*b)[kY]);
}

// Uses the visible size at the time of the call, not the one at loading. With 720 x 1280, centre
// (-160, 540) becomes (520 - 320, 540 + 640) = (200, 1180).
engine::Vec2 UIData::getBlockCenterOpenGL(const int form, const int block) const {
    const Block* b = requireBlock(form, block, "getBlockCenterOpenGL");
    if (!b) return engine::Vec2();
    const engine::Size visible = visibleSize();
    return engine::Vec2((*b)[kX] + visible.width / 2, (*b)[kY] + visible.height / 2);
}

engine::Size UIData::getBlockSize(const int form, const int block) const {
    const Block* b = requireBlock(form, block, "getBlockSize");
    if (!b) return engine::Size();
    return engine::Size((*b)[kWidth], (*b)[kHeight]);
}

// The origin is the bottom-left corner, since y grows upwards: centre (-160, 540) with size 200 x
// 100 gives origin (-260, 490). Halves are integer divisions, so a width of 101 takes 50 off x.
engine::Rect UIData::getBlockRect(const int form, const int block) const {
    const Block* b = findBlock(form, block);
    if (!b) return engine::Rect();
    const int w = (*b)[kWidth];
    const int h = (*b)[kHeight];
    // Whole design pixels, as the file stores them.
    return engine::Rect((*b)[kX] - w / 2, (*b)[kY] - h / 2, w, h);
}

engine::Rect UIData::getBlockRectOpenGL(const int form, const int block) const {
    engine::Rect rect = getBlockRect(form, block);
    // Without this test the zero rectangle of a missing block would be moved to the screen centre
    // and no longer be all 0.
    if (!findBlock(form, block)) return rect;
    const engine::Size visible = visibleSize();
    rect.origin.x += visible.width / 2;
    rect.origin.y += visible.height / 2;
    return rect;
}

// The top edge is the centre plus half the height, because y grows upwards: centre (-160, 540)
// with size 200 x 100 gives (-260, 590).
engine::Vec2 UIData::getBlockLeftTop(const int form, const int block) const {
    const Block* b = requireBlock(form, block, "getBlockLeftTop");
    if (!b) return engine::Vec2();
    return engine::Vec2((*b)[kX] - (*b)[kWidth] / 2, (*b)[kY] + (*b)[kHeight] / 2);
}

engine::Vec2 UIData::getBlockLeftBottom(const int form, const int block) const {
    const Block* b = requireBlock(form, block, "getBlockLeftBottom");
    if (!b) return engine::Vec2();
    return engine::Vec2((*b)[kX] - (*b)[kWidth] / 2, (*b)[kY] - (*b)[kHeight] / 2);
}

// Inverse of getBlockLeftTop(), in the same centre-relative coordinates. Fractions are cut off
// first: (-260.7, 590) for a 200 x 100 block stores centre (-160, 540). The change stays in the
// record until the next load().
void UIData::setBlockLeftTop(const int form, const int block, const engine::Vec2& leftTop) {
    if (!requireBlock(form, block, "setBlockLeftTop")) return;
    // requireBlock() returns a const pointer, so the record is fetched again for writing; its
    // check has already proved both indices valid.
    Block& b = blockRecords[static_cast<size_t>(form)][static_cast<size_t>(block)];
    b[kX] = static_cast<int16_t>(static_cast<int>(leftTop.x) + b[kWidth] / 2);
    b[kY] = static_cast<int16_t>(static_cast<int>(leftTop.y) - b[kHeight] / 2);
}

// Scales are stored in percent: 150 gives 1.5.
float UIData::getBlockScaleX(const int form, const int block) const {
    const Block* b = requireBlock(form, block, "getBlockScaleX");
    return b ? (*b)[kScaleX] / 100.0f : 1.0f;
}

float UIData::getBlockScaleY(const int form, const int block) const {
    const Block* b = requireBlock(form, block, "getBlockScaleY");
    return b ? (*b)[kScaleY] / 100.0f : 1.0f;
}

// The stored value is passed on unchanged, negative ones included, so kShowAtOnce can reach the
// caller.
int UIData::getBlockShowDelay(const int form, const int block) const {
    const Block* b = requireBlock(form, block, "getBlockShowDelay");
    return b ? (*b)[kShowDelay] : 0;
}

bool UIData::isDefaultHideBlock(const int form, const int block) const {
    const Block* b = findBlock(form, block);
    return !b || (*b)[kHidden] == 1;
}

// Both the class and the action must be set. createOpToNormalBlock() uses the same condition to
// choose between the opening animation and the normal state.
bool UIData::isBlockHasOpAction(const int form, const int block) const {
    const Block* b = requireBlock(form, block, "isBlockHasOpAction");
    return b && (*b)[kOpClass] >= 0 && (*b)[kOpAction] >= 0;
}

// Looks at the kind and the action only; the selected class is checked when createBlock() builds
// the node.
bool UIData::isBlockHasSelectedAction(const int form, const int block) const {
    const Block* b = requireBlock(form, block, "isBlockHasSelectedAction");
    return b && (*b)[kKind] == kPressableKind && (*b)[kSelectedAction] >= 0;
}

// Block 1 is the second block of the form. A form with a single block therefore logs the miss once
// and answers false, as isUIBlackBG() does.
bool UIData::isUIDefaultOpEffect(const int form) const {
    const Block* b = requireBlock(form, 1, "isUIDefaultOpEffect");
    return b && (*b)[kPopIn] == 1;
}

bool UIData::isUIBlackBG(const int form) const {
    const Block* b = requireBlock(form, 1, "isUIBlackBG");
    return b && (*b)[kModal] == 1;
}

}  // namespace TAVO_GAME_LIB

/*
 * Reads a scene's .sc file into memory and offers its class list as loading steps. load() gets the
 * file name from ScenesHelper, then reads head, classes, objects and a final short through one
 * CheckedReader. The counts in one part decide where the next begins, so a part is read only if
 * the one before it was whole. The class names gathered there drive stepNext() and unload(), which
 * hand them to ScenesHelper; before load() both have nothing to work on.
 */
#include "ui/ScenesM.h"

#include "data/DataInputStreamEx.h"
#include "engine/base/Log.h"
#include "base/CheckedReader.h"
#include "ui/ScenesHelper.h"

namespace TAVO_GAME_LIB {

namespace {

constexpr int kObjectX = 7;
constexpr int kObjectY = 8;

}  // namespace

// Only remembers the index; until load() has run, getStepCount() gives 0.
ScenesM::ScenesM(const int scene) : sceneIndex(scene) {}

// Keeps sceneIndex, so load() can run again on the same object without mixing old and new lists.
void ScenesM::clear() {
    sceneValue = 0;
    for (std::string& s : sceneStrings) s.clear();
    classCount = 0;
    classIds.clear();
    classBytes.clear();
    classNames.clear();
    objectCount = 0;
    objectValueCounts.clear();
    objectValues.clear();
    objectPositions.clear();
    finalValue = 0;
}

void ScenesM::load() {
    clear();
    const std::string fileName = ScenesHelper::getInstance()->getSceneFileName(static_cast<unsigned>(sceneIndex));
    const std::string path = "Scene/" + fileName + ".sc";
    DataInputStreamEx in(path.c_str());
    if (in.available() <= 0) {
        engine::log("SCENE: scene file [%s] of scene %d is missing or empty", path.c_str(), sceneIndex);
        return;
    }
    CheckedReader r(in);
    // The head goes into locals and reaches the members only after the ok() check, so a head cut
    // short leaves the cleared values in place. The int lies between the first string and the
    // other three, so one loop cannot read all four.
    std::string strings[4];
    strings[0] = r.readUTF();
    const int value = r.readInt();
    for (int i = 1; i < 4; ++i) strings[i] = r.readUTF();
    if (!r.ok()) {
        engine::log("SCENE: scene file [%s] ends inside its head", path.c_str());
        return;
    }
    sceneValue = value;
    for (int i = 0; i < 4; ++i) sceneStrings[i] = std::move(strings[i]);
    if (!readClasses(r, path)) return;
    if (!readObjects(r, path)) return;
    const int tail = r.readShort();
    if (!r.ok()) {
        engine::log("SCENE: scene file [%s] ends before its final value", path.c_str());
        return;
    }
    finalValue = tail;
}

// Appends a class only after all its fields were read, which keeps the lists parallel: class i
// owns classIds[i], classNames[i], classBytes[2 * i] and classBytes[2 * i + 1].
bool ScenesM::readClasses(CheckedReader& r, const std::string& path) {
    const int count = r.readShort();
    if (!r.ok() || count < 0) {
        engine::log("SCENE: scene file [%s] has no valid class count (%d)", path.c_str(), count);
        return false;
    }
    for (int i = 0; i < count; ++i) {
        const int16_t id = r.readShort();
        const int8_t b0 = r.readByte();
        const int8_t b1 = r.readByte();
        std::string name = r.readUTF();
        if (!r.ok()) {
            engine::log("SCENE: scene file [%s] ends inside class %d of %d", path.c_str(), i, count);
            break;
        }
        classIds.push_back(id);
        classBytes.push_back(b0);
        classBytes.push_back(b1);
        classNames.push_back(std::move(name));
    }
    // Counted from what was stored, not from the file's count: a file that announces 5 classes and
    // ends inside index 2 gives classCount 2, and those two can still be stepped and unlocked.
    classCount = static_cast<int>(classNames.size());
    return r.ok();
}

bool ScenesM::readObjects(CheckedReader& r, const std::string& path) {
    const int count = r.readShort();
    if (!r.ok() || count < 0) {
        engine::log("SCENE: scene file [%s] has no valid object count (%d)", path.c_str(), count);
        return false;
    }
    for (int i = 0; i < count; ++i) {
        // Three strings, a short and, after the values, a byte are not kept, but they must be
        // consumed so that the next object starts at the right place.
        for (int s = 0; s < 3; ++s) r.skipUTF();
        r.readShort();
        const int m = r.readShort();
        if (r.ok() && m < 0) {
            engine::log("SCENE: scene file [%s] object %d has a negative value count %d", path.c_str(), i, m);
            return false;
        }
        // After a failed read m means nothing and must not size the vector; an empty one leads
        // straight to the ok() check below.
        std::vector<int16_t> values(static_cast<size_t>(r.ok() ? m : 0));
        for (int16_t& v : values) v = r.readShort();
        r.readByte();
        if (!r.ok()) {
            engine::log("SCENE: scene file [%s] ends inside object %d of %d", path.c_str(), i, count);
            break;
        }
        engine::Vec2 position;
        // Index 8 needs at least 9 values. The turned y is written back, so getObjectValues() and
        // getObjectPosition() agree: a stored y of 1200 becomes 19200 - 1200 = 18000 in both.
        if (m > kObjectY) {
            values[kObjectY] = static_cast<int16_t>(kSceneHeight - values[kObjectY]);
            position = engine::Vec2(values[kObjectX], values[kObjectY]);
        } else {
            engine::log("SCENE: scene file [%s] object %d has only %d values; placed at (0, 0)", path.c_str(), i, m);
        }
        objectValueCounts.push_back(static_cast<int16_t>(m));
        objectValues.push_back(std::move(values));
        objectPositions.push_back(position);
    }
    objectCount = static_cast<int>(objectValues.size());
    return r.ok();
}

// Unlocks each listed name whether or not its step has run. The lists stay filled, so the getters
// still answer and a second call unlocks the same names again.
void ScenesM::unload() {
    ScenesHelper* helper = ScenesHelper::getInstance();
    for (std::string& name : classNames) helper->unlock(name);
}

// The step number is the class index, so valid steps are 0 to classCount - 1; after a damaged file
// that covers just the classes read whole.
void ScenesM::stepNext(const int step) {
    if (step < 0 || step >= classCount) {
        engine::log("SCENE: loading step %d of scene %d is not one of its %d classes", step, sceneIndex, classCount);
        return;
    }
    ScenesHelper::getInstance()->stepNext(classNames[static_cast<size_t>(step)]);
}

std::string ScenesM::getClassName(const int index) const {
    if (index < 0 || index >= classCount) return std::string();
    return classNames[static_cast<size_t>(index)];
}

// Gives -1 for an index out of range.
int ScenesM::getClassId(const int index) const {
    if (index < 0 || index >= classCount) return -1;
    return classIds[static_cast<size_t>(index)];
}

engine::Vec2 ScenesM::getObjectPosition(const int index) const {
    if (index < 0 || index >= objectCount) return engine::Vec2();
    return objectPositions[static_cast<size_t>(index)];
}

std::vector<int16_t> ScenesM::getObjectValues(const int index) const {
    if (index < 0 || index >= objectCount) return {};
    return objectValues[static_cast<size_t>(index)];
}

}  // namespace TAVO_GAME_LIB

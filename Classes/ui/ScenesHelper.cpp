/*
 * Loads the scene configuration into lookup tables and keeps a cache of frame animations beside
 * them. load clears the tables, then reads header, classes, scenes and blend list in that order
 * from one stream. Lookups by type resolve to a class number, then to a class name, then to the
 * cache, which reads the animation file on a miss. stepNext and unlock fill and empty that cache
 * by name, and turn to the skeleton data for a class without a frame animation.
 */
#include "ui/ScenesHelper.h"

#include "data/DataInputStreamEx.h"
#include "data/FlagEx.h"
#include "engine/base/Log.h"
#include "models/Animation.h"
#include "models/CacheHelper.h"
#include "base/CheckedReader.h"

namespace TAVO_GAME_LIB {

ScenesHelper* ScenesHelper::instance = nullptr;

ScenesHelper* ScenesHelper::getInstance() {
    if (!instance) instance = new ScenesHelper();
    return instance;
}

void ScenesHelper::destoryInstance() {
    delete instance;
    instance = nullptr;
}

// The cache owns its animations, so pointers handed out by the getters end with this object.
ScenesHelper::~ScenesHelper() {
    for (auto& entry : aniCache) delete entry.second;
}

// The readers append to these lists, so a second load without this would put its classes and
// scenes behind the old ones.
void ScenesHelper::clear() {
    for (int16_t& v : headerValues) v = 0;
    classCount = 0;
    classSwitch.clear();
    classType.clear();
    classAIID.clear();
    classFlag.clear();
    classNames.clear();
    classIndexByName.clear();
    sceneCount = 0;
    sceneStrings.clear();
    additiveImages.clear();
}

bool ScenesHelper::load(const char* path) {
    // The animation cache is keyed by class name alone and stays valid.
    clear();
    const char* name = path ? path : "";
    DataInputStreamEx in(name);
    if (in.available() <= 0) {
        engine::log("SCENE: scene configuration [%s] is missing or empty", name);
        return false;
    }
    CheckedReader r(in);
    // Read into a local array first, so a file cut inside the header leaves the members at zero.
    int16_t header[4] = {0, 0, 0, 0};
    for (int16_t& v : header) v = r.readShort();
    if (!r.ok()) {
        engine::log("SCENE: scene configuration [%s] ends inside its header", name);
        return false;
    }
    for (int i = 0; i < 4; ++i) headerValues[i] = header[i];
    // The sections follow each other without offsets, so after a failed one the start of the next
    // is unknown and reading stops. What the earlier sections stored stays.
    if (!readClasses(r, name)) return false;
    if (!readScenes(r, name)) return false;
    return readBlendList(r, name);
}

bool ScenesHelper::readClasses(CheckedReader& r, const char* path) {
    const int count = r.readShort();
    if (!r.ok() || count < 0) {
        engine::log("SCENE: scene configuration [%s] has no valid class count (%d)", path, count);
        return false;
    }
    for (int i = 0; i < count; ++i) {
        const bool on = r.readBoolean();
        const int8_t type = r.readByte();
        const int8_t aiId = r.readByte();
        const int8_t flags = r.readByte();
        std::string className = r.readUTF();
        // Checked after all five fields and before any is stored, so the parallel lists keep equal
        // lengths and one index fits them all.
        if (!r.ok()) {
            engine::log("SCENE: scene configuration [%s] ends inside class %d of %d", path, i, count);
            break;
        }
        classSwitch.push_back(on);
        classType.push_back(type);
        classAIID.push_back(aiId);
        classFlag.push_back(flags);
        // For a name listed twice the later class wins here, while both numbers still lead to that
        // name.
        classIndexByName[className] = i;
        classNames.push_back(std::move(className));
        // Replaces the value read from the header, which is why the header is stored before the
        // classes are read. With type 2 at classes 4 and 9 the value ends as 9.
        if (type == 2) headerValues[2] = static_cast<int16_t>(i);
    }
    classCount = static_cast<int16_t>(classNames.size());
    return r.ok();
}

bool ScenesHelper::readScenes(CheckedReader& r, const char* path) {
    const int count = r.readShort();
    if (!r.ok() || count < 0) {
        engine::log("SCENE: scene configuration [%s] has no valid scene count (%d)", path, count);
        return false;
    }
    for (int i = 0; i < count; ++i) {
        std::string strings[4];
        for (std::string& s : strings) s = r.readUTF();
        if (!r.ok()) {
            engine::log("SCENE: scene configuration [%s] ends inside scene %d of %d", path, i, count);
            break;
        }
        for (std::string& s : strings) sceneStrings.push_back(std::move(s));
    }
    // Scenes are stored only as whole groups of four, so the division leaves no remainder.
    sceneCount = static_cast<int16_t>(sceneStrings.size() / 4);
    return r.ok();
}

bool ScenesHelper::readBlendList(CheckedReader& r, const char* path) {
    const int count = r.readShort();
    if (!r.ok() || count < 0) {
        engine::log("SCENE: scene configuration [%s] has no valid blend list count (%d)", path, count);
        return false;
    }
    for (int i = 0; i < count; ++i) {
        std::string image = r.readUTF();
        // The flag is read for each entry to keep the stream in step, but only names with a true
        // flag are stored; a name not in the set counts as not additive.
        const bool additive = r.readBoolean();
        if (!r.ok()) {
            engine::log("SCENE: scene configuration [%s] ends inside blend entry %d of %d", path, i, count);
            return false;
        }
        if (additive) additiveImages.insert(std::move(image));
    }
    return true;
}

Animation* ScenesHelper::readAnimationFile(const std::string& className) {
    const std::string path = "ANIMATION/" + className + ".actor";
    DataInputStreamEx in(path.c_str());
    // No file (or an empty one) is normal: the class is a skeleton animation.
    if (in.available() <= 0) return nullptr;
    // A damaged file gives null and is logged by the decoder.
    return Animation::read(&in, path);
}

Animation* ScenesHelper::getAniByClassName(const char* name) {
    if (!name) return nullptr;
    const auto it = aniCache.find(name);
    if (it != aniCache.end()) return it->second;
    return loadAnimation(name);
}

Animation* ScenesHelper::loadAnimation(const char* name) {
    if (!name) return nullptr;
    // NOTE: a cached class is not read again; replacing it would leave the
    // players of the old animation pointing at freed tables.
    const auto it = aniCache.find(name);
    if (it != aniCache.end()) return it->second;
    Animation* ani = readAnimationFile(name);
    // A null is not cached, since getAniByClassName would then return it as a hit and the file
    // would not be tried again.
    if (ani) aniCache[name] = ani;
    return ani;
}

Animation* ScenesHelper::getAniByClassId(const int index) {
    if (index < 0 || index >= classCount) {
        engine::logOnce("SCENE: animation class %d is not in the class table (%d classes)", index, classCount);
        return nullptr;
    }
    return getAniByClassName(classNames[static_cast<size_t>(index)].c_str());
}

// The result is not checked against the class table here; getAniByClassId does that, so type 6
// with only five classes loaded gives a logged null.
int ScenesHelper::getAniClassIdByType(const int type) const {
    switch (type) {
        case 0: return headerValues[0];
        case 1: return 3;
        case 2: return headerValues[2];
        case 3: return headerValues[3];
        case 6: return 7;
        case 7: return 8;
        default: return -1;
    }
}

Animation* ScenesHelper::getAniByType(const int type) {
    const int classId = getAniClassIdByType(type);
    if (classId < 0) return nullptr;
    return getAniByClassId(classId);
}

std::string ScenesHelper::getSceneFileName(const unsigned index) const {
    // A negative number passed by a caller becomes a very large unsigned one and is refused by the
    // same test.
    if (index >= static_cast<unsigned>(sceneCount)) return std::string();
    // Scene 2 has its strings at 8 to 11, and the file name is the one at 8.
    return sceneStrings[4 * static_cast<size_t>(index)];
}

bool ScenesHelper::isBlendAdditive(const std::string& name) const { return additiveImages.count(name) != 0; }

void ScenesHelper::stepNext(std::string& name) {
    if (aniCache.count(name)) return;
    if (Animation* ani = readAnimationFile(name)) {
        aniCache[name] = ani;
        return;
    }
    // Reached when the animation file is missing, empty or damaged, as readAnimationFile returns
    // null for all three.
    CacheHelper::getSpineData(name.c_str());
}

void ScenesHelper::unlock(std::string& name) {
    const auto it = aniCache.find(name);
    if (it != aniCache.end()) {
        // Anything still playing this animation must have let go of it before. The entry goes too,
        // or the next lookup would return a freed pointer and the destructor would delete it
        // twice.
        delete it->second;
        aniCache.erase(it);
        return;
    }
    CacheHelper::unloadSpineData(name.c_str());
}

std::string ScenesHelper::getClassName(const int index) const {
    if (index < 0 || index >= classCount) return std::string();
    return classNames[static_cast<size_t>(index)];
}

// The -1 can be passed on to the lookups by class number, which answer it with their out-of-range
// result.
int ScenesHelper::getClassIdByName(const std::string name) const {
    const auto it = classIndexByName.find(name);
    return it == classIndexByName.end() ? -1 : it->second;
}

// A 0 can also be the stored value of a valid class, so it does not prove that the index was
// wrong.
int ScenesHelper::getClassAIID(const int index) const {
    if (index < 0 || index >= classCount) return 0;
    return classAIID[static_cast<size_t>(index)];
}

// A flag byte 0xC0 is stored as -64; widened as it is, it would also have all bits above the
// eighth set, so a mask up there would seem to match. The unsigned cast gives 192.
bool ScenesHelper::checkClassFlag(const int index, const int mask) const {
    if (index < 0 || index >= classCount) return false;
    // The flag byte is stored signed; its bits are what counts.
    return FlagEx::checkFlag(static_cast<uint8_t>(classFlag[static_cast<size_t>(index)]), mask);
}

int ScenesHelper::getHeaderValue(const int index) const {
    if (index < 0 || index >= 4) return 0;
    return headerValues[index];
}

}  // namespace TAVO_GAME_LIB

// The scene configuration ("Scene/scene.config"): the animation classes, the
// scenes, the images drawn with additive blending, and the registry and cache
// of frame animations by class name.
#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace TAVO_GAME_LIB {

class Animation;
class CheckedReader;

class ScenesHelper {
public:
    static ScenesHelper* getInstance();
    // Deletes every cached animation.
    static void destoryInstance();

    // Reads the scene configuration; called once at boot with
    // "Scene/scene.config". A damaged file keeps what was whole (logged).
    // True only when the whole file was read, so boot can refuse a damaged one.
    bool load(const char* path);

    // The cached frame animation of the class, loaded on first use. Null when
    // the class has no ".actor" file (it is a skeleton class). Owned by the
    // cache.
    Animation* getAniByClassName(const char* name);
    // Reads "ANIMATION/<name>.actor" and caches it; null and nothing cached
    // when the file is missing, empty or damaged, so a later call tries again.
    Animation* loadAnimation(const char* name);
    Animation* getAniByClassId(int index);
    // Animation types: 0, 2, 3 come from the header, 1 -> class 3,
    // 6 -> class 7, 7 -> class 8, anything else -> -1.
    int getAniClassIdByType(int type) const;
    // Null for a type without a class.
    Animation* getAniByType(int type);

    // Empty for an index out of range.
    std::string getSceneFileName(unsigned index) const;
    int getSceneCount() const { return sceneCount; }

    // Asked with an image-set name when animation frames are built.
    bool isBlendAdditive(const std::string& name) const;

    // Preloading step for one class: its frame animation when it has an
    // ".actor" file, its skeleton data otherwise.
    void stepNext(std::string& name);
    // Releases a class: the cached frame animation, or the skeleton data.
    void unlock(std::string& name);

    // Empty for an index out of range.
    std::string getClassName(int index) const;
    // -1 for an unknown name.
    int getClassIdByName(std::string name) const;
    // 0 for an index out of range.
    int getClassAIID(int index) const;
    // All mask bits set in the class's flag byte; false out of range.
    bool checkClassFlag(int index, int mask) const;
    int getClassCount() const { return classCount; }
    // Header value 0-3 as stored after load (value 2: the last class of type
    // 2); 0 for another index.
    int getHeaderValue(int index) const;

private:
    ScenesHelper() = default;
    ~ScenesHelper();
    ScenesHelper(const ScenesHelper&) = delete;
    ScenesHelper& operator=(const ScenesHelper&) = delete;

    void clear();
    bool readClasses(CheckedReader& in, const char* path);
    bool readScenes(CheckedReader& in, const char* path);
    bool readBlendList(CheckedReader& in, const char* path);
    // Decodes an ".actor" file; null when it is missing, empty or damaged.
    static Animation* readAnimationFile(const std::string& className);

    int16_t headerValues[4] = {0, 0, 0, 0};
    int16_t classCount = 0;
    std::vector<bool> classSwitch;
    std::vector<int8_t> classType;
    std::vector<int8_t> classAIID;
    std::vector<int8_t> classFlag;
    std::vector<std::string> classNames;
    int16_t sceneCount = 0;
    // Four per scene; the first is the scene's file name.
    std::vector<std::string> sceneStrings;
    std::set<std::string> additiveImages;
    std::map<std::string, Animation*> aniCache;
    std::map<std::string, int> classIndexByName;

    static ScenesHelper* instance;
};

}  // namespace TAVO_GAME_LIB

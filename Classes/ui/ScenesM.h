// One scene file "Scene/<name>.sc": the classes the scene preloads, as loading
// steps, and the scene's objects (stored, not consulted by the game).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/base/Geometry.h"
#include "ui/Loadable.h"

namespace TAVO_GAME_LIB {

class CheckedReader;

class ScenesM : public Loadable {
public:
    // Object y values grow downwards within an area this high; they are turned
    // upwards when read.
    static constexpr int kSceneHeight = 19200;

    explicit ScenesM(int scene);
    ~ScenesM() override = default;

    // Reads the scene file named by the scene configuration for this scene.
    // A missing or damaged file keeps what was whole (logged).
    void load();
    // Releases every class of the scene (ScenesHelper::unlock).
    void unload();

    int getStepCount() override { return classCount; }
    // Preloads class `step` of the scene (ScenesHelper::stepNext).
    void stepNext(int step) override;

    int getSceneIndex() const { return sceneIndex; }
    int getSceneValue() const { return sceneValue; }
    // Empty out of range.
    std::string getClassName(int index) const;
    int getClassId(int index) const;
    int getObjectCount() const { return objectCount; }
    // (value 7, 19200 - value 8) of the object; (0, 0) out of range.
    engine::Vec2 getObjectPosition(int index) const;
    // The object's values after the y turn; empty out of range.
    std::vector<int16_t> getObjectValues(int index) const;
    int getFinalValue() const { return finalValue; }

private:
    void clear();
    bool readClasses(CheckedReader& in, const std::string& path);
    bool readObjects(CheckedReader& in, const std::string& path);

    int sceneIndex = 0;
    int sceneValue = 0;
    std::string sceneStrings[4];
    int classCount = 0;
    std::vector<int16_t> classIds;
    // Two per class.
    std::vector<int8_t> classBytes;
    std::vector<std::string> classNames;
    int objectCount = 0;
    std::vector<int16_t> objectValueCounts;
    std::vector<std::vector<int16_t>> objectValues;
    std::vector<engine::Vec2> objectPositions;
    int finalValue = 0;
};

}  // namespace TAVO_GAME_LIB

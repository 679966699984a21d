// Loading helpers shared by the skeleton tests: the real exports under the
// test data folder and small hand-written skeletons.
#pragma once

#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "engine/skeleton/Atlas.h"
#include "engine/skeleton/SkeletonData.h"
#include "engine/skeleton/SkeletonJson.h"

namespace skeleton_test {

inline std::string testdataPath(const std::string& rel) { return std::string(BUBBLES_TESTDATA_DIR) + "/spine/" + rel; }

inline std::string readText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// An export's atlas (sizes from the text, no textures) and its skeleton data.
struct Loaded {
    std::unique_ptr<engine::skeleton::Atlas> atlas;
    std::unique_ptr<engine::skeleton::SkeletonData> data;
    std::string error;
};

inline Loaded loadExport(const std::string& jsonRel, const std::string& atlasRel, float scale = 1.0f,
                         engine::skeleton::AtlasTextureLoader* loader = nullptr) {
    Loaded out;
    const std::string atlasPath = testdataPath(atlasRel);
    const std::string dir = atlasPath.substr(0, atlasPath.rfind('/'));
    out.atlas = engine::skeleton::Atlas::createFromText(readText(atlasPath), dir, loader, &out.error);
    if (!out.atlas) return out;
    engine::skeleton::SkeletonJson json(out.atlas.get());
    json.setScale(scale);
    out.data = json.readSkeletonData(readText(testdataPath(jsonRel)), &out.error);
    return out;
}

// The small skeleton used by the unit tests: root, an arm pointing up and a
// hand that doubles x, one 4x2 box; animations "spin" (1 s, stepped first
// key, event "tick" at 0.5 s), "wave" (0.5 s, ticks at both ends) and
// "still" (no keys). Times are binary fractions so steps add up exactly.
inline const char* kArmJson = R"({
  "skeleton": { "spine": "3.8.99" },
  "bones": [
    { "name": "root" },
    { "name": "arm", "parent": "root", "x": 10, "y": 0, "rotation": 90 },
    { "name": "hand", "parent": "arm", "x": 20, "scaleX": 2 }
  ],
  "slots": [ { "name": "hand", "bone": "hand", "attachment": "box" } ],
  "skins": [ { "name": "default", "attachments": {
    "hand": { "box": { "width": 4, "height": 2 } } } } ],
  "events": { "tick": { "int": 7 } },
  "animations": {
    "spin": {
      "bones": { "arm": { "rotate": [
        { "angle": 0, "curve": "stepped" },
        { "time": 0.5, "angle": 90 },
        { "time": 1, "angle": 350 } ] } },
      "events": [ { "time": 0.5, "name": "tick" } ]
    },
    "wave": {
      "bones": { "hand": { "translate": [ { "time": 0, "x": 0 }, { "time": 0.5, "x": 5 } ] } },
      "events": [ { "time": 0, "name": "tick", "int": 1 }, { "time": 0.5, "name": "tick", "int": 2 } ]
    },
    "still": {}
  }
})";

inline std::unique_ptr<engine::skeleton::SkeletonData> loadJson(const std::string& text, std::string* error = nullptr,
                                                                float scale = 1.0f) {
    engine::skeleton::SkeletonJson json(nullptr);
    json.setScale(scale);
    return json.readSkeletonData(text, error);
}

}  // namespace skeleton_test

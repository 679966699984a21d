// Writes the scene configuration "Scene/scene.config": the animation classes,
// the scenes and the blend list, in the layout ScenesHelper::load reads.
#pragma once

#include <string>
#include <vector>

namespace TAVO_GAME_LIB {
class DataOutputStreamEx;
}

namespace assetc {

struct SceneClassEntry {
    bool enabled = true;
    int type = 0;
    int aiId = 0;
    int flags = 0;
    std::string name;
};

struct SceneEntry {
    // The scene file is "Scene/<fileName>.sc".
    std::string fileName;
    std::string extra[3];
};

struct BlendEntry {
    std::string image;
    bool additive = false;
};

struct SceneConfig {
    // Value 2 is recomputed by the reader (the last class of type 2).
    int header[4] = {0, 0, 0, 0};
    std::vector<SceneClassEntry> classes;
    std::vector<SceneEntry> scenes;
    std::vector<BlendEntry> blends;
};

class SceneConfigWriter {
public:
    static void write(const SceneConfig& config, TAVO_GAME_LIB::DataOutputStreamEx& out);
    // False (logged by the stream) when the file cannot be written.
    static bool writeFile(const SceneConfig& config, const std::string& path);
};

}  // namespace assetc

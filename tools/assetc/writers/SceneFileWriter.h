// Writes a scene file "Scene/<name>.sc": the scene strings and value, the
// classes the scene preloads, its objects and the final value, in the layout
// ScenesM::load reads.
#pragma once

#include <string>
#include <vector>

namespace TAVO_GAME_LIB {
class DataOutputStreamEx;
}

namespace assetc {

struct SceneFileClass {
    int id = 0;
    int byte0 = 0;
    int byte1 = 0;
    std::string name;
};

struct SceneFileObject {
    std::string strings[3];
    int discarded = 0;
    // Value 7 is x; value 8 is y growing downwards in a 19200-unit area.
    std::vector<int> values;
    int trailer = 0;
};

struct SceneFile {
    std::string name;
    int value = 0;
    std::string strings[3];
    std::vector<SceneFileClass> classes;
    std::vector<SceneFileObject> objects;
    int finalValue = 0;
};

class SceneFileWriter {
public:
    static void write(const SceneFile& scene, TAVO_GAME_LIB::DataOutputStreamEx& out);
    // False (logged by the stream) when the file cannot be written.
    static bool writeFile(const SceneFile& scene, const std::string& path);
};

}  // namespace assetc

/*
 * Writes one scene file: its name, a value and strings, then the counted lists of classes and
 * objects, and a closing value. compileScenes fills the class list from the scene's preloads and
 * adds no objects.
 */
#include "writers/SceneFileWriter.h"

#include "data/DataOutputStreamEx.h"
#include "text/String.h"

using TAVO_GAME_LIB::DataOutputStreamEx;
using TAVO_GAME_LIB::String;

namespace assetc {

void SceneFileWriter::write(const SceneFile& scene, DataOutputStreamEx& out) {
    out.writeUTF(String(scene.name));
    out.writeInt(scene.value);
    for (const std::string& s : scene.strings) out.writeUTF(String(s));
    out.writeShort(static_cast<int>(scene.classes.size()));
    // A class is stored by number and by name. The number is its position in the scene
    // configuration, so reordering the classes there means writing the scene files again.
    for (const SceneFileClass& c : scene.classes) {
        out.writeShort(c.id);
        out.writeChar(c.byte0);
        out.writeChar(c.byte1);
        out.writeUTF(String(c.name));
    }
    out.writeShort(static_cast<int>(scene.objects.size()));
    for (const SceneFileObject& o : scene.objects) {
        for (const std::string& s : o.strings) out.writeUTF(String(s));
        out.writeShort(o.discarded);
        // Only the values carry a count; the object's strings before them are written without one.
        out.writeShort(static_cast<int>(o.values.size()));
        for (const int v : o.values) out.writeShort(v);
        out.writeChar(o.trailer);
    }
    out.writeShort(scene.finalValue);
}

bool SceneFileWriter::writeFile(const SceneFile& scene, const std::string& path) {
    DataOutputStreamEx out(path.c_str());
    write(scene, out);
    return out.flush();
}

}  // namespace assetc

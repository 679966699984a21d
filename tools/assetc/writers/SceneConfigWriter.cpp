/*
 * Writes the scene configuration as one run of untagged fields: header, classes, scenes, blends.
 * The three lists each start with a short count, while the header and a scene's extra strings have
 * fixed sizes and no count.
 */
#include "writers/SceneConfigWriter.h"

#include "data/DataOutputStreamEx.h"
#include "text/String.h"

using TAVO_GAME_LIB::DataOutputStreamEx;
using TAVO_GAME_LIB::String;

namespace assetc {

void SceneConfigWriter::write(const SceneConfig& config, DataOutputStreamEx& out) {
    for (const int v : config.header) out.writeShort(v);
    out.writeShort(static_cast<int>(config.classes.size()));
    // The list order matters, since a class's number is not stored: it is the position here, which
    // compileScenes also puts into header values and scene files.
    for (const SceneClassEntry& c : config.classes) {
        out.writeBoolean(c.enabled);
        out.writeChar(c.type);
        out.writeChar(c.aiId);
        out.writeChar(c.flags);
        out.writeUTF(String(c.name));
    }
    out.writeShort(static_cast<int>(config.scenes.size()));
    for (const SceneEntry& s : config.scenes) {
        out.writeUTF(String(s.fileName));
        // Three strings are written for each scene, empty ones included, which keeps the next
        // scene's name at its expected place.
        for (const std::string& e : s.extra) out.writeUTF(String(e));
    }
    out.writeShort(static_cast<int>(config.blends.size()));
    for (const BlendEntry& b : config.blends) {
        out.writeUTF(String(b.image));
        out.writeBoolean(b.additive);
    }
}

bool SceneConfigWriter::writeFile(const SceneConfig& config, const std::string& path) {
    DataOutputStreamEx out(path.c_str());
    write(config, out);
    return out.flush();
}

}  // namespace assetc

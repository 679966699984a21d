/*
 * Turns an SpFile into the bytes of a .sp file: first the sound tracks with their keys, then the
 * rectangle entries. Each list follows its own short count, so count and entries must stay in
 * step. Keys and rectangles go out in the order the caller gave them; nothing is sorted here.
 */
#include "writers/SpFileWriter.h"

#include <cstdio>

#include "data/DataOutputStreamEx.h"
#include "text/String.h"

using TAVO_GAME_LIB::DataOutputStreamEx;
using TAVO_GAME_LIB::String;

namespace assetc {

namespace {

// Nine significant digits bring a float back unchanged through the reader's
// double parse.
std::string timeTextOf(const SpSoundKey& key) {
    // A given text wins over timeSec, even if the two differ.
    if (!key.timeText.empty()) return key.timeText;
    char text[32];
    // For example, 0.5f becomes "0.5" and 0.1f becomes "0.100000001".
    std::snprintf(text, sizeof text, "%.9g", static_cast<double>(key.timeSec));
    return text;
}

void writeEdges(DataOutputStreamEx& out, const SpEdges& e) {
    out.writeShort(e.left);
    out.writeShort(e.top);
    out.writeShort(e.right);
    out.writeShort(e.bottom);
}

}  // namespace

void SpFileWriter::write(const SpFile& file, DataOutputStreamEx& out) {
    out.writeShort(static_cast<int>(file.tracks.size()));
    for (const SpSoundTrack& track : file.tracks) {
        out.writeUTF(String(track.animation));
        out.writeShort(static_cast<int>(track.keys.size()));
        for (const SpSoundKey& key : track.keys) {
            out.writeUTF(String(timeTextOf(key)));
            out.writeShort(key.soundId);
        }
    }
    out.writeShort(static_cast<int>(file.rectangles.size()));
    for (const SpRectEntry& entry : file.rectangles) {
        out.writeUTF(String(entry.animation));
        writeEdges(out, entry.attack);
        writeEdges(out, entry.collision);
    }
}

bool SpFileWriter::writeFile(const SpFile& file, const std::string& path) {
    DataOutputStreamEx out(path.c_str());
    write(file, out);
    return out.flush();
}

}  // namespace assetc

// Writes the sound and rectangle files "ANIMATION/<class>.sp" of skeleton
// classes: sound keys per animation and attack and collision rectangles per
// animation, in the layout the resource cache reads.
#pragma once

#include <string>
#include <vector>

namespace TAVO_GAME_LIB {
class DataOutputStreamEx;
}

namespace assetc {

struct SpSoundKey {
    float timeSec = 0.0f;
    int soundId = 0;
    // Written as the key's time when not empty (the file stores decimal text).
    std::string timeText;
};

struct SpSoundTrack {
    std::string animation;
    std::vector<SpSoundKey> keys;  // ascending time
};

// Edges with y growing downwards, as the file stores them.
struct SpEdges {
    int left = 0, top = 0, right = 0, bottom = 0;
};

struct SpRectEntry {
    std::string animation;
    SpEdges attack;
    SpEdges collision;
};

struct SpFile {
    std::vector<SpSoundTrack> tracks;
    std::vector<SpRectEntry> rectangles;
};

class SpFileWriter {
public:
    static void write(const SpFile& file, TAVO_GAME_LIB::DataOutputStreamEx& out);
    // False (logged by the stream) when the file cannot be written.
    static bool writeFile(const SpFile& file, const std::string& path);
};

}  // namespace assetc

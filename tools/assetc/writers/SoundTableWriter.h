// Writes the sound table "Scene/music.bin": a short count, then one
// short-length name per sound, relative to "sounds/", in id order; the layout
// SoundEffectManager::load reads. Frame animations and skeleton sound keys
// refer to sounds by their position in this list.
#pragma once

#include <string>
#include <vector>

namespace TAVO_GAME_LIB {
class DataOutputStreamEx;
}

namespace assetc {

class SoundTableWriter {
public:
    // The largest table the reader's signed short count can hold.
    static constexpr size_t kMaxSounds = 32767;

    // False (logged) when the table is too long or a name is empty or holds
    // a byte 0: the reader would see a different table.
    static bool write(const std::vector<std::string>& names, TAVO_GAME_LIB::DataOutputStreamEx& out);
    // False (logged) when the table is refused or the file cannot be written.
    static bool writeFile(const std::vector<std::string>& names, const std::string& path);
};

}  // namespace assetc

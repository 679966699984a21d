// Writes the game's image containers (the ".bin" file beside every picture
// name of frame animations and skeleton atlases), in the layout the resource
// cache decodes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace TAVO_GAME_LIB {
class DataOutputStreamEx;
}

namespace assetc {

enum class ImageContainerKind : int {
    // A PNG file stored without its 8-byte signature and its final IEND chunk.
    PngWithoutFraming = 0,
    // The whole image file as it is.
    WholeFile = 1,
};

class ImageContainerWriter {
public:
    // `imageFile` is the complete picture file. False (logged, nothing
    // written) when PngWithoutFraming is asked for bytes that do not start
    // with the PNG signature and end with the standard IEND chunk.
    static bool write(const std::vector<uint8_t>& imageFile, ImageContainerKind kind,
                      TAVO_GAME_LIB::DataOutputStreamEx& out);
    static bool writeFile(const std::vector<uint8_t>& imageFile, ImageContainerKind kind, const std::string& path);
    // The container path of a picture path: everything from the last "."
    // becomes ".bin"; a path without "." stays as it is.
    static std::string containerPath(const std::string& picturePath);
};

}  // namespace assetc

// Writes skeleton packages "effects/<class>.ja": the atlas text and the
// skeleton JSON of one exported skeleton, each behind an int byte count.
#pragma once

#include <string>
#include <string_view>

namespace TAVO_GAME_LIB {
class DataOutputStreamEx;
}

namespace assetc {

class SkeletonPackageWriter {
public:
    static void write(std::string_view atlasText, std::string_view skeletonJson,
                      TAVO_GAME_LIB::DataOutputStreamEx& out);
    // False (logged by the stream) when the file cannot be written.
    static bool writeFile(std::string_view atlasText, std::string_view skeletonJson, const std::string& path);
};

}  // namespace assetc

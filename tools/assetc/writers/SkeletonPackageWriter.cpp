/*
 * Stores two texts back to back, each behind its byte count, in the caller's stream or in a file
 * opened for the call.
 */
#include "writers/SkeletonPackageWriter.h"

#include "data/DataOutputStreamEx.h"

using TAVO_GAME_LIB::DataOutputStreamEx;

namespace assetc {

void SkeletonPackageWriter::write(const std::string_view atlasText, const std::string_view skeletonJson,
                                  DataOutputStreamEx& out) {
    for (const std::string_view text : {atlasText, skeletonJson}) {
        out.writeInt(static_cast<int>(text.size()));
        // The length comes from the view, so a text needs no terminator and may hold zero bytes.
        out.write(text.data(), static_cast<int>(text.size()));
    }
}

bool SkeletonPackageWriter::writeFile(const std::string_view atlasText, const std::string_view skeletonJson,
                                      const std::string& path) {
    DataOutputStreamEx out(path.c_str());
    write(atlasText, skeletonJson, out);
    return out.flush();
}

}  // namespace assetc

/*
 * Wraps a picture file in a small container: payload length, kind, then the bytes. The kind
 * decides whether the file goes in whole or loses its fixed PNG start and end, which are checked
 * first because they are not stored and have to be known to whoever rebuilds the picture.
 */
#include "writers/ImageContainerWriter.h"

#include <algorithm>
#include <iterator>

#include "data/DataOutputStreamEx.h"
#include "engine/base/Log.h"

using TAVO_GAME_LIB::DataOutputStreamEx;

namespace assetc {

namespace {
constexpr uint8_t kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
constexpr uint8_t kPngEnd[12] = {0, 0, 0, 0, 'I', 'E', 'N', 'D', 0xAE, 0x42, 0x60, 0x82};
// The bytes left out together, 8 + 12 = 20.
constexpr size_t kFraming = sizeof kPngSignature + sizeof kPngEnd;
}  // namespace

bool ImageContainerWriter::write(const std::vector<uint8_t>& imageFile, const ImageContainerKind kind,
                                 DataOutputStreamEx& out) {
    if (kind == ImageContainerKind::WholeFile) {
        out.writeInt(static_cast<int>(imageFile.size()));
        out.writeInt(static_cast<int>(kind));
        out.write(imageFile.data(), static_cast<int>(imageFile.size()));
        return true;
    }
    // The size test must stay first: it keeps both comparisons inside the buffer and the payload
    // length from going below zero. A file of exactly 20 bytes passes with a payload of 0.
    const bool framed = imageFile.size() >= kFraming &&
                        std::equal(std::begin(kPngSignature), std::end(kPngSignature), imageFile.begin()) &&
                        std::equal(std::begin(kPngEnd), std::end(kPngEnd), imageFile.end() - sizeof kPngEnd);
    if (!framed) {
        engine::log("ASSETC: [%s] is no PNG file with a plain end chunk; cannot store it without its framing",
                    out.getPath().c_str());
        return false;
    }
    // The length counts only what is stored: a file of 100 bytes gives 80, copied from offset 8.
    const int payload = static_cast<int>(imageFile.size() - kFraming);
    out.writeInt(payload);
    out.writeInt(static_cast<int>(kind));
    out.write(imageFile.data() + sizeof kPngSignature, payload);
    return true;
}

bool ImageContainerWriter::writeFile(const std::vector<uint8_t>& imageFile, const ImageContainerKind kind,
                                     const std::string& path) {
    DataOutputStreamEx out(path.c_str());
    return write(imageFile, kind, out) && out.flush();
}

// Replaces only the last extension, so "a/b.c.png" becomes "a/b.c.bin".
std::string ImageContainerWriter::containerPath(const std::string& picturePath) {
    const size_t dot = picturePath.find_last_of('.');
    return dot == std::string::npos ? picturePath : picturePath.substr(0, dot) + ".bin";
}

}  // namespace assetc

// Decompression of zlib and gzip streams, for tile layer data and the images
// embedded in particle files.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace engine {

// Inflates a complete zlib (RFC 1950) or gzip (RFC 1952) stream; the header
// decides which. Fails (false, `why` says how, `out` cleared) on a damaged or
// truncated stream, on trailing garbage, or when the result would exceed
// `maxOutputBytes`, which keeps a hostile file from exhausting memory.
bool inflateZlibOrGzip(const uint8_t* data, std::size_t size, std::vector<uint8_t>& out, std::size_t maxOutputBytes,
                       std::string& why);

}  // namespace engine

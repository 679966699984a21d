/*
 * Feeds a whole compressed buffer to zlib and grows the output by doubling until the stream ends,
 * fails or passes the caller's limit. Success needs the stream's end, no input left over and a
 * size within the limit; otherwise the output is cleared and a reason is set.
 */
#include "engine/tilemap/Inflate.h"

#include <zlib.h>

#include <algorithm>

namespace engine {

bool inflateZlibOrGzip(const uint8_t* data, const std::size_t size, std::vector<uint8_t>& out,
                       const std::size_t maxOutputBytes, std::string& why) {
    out.clear();
    if (!data || size == 0) {
        why = "empty stream";
        return false;
    }
    z_stream zs{};
    // 15 window bits + 32: detect the zlib or gzip header automatically.
    if (inflateInit2(&zs, 15 + 32) != Z_OK) {
        why = "inflate cannot start";
        return false;
    }
    zs.next_in = const_cast<Bytef*>(data);
    zs.avail_in = static_cast<uInt>(size);
    std::size_t produced = 0;
    int rc = Z_OK;
    // Starts at four times the input but at least 1024 bytes: 1000 bytes in give 4000. The one
    // byte above the limit lets an oversized result show itself, while a result of exactly the
    // limit still passes.
    out.resize(std::min<std::size_t>(std::max<std::size_t>(size * 4, 1024), maxOutputBytes + 1));
    while (rc == Z_OK) {
        if (produced == out.size()) {
            if (out.size() > maxOutputBytes) break;
            out.resize(std::min(out.size() * 2, maxOutputBytes + 1));
        }
        zs.next_out = out.data() + produced;
        zs.avail_out = static_cast<uInt>(out.size() - produced);
        rc = inflate(&zs, Z_NO_FLUSH);
        produced = out.size() - zs.avail_out;
        // The output has room here, so no progress with no input left means the stream was cut
        // short.
        if (rc == Z_BUF_ERROR && zs.avail_in == 0) break;  // input ran out before the stream end
        if (rc == Z_BUF_ERROR) rc = Z_OK;                   // only the output was full
    }
    const bool ended = rc == Z_STREAM_END;
    const bool trailing = ended && zs.avail_in != 0;
    const char* msg = zs.msg;
    inflateEnd(&zs);
    if (ended && !trailing && produced <= maxOutputBytes) {
        out.resize(produced);
        return true;
    }
    // Size is tested first: an oversized stream can leave the loop with Z_OK, which would
    // otherwise be reported as truncated.
    if (produced > maxOutputBytes) why = "inflated data too large";
    else if (trailing) why = "trailing bytes after the stream";
    else if (rc == Z_OK || rc == Z_BUF_ERROR) why = "truncated stream";
    else why = msg ? msg : "damaged stream";
    out.clear();
    return false;
}

}  // namespace engine

/*
 * Encodes the samples in one pass through libvorbis and libogg, from raw float chunks to analysis
 * blocks, packets, pages and finally the file. The three Vorbis header packets go out first, then
 * audio is fed in until the page marked as end of stream has been written. One ok flag runs
 * through the nested loops, so the first failed write stops them all and control still reaches the
 * shared cleanup.
 */
#include "OggWriter.h"

#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <cstdio>

namespace sound {

namespace {

bool writePage(const ogg_page &page, FILE *out)
{
    return std::fwrite(page.header, 1, size_t(page.header_len), out) == size_t(page.header_len) &&
           std::fwrite(page.body, 1, size_t(page.body_len), out) == size_t(page.body_len);
}

} // namespace

bool writeOgg(const std::string &path, const std::vector<float> &samples, int rate, float quality)
{
    FILE *out = std::fopen(path.c_str(), "wb");
    if (!out) return false;
    vorbis_info vi;
    vorbis_info_init(&vi);
    // The encoder refuses unsupported rate and quality combinations here. Only the info struct and
    // the file exist so far, so only they are released.
    if (vorbis_encode_init_vbr(&vi, 1, rate, quality) != 0) {
        vorbis_info_clear(&vi);
        std::fclose(out);
        return false;
    }
    vorbis_comment vc;
    vorbis_comment_init(&vc);
    vorbis_dsp_state vd;
    vorbis_analysis_init(&vd, &vi);
    vorbis_block vb;
    vorbis_block_init(&vd, &vb);
    ogg_stream_state os;
    // A fixed serial keeps the files identical from build to build.
    ogg_stream_init(&os, 0x5eed);

    ogg_packet header, comments, codebooks;
    vorbis_analysis_headerout(&vd, &vc, &header, &comments, &codebooks);
    ogg_stream_packetin(&os, &header);
    ogg_stream_packetin(&os, &comments);
    ogg_stream_packetin(&os, &codebooks);
    bool ok = true;
    // Flushing forces the headers onto pages of their own, because Vorbis in Ogg requires audio to
    // begin on a fresh page.
    ogg_page page;
    while (ok && ogg_stream_flush(&os, &page)) ok = writePage(page, out);

    const size_t chunk = 1024;
    size_t pos = 0;
    bool eos = false;
    while (ok && !eos) {
        // For 2500 samples n runs 1024, 1024, 452 and then 0. Empty input gives 0 at once and
        // still produces a properly ended stream.
        const size_t n = pos < samples.size() ? std::min(chunk, samples.size() - pos) : 0;
        if (n > 0) {
            float **buf = vorbis_analysis_buffer(&vd, int(n));
            for (size_t i = 0; i < n; ++i) buf[0][i] = samples[pos + i];
            pos += n;
        }
        // Writing 0 samples marks the end of the stream.
        vorbis_analysis_wrote(&vd, int(n));
        // One chunk may complete no block or several, so each stage is drained before more samples
        // are submitted.
        while (ok && vorbis_analysis_blockout(&vd, &vb) == 1) {
            vorbis_analysis(&vb, nullptr);
            vorbis_bitrate_addblock(&vb);
            ogg_packet packet;
            while (ok && vorbis_bitrate_flushpacket(&vd, &packet)) {
                ogg_stream_packetin(&os, &packet);
                while (ok && ogg_stream_pageout(&os, &page)) {
                    ok = writePage(page, out);
                    if (ogg_page_eos(&page)) eos = true;
                }
            }
        }
    }

    // Teardown runs in reverse order of setup, since the block refers to the dsp state and that
    // refers to the info.
    ogg_stream_clear(&os);
    vorbis_block_clear(&vb);
    vorbis_dsp_clear(&vd);
    vorbis_comment_clear(&vc);
    vorbis_info_clear(&vi);
    // fclose comes first so the file is closed even after a failure, and an error while flushing
    // its last buffer also counts.
    return std::fclose(out) == 0 && ok;
}

} // namespace sound

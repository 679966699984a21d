// The two music pieces as a player hears them: more than a minute before
// anything repeats, and a loop without a click where the end meets the start.
#include <gtest/gtest.h>
#include <vorbis/vorbisfile.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

std::vector<float> decodeMono(const fs::path& path, long& rate) {
    std::vector<float> samples;
    OggVorbis_File vf;
    if (ov_fopen(path.string().c_str(), &vf) != 0) return samples;
    rate = ov_info(&vf, -1)->rate;
    for (;;) {
        float** pcm = nullptr;
        int section = 0;
        const long n = ov_read_float(&vf, &pcm, 4096, &section);
        if (n <= 0) break;
        samples.insert(samples.end(), pcm[0], pcm[0] + n);
    }
    ov_clear(&vf);
    return samples;
}

// Loudness of each 50 ms window: the shape a listener follows.
std::vector<double> envelope(const std::vector<float>& s, const long rate) {
    const size_t window = size_t(rate / 20);
    std::vector<double> out;
    for (size_t at = 0; at + window <= s.size(); at += window) {
        double sum = 0;
        for (size_t i = at; i < at + window; ++i) sum += double(s[i]) * s[i];
        out.push_back(std::sqrt(sum / window));
    }
    return out;
}

// Correlation of two equally long stretches of the envelope.
double correlation(const std::vector<double>& e, const size_t a, const size_t b, const size_t n) {
    double ma = 0, mb = 0;
    for (size_t i = 0; i < n; ++i) ma += e[a + i], mb += e[b + i];
    ma /= n, mb /= n;
    double sab = 0, saa = 0, sbb = 0;
    for (size_t i = 0; i < n; ++i) {
        const double x = e[a + i] - ma, y = e[b + i] - mb;
        sab += x * y, saa += x * x, sbb += y * y;
    }
    return saa > 0 && sbb > 0 ? sab / std::sqrt(saa * sbb) : 1.0;
}

// The melody and the mix of every stretch: the exact sample values of a
// stretch played again show up as a copy, whatever the envelope says.
bool sameSamples(const std::vector<float>& s, const size_t a, const size_t b, const size_t n) {
    double diff = 0, level = 0;
    for (size_t i = 0; i < n; ++i) diff += std::fabs(s[a + i] - s[b + i]), level += std::fabs(s[a + i]);
    return diff < 0.05 * level;
}

TEST(MusicLoop, EachPieceRunsOverAMinuteWithoutRepeatingAndLoopsWithoutAClick) {
    for (const char* name : {"audio/map.ogg", "audio/gamemusic.ogg"}) {
        SCOPED_TRACE(name);
        long rate = 0;
        const std::vector<float> s = decodeMono(fs::path(BUBBLES_ASSET_ROOT) / name, rate);
        ASSERT_GT(rate, 0);
        const double seconds = double(s.size()) / rate;
        EXPECT_GE(seconds, 60.0);

        // No stretch of 8 s in the first half comes back later as a copy,
        // at any shift of whole 50 ms windows.
        const size_t n = size_t(8 * rate);
        const size_t hop = size_t(rate / 20);
        for (size_t a = 0; a + n < s.size() / 2; a += 4 * n) {
            for (size_t b = a + n; b + n <= s.size(); b += hop)
                ASSERT_FALSE(sameSamples(s, a, b, n)) << "the stretch at " << a / rate << " s comes back at " << double(b) / rate << " s";
        }
        // The loudness follows its own course over the piece rather than
        // one short pattern: the first 8 s and some later stretch differ.
        const std::vector<double> e = envelope(s, rate);
        const size_t en = 8 * 20;
        double lowest = 1.0;
        for (size_t b = en; b + en <= e.size(); b += en) lowest = std::min(lowest, correlation(e, 0, b, en));
        EXPECT_LT(lowest, 0.9);

        // Where the end meets the start the wave goes on as it does inside
        // the piece: no jump bigger than the biggest step between neighbours.
        double biggestStep = 0;
        for (size_t i = 1; i < s.size(); ++i) biggestStep = std::max(biggestStep, double(std::fabs(s[i] - s[i - 1])));
        EXPECT_LE(std::fabs(s.front() - s.back()), biggestStep);
        EXPECT_LT(std::fabs(s.front() - s.back()), 0.1);
    }
}

}  // namespace

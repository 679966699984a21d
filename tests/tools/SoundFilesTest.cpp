// The generated sounds: every listed file decodes, and the combo sounds climb in pitch.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <vorbis/vorbisfile.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

// Checks the generated audio by decoding it rather than by trusting the JSON list. One test
// expands the list into file paths, decodes each file and checks format, length and loudness; the
// other decodes the numbered combo sounds in order and compares their pitch. Both rely on `ok`,
// which turns true only after a file has been read to its end. Only the first channel is kept, so
// the sample count over the rate is the length in seconds.
struct Decoded {
    bool ok = false;
    int channels = 0;
    long rate = 0;
    std::vector<float> samples;
    double seconds() const { return rate > 0 ? double(samples.size()) / rate : 0; }
};

Decoded decode(const fs::path &path)
{
    // A failed open needs no ov_clear, but every exit after it does. The pcm buffer belongs to the
    // decoder, so its samples are copied out before the next read.
    Decoded d;
    OggVorbis_File vf;
    if (ov_fopen(path.string().c_str(), &vf) != 0) return d;
    const vorbis_info *vi = ov_info(&vf, -1);
    d.channels = vi->channels;
    d.rate = vi->rate;
    for (;;) {
        float **pcm = nullptr;
        int section = 0;
        const long n = ov_read_float(&vf, &pcm, 4096, &section);
        if (n < 0) {
            ov_clear(&vf);
            return d;
        }
        if (n == 0) break;
        d.samples.insert(d.samples.end(), pcm[0], pcm[0] + n);
    }
    ov_clear(&vf);
    d.ok = true;
    return d;
}

json soundList()
{
    std::ifstream in(fs::path(BUBBLES_SOURCE_DIR) / "assets/sound/sounds.json");
    std::ostringstream ss;
    ss << in.rdbuf();
    // With exceptions off, a missing or malformed file yields a discarded value that the caller
    // must test.
    return json::parse(ss.str(), nullptr, false);
}

std::string bombPath(int n) { return "sounds/bomb" + std::to_string(n) + ".ogg"; }

TEST(SoundFiles, EveryListedSoundDecodesWithASaneLength)
{
    const json list = soundList();
    ASSERT_FALSE(list.is_discarded());
    std::vector<std::pair<std::string, bool>> files; // path, is music
    for (const json &s : list["sounds"]) {
        const std::string name = s["name"].get<std::string>();
        if (s.value("synth", "") == "combo") {
            // One combo entry stands for `count` files, numbered from 1.
            for (int i = 1; i <= s.value("count", 0); ++i) files.push_back({bombPath(i), false});
        } else {
            files.push_back({name, s.value("synth", "") == "music"});
        }
    }
    // The table names sounds under "sounds/" as ".wav"; the files are the ".ogg" of the same name.
    for (const json &t : list["table"]) {
        std::string name = "sounds/" + t.get<std::string>();
        name.replace(name.rfind(".wav"), 4, ".ogg");
        EXPECT_TRUE(fs::exists(fs::path(BUBBLES_ASSET_ROOT) / name)) << name;
    }
    // Keeps a nearly empty list from passing the loop below.
    ASSERT_GE(files.size(), 13u);
    for (const auto &[name, music] : files) {
        SCOPED_TRACE(name);
        const Decoded d = decode(fs::path(BUBBLES_ASSET_ROOT) / name);
        ASSERT_TRUE(d.ok);
        EXPECT_EQ(d.channels, 1);
        EXPECT_EQ(d.rate, 22050);
        if (music) {
            EXPECT_GT(d.seconds(), 60.0);
            EXPECT_LT(d.seconds(), 120.0);
        } else {
            EXPECT_GT(d.seconds(), 0.03);
            EXPECT_LT(d.seconds(), 3.0);
        }
        float peak = 0;
        for (float v : d.samples) peak = std::max(peak, std::fabs(v));
        EXPECT_GT(peak, 0.1f) << "silent";
        EXPECT_LE(peak, 1.0f) << "clipped";
    }
}

TEST(SoundFiles, ComboSoundsRiseInPitch)
{
    // Zero crossings per second in the tonal body, after the pop at the start.
    double previous = 0;
    for (int n = 1; n <= 13; ++n) {
        SCOPED_TRACE(bombPath(n));
        const Decoded d = decode(fs::path(BUBBLES_ASSET_ROOT) / bombPath(n));
        ASSERT_TRUE(d.ok);
        // At 22050 Hz this covers samples 1323 to about 6615, or fewer if the sound ends sooner.
        const size_t from = size_t(d.rate * 0.06), to = std::min(d.samples.size(), size_t(d.rate * 0.3));
        ASSERT_GT(to, from);
        int crossings = 0;
        for (size_t i = from + 1; i < to; ++i)
            if ((d.samples[i - 1] < 0) != (d.samples[i] < 0)) ++crossings;
        const double rate = crossings / (double(to - from) / d.rate);
        // A steady 440 Hz tone crosses zero about 880 times a second. Each sound must beat the one
        // before by over 5 percent; the first only has to be above zero.
        EXPECT_GT(rate, previous * 1.05);
        previous = rate;
    }
}

} // namespace

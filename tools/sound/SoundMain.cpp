// Synthesises every sound of the sound list and writes it as Ogg Vorbis.
// Usage: bubbles_sound <sounds.json> <asset root> <stamp file>
#include "OggWriter.h"
#include "Synth.h"
#include "common/ToolFiles.h"

#include <nlohmann/json.hpp>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

// Names come from the list; keep them inside the asset root.
bool isSafeOggName(const std::string &name)
{
    // The extension comparison is case sensitive, so "pop.OGG" is refused.
    return toolfiles::isSafeRelative(name) && fs::path(name).extension() == ".ogg";
}

// The samples are taken by value because finish rescales and fades them in place. Names and empty
// results are checked before anything is created on disk.
bool emit(const fs::path &root, const std::string &name, sound::Samples samples, double peak, bool loop, int rate,
          float quality)
{
    if (!isSafeOggName(name) || samples.empty()) {
        std::fprintf(stderr, "SOUND: [%s] needs a relative .ogg name and some content\n", name.c_str());
        return false;
    }
    sound::finish(samples, peak, rate, loop);
    const fs::path target = root / name;
    std::error_code ec;
    // The error code is not examined: if the folder could not be made, opening the file in
    // writeOgg fails and that is reported.
    fs::create_directories(target.parent_path(), ec);
    if (!sound::writeOgg(target.string(), samples, rate, quality)) {
        std::fprintf(stderr, "SOUND: [%s] cannot be written\n", target.string().c_str());
        return false;
    }
    return true;
}

// Only the first "%d" is replaced: "combo%d.ogg" with 3 gives "combo3.ogg". A pattern without it
// is returned as it is.
std::string expandName(const std::string &pattern, int n)
{
    const size_t at = pattern.find("%d");
    if (at == std::string::npos) return pattern;
    return pattern.substr(0, at) + std::to_string(n) + pattern.substr(at + 2);
}

} // namespace

int main(int argc, char **argv)
{
    if (argc < 4) {
        std::fprintf(stderr, "usage: %s <sounds.json> <asset root> <stamp>\n", argv[0]);
        return 2;
    }
    json doc;
    if (!toolfiles::readJsonList(argv[1], "sounds", "SOUND", "sound list", doc)) return 1;
    const int rate = doc.value("rate", 22050);
    const float quality = doc.value("quality", 0.2f);
    const fs::path root = argv[2];
    int written = 0;
    for (const json &entry : doc["sounds"]) {
        if (!entry.is_object()) continue;
        const std::string name = entry.value("name", std::string());
        const std::string synth = entry.value("synth", std::string("layers"));
        // Headroom: the lossy encoder overshoots on noisy sounds by up to a third.
        const double peak = entry.value("peak", 0.7);
        bool ok = true;
        if (synth == "combo") {
            const int count = entry.value("count", 13);
            // File numbers start at 1 while the combo steps start at 0, so file 1 holds the base
            // pitch.
            for (int i = 0; i < count && ok; ++i, ++written)
                ok = emit(root, expandName(name, i + 1), sound::renderCombo(entry, i, rate), peak, false, rate, quality);
        } else if (synth == "music") {
            // Passing loop as true makes finish leave out the end fades, which would be heard as a
            // dip at each repeat.
            ok = emit(root, name, sound::renderMusic(entry, rate), peak, true, rate, quality);
            ++written;
        } else if (synth == "layers") {
            ok = emit(root, name, sound::renderLayers(entry.value("layers", json::array()), rate), peak, false, rate, quality);
            ++written;
        } else {
            std::fprintf(stderr, "SOUND: [%s] unknown synth \"%s\"\n", name.c_str(), synth.c_str());
            ok = false;
        }
        // The first failing entry ends the run without a stamp; sounds already written stay in
        // place.
        if (!ok) return 1;
    }
    // The stream state is tested after the write, so a stamp that could not be opened also makes
    // the run fail.
    std::ofstream stamp(argv[3]);
    stamp << written << " sounds\n";
    return stamp ? 0 : 1;
}

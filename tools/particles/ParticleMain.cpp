// Writes the game's particle effect files (lizi/*.plist) from one readable
// list, and copies each effect's texture next to it, where the particle
// loader looks for it.
//
//   bubbles_particles <effects.json> <asset root> <stamp file>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

namespace {

using nlohmann::json;
namespace fs = std::filesystem;

// Keys of the effect file that take one number.
const char* const kScalarKeys[] = {
    "emitterType", "maxParticles", "angle", "angleVariance", "duration",
    "particleLifespan", "particleLifespanVariance", "speed", "speedVariance",
    "radialAcceleration", "radialAccelVariance", "tangentialAcceleration", "tangentialAccelVariance",
    "startParticleSize", "startParticleSizeVariance", "finishParticleSize", "finishParticleSizeVariance",
    "rotationStart", "rotationStartVariance", "rotationEnd", "rotationEndVariance",
    "maxRadius", "maxRadiusVariance", "minRadius", "rotatePerSecond", "rotatePerSecondVariance",
};

// Readable colour keys and the four effect-file keys each becomes.
struct ColorKey {
    // The key read from the effect list, holding an array of red, green, blue and alpha.
    const char* source;
    // The start of the written keys. A startColor of [1, 0.5, 0, 1] becomes startColorRed 1,
    // startColorGreen 0.5, startColorBlue 0 and startColorAlpha 1.
    const char* prefix;
};
const ColorKey kColorKeys[] = {
    {"startColor", "startColor"},
    {"startColorVariance", "startColorVariance"},
    {"finishColor", "finishColor"},
    {"finishColorVariance", "finishColorVariance"},
};

// GL blend factors, as effect files store them.
constexpr int kGlOne = 1;
constexpr int kGlSrcAlpha = 770;
constexpr int kGlOneMinusSrcAlpha = 771;

// The stream's default precision gives six significant digits, so 0.1234567 is written as
// 0.123457.
void writeReal(std::ostringstream& out, const std::string& key, double value) {
    out << "    <key>" << key << "</key>\n    <real>" << value << "</real>\n";
}

void writeInteger(std::ostringstream& out, const std::string& key, long value) {
    out << "    <key>" << key << "</key>\n    <integer>" << value << "</integer>\n";
}

// Tests the type and the length before indexing, because reading past the end of a const array is
// undefined. On failure out keeps its old value; extra elements are ignored.
bool numberAt(const json& v, size_t i, double& out) {
    if (!v.is_array() || v.size() <= i || !v[i].is_number()) return false;
    out = v[i].get<double>();
    return true;
}

// Returns an empty string (after a message) when the entry is malformed.
std::string effectFile(const json& effect, const std::string& name) {
    std::ostringstream out;
    out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n";
    // The written order follows this table and not the JSON. Keys the effect lacks are left out,
    // not written as zero.
    for (const char* key : kScalarKeys) {
        // This test has to come first: operator[] on a const json object must not be given a
        // missing key.
        if (!effect.contains(key)) continue;
        if (!effect[key].is_number()) {
            std::fprintf(stderr, "particles: [%s] %s is not a number\n", name.c_str(), key);
            return {};
        }
        // These two are written as integers and a fraction is cut off, so 50.7 particles become
        // 50. The other scalar keys are written as reals, even when the JSON holds a whole number.
        if (std::string(key) == "emitterType" || std::string(key) == "maxParticles")
            writeInteger(out, key, effect[key].get<long>());
        else
            writeReal(out, key, effect[key].get<double>());
    }
    for (const ColorKey& c : kColorKeys) {
        if (!effect.contains(c.source)) continue;
        static const char* const kChannels[] = {"Red", "Green", "Blue", "Alpha"};
        for (size_t i = 0; i < 4; ++i) {
            double v = 0;
            // An array of three numbers passes for i = 0 to 2 and fails at i = 3. The text built
            // so far is then dropped with the stream.
            if (!numberAt(effect[c.source], i, v)) {
                std::fprintf(stderr, "particles: [%s] %s needs four numbers\n", name.c_str(), c.source);
                return {};
            }
            writeReal(out, std::string(c.prefix) + kChannels[i], v);
        }
    }
    // Both pairs below share these two variables; each branch fills them before it writes them.
    double x = 0, y = 0;
    if (effect.contains("gravity")) {
        if (!numberAt(effect["gravity"], 0, x) || !numberAt(effect["gravity"], 1, y)) {
            std::fprintf(stderr, "particles: [%s] gravity needs two numbers\n", name.c_str());
            return {};
        }
        writeReal(out, "gravityx", x);
        writeReal(out, "gravityy", y);
    }
    if (effect.contains("sourcePositionVariance")) {
        if (!numberAt(effect["sourcePositionVariance"], 0, x) || !numberAt(effect["sourcePositionVariance"], 1, y)) {
            std::fprintf(stderr, "particles: [%s] sourcePositionVariance needs two numbers\n", name.c_str());
            return {};
        }
        writeReal(out, "sourcePositionVariancex", x);
        writeReal(out, "sourcePositionVariancey", y);
    }
    // Effects are placed by the node's position, so the file's own source
    // position stays at the origin.
    writeReal(out, "sourcePositionx", 0);
    writeReal(out, "sourcePositiony", 0);
    // Any word other than "additive" gives ordinary alpha blending, as does a missing key.
    const bool additive = effect.value("blend", std::string("alpha")) == "additive";
    writeInteger(out, "blendFuncSource", kGlSrcAlpha);
    // The source factor is the same in both modes, so only this one decides the look: 1 adds the
    // particle to what is behind it, 771 lets the particle cover it by its alpha.
    writeInteger(out, "blendFuncDestination", additive ? kGlOne : kGlOneMinusSrcAlpha);
    out << "    <key>textureFileName</key>\n    <string>" << effect.value("texture", std::string()) << "</string>\n";
    out << "</dict>\n</plist>\n";
    return out.str();
}

// Replaces an existing file. A failed open leaves the stream in a failed state, so it comes back
// as false like a failed write.
bool writeText(const fs::path& path, const std::string& text) {
    std::ofstream f(path, std::ios::binary);
    f << text;
    return static_cast<bool>(f);
}

}  // namespace

// Exit code 2 means wrong arguments, 1 a failed conversion and 0 success. The first bad entry ends
// the run, and files written for earlier entries stay.
int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: bubbles_particles <effects.json> <asset root> <stamp file>\n");
        return 2;
    }
    std::ifstream in(argv[1]);
    std::stringstream text;
    // A file that cannot be opened leaves the text empty, which then fails to parse and ends in
    // the same message as malformed JSON.
    text << in.rdbuf();
    // The last argument turns exceptions off, so bad input gives a discarded value to test for.
    const json doc = json::parse(text.str(), nullptr, false);
    // contains is false for anything but an object, so a list at the top level is refused here and
    // the later calls can rely on an object.
    if (doc.is_discarded() || !doc.contains("effects") || !doc["effects"].is_array()) {
        std::fprintf(stderr, "particles: [%s] is not an effect list\n", argv[1]);
        return 1;
    }
    const json defaults = doc.value("defaults", json::object());
    const fs::path root(argv[2]);
    std::error_code ec;
    // The error is not tested here; without the folder, the first plist fails to write and is
    // reported then.
    fs::create_directories(root / "lizi", ec);

    int written = 0;
    for (const json& entry : doc["effects"]) {
        if (!entry.is_object() || !entry.contains("name") || !entry["name"].is_string()) {
            std::fprintf(stderr, "particles: an effect without a name\n");
            return 1;
        }
        // Starts from a copy of the defaults and lays the entry over it, key by key. With a
        // default speed of 100 and an entry speed of 40 the effect gets 40, and an array such as
        // gravity is replaced whole, not merged by element.
        json effect = defaults;
        effect.update(entry);
        const std::string name = entry["name"].get<std::string>();
        const std::string file = effectFile(effect, name);
        // effectFile has already printed the reason, so no second message is needed.
        if (file.empty()) return 1;
        if (!writeText(root / "lizi" / (name + ".plist"), file)) {
            std::fprintf(stderr, "particles: cannot write lizi/%s.plist\n", name.c_str());
            return 1;
        }
        const std::string texture = effect.value("texture", std::string());
        if (!texture.empty()) {
            // Overwriting lets a second run succeed, and lets two effects share one texture.
            // Passing ec turns a missing picture into a message instead of an exception.
            fs::copy_file(root / "particle" / texture, root / "lizi" / texture, fs::copy_options::overwrite_existing, ec);
            if (ec) {
                std::fprintf(stderr, "particles: [%s] texture particle/%s: %s\n", name.c_str(), texture.c_str(),
                             ec.message().c_str());
                return 1;
            }
        }
        ++written;
    }
    // The stamp comes last, so it is renewed only when every effect in the list was written.
    if (!writeText(argv[3], std::to_string(written) + " effects\n")) return 1;
    return 0;
}

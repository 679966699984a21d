// The golden recordings: autoplayed sessions of a spread of levels (early,
// middle, last, every special kind, a few lost ones) kept with digests of
// the game state they pass through. Each replays with the real program on
// the level files kept beside it, and the state before every recorded input
// and at the end must match the digest taken when the session was recorded,
// so a change that alters play in any of them shows here.
//
// scripts/golden records them anew (after a change of play that is meant);
// BUBBLES_GOLDEN_RECORD=1 makes this test write the digests instead of
// comparing them.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "InputScript.h"

namespace fs = std::filesystem;

namespace {

fs::path goldenDir() { return fs::path(BUBBLES_SOURCE_DIR) / "tests" / "golden"; }

std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

std::vector<std::string> recordingNames() {
    std::vector<std::string> names;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(goldenDir(), ec)) {
        if (entry.path().extension() == ".txt") names.push_back(entry.path().stem().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

uint64_t fnv1a(const std::string& text) {
    uint64_t h = 1469598103934665603ull;
    for (const unsigned char c : text) {
        h ^= c;
        h *= 1099511628211ull;
    }
    return h;
}

// The part of a dump that play decides: the board, the queue, the counts,
// the pages and the player record. Later additions to the dump (what the
// screen shows) do not break the recordings.
std::string playPart(const nlohmann::json& dump) {
    static const char* const kKeys[] = {"frame",       "pages",      "level",     "levelResult", "shotsLeft",
                                        "g_nscore",    "freedTargets", "targetCount", "boardRows", "usedRows",
                                        "scrollRows",  "comboCount", "currentKind", "nextKind",  "thirdKind",
                                        "boosters",    "cells",      "player"};
    nlohmann::json kept = nlohmann::json::object();
    for (const char* key : kKeys)
        if (dump.contains(key)) kept[key] = dump[key];
    return kept.dump();
}

std::string quote(const std::string& s) {
    std::string q = "'";
    for (const char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

class GoldenReplay : public ::testing::TestWithParam<std::string> {
protected:
    void SetUp() override {
        _dir = fs::temp_directory_path() / ("bubbles_golden_" + GetParam() + "_" + std::to_string(::getpid()));
        fs::remove_all(_dir);
        fs::create_directories(_dir / "assets" / "map_data");
        // The generated assets, with the level files the recordings were
        // made on in place of the generated ones: a new level set must not
        // change what these sessions hold.
        std::error_code ec;
        for (const auto& entry : fs::directory_iterator(BUBBLES_ASSET_ROOT, ec)) {
            if (entry.path().filename() == "map_data") continue;
            fs::create_symlink(entry.path(), _dir / "assets" / entry.path().filename(), ec);
        }
        for (const auto& entry : fs::directory_iterator(goldenDir() / "levels", ec))
            fs::copy_file(entry.path(), _dir / "assets" / "map_data" / entry.path().filename(), ec);
    }
    void TearDown() override {
        if (!HasFailure()) fs::remove_all(_dir);
    }

    fs::path _dir;
};

TEST_P(GoldenReplay, ReplaysThroughTheRecordedStates) {
    const std::string name = GetParam();
    const std::string script = readFile(goldenDir() / (name + ".txt"));
    const desktop::ScriptHeader header = desktop::readScriptHeader(script);
    ASSERT_TRUE(header.hasSeed && header.frames > 0) << name << ": not a recorded session";

    // The state just before every frame that has input, and at the end.
    std::set<int> frames;
    for (const desktop::ScriptEvent& e : desktop::parseInputScript(script, [](int, const std::string&) {}))
        if (e.frame > 1) frames.insert(e.frame - 1);
    std::string command = quote(BUBBLES_PROGRAM) + " --headless --no-draw --assets " + quote((_dir / "assets").string()) +
                          " --data-dir " + quote((_dir / "data").string()) + " --script " +
                          quote((goldenDir() / (name + ".txt")).string()) + " --dump-state " +
                          quote((_dir / "end.json").string());
    for (const int f : frames)
        command += " --dump-at " + std::to_string(f) + ":" + quote((_dir / (std::to_string(f) + ".json")).string());
    command += " >" + quote((_dir / "log.txt").string()) + " 2>&1";
    const int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << readFile(_dir / "log.txt");

    std::ostringstream digests;
    const auto add = [&](const std::string& label, const fs::path& file) {
        const nlohmann::json dump = nlohmann::json::parse(readFile(file), nullptr, false);
        ASSERT_TRUE(dump.is_object()) << file;
        char line[64];
        std::snprintf(line, sizeof line, "%s %016llx\n", label.c_str(),
                      static_cast<unsigned long long>(fnv1a(playPart(dump))));
        digests << line;
    };
    for (const int f : frames) add(std::to_string(f), _dir / (std::to_string(f) + ".json"));
    add("end", _dir / "end.json");

    const fs::path digestFile = goldenDir() / (name + ".digest");
    if (const char* record = std::getenv("BUBBLES_GOLDEN_RECORD"); record && std::string(record) == "1") {
        std::ofstream(digestFile, std::ios::binary) << digests.str();
        return;
    }
    const std::string want = readFile(digestFile);
    ASSERT_FALSE(want.empty()) << name << ": no digests; record them with scripts/golden";
    if (want == digests.str()) return;
    // Name the first state that differs: the turn where play went another way.
    std::istringstream a(want);
    std::istringstream b(digests.str());
    std::string la;
    std::string lb;
    while (std::getline(a, la) && std::getline(b, lb)) {
        if (la != lb) {
            const std::string frame = la.substr(0, la.find(' '));
            FAIL() << name << ": the state after frame " << frame << " differs from the recording; dumps kept in "
                   << _dir.string();
        }
    }
    FAIL() << name << ": the replay passed through another number of states than the recording";
}

INSTANTIATE_TEST_SUITE_P(Recordings, GoldenReplay, ::testing::ValuesIn(recordingNames()),
                         [](const ::testing::TestParamInfo<std::string>& info) {
                             std::string n = info.param;
                             std::replace(n.begin(), n.end(), '-', '_');
                             return n;
                         });

}  // namespace

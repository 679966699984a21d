// Running the desktop program headless from a test: where it is, the shell
// command of a run, and reading back what the run left (console log, state
// dumps). The program is built before the tests that run it, next to the
// generated asset root.
#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <nlohmann/json.hpp>
#include <string>
#include <utility>
#include <vector>

#include "data/UserDataManager.h"
#include "engine/base/FileUtils.h"

namespace program_run {

namespace fs = std::filesystem;

inline fs::path program() { return fs::path(BUBBLES_ASSET_ROOT).parent_path() / "bubbles"; }

// One shell word, whatever the text holds.
inline std::string quote(const std::string& text) {
    std::string quoted = "'";
    for (const char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}
inline std::string quote(const char* text) { return quote(std::string(text)); }
inline std::string quote(const fs::path& path) { return quote(path.string()); }

// The command of a headless run on `assets` with its player data in
// `dataDir`, the further `options` (level, frames, script, dumps...) and the
// console output, both streams and every line of it (--verbose), in `log`.
inline std::string headlessCommand(const fs::path& assets, const fs::path& dataDir, const std::string& options,
                                   const fs::path& log) {
    return quote(program()) + " --headless --verbose --assets " + quote(assets) + " --data-dir " + quote(dataDir) +
           " " + options + " >" + quote(log) + " 2>&1";
}

// Runs the command: its exit code, or -1 when it did not exit by itself.
inline int exitCodeOf(const std::string& command) {
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

inline std::string dumpAt(const int frame, const fs::path& file) {
    return "--dump-at " + std::to_string(frame) + ":" + quote(file);
}
inline std::string dumpState(const fs::path& file) { return "--dump-state " + quote(file); }

// The whole file; empty when it cannot be read.
inline std::string readText(const fs::path& path) {
    std::ifstream in(path);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// A state dump; discarded when it is missing or malformed.
inline nlohmann::json readDump(const fs::path& path) { return nlohmann::json::parse(readText(path), nullptr, false); }

// The shots a shipped level starts with (its header's remainingBubble), -1
// when its file is missing or has none: the calibration sets them, so a
// test that counts shots down starts from the file, not from a number.
inline int shippedShots(const int level) {
    const int chapter = (level + 9) / 10, index = level % 10 == 0 ? 10 : level % 10;
    const std::string text = readText(fs::path(BUBBLES_ASSET_ROOT) / "map_data" /
                                      ("Level_" + std::to_string(chapter) + "_" + std::to_string(index) + ".txt"));
    const std::string key = "remainingBubble=\"";
    const std::size_t at = text.find(key);
    if (at == std::string::npos) return -1;
    return std::atoi(text.c_str() + at + key.size());
}

// The names of the pages open in a dump, bottom first; none for a dump
// without a page list.
inline std::vector<std::string> pagesOf(const nlohmann::json& dump) {
    std::vector<std::string> names;
    if (!dump.is_object() || !dump.contains("pages") || !dump["pages"].is_array()) return names;
    for (const nlohmann::json& name : dump["pages"])
        if (name.is_string()) names.push_back(name.get<std::string>());
    return names;
}

// A scratch folder of the test's own in the temp directory, emptied first.
inline fs::path freshDir(const std::string& name) {
    const fs::path dir = fs::temp_directory_path() / (name + "_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir;
}

// A headless run of one level driven by an input script, kept in `dir`: the
// player data in dir/data, the console in dir/log.txt, the state dumps
// (at frames, and at the end unless `endDump` is empty) in dir.
struct LevelRun {
    fs::path dir;
    int level = 1;
    int seed = 1;
    int frames = 0;
    fs::path script;
    std::vector<std::pair<int, std::string>> dumps;  // frame, file name
    std::string endDump;
    fs::path assets = BUBBLES_ASSET_ROOT;

    std::string command() const {
        std::string options = "--level " + std::to_string(level) + " --seed " + std::to_string(seed) + " --frames " +
                              std::to_string(frames) + " --script " + quote(script);
        for (const auto& [frame, name] : dumps) options += " " + dumpAt(frame, dir / name);
        if (!endDump.empty()) options += " " + dumpState(dir / endDump);
        return headlessCommand(assets, dir / "data", options, dir / "log.txt");
    }
};

// An asset root of the run's own in `assets`: every entry of the generated
// one linked in, but `except`, which the test puts there itself.
inline void linkAssetsExcept(const fs::path& assets, const std::string& except) {
    fs::create_directories(assets);
    for (const fs::directory_entry& entry : fs::directory_iterator(BUBBLES_ASSET_ROOT))
        if (entry.path().filename() != except) fs::create_symlink(entry.path(), assets / entry.path().filename());
}

// A player record in `dataDir` for a run to start from, written by the game's
// own saver: `setup` sets its values over a new player's. This process keeps
// its writable path and is left with a new player's values.
inline bool writeRecordIn(const fs::path& dataDir, const std::function<void()>& setup) {
    using TAVO_GAME_LIB::UserDataManager;
    engine::FileUtils* files = engine::FileUtils::getInstance();
    const std::string old = files->getWritablePath();
    fs::create_directories(dataDir);
    UserDataManager::restoreInitialValues();
    setup();
    files->setWritablePath(dataDir.string());
    const bool saved = UserDataManager::saveGameData();
    files->setWritablePath(old);
    UserDataManager::restoreInitialValues();
    return saved;
}

// Loads the record a run saved in `dataDir`; the values stay in the game's
// player record of this process.
inline void readRecordFrom(const fs::path& dataDir) {
    using TAVO_GAME_LIB::UserDataManager;
    engine::FileUtils* files = engine::FileUtils::getInstance();
    const std::string old = files->getWritablePath();
    UserDataManager::restoreInitialValues();
    files->setWritablePath(dataDir.string());
    UserDataManager::loadGameData();
    files->setWritablePath(old);
}

}  // namespace program_run

/*
 * Keeps the aim helper option in static state backed by a small text file. Reading or switching
 * the option goes through loadOnce, which parses the file the first time; a switch then writes the
 * whole file again through format. A second flag, for the current run, is combined with the saved
 * one and never written.
 */
#include "ui/PlayOptions.h"

#include <cstdint>
#include <sstream>
#include <vector>

#include "data/SafeFiles.h"
#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"

namespace TAVO_GAME_LIB {

bool PlayOptions::loaded = false;
bool PlayOptions::aimHelperOn = false;
bool PlayOptions::aimHelperRun = false;

namespace {

std::string trimmed(const std::string& s) {
    const char* blanks = " \t\r";
    const std::string::size_type first = s.find_first_not_of(blanks);
    if (first == std::string::npos) return std::string();
    return s.substr(first, s.find_last_not_of(blanks) - first + 1);
}

}  // namespace

bool PlayOptions::aimHelper() {
    loadOnce();
    return aimHelperOn || aimHelperRun;
}

bool PlayOptions::setAimHelper(const bool on) {
    // Loading first marks the file as read, so a later query cannot load the old value over this
    // one when the write fails.
    loadOnce();
    aimHelperOn = on;
    // Without this, switching off would have no effect in a run that had the override, since
    // aimHelper() is true when either flag is.
    aimHelperRun = false;
    const std::string text = format(aimHelperOn);
    const std::vector<uint8_t> bytes(text.begin(), text.end());
    std::string why;
    if (writeFileAtomically(filePath(), bytes, why)) return true;
    engine::log("OPTIONS: [%s] not saved: %s; the aim helper stays %s for this run", filePath().c_str(), why.c_str(),
                on ? "on" : "off");
    return false;
}

void PlayOptions::setAimHelperForRun() { aimHelperRun = true; }

std::string PlayOptions::filePath() { return engine::FileUtils::getInstance()->getWritablePath() + kFileName; }

void PlayOptions::reset() {
    loaded = false;
    aimHelperOn = false;
    aimHelperRun = false;
}

void PlayOptions::loadOnce() {
    if (!loaded) load();
}

void PlayOptions::load() {
    // Set before reading, so a missing or unreadable file is tried once and not again at each
    // query.
    loaded = true;
    aimHelperOn = false;
    const std::string path = filePath();
    std::vector<uint8_t> bytes;
    std::string why;
    const FileReadStatus status = readRegularFile(path, kMaxFileBytes, bytes, why);
    if (status == FileReadStatus::Missing) return;  // a player who never switched anything
    if (status != FileReadStatus::Ok) {
        engine::log("OPTIONS: %s; the play options start from their defaults", why.c_str());
        return;
    }
    bool aim = false;
    if (!parse(std::string(bytes.begin(), bytes.end()), aim, why))
        engine::log("OPTIONS: [%s] %s; the options after it keep their defaults", path.c_str(), why.c_str());
    // Taken over even when parse fails: "aim_helper=1" followed by a line without '=' leaves the
    // helper on.
    aimHelperOn = aim;
}

bool PlayOptions::parse(const std::string& text, bool& aimHelper, std::string& why) {
    std::istringstream lines(text);
    std::string line;
    // Blank and comment lines count too, so a logged number matches the line in an editor.
    for (int number = 1; std::getline(lines, line); ++number) {
        line = trimmed(line);
        if (line.empty() || line[0] == '#') continue;
        const std::string::size_type equals = line.find('=');
        if (equals == std::string::npos) {
            why = "line " + std::to_string(number) + " has no '='";
            return false;
        }
        const std::string key = trimmed(line.substr(0, equals));
        // With nothing after '=' this is empty and is refused below as neither 0 nor 1.
        const std::string value = trimmed(line.substr(equals + 1));
        // Options of a later version are left alone.
        if (key != kAimHelperKey) continue;
        if (value != "0" && value != "1") {
            why = "line " + std::to_string(number) + ": " + key + " must be 0 or 1";
            return false;
        }
        aimHelper = value == "1";
    }
    return true;
}

std::string PlayOptions::format(const bool aimHelper) {
    return std::string("# Play options, switched in the settings dialog.\n") + kAimHelperKey +
           "=" + (aimHelper ? "1" : "0") + "\n";
}

}  // namespace TAVO_GAME_LIB

// Play options the player switches in the settings dialog that are not part
// of the player record: for now the aim helper. They live in a small text
// file of their own in the writable folder, one "name=value" a line, so the
// record's layout stays as it is. The file is read on first use; a missing
// or damaged file gives the defaults (with a log line for a damaged one) and
// is written afresh on the next switch.
#pragma once

#include <string>

namespace TAVO_GAME_LIB {

class PlayOptions {
public:
    static constexpr const char* kFileName = "options.txt";
    static constexpr const char* kAimHelperKey = "aim_helper";
    // Bigger than any file this program writes; a bigger one is not read.
    static constexpr size_t kMaxFileBytes = 4096;

    // The aim helper: the aiming guide runs on to the landing and a faint
    // ghost bubble marks the cell the shot will take. Off by default.
    static bool aimHelper();
    // The player's switch: kept and saved at once. False (after a log line)
    // when the file could not be written; the switch still holds for the run.
    static bool setAimHelper(bool on);
    // On for this run only, whatever the file says (the desktop program's
    // --aim-helper); nothing is saved. The player's switch still wins.
    static void setAimHelperForRun();

    // Where the file is: the writable folder's.
    static std::string filePath();
    // Reads the file now (the next use would otherwise read it).
    static void load();
    // The defaults, unread, without the run's override (tests, a new run).
    static void reset();

    // Reads the options from the file's text into `aimHelper`; lines it does
    // not know are skipped. False with `why` for the first malformed line
    // (the values before it are kept).
    static bool parse(const std::string& text, bool& aimHelper, std::string& why);
    // The file's text for the given values.
    static std::string format(bool aimHelper);

private:
    static void loadOnce();

    static bool loaded;
    static bool aimHelperOn;
    static bool aimHelperRun;
};

}  // namespace TAVO_GAME_LIB

// The command line of the desktop program. Only the host reads it; the game
// itself takes no options.
#pragma once

#include <string>
#include <vector>

namespace desktop {

// An output file wanted after a given frame (frames count from 1).
struct FrameFile {
    int frame = 0;
    std::string path;
};

struct HostOptions {
    std::string assetDir;  // empty: the "assets" folder next to the program
    std::string dataDir;   // empty: the user's data directory
    bool headless = false;
    int frames = 0;        // 0: no limit (headless picks one, see lastFrame)
    bool hasSeed = false;
    long seed = 0;
    int level = 0;         // 0: none
    std::string scriptPath;
    std::vector<FrameFile> screenshots;
    std::string dumpStatePath;  // at exit
    std::vector<FrameFile> dumps;
    float scale = 0.0f;    // 0: fit the screen (window), 1 (headless)
    bool simulateAds = false;
    bool offline = false;
    // Autoplay: --bot plays --level N, or every level of --levels A-B in turn.
    bool bot = false;
    std::vector<int> levels;  // --levels, in the order given; empty: none
    std::vector<std::string> skills;  // empty: strong
    int runs = 1;                     // seeded runs per level and skill
    std::string reportPath;           // the run table, CSV
    std::string recordPath;           // --record: the session's input as a script
    bool noDraw = false;              // headless without drawing
    bool verbose = false;             // every log line on the console, not only warnings
    // --bot-saves: the autoplayer saves into the player record; without it,
    // it plays on a temporary copy.
    bool botSaves = false;
    // --aim-helper: the aim helper is on for this run, whatever the settings
    // dialog saved (which it leaves as it is).
    bool aimHelper = false;
};

enum class ParseResult { Run, Help, Version, Error };

// Accepts "--name value" and "--name=value". On Error `error` names the
// offending argument; the options may then be half filled.
ParseResult parseHostOptions(const std::vector<std::string>& args, HostOptions& options, std::string& error);

// The --help text.
std::string hostUsage();

// The --version line: "bubbles VERSION".
std::string hostVersion();

// Whether the environment variable BUBBLES_VERBOSE (its value, or null when
// unset) asks for every log line: set, and neither empty nor "0".
bool verboseFromEnvironment(const char* value);

// Parses "FRAME:FILE" with FRAME a whole number >= 1 and FILE not empty.
bool parseFrameFile(const std::string& text, FrameFile& out);

}  // namespace desktop

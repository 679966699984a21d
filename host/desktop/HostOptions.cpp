/*
 * Turns the command line into a HostOptions value or a message saying what is wrong.
 * parseHostOptions walks the arguments once, trying a name first as a plain switch and then
 * against a table that pairs option names with functions storing their values. After the last
 * argument checkCombination tests the options against each other. The table functions write
 * straight into the caller's options, so after an Error these may be half filled and only a Run
 * result makes them fit for use.
 */
#include "HostOptions.h"

#include <cerrno>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <sstream>

#include "Bot.h"
#include "base/NumberText.h"

namespace desktop {

namespace {

// Limits both --level and --levels. The help strings in the option table spell out 1700 and the
// scale limits by hand, so a change here has to be made there too.
constexpr int kMaxLevel = 1700;
constexpr float kMinScale = 0.1f;
constexpr float kMaxScale = 8.0f;

using number_text::toIntInRange;
using number_text::toLong;

// Accepts a number only when it fills the whole text: "1.5" passes, "1.5x" fails because the end
// pointer stops early. strtof also reads "inf" and "nan", which the finite check turns away, and
// errno catches values out of a float's range. On failure `out` keeps its old value.
bool toFloat(const std::string& text, float& out) {
    if (text.empty()) return false;
    errno = 0;
    char* end = nullptr;
    const float value = std::strtof(text.c_str(), &end);
    if (errno != 0 || end != text.c_str() + text.size() || !std::isfinite(value)) return false;
    out = value;
    return true;
}

// Clearing first makes a repeated --levels replace the earlier list instead of adding to it.
bool parseLevelList(const std::string& text, std::vector<int>& out) {
    out.clear();
    return number_text::parseLevelList(text, kMaxLevel, out);
}

// Names are checked as they are read but stored as text, in the order given and with duplicates
// kept. Empty text runs the loop zero times and fails at the end; one trailing comma, as in
// "strong,", adds no empty name because getline finds nothing after it.
bool parseSkills(const std::string& text, std::vector<std::string>& out) {
    out.clear();
    std::istringstream names(text);
    for (std::string name; std::getline(names, name, ',');) {
        BotSkill skill;
        if (!botSkillByName(name, skill)) return false;
        out.push_back(name);
    }
    return !out.empty();
}

bool endsWithPng(const std::string& path) {
    // At least one character must stand before the extension, so a bare ".png" is refused while
    // "a.PNG" passes.
    if (path.size() < 5) return false;
    std::string tail = path.substr(path.size() - 4);
    // The cast to unsigned char is needed because tolower is undefined for negative values, which
    // a plain char can hold for non-ASCII bytes.
    for (char& c : tail) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return tail == ".png";
}

struct ValueOption {
    const char* name;
    // False when the value is not acceptable; `why` then says what is wanted.
    std::function<bool(HostOptions&, const std::string&)> apply;
    const char* why;
};

// The table is built on the first call and lives until the program ends, so the parser can hold a
// pointer to one of its entries.
const std::vector<ValueOption>& valueOptions() {
    static const std::vector<ValueOption> table = {
        {"--assets",
         [](HostOptions& o, const std::string& v) {
             o.assetDir = v;
             return !v.empty();
         },
         "a folder"},
        {"--data-dir",
         [](HostOptions& o, const std::string& v) {
             o.dataDir = v;
             return !v.empty();
         },
         "a folder"},
        {"--frames", [](HostOptions& o, const std::string& v) { return toIntInRange(v, 1, 1000000000, o.frames); },
         "a whole number of frames, at least 1"},
        {"--seed",
         [](HostOptions& o, const std::string& v) {
             // A flag of its own records that a seed was given, so no seed value has to stand for
             // "none".
             o.hasSeed = toLong(v, o.seed);
             return o.hasSeed;
         },
         "a whole number"},
        {"--level", [](HostOptions& o, const std::string& v) { return toIntInRange(v, 1, kMaxLevel, o.level); },
         "a level number from 1 to 1700"},
        {"--script",
         [](HostOptions& o, const std::string& v) {
             o.scriptPath = v;
             return !v.empty();
         },
         "a file"},
        {"--screenshot",
         [](HostOptions& o, const std::string& v) {
             // The text is parsed into a local first, so a refused value adds nothing to the list;
             // an accepted one is appended, which makes the option repeatable.
             FrameFile f;
             if (!parseFrameFile(v, f) || !endsWithPng(f.path)) return false;
             o.screenshots.push_back(f);
             return true;
         },
         "FRAME:FILE.png with FRAME at least 1"},
        {"--dump-state",
         [](HostOptions& o, const std::string& v) {
             o.dumpStatePath = v;
             return !v.empty();
         },
         "a file"},
        {"--dump-at",
         [](HostOptions& o, const std::string& v) {
             FrameFile f;
             // Unlike a screenshot, a dump's file name may have any extension.
             if (!parseFrameFile(v, f)) return false;
             o.dumps.push_back(f);
             return true;
         },
         "FRAME:FILE.json with FRAME at least 1"},
        {"--levels", [](HostOptions& o, const std::string& v) { return parseLevelList(v, o.levels); },
         "A-B or a list such as 1-10,15,20-22, levels from 1 to 1700"},
        {"--skill", [](HostOptions& o, const std::string& v) { return parseSkills(v, o.skills); },
         "strong, average or weak (or several, comma-separated)"},
        {"--runs", [](HostOptions& o, const std::string& v) { return toIntInRange(v, 1, 1000, o.runs); },
         "a number of runs from 1 to 1000"},
        {"--report",
         [](HostOptions& o, const std::string& v) {
             o.reportPath = v;
             return !v.empty();
         },
         "a file"},
        {"--record",
         [](HostOptions& o, const std::string& v) {
             o.recordPath = v;
             return !v.empty();
         },
         "a file"},
        {"--scale",
         [](HostOptions& o, const std::string& v) {
             // The order matters: toFloat stores the number, and only then are the limits tested
             // on it. A value such as 9 is therefore refused but already stored.
             return toFloat(v, o.scale) && o.scale >= kMinScale && o.scale <= kMaxScale;
         },
         "a factor from 0.1 to 8"},
    };
    return table;
}

// False means only that the name is no switch; the caller then goes on to the options that take a
// value. A new switch needs its own branch here and must not share a name with a table entry,
// since switches are tried first.
bool applySwitch(const std::string& name, HostOptions& options) {
    if (name == "--headless") {
        options.headless = true;
    } else if (name == "--simulate-ads") {
        options.simulateAds = true;
    } else if (name == "--offline") {
        options.offline = true;
    } else if (name == "--bot") {
        options.bot = true;
    } else if (name == "--no-draw") {
        options.noDraw = true;
    } else if (name == "--verbose" || name == "-v") {
        options.verbose = true;
    } else if (name == "--bot-saves") {
        options.botSaves = true;
    } else if (name == "--aim-helper") {
        options.aimHelper = true;
    } else {
        return false;
    }
    return true;
}

// Runs after the whole command line is read, so the order of the options does not matter. Only the
// first conflict is reported: --levels 1-3 alone asks for --bot, and the need for --headless shows
// once that is added.
bool checkCombination(const HostOptions& o, std::string& error) {
    if (!o.levels.empty() && !o.bot) {
        error = "--levels is for the autoplayer: add --bot";
        return false;
    }
    if (!o.levels.empty() && o.level > 0) {
        error = "--levels and --level cannot be used together";
        return false;
    }
    // Level 0 stands for "not given", which works because --level accepts nothing below 1.
    if (o.bot && o.levels.empty() && o.level == 0) {
        error = "--bot needs --level N or --levels A-B";
        return false;
    }
    if (!o.levels.empty() && !o.headless) {
        error = "--levels runs headless: add --headless";
        return false;
    }
    if (o.noDraw && !o.headless) {
        error = "--no-draw is for headless runs: add --headless";
        return false;
    }
    // An option is noticed by its value differing from the default, so --runs 1 without --bot
    // passes while --runs 2 is refused.
    if (!o.bot && (!o.skills.empty() || !o.reportPath.empty() || o.runs != 1)) {
        error = "--skill, --runs and --report are for the autoplayer: add --bot";
        return false;
    }
    if (o.botSaves && !o.bot) {
        error = "--bot-saves is for the autoplayer: add --bot";
        return false;
    }
    if (o.bot && !o.scriptPath.empty()) {
        error = "--bot and --script cannot be used together";
        return false;
    }
    return true;
}

}  // namespace

bool parseFrameFile(const std::string& text, FrameFile& out) {
    // Splitting at the first colon lets the path hold more of them: "60:a:b.png" is frame 60 and
    // file "a:b.png".
    const std::string::size_type colon = text.find(':');
    if (colon == std::string::npos) return false;
    int frame = 0;
    if (!toIntInRange(text.substr(0, colon), 1, 1000000000, frame)) return false;
    const std::string path = text.substr(colon + 1);
    if (path.empty()) return false;
    // Both parts have passed by now, so a failed parse leaves `out` as it was.
    out.frame = frame;
    out.path = path;
    return true;
}

ParseResult parseHostOptions(const std::vector<std::string>& args, HostOptions& options, std::string& error) {
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // Help and version end the parse at once, before any combination is checked: "--bot
        // --help" gives Help although --bot alone would be an error. A bad option earlier on the
        // line is still reported first.
        if (arg == "--help" || arg == "-h") return ParseResult::Help;
        if (arg == "--version") return ParseResult::Version;

        std::string name = arg;
        std::string value;
        bool inlineValue = false;
        const std::string::size_type eq = arg.find('=');
        // Only long options can carry their value after "=", and only the first "=" splits:
        // "--data-dir=/a=b" gives the value "/a=b", while "-v=1" stays whole and ends up unknown.
        if (arg.rfind("--", 0) == 0 && eq != std::string::npos) {
            name = arg.substr(0, eq);
            value = arg.substr(eq + 1);
            inlineValue = true;
        }

        // A switch takes no value, so "--headless=1" is kept away from the switches, matches no
        // table entry and is reported as unknown.
        if (!inlineValue && applySwitch(name, options)) continue;

        const ValueOption* option = nullptr;
        for (const ValueOption& candidate : valueOptions()) {
            if (name == candidate.name) option = &candidate;
        }
        if (!option) {
            error = "unknown option " + arg;
            return ParseResult::Error;
        }
        if (!inlineValue) {
            if (i + 1 >= args.size()) {
                error = name + " needs " + option->why;
                return ParseResult::Error;
            }
            // The next argument is taken whatever it starts with, so a value may begin with a
            // dash. Advancing i here keeps the loop from reading that value as an option of its
            // own.
            value = args[++i];
        }
        if (!option->apply(options, value)) {
            error = name + " " + value + ": expected " + option->why;
            return ParseResult::Error;
        }
    }
    return checkCombination(options, error) ? ParseResult::Run : ParseResult::Error;
}

// Limits and defaults are repeated here as plain text, so a change to an option's range, default
// or name needs the same change in these lines.
std::string hostUsage() {
    return "usage: bubbles [options]\n"
           "\n"
           "Plays the game in a window. The mouse is the finger. In a level, Left/Right (or\n"
           "A/D) turn the aim, with Shift in fine steps, Up or Enter fires and Space swaps\n"
           "the shooter bubbles; Escape and Backspace are the back key (on the cover and the\n"
           "map it asks whether to quit). A gamepad aims with its stick or d-pad, fires with\n"
           "A, swaps with X and goes back with B. Minimising the window sends the game to the\n"
           "background; closing it saves and quits.\n"
           "\n"
           "  --assets DIR            game data (default: the assets folder next to the program,\n"
           "                          else the installed one, ../share/bubbles/assets from it)\n"
           "  --data-dir DIR          where the player record and events.jsonl go\n"
           "                          (default: $XDG_DATA_HOME/bubbles or ~/.local/share/bubbles);\n"
           "                          one program at a time: a second one on the folder stops\n"
           "  --scale S               window size as a factor of 720 x 1280 (default: fit the screen)\n"
           "  --headless              draw off screen, no sound device, fixed 1/60 s frames as fast\n"
           "                          as possible\n"
           "  --frames N              stop after N frames\n"
           "  --seed N                seed the random generator with N every time, so runs repeat\n"
           "  --level N               after boot go straight to level N\n"
           "  --script FILE           timed input, one event a line:\n"
           "                            FRAME down|move|up X Y   (design units, y up)\n"
           "                            FRAME key CODE | FRAME keydown CODE | FRAME keyup CODE\n"
           "                            FRAME stick X   (a gamepad's stick, -1 to 1)\n"
           "                            FRAME back\n"
           "                            FRAME background | FRAME foreground\n"
           "                          '#' starts a comment\n"
           "  --screenshot F:FILE.png write the picture after frame F (repeatable)\n"
           "  --dump-state FILE.json  write the game state at exit\n"
           "  --dump-at F:FILE.json   write the game state after frame F (repeatable)\n"
           "  --simulate-ads          show advertisements as a labelled overlay that closes\n"
           "                          after 2 s or on its close button\n"
           "  --offline               report no network to the game\n"
           "  --aim-helper            the aim helper for this run: the aim line runs on to where\n"
           "                          the shot lands and a faint bubble marks the spot (its switch\n"
           "                          in the settings dialog keeps it on or off for good)\n"
           "  --record FILE           write the session's input as a --script file, with its seed\n"
           "                          and frame count in the header; replays with --script\n"
           "  --bot                   the autoplayer plays --level N (or --levels A-B)\n"
           "  --levels A-B[,C...]     with --bot --headless: play every level listed, in turn\n"
           "  --skill S[,S...]        strong (default), average, weak\n"
           "  --runs N                seeded runs per level and skill (default 1)\n"
           "  --report FILE.csv       one line per finished autoplayer run\n"
           "  --bot-saves             let the autoplayer save into the player record; without it\n"
           "                          it plays on a temporary copy and the record is left as it\n"
           "                          is (a batch starts every run as a new player, so a saving\n"
           "                          batch leaves a new player's progress behind)\n"
           "  --no-draw               headless without drawing (fast; screenshots still work)\n"
           "  --verbose, -v           every log line, the game's trace included (by default only\n"
           "                          warnings and errors); BUBBLES_VERBOSE=1 does the same\n"
           "  --version               the program's version\n"
           "  --help                  this text\n";
}

// The first part is made a std::string so that + joins text; BUBBLES_VERSION therefore has to be a
// string as well.
std::string hostVersion() { return std::string("bubbles ") + BUBBLES_VERSION; }

bool verboseFromEnvironment(const char* value) {
    // Unset, empty and exactly "0" mean off; anything else turns it on, "00" and "false" included.
    // The null test must come first because the value is dereferenced next.
    return value && value[0] != '\0' && std::string(value) != "0";
}

}  // namespace desktop

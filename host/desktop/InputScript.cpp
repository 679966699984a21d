/*
 * Turns script text into input events ordered by frame, and turns single events back into script
 * lines. Each line of the text goes through parseLine, which looks its action word up in one table
 * and reads the values that table asks for; a line that fails is handed to the caller's callback
 * and left out. The seed, clock, level and frame count are read in a separate pass over the same
 * text, from comment lines that the event pass throws away, so the two readers do not depend on
 * each other or on a call order.
 */
#include "InputScript.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <sstream>

#include "base/NumberText.h"

namespace desktop {

namespace {

// The whole text has to be one finite number: for "1.5x" `end` stops at the x, which is not the
// end of the text, so it is refused. strtof itself accepts "nan" and "inf", hence the isfinite
// test. errno is cleared first because strtof sets it on a range error but does not reset it on
// success. `out` keeps its old value on failure.
bool toFloat(const std::string& text, float& out) {
    errno = 0;
    char* end = nullptr;
    const float value = std::strtof(text.c_str(), &end);
    if (text.empty() || errno != 0 || end != text.c_str() + text.size() || !std::isfinite(value)) return false;
    out = value;
    return true;
}

// The shape of what follows the action word. Actions that share a shape share one parsing case in
// parseLine.
enum class Operands { None, Point, Code, Tilt };

struct Action {
    const char* word;
    ScriptEvent::Kind kind;
    Operands operands;
};

// The one list of action words, read in both directions: parseLine goes from word to kind, wordOf
// from kind to word. A new kind needs a row here, or scripts cannot name it and wordOf answers
// "?". Words and kinds must stay unique.
constexpr Action kActions[] = {
    {"down", ScriptEvent::Kind::Down, Operands::Point},
    {"move", ScriptEvent::Kind::Move, Operands::Point},
    {"up", ScriptEvent::Kind::Up, Operands::Point},
    {"key", ScriptEvent::Kind::Key, Operands::Code},
    {"keydown", ScriptEvent::Kind::KeyDown, Operands::Code},
    {"keyup", ScriptEvent::Kind::KeyUp, Operands::Code},
    {"stick", ScriptEvent::Kind::Stick, Operands::Tilt},
    {"back", ScriptEvent::Kind::Back, Operands::None},
    {"background", ScriptEvent::Kind::Background, Operands::None},
    {"foreground", ScriptEvent::Kind::Foreground, Operands::None},
};

int operandCount(const Operands operands) {
    switch (operands) {
        case Operands::Point: return 2;
        case Operands::Code:
        case Operands::Tilt: return 1;
        case Operands::None: return 0;
    }
    return 0;
}

// A "?" in a written line would not read back, since parseLine knows no such action.
const char* wordOf(const ScriptEvent::Kind kind) {
    for (const Action& action : kActions) {
        if (action.kind == kind) return action.word;
    }
    return "?";
}

// Empty `why` and false: a blank or comment line.
bool parseLine(std::string line, ScriptEvent& event, std::string& why) {
    // The comment is cut off before the line is split, so "10 back # leave" gives two words and "#
    // seed 5" gives none.
    const std::string::size_type hash = line.find('#');
    if (hash != std::string::npos) line.erase(hash);
    std::istringstream words(line);
    std::vector<std::string> tokens;
    for (std::string word; words >> word;) tokens.push_back(word);
    if (tokens.empty()) return false;

    // From here on `event` may be partly filled when the function returns false; the caller drops
    // it in that case.
    if (!number_text::toIntInRange(tokens[0], 0, 1000000000, event.frame)) {
        why = "\"" + tokens[0] + "\" is not a frame number";
        return false;
    }
    if (tokens.size() < 2) {
        why = "no action after the frame";
        return false;
    }
    const Action* action = nullptr;
    for (const Action& candidate : kActions) {
        if (tokens[1] == candidate.word) action = &candidate;
    }
    if (!action) {
        why = "unknown action \"" + tokens[1] + "\"";
        return false;
    }
    const int operands = operandCount(action->operands);
    // The count must match exactly: "down" needs 2 + 2 = 4 words, "back" just 2, so "5 back 1" is
    // refused. This check is also what makes reading tokens[2] and tokens[3] below valid.
    if (static_cast<int>(tokens.size()) != 2 + operands) {
        why = "\"" + tokens[1] + "\" takes " + std::to_string(operands) + " value(s)";
        return false;
    }
    event.kind = action->kind;
    switch (action->operands) {
        case Operands::Point:
            if (toFloat(tokens[2], event.x) && toFloat(tokens[3], event.y)) return true;
            why = "X and Y must be numbers";
            return false;
        case Operands::Code:
            if (number_text::toIntInRange(tokens[2], 0, 100000, event.keyCode)) return true;
            why = "\"" + tokens[2] + "\" is not a key code";
            return false;
        case Operands::Tilt:
            // A tilt outside the range is refused, not clamped: 1 passes, 1.5 is reported.
            if (toFloat(tokens[2], event.x) && event.x >= -1.0f && event.x <= 1.0f) return true;
            why = "the stick's tilt must be a number from -1 to 1";
            return false;
        case Operands::None: return true;
    }
    return true;
}

}  // namespace

std::vector<ScriptEvent> parseInputScript(const std::string& text, const ScriptProblem& problem) {
    std::vector<ScriptEvent> events;
    std::istringstream lines(text);
    int number = 0;
    for (std::string line; std::getline(lines, line);) {
        // Blank and comment lines are counted too, so the number matches what a text editor shows.
        ++number;
        // getline removes just the newline, so text with Windows line ends still has a '\r' here.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        ScriptEvent event;
        std::string why;
        if (parseLine(line, event, why)) {
            event.line = number;
            events.push_back(event);
        } else if (!why.empty() && problem) {
            problem(number, why);
        }
    }
    // The sort has to be stable: with a plain sort, a "down" and an "up" on the same frame could
    // change places and the touch would end before it began.
    std::stable_sort(events.begin(), events.end(),
                     [](const ScriptEvent& a, const ScriptEvent& b) { return a.frame < b.frame; });
    return events;
}

}  // namespace desktop

namespace desktop {

namespace {

// "# key VALUE" with VALUE a whole number; false for any other line.
bool headerValue(const std::string& line, const char* key, long long& out) {
    // The '#' must stand alone as a word, and nothing may follow the value: "# seed 5" matches,
    // while "#seed 5" and "# seed 5 6" do not. `out` is written on success only.
    std::istringstream words(line);
    std::string hash, word, value, rest;
    if (!(words >> hash >> word >> value) || hash != "#" || word != key || (words >> rest)) return false;
    long v = 0;
    if (!number_text::toLong(value, v)) return false;
    out = v;
    return true;
}

}  // namespace

// A value outside its range is ignored like an ordinary comment, leaving the field and its flag as
// they were. When a key is repeated, the last accepted value wins.
ScriptHeader readScriptHeader(const std::string& text) {
    ScriptHeader header;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        const std::string::size_type first = line.find_first_not_of(" \t");
        if (first == std::string::npos) continue;
        // Blank lines do not end the header, but a "# seed 7" below the first event is not read.
        if (line[first] != '#') break;  // the header ends at the first event
        long long v = 0;
        if (headerValue(line, "seed", v)) {
            header.hasSeed = true;
            header.seed = static_cast<long>(v);
        } else if (headerValue(line, "clock", v) && v >= 0) {
            header.hasClock = true;
            header.clockSec = v;
        } else if (headerValue(line, "level", v) && v >= 1 && v <= 1700) {
            header.level = static_cast<int>(v);
        } else if (headerValue(line, "frames", v) && v >= 1 && v <= 1000000000) {
            header.frames = static_cast<int>(v);
        }
    }
    return header;
}

// The line comes back without a newline, and the event's source line number is not written. The
// buffer has ample room: a frame takes at most 11 characters and a float at nine digits at most
// 15, so the longest touch line stays under 50.
std::string formatScriptEvent(const ScriptEvent& e) {
    char text[128];
    switch (e.kind) {
        case ScriptEvent::Kind::Down:
        case ScriptEvent::Kind::Move:
        case ScriptEvent::Kind::Up: {
            const char* word = e.kind == ScriptEvent::Kind::Down ? "down" : e.kind == ScriptEvent::Kind::Move ? "move" : "up";
            // 9 significant digits bring a float back exactly.
            std::snprintf(text, sizeof text, "%d %s %.9g %.9g", e.frame, word, static_cast<double>(e.x),
                          static_cast<double>(e.y));
            break;
        }
        case ScriptEvent::Kind::Key:
        case ScriptEvent::Kind::KeyDown:
        case ScriptEvent::Kind::KeyUp:
            std::snprintf(text, sizeof text, "%d %s %d", e.frame, wordOf(e.kind), e.keyCode);
            break;
        case ScriptEvent::Kind::Stick:
            std::snprintf(text, sizeof text, "%d stick %.9g", e.frame, static_cast<double>(e.x));
            break;
        case ScriptEvent::Kind::Back:
        case ScriptEvent::Kind::Background:
        case ScriptEvent::Kind::Foreground: std::snprintf(text, sizeof text, "%d %s", e.frame, wordOf(e.kind)); break;
    }
    return text;
}

}  // namespace desktop

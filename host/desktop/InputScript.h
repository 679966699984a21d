// Timed input for unattended runs: one event a line, each delivered before
// the frame it names is run.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace desktop {

struct ScriptEvent {
    enum class Kind { Down, Move, Up, Key, KeyDown, KeyUp, Stick, Back, Background, Foreground };

    int frame = 0;
    Kind kind = Kind::Down;
    float x = 0.0f;  // design units, y up (touches); the tilt, -1 to 1 (Stick)
    float y = 0.0f;
    int keyCode = 0;  // Key, KeyDown, KeyUp
    int line = 0;     // 1-based source line, for messages
};

// Reports one bad line; `line` is 1-based.
using ScriptProblem = std::function<void(int line, const std::string& why)>;

// Lines: "FRAME down X Y", "FRAME move X Y", "FRAME up X Y", "FRAME key CODE"
// (pressed and released), "FRAME keydown CODE", "FRAME keyup CODE" (a key
// held over frames), "FRAME stick X" (a gamepad's stick, -1 left to 1
// right), "FRAME back", "FRAME background", "FRAME foreground"; '#' starts a comment;
// blank lines are skipped. A bad line is reported and skipped, the rest still
// counts. The result is ordered by frame; events of one frame keep their
// order in the text.
std::vector<ScriptEvent> parseInputScript(const std::string& text, const ScriptProblem& problem);

// What a recorded script says about the run it came from, in comment lines
// before its first event ("# seed N", "# clock N", "# level N", "# frames N"),
// so older readers still take the script as it is.
struct ScriptHeader {
    bool hasSeed = false;
    long seed = 0;
    bool hasClock = false;
    long long clockSec = 0;  // the game clock at frame 0, whole seconds
    int level = 0;           // 0: none
    int frames = 0;          // 0: none
};

ScriptHeader readScriptHeader(const std::string& text);

// One event line in the script's own spelling; touch coordinates keep
// every bit of their float value.
std::string formatScriptEvent(const ScriptEvent& event);

}  // namespace desktop

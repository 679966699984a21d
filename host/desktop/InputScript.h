// Timed input for unattended runs: one event a line, each delivered before
// the frame it names is run.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace desktop {

struct ScriptEvent {
    enum class Kind { Down, Move, Up, Key, Back, Background, Foreground };

    int frame = 0;
    Kind kind = Kind::Down;
    float x = 0.0f;  // design units, y up (touches)
    float y = 0.0f;
    int keyCode = 0;  // Key
    int line = 0;     // 1-based source line, for messages
};

// Reports one bad line; `line` is 1-based.
using ScriptProblem = std::function<void(int line, const std::string& why)>;

// Lines: "FRAME down X Y", "FRAME move X Y", "FRAME up X Y", "FRAME key CODE",
// "FRAME back", "FRAME background", "FRAME foreground"; '#' starts a comment;
// blank lines are skipped. A bad line is reported and skipped, the rest still
// counts. The result is ordered by frame; events of one frame keep their
// order in the text.
std::vector<ScriptEvent> parseInputScript(const std::string& text, const ScriptProblem& problem);

}  // namespace desktop

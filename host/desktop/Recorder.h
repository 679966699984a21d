// --record: the input of a session, kept in the --script format with the
// seed, the game clock's start and the frame count in its header, so the
// session replays with --script.
#pragma once

#include <string>
#include <vector>

#include "InputScript.h"

namespace desktop {

class InputRecorder {
public:
    void add(const ScriptEvent& event) { _events.push_back(event); }
    // Writes the script; false (after a log line) when the file cannot be
    // written. `level` 0 leaves the level out.
    bool write(const std::string& path, long seed, long long clockSec, int level, long long frames) const;
    // The script text itself.
    std::string text(long seed, long long clockSec, int level, long long frames) const;

private:
    std::vector<ScriptEvent> _events;
};

}  // namespace desktop

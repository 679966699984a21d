/*
 * Turns the collected events into a replayable script, with the run's details ahead of them as
 * comment lines that readScriptHeader understands. Events are written in the order they were
 * added.
 */
#include "Recorder.h"

#include <fstream>

#include "engine/base/Log.h"

namespace desktop {

std::string InputRecorder::text(const long seed, const long long clockSec, const int level,
                                const long long frames) const {
    std::string out = "# bubbles input, recorded; replay with --script (and --headless)\n";
    out += "# seed " + std::to_string(seed) + "\n";
    out += "# clock " + std::to_string(clockSec) + "\n";
    if (level > 0) out += "# level " + std::to_string(level) + "\n";
    out += "# frames " + std::to_string(frames) + "\n";
    for (const ScriptEvent& e : _events) out += formatScriptEvent(e) + "\n";
    return out;
}

bool InputRecorder::write(const std::string& path, const long seed, const long long clockSec, const int level,
                          const long long frames) const {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    const std::string body = text(seed, clockSec, level, frames);
    file.write(body.data(), static_cast<std::streamsize>(body.size()));
    file.close();
    // Tested only after close, which flushes the buffer, so a late write error is caught too. A
    // failed open also ends here, since writing to an unopened stream sets its error state.
    if (!file) {
        engine::log("HOST: [%s] cannot write the recorded input", path.c_str());
        return false;
    }
    engine::log("HOST: %zu input events recorded to %s", _events.size(), path.c_str());
    return true;
}

}  // namespace desktop

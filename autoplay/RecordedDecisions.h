// Decisions read from a recorded session (the desktop program's --record
// file): every release of a touch is a shot, or a tap on a booster button;
// the swap key is a swap. The simulator replays them to compare with the
// program replaying the same file.
#pragma once

#include <string>
#include <vector>

#include "Simulator.h"

namespace autoplay {

class RecordedDecisions : public DecisionSource {
public:
    // False (with `error` set) when the text holds a line that is neither a
    // comment nor an event of the recorded format.
    bool parse(const std::string& text, std::string& error);
    Decision next(const Board& board) override;

    bool hasSeed() const { return _hasSeed; }
    long seed() const { return _seed; }
    int level() const { return _level; }
    // Decisions left unused when the run ended.
    size_t remaining() const { return _decisions.size() - _next; }
    size_t count() const { return _decisions.size(); }

private:
    std::vector<Decision> _decisions;
    size_t _next = 0;
    bool _hasSeed = false;
    long _seed = 0;
    int _level = 0;
};

}  // namespace autoplay

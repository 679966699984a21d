/*
 * Turns the text of a recorded session into a queue of decisions and hands them out one at a time.
 * parse() walks the lines once and keeps only touch releases and presses of the swap key, while
 * lines starting with # can supply the seed and the level. next() then moves a cursor through the
 * queue, so parse() has to succeed before a run starts asking.
 */
#include "RecordedDecisions.h"

#include <cmath>
#include <sstream>

#include "game/PlayLayout.h"

namespace autoplay {

namespace {

constexpr int kSwapKey = 74;
// A booster button's touch area around its place.
constexpr float kButtonHalfWidth = 63.0f;
constexpr float kButtonHalfHeight = 66.0f;

bool onButton(const engine::Vec2& p, const engine::Vec2& button) {
    return std::fabs(p.x - button.x) <= kButtonHalfWidth && std::fabs(p.y - button.y) <= kButtonHalfHeight;
}

}  // namespace

bool RecordedDecisions::parse(const std::string& text, std::string& error) {
    _decisions.clear();
    _next = 0;
    std::istringstream lines(text);
    int number = 0;
    for (std::string line; std::getline(lines, line);) {
        ++number;
        if (line.empty()) continue;
        if (line[0] == '#') {
            std::istringstream header(line.substr(1));
            std::string key;
            header >> key;
            if (key == "seed" && header >> _seed) _hasSeed = true;
            if (key == "level") header >> _level;
            continue;
        }
        std::istringstream fields(line);
        // The frame must be present for the line to count as an event, but it is not kept: only
        // the order of the decisions matters to the simulator, which counts its own frames.
        long frame = 0;
        std::string kind;
        if (!(fields >> frame >> kind)) {
            error = "line " + std::to_string(number) + ": not an event";
            return false;
        }
        if (kind == "down" || kind == "move" || kind == "up") {
            float x = 0.0f;
            float y = 0.0f;
            if (!(fields >> x >> y) || !std::isfinite(x) || !std::isfinite(y)) {
                error = "line " + std::to_string(number) + ": a touch needs X and Y";
                return false;
            }
            // Downs and moves are checked for valid numbers and then dropped, since a shot is
            // aimed by where the touch ends.
            if (kind != "up") continue;
            Decision d;
            const engine::Vec2 p(x, y);
            if (onButton(p, play_layout::kLeftPropPlace) || onButton(p, play_layout::kRightPropPlace)) {
                d.kind = Decision::Kind::Arm;
                // The release is on at least one button here, so not left means right.
                d.left = onButton(p, play_layout::kLeftPropPlace);
            } else {
                d.kind = Decision::Kind::Fire;
                d.touch = p;
            }
            _decisions.push_back(d);
        } else if (kind == "key") {
            int code = 0;
            if (!(fields >> code)) {
                error = "line " + std::to_string(number) + ": a key needs its code";
                return false;
            }
            if (code == kSwapKey) {
                Decision d;
                d.kind = Decision::Kind::Swap;
                _decisions.push_back(d);
            }
        } else if (kind != "back" && kind != "background" && kind != "foreground") {
            error = "line " + std::to_string(number) + ": unknown event [" + kind + "]";
            return false;
        }
    }
    return true;
}

Decision RecordedDecisions::next(const Board&) {
    // The cursor stops at the end of the list, so further calls keep returning a default decision
    // and remaining() stays 0.
    if (_next >= _decisions.size()) return Decision{};
    return _decisions[_next++];
}

}  // namespace autoplay

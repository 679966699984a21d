// Numbers and level lists read from a command line: the whole text must be
// the number, so trailing text, overflow and empty input fail rather than
// give a value the user did not write.
#pragma once

#include <cerrno>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

namespace number_text {

inline bool toLong(const std::string& text, long& out) {
    if (text.empty()) return false;
    errno = 0;
    char* end = nullptr;
    const long value = std::strtol(text.c_str(), &end, 10);
    if (errno != 0 || end != text.c_str() + text.size()) return false;
    out = value;
    return true;
}

inline bool toIntInRange(const std::string& text, const long low, const long high, int& out) {
    long value = 0;
    if (!toLong(text, value) || value < low || value > high) return false;
    out = static_cast<int>(value);
    return true;
}

// "A-B", "A" or a comma-separated list of both, levels from 1 to `lastLevel`,
// added to `out`. False (with `out` as far as it got) at the first bad item
// or when the text names no level.
inline bool parseLevelList(const std::string& text, const int lastLevel, std::vector<int>& out) {
    std::istringstream items(text);
    bool any = false;
    for (std::string item; std::getline(items, item, ',');) {
        const std::string::size_type dash = item.find('-');
        int first = 0;
        int last = 0;
        if (dash == std::string::npos) {
            if (!toIntInRange(item, 1, lastLevel, first)) return false;
            last = first;
        } else if (!toIntInRange(item.substr(0, dash), 1, lastLevel, first) ||
                   !toIntInRange(item.substr(dash + 1), first, lastLevel, last)) {
            return false;
        }
        for (int level = first; level <= last; ++level) out.push_back(level);
        any = true;
    }
    return any;
}

}  // namespace number_text

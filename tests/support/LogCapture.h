// Collects the engine's log lines for the lifetime of the object and puts the
// previous sink back afterwards. The once-only lines are reset at the start,
// so a test sees them whatever ran before it.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "engine/base/Log.h"

class LogCapture {
public:
    LogCapture() : _old(engine::Log::setSink([this](const std::string& line) { lines.push_back(line); })) {
        engine::Log::resetOnce();
    }
    ~LogCapture() { engine::Log::setSink(std::move(_old)); }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    // How many lines hold `text`.
    int count(const std::string& text) const {
        int n = 0;
        for (const std::string& line : lines) n += line.find(text) != std::string::npos ? 1 : 0;
        return n;
    }
    bool contains(const std::string& text) const { return count(text) > 0; }

    std::vector<std::string> lines;

private:
    engine::Log::Sink _old;
};

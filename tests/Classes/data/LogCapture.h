// Collects the engine's log lines for the lifetime of the object.
#pragma once

#include <string>
#include <vector>

#include "engine/base/Log.h"

// Takes over the one engine-wide sink, so nested captures must end in reverse order of their
// creation.
class LogCapture {
public:
    LogCapture() {
        _old = engine::Log::setSink([this](const std::string& line) { _lines.push_back(line); });
    }
    ~LogCapture() { engine::Log::setSink(_old); }
    // The sink holds this object's address, and a copy's destructor would put the old sink back
    // too early.
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    bool contains(const std::string& text) const {
        for (const auto& l : _lines)
            if (l.find(text) != std::string::npos) return true;
        return false;
    }
    const std::vector<std::string>& lines() const { return _lines; }

private:
    engine::Log::Sink _old;
    std::vector<std::string> _lines;
};

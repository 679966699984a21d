/*
 * Formats printf-style messages and routes each finished line to a sink, or to stderr when none is
 * set. The logging functions format first and then call Log::write, which picks the destination;
 * logOnce first checks the texts already seen. Sink, console level and seen texts live in one
 * shared state object.
 */
#include "engine/base/Log.h"

#include <cstdarg>
#include <cstdio>
#include <unordered_set>
#include <vector>

namespace engine {

namespace {

struct LogState {
    Log::Sink sink;
    LogLevel consoleLevel = LogLevel::Info;
    std::unordered_set<std::string> seen;
};

LogState& state() {
    // Built on the first call, so logging also works from initialisers of other static objects.
    static LogState s;
    return s;
}

std::string formatLine(const char* format, va_list args) {
    // The measuring pass uses up its argument list, so it gets a copy and `args` stays intact for
    // the second pass.
    va_list copy;
    va_copy(copy, args);
    const int n = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    if (n <= 0) return std::string();
    // One extra byte holds the terminator: "abc" gives n = 3 and a buffer of 4.
    std::vector<char> buf(static_cast<size_t>(n) + 1);
    std::vsnprintf(buf.data(), buf.size(), format, args);
    return std::string(buf.data(), static_cast<size_t>(n));
}

}  // namespace

void Log::write(const std::string& line, const LogLevel level) {
    LogState& s = state();
    if (s.sink) {
        s.sink(line);
        return;
    }
    if (level < s.consoleLevel) return;
    std::fputs(line.c_str(), stderr);
    if (line.empty() || line.back() != '\n') std::fputc('\n', stderr);
}

Log::Sink Log::setSink(Sink sink) {
    Sink old = std::move(state().sink);
    state().sink = std::move(sink);
    return old;
}

void Log::setConsoleLevel(const LogLevel level) { state().consoleLevel = level; }

LogLevel Log::getConsoleLevel() { return state().consoleLevel; }

void Log::resetOnce() { state().seen.clear(); }

void log(const char* format, ...) {
    va_list args;
    va_start(args, format);
    const std::string line = formatLine(format, args);
    va_end(args);
    Log::write(line);
}

void logOnce(const char* format, ...) {
    va_list args;
    va_start(args, format);
    const std::string line = formatLine(format, args);
    va_end(args);
    // The key is the formatted text, so one format with different arguments is written once per
    // distinct result.
    if (state().seen.insert(line).second) Log::write(line);
}

void logInfo(const char* format, ...) {
    va_list args;
    va_start(args, format);
    const std::string line = formatLine(format, args);
    va_end(args);
    Log::write(line, LogLevel::Info);
}

}  // namespace engine

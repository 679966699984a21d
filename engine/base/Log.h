// printf-style log lines. Every line goes to one sink: stderr by default, a
// capture buffer in tests. A sink sees every line whatever its level; only
// stderr leaves out the lines below its level.
#pragma once

#include <functional>
#include <string>

namespace engine {

#if defined(__GNUC__)
#define ENGINE_PRINTF_LIKE(fmt, args) __attribute__((format(printf, fmt, args)))
#else
#define ENGINE_PRINTF_LIKE(fmt, args)
#endif

// Info: what a run is doing (progress, the game's own trace lines).
// Warning: something the person running the program should see: a file
// missing or damaged, a value refused, a step that failed.
enum class LogLevel { Info, Warning };

// Writes one Warning line (a newline is added when missing). Most lines are
// reports of this kind.
void log(const char* format, ...) ENGINE_PRINTF_LIKE(1, 2);
// Same, but a given text is written once per run; for warnings that a frame
// loop would otherwise repeat sixty times a second.
void logOnce(const char* format, ...) ENGINE_PRINTF_LIKE(1, 2);
// One Info line.
void logInfo(const char* format, ...) ENGINE_PRINTF_LIKE(1, 2);

class Log {
public:
    using Sink = std::function<void(const std::string& line)>;
    // Replaces the sink; an empty function restores stderr. Returns the old one.
    static Sink setSink(Sink sink);
    // The lowest level stderr shows; Info (every line) until set.
    static void setConsoleLevel(LogLevel level);
    static LogLevel getConsoleLevel();
    // Forgets which texts logOnce has already written.
    static void resetOnce();
    static void write(const std::string& line, LogLevel level = LogLevel::Warning);
};

}  // namespace engine

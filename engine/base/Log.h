// printf-style log lines. Every line goes to one sink: stderr by default, a
// capture buffer in tests.
#pragma once

#include <functional>
#include <string>

namespace engine {

#if defined(__GNUC__)
#define ENGINE_PRINTF_LIKE(fmt, args) __attribute__((format(printf, fmt, args)))
#else
#define ENGINE_PRINTF_LIKE(fmt, args)
#endif

// Writes one line (a newline is added when missing).
void log(const char* format, ...) ENGINE_PRINTF_LIKE(1, 2);
// Same, but a given text is written once per run; for warnings that a frame
// loop would otherwise repeat sixty times a second.
void logOnce(const char* format, ...) ENGINE_PRINTF_LIKE(1, 2);

class Log {
public:
    using Sink = std::function<void(const std::string& line)>;
    // Replaces the sink; an empty function restores stderr. Returns the old one.
    static Sink setSink(Sink sink);
    // Forgets which texts logOnce has already written.
    static void resetOnce();
    static void write(const std::string& line);
};

}  // namespace engine

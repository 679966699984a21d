// The console leaves out the lines below its level; a sink sees them all.
#include <gtest/gtest.h>

#include "engine/base/Log.h"
#include "support/LogCapture.h"

using engine::Log;
using engine::LogLevel;

namespace {

// The console level of the test, put back afterwards.
class ConsoleLevel {
public:
    // The old level has to be read before the new one is set, and it is, because the initialiser
    // list runs ahead of the body.
    explicit ConsoleLevel(const LogLevel level) : _old(Log::getConsoleLevel()) { Log::setConsoleLevel(level); }
    ~ConsoleLevel() { Log::setConsoleLevel(_old); }

private:
    LogLevel _old;
};

// An empty sink stands in while stderr is captured, and the previous sink goes back last, so a
// caller's own sink neither collects these lines nor gets lost.
std::string stderrOf(void (*write)()) {
    const Log::Sink old = Log::setSink(Log::Sink());
    testing::internal::CaptureStderr();
    write();
    std::string text = testing::internal::GetCapturedStderr();
    Log::setSink(old);
    return text;
}

void writeBoth() {
    engine::logInfo("<<<<trace %d>>>>", 1);
    engine::log("FILE: [%s] missing", "x.bin");
}

}  // namespace

TEST(Log, ConsoleShowsWarningsOnlyAtWarningLevelAndEverythingAtInfo) {
    {
        const ConsoleLevel quiet(LogLevel::Warning);
        EXPECT_EQ(stderrOf(writeBoth), "FILE: [x.bin] missing\n");
    }
    const ConsoleLevel verbose(LogLevel::Info);
    EXPECT_EQ(stderrOf(writeBoth), "<<<<trace 1>>>>\nFILE: [x.bin] missing\n");
}

TEST(Log, SinkSeesEveryLineWhateverTheConsoleLevel) {
    const ConsoleLevel quiet(LogLevel::Warning);
    LogCapture capture;
    writeBoth();
    engine::logOnce("once");
    // The second call with the same text adds no line, so the four calls here and in writeBoth
    // leave three entries.
    engine::logOnce("once");
    EXPECT_EQ(capture.lines, (std::vector<std::string>{"<<<<trace 1>>>>", "FILE: [x.bin] missing", "once"}));
}

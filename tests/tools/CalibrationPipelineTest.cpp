// The calibration's scripts end to end, small: a calibration through GNU
// parallel on this machine and through its ssh path to this machine (see
// calibration-pipeline.sh), and the targets checked on the verification
// seeds over a handful of the shipped levels (scripts/level-check --light;
// the whole set is checked on demand by scripts/level-check).
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;

// The build these tests belong to: the one whose assets they use.
std::string buildDir() { return fs::path(BUBBLES_ASSET_ROOT).parent_path().string(); }

struct Outcome {
    int code = -1;
    std::string output;
};

Outcome run(const std::string& command) {
    Outcome o;
    FILE* pipe = popen((command + " 2>&1").c_str(), "r");
    if (!pipe) return o;
    char buffer[4096];
    while (std::fgets(buffer, sizeof buffer, pipe)) o.output += buffer;
    const int status = pclose(pipe);
    o.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return o;
}

bool haveParallel() { return run("command -v parallel").code == 0; }

std::string pipeline(const char* mode) {
    return "cd '" + std::string(BUBBLES_SOURCE_DIR) + "' && tests/tools/calibration-pipeline.sh " + mode + " '" +
           buildDir() + "'";
}

TEST(CalibrationPipeline, ThroughParallelOnThisMachineAndAgainAfterAJobWasCut) {
    if (!haveParallel()) GTEST_SKIP() << "GNU parallel is not installed (scripts/setup installs it)";
    const Outcome o = run(pipeline("local"));
    EXPECT_EQ(o.code, 0) << o.output;
}

TEST(CalibrationPipeline, ThroughItsSshPathToThisMachine) {
    if (!haveParallel()) GTEST_SKIP() << "GNU parallel is not installed (scripts/setup installs it)";
    const Outcome o = run(pipeline("ssh"));
    if (o.code == 77) GTEST_SKIP() << o.output;
    EXPECT_EQ(o.code, 0) << o.output;
}

TEST(LevelCheck, AHandfulOfShippedLevelsMeetTheTargetsOnVerificationSeeds) {
    if (!haveParallel()) GTEST_SKIP() << "GNU parallel is not installed (scripts/setup installs it)";
    const Outcome o = run("cd '" + std::string(BUBBLES_SOURCE_DIR) + "' && BUBBLES_CHECK_BUILD='" + buildDir() +
                          "' BUBBLES_CHECK_NO_BUILD=1 BUBBLES_CHECK_JOBS=6 scripts/level-check --light");
    EXPECT_EQ(o.code, 0) << o.output;
    EXPECT_NE(o.output.find("0 targets missed"), std::string::npos) << o.output;
}

}  // namespace

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "FramePacing.h"

using desktop::FramePacing;

namespace {

// Runs frames 1/60 s apart from `start` for `seconds`, noting which are drawn
// ('x') and which only run ('.').
std::string frames(FramePacing& pacing, double& now, const double seconds, const bool playing = false) {
    std::string drawn;
    for (const double end = now + seconds; now < end - 1e-9; now += 1.0 / 60.0) {
        drawn += pacing.drawsFrame(now, playing) ? 'x' : '.';
    }
    return drawn;
}

}  // namespace

TEST(FramePacing, IdlePagesDrawEveryThirdFrameAndInputBringsEveryFrameBack) {
    FramePacing pacing;
    double now = 10.0;
    // Until the first idle stretch has passed, every frame is drawn.
    EXPECT_EQ(frames(pacing, now, FramePacing::kIdleSec - 0.05), std::string(117, 'x'));
    now += 0.1;
    const std::string idle = frames(pacing, now, 1.0);
    EXPECT_EQ(idle.substr(0, 9), "..x..x..x");
    EXPECT_EQ(std::count(idle.begin(), idle.end(), 'x'), 20);
    // A touch: every frame again at once, for the whole idle stretch.
    pacing.noteInput(now);
    EXPECT_EQ(frames(pacing, now, 1.5), std::string(90, 'x'));
    // Something playing without input (the autoplayer) is never idle.
    now += 10.0;
    EXPECT_EQ(frames(pacing, now, 1.0, true), std::string(60, 'x'));
    EXPECT_EQ(frames(pacing, now, 0.05), "..x");
}

TEST(FramePacing, OnlyAWindowDrawnOnTheCpuIsPaced) {
    EXPECT_EQ(FramePacing::forBackend(nullptr), nullptr);
}

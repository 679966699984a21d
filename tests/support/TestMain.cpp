// Shared main for every test program: the engine's singletons are torn down
// after the last test so leak checkers see a clean exit.
#include <gtest/gtest.h>

#include "engine/app/EngineShutdown.h"

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    const int rc = RUN_ALL_TESTS();
    engine::shutdownEngine();
    return rc;
}

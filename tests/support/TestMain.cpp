// Shared main for every test program: the engine's singletons are torn down
// after the last test so leak checkers see a clean exit.
#include <gtest/gtest.h>

#include "engine/base/AutoreleasePool.h"
#include "engine/base/FileUtils.h"

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    const int rc = RUN_ALL_TESTS();
    engine::AutoreleasePool::getInstance()->clear();
    engine::FileUtils::destroyInstance();
    engine::AutoreleasePool::destroyInstance();
    return rc;
}

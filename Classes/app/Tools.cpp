/*
 * Wraps the C library's lrand48 generator, whose state is shared by the whole process, so seeding
 * restarts the sequence for all callers.
 */
#include "app/Tools.h"

#include <cstdlib>
#include <ctime>

namespace TAVO_GAME_LIB {

namespace {

bool s_hasSeedOverride = false;
long s_seedOverride = 0;

}  // namespace

void Tools::initRandomSeed() { srand48(s_hasSeedOverride ? s_seedOverride : static_cast<long>(std::time(nullptr))); }

int Tools::nextValue(const int n) {
    if (n <= 0) return 0;
    return static_cast<int>(lrand48() % n);
}

bool Tools::canHappen(const int p, const int outOf) {
    if (p >= outOf) return true;
    // A 3 in 10 chance draws 0 to 9 and succeeds on 0, 1 and 2.
    return nextValue(outOf) < p;
}

void Tools::setSeedOverride(const long seed) {
    s_hasSeedOverride = true;
    s_seedOverride = seed;
}

void Tools::clearSeedOverride() { s_hasSeedOverride = false; }

bool Tools::hasSeedOverride() { return s_hasSeedOverride; }

}  // namespace TAVO_GAME_LIB

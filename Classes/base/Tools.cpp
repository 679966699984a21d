#include "base/Tools.h"

#include <cstdlib>
#include <ctime>

namespace TAVO_GAME_LIB {

namespace {

bool s_hasSeedOverride = false;
long s_seedOverride = 0;
// The cosmetic stream starts elsewhere in the generator's cycle than the play
// stream of the same seed, so the two do not draw the same numbers.
constexpr long kCosmeticSeedMix = 0x2545F491L;

Rand48& playStream() {
    static Rand48 stream;
    return stream;
}

}  // namespace

void Tools::initRandomSeed() {
    const long seed = s_hasSeedOverride ? s_seedOverride : static_cast<long>(std::time(nullptr));
    playStream().setSeed(seed);
    srand48(seed ^ kCosmeticSeedMix);
}

int Tools::nextValue(const int n) { return playStream().nextValue(n); }

bool Tools::canHappen(const int p, const int outOf) { return playStream().canHappen(p, outOf); }

Rand48& Tools::playRandom() { return playStream(); }

int Tools::nextCosmeticValue(const int n) {
    if (n <= 0) return 0;
    return static_cast<int>(lrand48() % n);
}

void Tools::setSeedOverride(const long seed) {
    s_hasSeedOverride = true;
    s_seedOverride = seed;
}

void Tools::clearSeedOverride() { s_hasSeedOverride = false; }

bool Tools::hasSeedOverride() { return s_hasSeedOverride; }

}  // namespace TAVO_GAME_LIB

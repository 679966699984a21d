// The two random streams: the play stream is lrand48's generator as a value
// (same numbers for the same seed, a copy goes on alike), and cosmetic draws
// never move it.
#include <gtest/gtest.h>

#include <cstdlib>

#include "base/Rand48.h"
#include "base/Tools.h"

using TAVO_GAME_LIB::Rand48;
using TAVO_GAME_LIB::Tools;

TEST(Rand48, DrawsWhatTheCLibraryDrawsForTheSameSeed) {
    for (const long seed : {0L, 1L, 77L, -5L, 1798777081L}) {
        srand48(seed);
        Rand48 mine(seed);
        for (int i = 0; i < 100; ++i) ASSERT_EQ(mine.next(), lrand48()) << "seed " << seed << ", draw " << i;
    }
}

TEST(Rand48, ACopyGoesOnWithTheSameStreamAndLeavesTheOriginalAlone) {
    Rand48 play(42);
    play.next();
    Rand48 lookAhead = play;
    const int first = lookAhead.nextValue(1000);
    lookAhead.nextValue(7);
    EXPECT_EQ(play.nextValue(1000), first);
    EXPECT_EQ(Rand48(3).nextValue(0), 0);
    EXPECT_TRUE(Rand48(3).canHappen(100, 100));
}

TEST(Tools, CosmeticDrawsDoNotMoveThePlayStream) {
    Tools::setSeedOverride(9);
    Tools::initRandomSeed();
    const Rand48 before = Tools::playRandom();
    for (int i = 0; i < 50; ++i) Tools::nextCosmeticValue(100);
    EXPECT_TRUE(Tools::playRandom() == before);
    Rand48 expected(9);
    EXPECT_EQ(Tools::nextValue(1000), expected.nextValue(1000));
    Tools::clearSeedOverride();
}

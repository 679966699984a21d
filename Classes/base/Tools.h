// Random helpers shared by the whole game. Two streams: the play stream
// decides what happens on the board and in the queue (colours dealt, what a
// changer, producer, cherry or gift gives, which cells a dart or a virus
// takes) and the cosmetic stream only how things look on the way (drift of a
// fall, particle scatter, flight paths). A run without animations therefore
// draws from the play stream exactly as the game does.
#pragma once

#include "base/Rand48.h"

namespace TAVO_GAME_LIB {

class Tools {
public:
    // Seeds both streams with the time, or with the override when one is set.
    // Called at start and whenever a play layer is built.
    static void initRandomSeed();
    // A draw of the play stream: its next value mod n; 0 when n is 0 (or negative).
    static int nextValue(int n);
    // A p-in-outOf chance from the play stream: always true when p >= outOf.
    static bool canHappen(int p, int outOf);
    // The play stream itself, for the rules that take it as a value.
    static Rand48& playRandom();
    // A draw of the cosmetic stream (the C library's lrand48, which the
    // engine's particles also seed from), mod n; 0 when n is 0 (or negative).
    static int nextCosmeticValue(int n);

    // A fixed seed for reproducible runs (the desktop program's --seed N):
    // from now on every initRandomSeed() seeds with it instead of the time.
    static void setSeedOverride(long seed);
    static void clearSeedOverride();
    static bool hasSeedOverride();
};

}  // namespace TAVO_GAME_LIB

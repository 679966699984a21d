// Random helpers shared by the whole game.
#pragma once

namespace TAVO_GAME_LIB {

class Tools {
public:
    // Seeds the generator with the time, or with the override when one is set.
    // Called at start and whenever a play layer is built.
    static void initRandomSeed();
    // lrand48() mod n; 0 when n is 0 (or negative).
    static int nextValue(int n);
    // A p-in-outOf chance: always true when p >= outOf.
    static bool canHappen(int p, int outOf);

    // A fixed seed for reproducible runs (the desktop program's --seed N):
    // from now on every initRandomSeed() seeds with it instead of the time.
    static void setSeedOverride(long seed);
    static void clearSeedOverride();
    static bool hasSeedOverride();
};

}  // namespace TAVO_GAME_LIB

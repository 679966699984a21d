// The seed of one run of a batch: the program's autoplayer, levelsim and the
// level calibration's jobs all seed run `run` of `level` this way, so a run
// played by one of them can be checked against the others.
#pragma once

namespace run_seed {

inline long of(const long base, const int level, const int run) {
    return base * 1000003L + static_cast<long>(level) * 7919L + static_cast<long>(run);
}

}  // namespace run_seed

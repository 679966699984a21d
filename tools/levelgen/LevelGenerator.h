// Builds the level set: the hand-designed first levels, then procedural levels
// along the difficulty curve. Deterministic: the same sources and seed give the
// same bytes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "levelgen/LevelDesign.h"
#include "levelgen/LevelSources.h"

namespace levelgen {

// Small deterministic generator (SplitMix64); the standard distributions
// differ between library versions, so none are used.
class Rng {
public:
    explicit Rng(uint64_t seed) : _state(seed) {}
    uint64_t next();
    // Uniform in 0 .. n-1; 0 when n <= 0.
    int below(int n);
    // True with probability p.
    bool chance(double p);
    // Uniform in lo .. hi inclusive.
    int range(int lo, int hi) { return lo + below(hi - lo + 1); }

private:
    uint64_t _state;
};

// The design of one level (1-based): the hand design when there is one,
// completed with rule-based stars and start chances, else a procedural one.
// `error` is set and false returned only when no valid design could be made.
bool designLevel(int level, const LevelSources& sources, uint64_t seed, LevelDesign& out, std::string& error);

// The level file text of one level, checked by parsing it back.
bool generateLevelText(int level, const LevelSources& sources, uint64_t seed, std::string& text,
                       std::string& error);

// Thresholds from the star rule for a design whose board and shots are set.
void applyStarRule(const StarRule& rule, LevelDesign& design);

}  // namespace levelgen

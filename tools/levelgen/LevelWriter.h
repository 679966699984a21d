// Writes a level design in the exact text layout the level record parses:
// unique header keys first, then one element per cell with every value closed
// by a quote and a space.
#pragma once

#include <string>

#include "levelgen/LevelDesign.h"

namespace levelgen {

// Cells are written top row first, left to right; Y counts rows from the
// bottom (Y = maxY + 1 - row).
std::string writeLevelText(const LevelDesign& design);

}  // namespace levelgen

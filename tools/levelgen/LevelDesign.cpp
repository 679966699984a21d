/*
 * Classifies bubble kinds with two switches; kinds 86 and 87 count as ordinary colours but get
 * index -1, so LevelDesign::chances has no slot for them.
 */
#include "levelgen/LevelDesign.h"

namespace levelgen {

bool isColourKind(int kind) {
    switch (kind) {
    case 0:
    case 1:
    case 2:
    case 3:
    case 69:
    case 70:
    case 86:
    case 87: return true;
    default: return false;
    }
}

int chanceIndexForKind(int kind) {
    switch (kind) {
    case 0: return kBlue;
    case 1: return kRed;
    case 2: return kYellow;
    case 3: return kGreen;
    case 69: return kPurple;
    case 70: return kPink;
    default: return -1;
    }
}

}  // namespace levelgen

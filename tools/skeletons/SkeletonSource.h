// Expands one readable skeleton source (parts, bones, slots and animations in
// a compact form) into the skeleton JSON the runtime reads, the list of part
// pictures to draw, and the sound keys of its sound file.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "PartArt.h"
#include "writers/SpFileWriter.h"

namespace skel {

// Transparent border, in pixels, around every part picture.
constexpr int kPartMarginPx = 2;

struct PartDef {
    std::string name;
    std::string draw;
    double width = 0, height = 0;  // skeleton units
    int widthPx = 0, heightPx = 0;  // picture size with its border
    double pixelScale = 1.0;        // picture pixels per skeleton unit
    Json params;
};

struct SkeletonBuild {
    std::string name;
    double pixelScale = 1.0;  // picture pixels per skeleton unit
    std::vector<PartDef> parts;
    Json skeleton;
    assetc::SpFile sounds;
    std::vector<std::string> warnings;
};

// Sound file name ("ufo_hit.wav") to its id in the sound table.
using SoundIds = std::map<std::string, int>;

// False with `error` set when the source is unusable (unknown bone, slot,
// part or recipe, malformed keys).
bool expandSkeleton(const Json& source, const SoundIds& sounds, SkeletonBuild& out, std::string& error);

}  // namespace skel

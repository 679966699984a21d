// The world-map segment maps "background/background<N>.tmx": one picture tile
// per segment and the object group "object" with the segment's level spots.
#pragma once

#include "Assetc.h"

namespace assetc {

bool compileMaps(Context& ctx);

}  // namespace assetc

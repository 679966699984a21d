// The scene configuration "Scene/scene.config" and the scene files it names,
// from assets/scenes/scenes.json; the blend list comes from the image sets the
// frame animations were packed into.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "Assetc.h"

namespace assetc {

bool compileScenes(Context& ctx, const std::vector<std::pair<std::string, bool>>& imageSets);

}  // namespace assetc

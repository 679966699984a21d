// The render backends a desktop build offers, by name: "window" (a desktop
// window), "offscreen" (a picture in memory) and "none" (draws nothing).
// Hosts and the test fixture pick one here and nowhere else.
#pragma once

#include <cstddef>
#include <memory>
#include <string_view>

#include "engine/render/RenderBackend.h"

namespace engine {

extern const RenderBackendBootstrap kSdlRenderBackends[];
extern const size_t kSdlRenderBackendCount;

// createRenderBackend over the table above. Also installs the SDL graphics
// (picture codec, fonts), which every backend here needs.
std::unique_ptr<Renderer> createSdlRenderBackend(std::string_view name,
                                                 const RenderBackendConfig& config = RenderBackendConfig());

}  // namespace engine

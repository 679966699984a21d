/*
 * Makes a renderer from a backend name by way of a table of factory functions. The SDL codec and
 * font rasteriser are installed before the lookup, whichever name is asked for.
 */
#include "engine/platform/sdl2/SdlRenderBackends.h"

#include "engine/platform/headless/NullRenderBackend.h"
#include "engine/platform/sdl2/SdlGraphics.h"
#include "engine/platform/sdl2/SdlOffscreenRenderBackend.h"
#include "engine/platform/sdl2/SdlWindowRenderBackend.h"

namespace engine {

namespace {

std::unique_ptr<Renderer> createWindow(const RenderBackendConfig& config) { return SdlWindowRenderBackend::create(config); }

// Converts the backend's own pointer type to Renderer, so that it fits the signature shared by the
// table's factories.
std::unique_ptr<Renderer> createOffscreen(const RenderBackendConfig& config) {
    return SdlOffscreenRenderBackend::create(config);
}

std::unique_ptr<Renderer> createNone(const RenderBackendConfig& config) {
    return std::make_unique<NullRenderBackend>(config.designSize);
}

}  // namespace

const RenderBackendBootstrap kSdlRenderBackends[] = {
    {"window", createWindow},
    {"offscreen", createOffscreen},
    {"none", createNone},
};
// Worked out beside the table, as the header declares the array without a length.
const size_t kSdlRenderBackendCount = sizeof kSdlRenderBackends / sizeof kSdlRenderBackends[0];

std::unique_ptr<Renderer> createSdlRenderBackend(const std::string_view name, const RenderBackendConfig& config) {
    installSdlGraphics();
    return createRenderBackend(kSdlRenderBackends, kSdlRenderBackendCount, name, config);
}

}  // namespace engine

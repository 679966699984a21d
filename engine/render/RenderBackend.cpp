/*
 * Looks a backend up by name and works out the scale from design units to pixels.
 */
#include "engine/render/RenderBackend.h"

#include <string>

#include "engine/base/Log.h"

namespace engine {

std::unique_ptr<Renderer> createRenderBackend(const RenderBackendBootstrap* table, const size_t count,
                                              const std::string_view name, const RenderBackendConfig& config) {
    for (size_t i = 0; i < count; ++i) {
        // The first match wins and its failure is final: no other entry is tried.
        if (name != table[i].name) continue;
        std::unique_ptr<Renderer> renderer = table[i].create(config);
        if (!renderer) log("RENDER: [%s] backend failed to start", table[i].name);
        return renderer;
    }
    log("RENDER: [%s] no such backend", std::string(name).c_str());
    return nullptr;
}

// On 360 x 640 pixels a 720 x 1280 design scales by 0.5, so world y 1280 lands on pixel y 0. An
// empty design side scales by 1.
DesignToPixels::DesignToPixels(const Size& design, const int widthPx, const int heightPx_)
    : scaleX(design.width > 0.0f ? static_cast<float>(widthPx) / design.width : 1.0f),
      scaleY(design.height > 0.0f ? static_cast<float>(heightPx_) / design.height : 1.0f),
      heightPx(static_cast<float>(heightPx_)) {}

}  // namespace engine

// How a program picks its renderer: a table of {name, create} entries
// ("window", "offscreen", "none") looked up by name in one place.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include "engine/base/Geometry.h"
#include "engine/render/Renderer.h"

namespace engine {

struct RenderBackendConfig {
    // Window or picture size in pixels; the design area is stretched onto it.
    int widthPx = 720;
    int heightPx = 1280;
    Size designSize{720.0f, 1280.0f};
    bool vsync = true;
    std::string title = "bubbles";
    // Offscreen only: CPU threads that rasterise (0 = pick from the machine).
    unsigned rasterThreads = 0;
};

struct RenderBackendBootstrap {
    const char* name;
    // Null (after logging why) when the backend cannot start, e.g. no display.
    std::unique_ptr<Renderer> (*create)(const RenderBackendConfig& config);
};

// Finds `name` in the table and creates that backend. Null with a
// "RENDER: ..." log line when the name is unknown or creation fails.
std::unique_ptr<Renderer> createRenderBackend(const RenderBackendBootstrap* table, size_t count,
                                              std::string_view name, const RenderBackendConfig& config);

// Maps design units (y up) onto a picture of the given pixel size (y down):
// exact fit, so each axis scales on its own.
struct DesignToPixels {
    float scaleX = 1.0f;
    float scaleY = 1.0f;
    float heightPx = 0.0f;

    DesignToPixels() = default;
    DesignToPixels(const Size& design, int widthPx, int heightPx_);
    Vec2 apply(const Vec2& world) const { return {world.x * scaleX, heightPx - world.y * scaleY}; }
};

}  // namespace engine

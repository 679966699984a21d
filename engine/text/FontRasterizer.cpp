/*
 * Keeps the process-wide rasteriser in a function-local static that starts null; setInstance takes
 * ownership and frees the one it replaces.
 */
#include "engine/text/FontRasterizer.h"

namespace engine {

namespace {

std::unique_ptr<FontRasterizer>& slot() {
    static std::unique_ptr<FontRasterizer> rasterizer;
    return rasterizer;
}

}  // namespace

FontRasterizer* FontRasterizer::getInstance() { return slot().get(); }

void FontRasterizer::setInstance(std::unique_ptr<FontRasterizer> rasterizer) { slot() = std::move(rasterizer); }

}  // namespace engine

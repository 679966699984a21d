/*
 * Puts the SDL picture codec and font rasteriser into the engine's two instance slots and takes
 * them out again. A dynamic_cast on the current occupant decides: installing replaces an absent or
 * different implementation, and uninstalling leaves one of another type alone.
 */
#include "engine/platform/sdl2/SdlGraphics.h"

#include <memory>

#include "engine/platform/sdl2/SdlImageCodec.h"
#include "engine/platform/sdl2/SdlTtfFontRasterizer.h"
#include "engine/text/FontCache.h"

namespace engine {

void installSdlGraphics() {
    if (!dynamic_cast<SdlImageCodec*>(ImageCodec::getInstance())) {
        ImageCodec::setInstance(std::make_unique<SdlImageCodec>());
    }
    if (!dynamic_cast<SdlTtfFontRasterizer*>(FontRasterizer::getInstance())) {
        FontRasterizer::setInstance(std::make_unique<SdlTtfFontRasterizer>());
    }
}

void uninstallSdlGraphics() {
    if (dynamic_cast<SdlImageCodec*>(ImageCodec::getInstance())) ImageCodec::destroyInstance();
    if (dynamic_cast<SdlTtfFontRasterizer*>(FontRasterizer::getInstance())) {
        // Faces made by the rasteriser go first.
        FontCache::destroyInstance();
        FontRasterizer::destroyInstance();
    }
}

}  // namespace engine

// The font rasteriser installed by installSdlGraphics(), on SDL2_ttf.
#pragma once

#include "engine/text/FontRasterizer.h"

namespace engine {

class SdlTtfFontRasterizer : public FontRasterizer {
public:
    // Initialises SDL2_ttf; it stays initialised for the process (fonts made
    // by this rasteriser may outlive it inside caches being torn down).
    SdlTtfFontRasterizer();
    std::unique_ptr<FontFace> openFont(std::shared_ptr<const std::vector<uint8_t>> bytes, int sizePx,
                                       std::string& why) override;

private:
    bool _ready = false;
};

}  // namespace engine

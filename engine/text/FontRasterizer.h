// Turns TrueType text into coverage bitmaps on the CPU. Supplied by a
// platform layer: engine::installSdlGraphics() installs the SDL2_ttf one
// (engine/platform/sdl2/SdlGraphics.h).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// One font file opened at one pixel size.
class FontFace {
public:
    virtual ~FontFace() = default;
    // Distance between two baselines, and the height of one rendered line.
    virtual int getLineHeight() const = 0;
    virtual int getAscent() const = 0;
    // Advance width of one line of UTF-8 text, in pixels (no outline).
    virtual int measureWidth(std::string_view utf8) = 0;
    // Coverage (0..255) of one line, rows top first. With outlinePx > 0 the
    // stroke around the glyphs, grown by outlinePx on every side. False (and
    // empty) for text with nothing to draw.
    virtual bool renderLine(std::string_view utf8, int outlinePx, std::vector<uint8_t>& coverage, int& widthPx,
                            int& heightPx) = 0;
};

class FontRasterizer {
public:
    virtual ~FontRasterizer() = default;
    // Opens font file bytes at a size in pixels; the face may keep `bytes`
    // alive. Null with `why` filled when the bytes are not a usable font.
    virtual std::unique_ptr<FontFace> openFont(std::shared_ptr<const std::vector<uint8_t>> bytes, int sizePx,
                                               std::string& why) = 0;

    // Process-wide; listed among the singletons in Director.h. Null until a
    // platform installs one (labels then log once and measure as empty).
    static FontRasterizer* getInstance();
    static void setInstance(std::unique_ptr<FontRasterizer> rasterizer);
    static void destroyInstance() { setInstance(nullptr); }
};

}  // namespace engine

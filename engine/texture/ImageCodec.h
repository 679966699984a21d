// The picture decoder/encoder the engine uses, supplied by a platform layer.
// The engine itself includes no image library: the SDL platform installs its
// codec with engine::installSdlGraphics() (engine/platform/sdl2/SdlGraphics.h),
// which hosts and the test fixture call once at start-up.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class ImageCodec {
public:
    virtual ~ImageCodec() = default;

    // Decodes PNG or JPEG bytes into straight RGBA8, rows top first. Returns
    // false for bytes it cannot read; `why` then says what went wrong. The
    // caller logs (it knows the file name).
    virtual bool decode(const uint8_t* data, size_t size, int& widthPx, int& heightPx,
                        std::vector<uint8_t>& rgba, std::string& why) = 0;
    // Writes straight RGBA8 pixels as a PNG file at an already resolved path.
    virtual bool savePNG(int widthPx, int heightPx, const uint8_t* rgba, const std::string& path,
                         std::string& why) = 0;

    // Process-wide; listed among the singletons in Director.h. Null until a
    // platform installs one (decoding then fails with a log line).
    static ImageCodec* getInstance();
    // Takes ownership; null uninstalls.
    static void setInstance(std::unique_ptr<ImageCodec> codec);
    static void destroyInstance() { setInstance(nullptr); }
};

}  // namespace engine

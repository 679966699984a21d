// The picture codec installed by installSdlGraphics().
#pragma once

#include "engine/texture/ImageCodec.h"

namespace engine {

// decode() may run on several threads at once (pictures prefetched by the
// texture cache): the loaders are set up once, in the constructor, so that
// concurrent decodes only read that state.
class SdlImageCodec : public ImageCodec {
public:
    SdlImageCodec();
    bool decode(const uint8_t* data, size_t size, int& widthPx, int& heightPx, std::vector<uint8_t>& rgba,
                std::string& why) override;
    bool savePNG(int widthPx, int heightPx, const uint8_t* rgba, const std::string& path,
                 std::string& why) override;
};

}  // namespace engine

// The picture codec installed by installSdlGraphics().
#pragma once

#include "engine/texture/ImageCodec.h"

namespace engine {

class SdlImageCodec : public ImageCodec {
public:
    bool decode(const uint8_t* data, size_t size, int& widthPx, int& heightPx, std::vector<uint8_t>& rgba,
                std::string& why) override;
    bool savePNG(int widthPx, int heightPx, const uint8_t* rgba, const std::string& path,
                 std::string& why) override;
};

}  // namespace engine

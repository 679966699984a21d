#include "engine/platform/sdl2/SdlGraphics.h"

#include <memory>

#include "engine/platform/sdl2/SdlImageCodec.h"

namespace engine {

void installSdlGraphics() {
    if (!dynamic_cast<SdlImageCodec*>(ImageCodec::getInstance())) {
        ImageCodec::setInstance(std::make_unique<SdlImageCodec>());
    }
}

void uninstallSdlGraphics() {
    if (dynamic_cast<SdlImageCodec*>(ImageCodec::getInstance())) ImageCodec::destroyInstance();
}

}  // namespace engine

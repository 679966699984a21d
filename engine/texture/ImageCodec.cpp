/*
 * Keeps the process-wide codec in a function-local static built on first use; installing another
 * destroys the previous one.
 */
#include "engine/texture/ImageCodec.h"

namespace engine {

namespace {

std::unique_ptr<ImageCodec>& slot() {
    static std::unique_ptr<ImageCodec> codec;
    return codec;
}

}  // namespace

ImageCodec* ImageCodec::getInstance() { return slot().get(); }

void ImageCodec::setInstance(std::unique_ptr<ImageCodec> codec) { slot() = std::move(codec); }

}  // namespace engine

// A decoded picture in memory: straight (not premultiplied) RGBA8, rows top
// first. Decoding goes through the installed ImageCodec.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/base/Color.h"

namespace engine {

class Image {
public:
    Image() = default;
    // A width x height picture filled with one colour (empty when a side is
    // not positive).
    Image(int widthPx, int heightPx, const Color4B& fill = Color4B::TRANSPARENT);

    // Decodes PNG or JPEG bytes. On failure logs "IMAGE: [name] ..." once
    // and leaves the image empty.
    bool initWithImageData(const uint8_t* data, size_t size, const std::string& nameForLog);
    // Reads the file through FileUtils (asset root for relative names).
    bool initWithImageFile(const std::string& path);
    // Takes the pixels as they are; false (and empty) when the buffer does not
    // hold exactly widthPx * heightPx * 4 bytes.
    bool initWithRawData(int widthPx, int heightPx, std::vector<uint8_t> rgba);

    // Writes a PNG file through the installed codec; false (logged) on failure.
    bool saveToPNG(const std::string& path) const;

    bool isValid() const { return _width > 0 && _height > 0; }
    int getWidth() const { return _width; }
    int getHeight() const { return _height; }
    const std::vector<uint8_t>& getData() const { return _rgba; }
    std::vector<uint8_t>& getData() { return _rgba; }
    // Transparent black outside the picture.
    Color4B getPixel(int x, int y) const;
    void setPixel(int x, int y, const Color4B& c);
    // Fills a rectangle (clipped to the picture), for test and tool pictures.
    void fillRect(int x, int y, int w, int h, const Color4B& c);

    // Gives the pixels away; the image is empty afterwards.
    std::vector<uint8_t> releaseData();

private:
    int _width = 0;
    int _height = 0;
    std::vector<uint8_t> _rgba;
};

}  // namespace engine

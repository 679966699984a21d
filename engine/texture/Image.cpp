/*
 * Holds a picture as two sides and one RGBA8 buffer, and fills, decodes, edits and saves it. A
 * file load reads the bytes and passes them to initWithImageData, which has the installed codec
 * decode them and hands the result to initWithRawData, where the sides and buffer size are checked
 * before the pixels are adopted. A failed init leaves the image empty, so sides and buffer still
 * agree.
 */
#include "engine/texture/Image.h"

#include <algorithm>

#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"
#include "engine/texture/ImageCodec.h"

namespace engine {

namespace {

// Larger pictures are refused before allocating: no real asset comes close,
// and a damaged header must not ask for gigabytes.
constexpr int kMaxSidePx = 16384;

bool sizeIsSane(const int w, const int h) { return w > 0 && h > 0 && w <= kMaxSidePx && h <= kMaxSidePx; }

}  // namespace

Image::Image(const int widthPx, const int heightPx, const Color4B& fill) {
    if (!sizeIsSane(widthPx, heightPx)) return;
    _width = widthPx;
    _height = heightPx;
    _rgba.resize(static_cast<size_t>(widthPx) * static_cast<size_t>(heightPx) * 4);
    // fillRect clips against _width and _height and writes into _rgba, so all three must be set
    // first.
    fillRect(0, 0, widthPx, heightPx, fill);
}

bool Image::initWithImageData(const uint8_t* data, const size_t size, const std::string& nameForLog) {
    *this = Image();
    // The image has just been reset, so data must not point into this image's own pixels.
    if (!data || size == 0) {
        logOnce("IMAGE: [%s] no data", nameForLog.c_str());
        return false;
    }
    ImageCodec* codec = ImageCodec::getInstance();
    if (!codec) {
        logOnce("IMAGE: [%s] no image decoder installed (call engine::installSdlGraphics())", nameForLog.c_str());
        return false;
    }
    int w = 0;
    int h = 0;
    std::vector<uint8_t> rgba;
    std::string why;
    if (!codec->decode(data, size, w, h, rgba, why)) {
        logOnce("IMAGE: [%s] failed to decode: %s", nameForLog.c_str(), why.c_str());
        return false;
    }
    // A codec can report success and still return sides and a buffer that disagree; that is
    // refused here.
    if (!initWithRawData(w, h, std::move(rgba))) {
        logOnce("IMAGE: [%s] decoder returned a bad picture (%dx%d)", nameForLog.c_str(), w, h);
        return false;
    }
    return true;
}

bool Image::initWithImageFile(const std::string& path) {
    const std::vector<uint8_t> bytes = FileUtils::getInstance()->getDataFromFile(path);
    if (bytes.empty()) {
        *this = Image();
        logOnce("IMAGE: [%s] file missing or empty", path.c_str());
        return false;
    }
    return initWithImageData(bytes.data(), bytes.size(), path);
}

bool Image::initWithRawData(const int widthPx, const int heightPx, std::vector<uint8_t> rgba) {
    *this = Image();
    if (!sizeIsSane(widthPx, heightPx)) return false;
    // A 2x3 picture needs exactly 2 * 3 * 4 = 24 bytes. getPixel and setPixel check only the sides
    // before indexing, so they rely on this.
    if (rgba.size() != static_cast<size_t>(widthPx) * static_cast<size_t>(heightPx) * 4) return false;
    _width = widthPx;
    _height = heightPx;
    _rgba = std::move(rgba);
    return true;
}

bool Image::saveToPNG(const std::string& path) const {
    if (!isValid()) {
        log("IMAGE: [%s] nothing to save", path.c_str());
        return false;
    }
    ImageCodec* codec = ImageCodec::getInstance();
    if (!codec) {
        log("IMAGE: [%s] no image encoder installed", path.c_str());
        return false;
    }
    std::string why;
    if (!codec->savePNG(_width, _height, _rgba.data(), path, why)) {
        log("IMAGE: [%s] failed to save: %s", path.c_str(), why.c_str());
        return false;
    }
    return true;
}

Color4B Image::getPixel(const int x, const int y) const {
    if (x < 0 || y < 0 || x >= _width || y >= _height) return Color4B::TRANSPARENT;
    // In a picture 4 pixels wide, x 1 and y 2 start at byte (2 * 4 + 1) * 4 = 36.
    const uint8_t* p = &_rgba[(static_cast<size_t>(y) * static_cast<size_t>(_width) + static_cast<size_t>(x)) * 4];
    return Color4B(p[0], p[1], p[2], p[3]);
}

void Image::setPixel(const int x, const int y, const Color4B& c) {
    if (x < 0 || y < 0 || x >= _width || y >= _height) return;
    uint8_t* p = &_rgba[(static_cast<size_t>(y) * static_cast<size_t>(_width) + static_cast<size_t>(x)) * 4];
    p[0] = c.r;
    p[1] = c.g;
    p[2] = c.b;
    p[3] = c.a;
}

void Image::fillRect(const int x, const int y, const int w, const int h, const Color4B& c) {
    // With x -2 and w 5 the columns filled are 0 to 2. A zero or negative side gives an empty
    // range and draws nothing.
    const int x0 = std::max(0, x);
    const int y0 = std::max(0, y);
    const int x1 = std::min(_width, x + w);
    const int y1 = std::min(_height, y + h);
    for (int yy = y0; yy < y1; ++yy) {
        for (int xx = x0; xx < x1; ++xx) setPixel(xx, yy, c);
    }
}

std::vector<uint8_t> Image::releaseData() {
    // The reset after the move zeroes the sides too; otherwise isValid would stay true and
    // getPixel would index an empty buffer.
    std::vector<uint8_t> out = std::move(_rgba);
    *this = Image();
    return out;
}

}  // namespace engine

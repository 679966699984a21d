// PNG/JPEG decoding and PNG writing through SDL2_image.
#include "engine/platform/sdl2/SdlImageCodec.h"

#include <SDL.h>
#include <SDL_image.h>


namespace engine {

namespace {

// Pixel copies in and out of SDL surfaces in byte order R, G, B, A.
bool surfaceToRgba(SDL_Surface* src, int& w, int& h, std::vector<uint8_t>& rgba, std::string& why) {
    // Most pictures decode straight to this layout; only the others pay for
    // a converted copy (big atlases make every extra copy count at boot).
    SDL_Surface* conv = src->format->format == SDL_PIXELFORMAT_RGBA32
                            ? src
                            : SDL_ConvertSurfaceFormat(src, SDL_PIXELFORMAT_RGBA32, 0);
    if (!conv) {
        why = SDL_GetError();
        return false;
    }
    w = conv->w;
    h = conv->h;
    const size_t rowBytes = static_cast<size_t>(w) * 4;
    rgba.clear();
    rgba.reserve(rowBytes * static_cast<size_t>(h));
    SDL_LockSurface(conv);
    const auto* pixels = static_cast<const uint8_t*>(conv->pixels);
    for (int y = 0; y < h; ++y) {
        const uint8_t* row = pixels + static_cast<size_t>(y) * static_cast<size_t>(conv->pitch);
        rgba.insert(rgba.end(), row, row + rowBytes);
    }
    SDL_UnlockSurface(conv);
    if (conv != src) SDL_FreeSurface(conv);
    return true;
}

}  // namespace

SdlImageCodec::SdlImageCodec() { IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG); }

bool SdlImageCodec::decode(const uint8_t* data, const size_t size, int& widthPx, int& heightPx,
                           std::vector<uint8_t>& rgba, std::string& why) {
    widthPx = 0;
    heightPx = 0;
    rgba.clear();
    if (!data || size == 0 || size > static_cast<size_t>(INT32_MAX)) {
        why = "no data";
        return false;
    }
    SDL_RWops* rw = SDL_RWFromConstMem(data, static_cast<int>(size));
    if (!rw) {
        why = SDL_GetError();
        return false;
    }
    SDL_Surface* surface = IMG_Load_RW(rw, 1);
    if (!surface) {
        why = IMG_GetError();
        return false;
    }
    const bool ok = surfaceToRgba(surface, widthPx, heightPx, rgba, why);
    SDL_FreeSurface(surface);
    return ok;
}

bool SdlImageCodec::savePNG(const int widthPx, const int heightPx, const uint8_t* rgba, const std::string& path,
                            std::string& why) {
    // SDL only reads the pixels here; the cast drops const for its API.
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(rgba), widthPx, heightPx, 32,
                                                              widthPx * 4, SDL_PIXELFORMAT_RGBA32);
    if (!surface) {
        why = SDL_GetError();
        return false;
    }
    const int rc = IMG_SavePNG(surface, path.c_str());
    SDL_FreeSurface(surface);
    if (rc != 0) {
        why = IMG_GetError();
        return false;
    }
    return true;
}

}  // namespace engine

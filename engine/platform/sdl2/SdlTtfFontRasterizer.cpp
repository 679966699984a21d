/*
 * Opens fonts from memory with SDL2_ttf and turns single lines of UTF-8 text into maps of one
 * coverage byte per pixel. The rasteriser makes sure the library is started and hands out faces. A
 * face owns its TTF_Font and holds a share of the font file's bytes, so the caller may drop its
 * own share after opening.
 */
#include "engine/platform/sdl2/SdlTtfFontRasterizer.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <climits>
#include <string>

namespace engine {

namespace {

class SdlTtfFontFace : public FontFace {
public:
    SdlTtfFontFace(TTF_Font* font, std::shared_ptr<const std::vector<uint8_t>> bytes)
        : _font(font), _bytes(std::move(bytes)) {}
    // Runs before the members are destroyed, so the font is closed while _bytes still holds its
    // data.
    ~SdlTtfFontFace() override { TTF_CloseFont(_font); }

    int getLineHeight() const override { return TTF_FontLineSkip(_font); }
    int getAscent() const override { return TTF_FontAscent(_font); }

    int measureWidth(const std::string_view utf8) override {
        if (utf8.empty()) return 0;
        // Copied because a string_view need not end in a zero byte, which SDL2_ttf looks for.
        const std::string text(utf8);
        int w = 0;
        int h = 0;
        if (TTF_SizeUTF8(_font, text.c_str(), &w, &h) != 0) return 0;
        return w;
    }

    bool renderLine(const std::string_view utf8, const int outlinePx, std::vector<uint8_t>& coverage, int& widthPx,
                    int& heightPx) override {
        coverage.clear();
        widthPx = 0;
        heightPx = 0;
        if (utf8.empty()) return false;
        const std::string text(utf8);
        TTF_SetFontOutline(_font, outlinePx > 0 ? outlinePx : 0);
        SDL_Surface* s = TTF_RenderUTF8_Blended(_font, text.c_str(), SDL_Color{255, 255, 255, 255});
        // The outline is a setting of the shared font, so it goes back to 0 even when rendering
        // failed; otherwise later measurements would include it.
        TTF_SetFontOutline(_font, 0);
        if (!s) return false;
        SDL_Surface* rgba = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
        SDL_FreeSurface(s);
        if (!rgba) return false;
        widthPx = rgba->w;
        heightPx = rgba->h;
        coverage.resize(static_cast<size_t>(widthPx) * static_cast<size_t>(heightPx));
        SDL_LockSurface(rgba);
        for (int y = 0; y < heightPx; ++y) {
            const auto* row = static_cast<const uint8_t*>(rgba->pixels) + static_cast<size_t>(y) * rgba->pitch;
            // The text is drawn in white, so its shape is in the alpha byte, at offset 3. The
            // output rows are packed at widthPx bytes, while the surface's rows follow its pitch.
            for (int x = 0; x < widthPx; ++x) coverage[static_cast<size_t>(y) * widthPx + x] = row[x * 4 + 3];
        }
        SDL_UnlockSurface(rgba);
        SDL_FreeSurface(rgba);
        return true;
    }

private:
    TTF_Font* _font;
    std::shared_ptr<const std::vector<uint8_t>> _bytes;  // TTF reads glyphs from it lazily
};

}  // namespace

// Starts the library only if it is not running yet. A failure is kept in _ready and reported by
// openFont().
SdlTtfFontRasterizer::SdlTtfFontRasterizer() : _ready(TTF_WasInit() > 0 || TTF_Init() == 0) {}

std::unique_ptr<FontFace> SdlTtfFontRasterizer::openFont(std::shared_ptr<const std::vector<uint8_t>> bytes,
                                                         const int sizePx, std::string& why) {
    if (!_ready) {
        why = std::string("font library not initialised: ") + TTF_GetError();
        return nullptr;
    }
    if (!bytes || bytes->empty() || bytes->size() > static_cast<size_t>(INT_MAX)) {
        why = "no data";
        return nullptr;
    }
    SDL_RWops* rw = SDL_RWFromConstMem(bytes->data(), static_cast<int>(bytes->size()));
    if (!rw) {
        why = SDL_GetError();
        return nullptr;
    }
    // The 1 hands rw over to SDL2_ttf, which closes it even when opening fails, so it is not freed
    // here.
    TTF_Font* font = TTF_OpenFontRW(rw, 1, sizePx);
    if (!font) {
        why = TTF_GetError();
        return nullptr;
    }
    return std::make_unique<SdlTtfFontFace>(font, std::move(bytes));
}

}  // namespace engine

// A running engine that draws into a 180 x 320 offscreen picture (4 design
// units per pixel), with helpers to read what landed where.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "support/HeadlessEngine.h"
#include "engine/base/Log.h"
#include "engine/platform/sdl2/SdlGraphics.h"
#include "engine/texture/Image.h"
#include "engine/texture/Texture2D.h"
#include "support/LogCapture.h"
#include "support/OffscreenPicture.h"

class OffscreenFixture : public OffscreenPicture<HeadlessEngine, 180, 320> {
protected:
    void beforeRenderer() override { engine::installSdlGraphics(); }

    // Colour of the picture under a design point, after drawing one frame.
    engine::Color4B at(const float x, const float y) { return _renderer->readWorldPixel(engine::Vec2(x, y)); }
    void frame() { step(1); }

    // A w x h texture, left half `left`, right half `right` (pixel-exact sampling).
    static engine::Texture2D* halves(const int w, const int h, const engine::Color4B& left,
                                     const engine::Color4B& right) {
        engine::Image img(w, h, left);
        img.fillRect(w / 2, 0, w - w / 2, h, right);
        engine::Texture2D* t = engine::Texture2D::createWithImage(std::move(img));
        t->setSmooth(false);
        return t;
    }
    // A w x h texture, top half `top`, bottom half `bottom`.
    static engine::Texture2D* topBottom(const int w, const int h, const engine::Color4B& top,
                                        const engine::Color4B& bottom) {
        engine::Image img(w, h, bottom);
        img.fillRect(0, 0, w, h / 2, top);
        engine::Texture2D* t = engine::Texture2D::createWithImage(std::move(img));
        t->setSmooth(false);
        return t;
    }
};

inline const engine::Color4B kRed(255, 0, 0, 255);
inline const engine::Color4B kGreen(0, 255, 0, 255);
inline const engine::Color4B kBlue(0, 0, 255, 255);
inline const engine::Color4B kBlack(0, 0, 0, 255);
inline const engine::Color4B kWhite(255, 255, 255, 255);

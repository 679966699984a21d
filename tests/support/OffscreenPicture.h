// A fixture layer over any running-engine fixture: its director draws into an
// offscreen picture, with helpers to probe and keep what was drawn.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <memory>

#include <gtest/gtest.h>

#include "engine/base/Geometry.h"
#include "engine/platform/sdl2/SdlOffscreenRenderBackend.h"

template <class Base, int kWidthPx = 360, int kHeightPx = 640>
class OffscreenPicture : public Base {
protected:
    void SetUp() override {
        Base::SetUp();
        beforeRenderer();
        engine::RenderBackendConfig config;
        config.widthPx = kWidthPx;
        config.heightPx = kHeightPx;
        _renderer = engine::SdlOffscreenRenderBackend::create(config);
        ASSERT_NE(_renderer, nullptr);
        this->director()->setRenderer(_renderer.get());
        this->director()->setClearColor(ground());
    }
    void TearDown() override {
        Base::TearDown();
        _renderer.reset();
    }

    // Runs once the engine is up, before the renderer is made.
    virtual void beforeRenderer() {}
    // The clear colour; a light one lets the dim backdrops show.
    virtual engine::Color4B ground() const { return engine::Color4B::BLACK; }

    // Some pixel of `rect` (design units, 4 in from its edges) differs clearly
    // from the one at the middle of its left side: something is written or
    // drawn there.
    bool busy(const engine::Rect& rect) {
        const engine::Color4B first = _renderer->readWorldPixel(engine::Vec2(rect.origin.x + 4, rect.getMidY()));
        for (float x = rect.origin.x + 4; x < rect.getMaxX() - 4; x += 2) {
            for (float y = rect.origin.y + 4; y < rect.getMaxY() - 4; y += 2) {
                const engine::Color4B p = _renderer->readWorldPixel(engine::Vec2(x, y));
                if (std::abs(p.r - first.r) + std::abs(p.g - first.g) + std::abs(p.b - first.b) > 150) return true;
            }
        }
        return false;
    }

    // BUBBLES_SCREENSHOT_DIR, set to keep the pictures for a look; otherwise
    // `scratch`, a temp directory.
    static std::filesystem::path pictureDir(const std::filesystem::path& scratch) {
        const char* keep = std::getenv("BUBBLES_SCREENSHOT_DIR");
        return keep ? std::filesystem::path(keep) : scratch;
    }
    static bool keepsPictures() { return std::getenv("BUBBLES_SCREENSHOT_DIR") != nullptr; }

    std::unique_ptr<engine::SdlOffscreenRenderBackend> _renderer;
};

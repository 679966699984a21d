// Engine fixture for text tests: the SDL font rasteriser installed, a test
// font found at run time (tests skip when it is not on the machine).
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "support/HeadlessEngine.h"
#include "engine/base/Log.h"
#include "engine/platform/sdl2/SdlGraphics.h"
#include "engine/text/FontCache.h"
#include "support/LogCapture.h"

inline std::string findTestFont() {
    // The standard Debian location of the fonts-quicksand package.
    const char* kCandidates[] = {"/usr/share/fonts/truetype/quicksand/Quicksand-Bold.ttf"};
    for (const char* c : kCandidates) {
        std::error_code ec;
        if (std::filesystem::is_regular_file(c, ec)) return c;
    }
    return std::string();
}

class TextFixture : public HeadlessEngine {
protected:
    void SetUp() override {
        HeadlessEngine::SetUp();
        engine::installSdlGraphics();
        font = findTestFont();
        if (font.empty()) GTEST_SKIP() << "test font not installed";
    }
    void TearDown() override {
        HeadlessEngine::TearDown();
        engine::FontCache::destroyInstance();
    }
    std::string font;
};

// A level with every board kind and every modifier, drawn offscreen after its
// entrance: pixel probes at a few cells, and the picture written to a temp
// directory (BUBBLES_SCREENSHOT_DIR keeps it somewhere else for a look).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "GameLayerTestFixture.h"
#include "support/OffscreenPicture.h"

namespace {

using engine::Color4B;
using engine::Vec2;

class GameLayerScreenshotTest : public OffscreenPicture<GameLayerTestFixture> {
protected:

    // Halfway between the centre and the rim: the bubble's own colour, not
    // the symbol drawn on its middle.
    Color4B pixelAt(const GameLayer& layer, const int row, const int column) {
        return _renderer->readWorldPixel(layer.getMapcoordinate(row, column) + Vec2(-16.0f, 0.0f));
    }


    // Every kind a level file can hold, with the modifiers that decorate a bubble.
    static LevelSpec everyKindLevel() {
        LevelSpec design;
        design.maxY = 12;
        const int kinds[] = {0,  1,  2,  3,  4,  5,   6,   7,   10,  11,  12,  13,  26,  63,  64,  66,  69,  70,
                             72, 73, 76, 77, 81, 82,  83,  84,  85,  86,  87,  88,  89,  100, 101, 102, 103, 104,
                             105, 106, 107, 108, 110, 111, 112, 118, 120, 121, 300, 301, 302, 303};
        int i = 0;
        for (const int kind : kinds) {
            const int subType = kind == 105 || kind == 106 || kind == 120 || kind == 121 ? 15 : (kind == 103 || kind == 104 ? 51 : -1);
            design.cells.push_back(at(design, i / 11, i % 11, kind, subType));
            ++i;
        }
        const int modifiers[] = {1, 14, 51, 62, 76, 77, 78, 79};
        int column = 0;
        for (const int modifier : modifiers) design.cells.push_back(at(design, 5, column++, 1, modifier));
        // Plain colours for the probes, row 7.
        for (int c = 0; c < 4; ++c) design.cells.push_back(at(design, 7, c * 2, c));
        return design;
    }
};

TEST_F(GameLayerScreenshotTest, EveryKindAndModifierDrawnOnTheBoard) {
    GameLayer* layer = buildLayer(everyKindLevel());
    ASSERT_NE(layer, nullptr);
    layer->curtainHasReady();
    for (int i = 0; i < 600 && !layer->isTouchEnabled(); ++i) step();
    ASSERT_TRUE(layer->isTouchEnabled());
    step(30);

    const std::filesystem::path dir = pictureDir(_dir);
    EXPECT_TRUE(_renderer->saveToPNG((dir / "every-kind.png").string()));

    struct Probe {
        const char* name;
        int row;
        int column;
        bool (*looks)(const Color4B&);
    };
    const Probe probes[] = {
        {"blue", 7, 0, [](const Color4B& p) { return p.b > p.r + 40; }},
        {"red", 7, 2, [](const Color4B& p) { return p.r > p.g + 40 && p.r > p.b + 40; }},
        {"yellow", 7, 4, [](const Color4B& p) { return p.r > p.b + 60 && p.g > p.b + 60; }},
        {"green", 7, 6, [](const Color4B& p) { return p.g > p.r + 40 && p.g > p.b + 20; }},
    };
    for (const Probe& probe : probes) {
        SCOPED_TRACE(probe.name);
        const Color4B p = pixelAt(*layer, probe.row, probe.column);
        EXPECT_TRUE(probe.looks(p)) << int(p.r) << "," << int(p.g) << "," << int(p.b);
    }
    // An empty cell shows what lies behind the board, unlike a bubble there.
    const Color4B empty = pixelAt(*layer, 9, 9);
    const Color4B bubble = pixelAt(*layer, 7, 2);
    EXPECT_NE(empty, bubble);
    // Kinds without a picture leave their cells showing what lies behind the board.
    const Color4B noPicture = pixelAt(*layer, 0, 9);  // kind 11
    layer->bubbleLayer->setVisible(false);
    step();
    const Color4B behind = pixelAt(*layer, 0, 9);
    EXPECT_EQ(noPicture, behind);
    EXPECT_NE(pixelAt(*layer, 7, 2), bubble);
}

}  // namespace

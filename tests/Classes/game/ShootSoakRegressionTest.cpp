// Aiming lines that the soak runs left behind on screen.
#include "ShootTest.h"

#include "game/LSprite.h"

namespace shoot_test {
namespace {

using ShootSoakRegression = PlayLayerTest;

int visibleDots(const GameLayer* layer) {
    int shown = 0;
    for (const LSprite* dot : layer->lineDots) shown += dot && dot->isVisible() ? 1 : 0;
    return shown;
}

// Dragging below the launcher cancels the aim and springs the barrel back,
// which swaps the bubbles with touches off. A finger that comes back up
// during the spring drew a new line whose release never arrived.
TEST_F(ShootSoakRegression, AimRedrawnWhileTheBarrelSpringsBackIsClearedByTheSwap) {
    GameLayer* layer = play(Level{});
    ASSERT_NE(layer, nullptr);
    const engine::Vec2 up = launch() + engine::Vec2(0.0f, 489.0f);
    const engine::Vec2 low = launch() + engine::Vec2(0.0f, 29.0f);
    const engine::Vec2 right = launch() + engine::Vec2(245.0f, 489.0f);
    touchDown(up.x, up.y);
    step(2);
    touchMove(low.x, low.y);
    step(3);
    touchMove(right.x, right.y);
    step(6);
    touchUp(right.x, right.y);
    for (int frame = 0; frame < 120 && !ready(); ++frame) step();
    ASSERT_TRUE(ready());
    EXPECT_EQ(visibleDots(layer), 0);

    // The next short, straight shot leaves nothing of a longer line behind.
    touchDown(up.x, up.y);
    step(4);
    touchUp(up.x, up.y);
    stepUntilLanded();
    EXPECT_EQ(visibleDots(layer), 0);
}

// A new aim replaces the previous line as a whole, however long it was.
TEST_F(ShootSoakRegression, NewAimHidesTheFarDotsOfALongerLine) {
    GameLayer* layer = play(Level{});
    ASSERT_NE(layer, nullptr);
    layer->get_curve_line(aimPoint(270.0f));  // straight up to the top: long
    const int longLine = layer->lineCount;
    layer->get_curve_line(aimPoint(215.0f));  // ends six points after its bounce: short
    ASSERT_LT(layer->lineCount, longLine);
    for (int i = layer->lineCount; i < static_cast<int>(std::size(layer->lineDots)); ++i) {
        const LSprite* dot = layer->lineDots[i];
        EXPECT_FALSE(dot && dot->isVisible()) << "dot " << i << " is left from the longer line";
    }
}

}  // namespace
}  // namespace shoot_test

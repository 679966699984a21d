#include "ShootTest.h"

namespace shoot_test {
namespace {

using FlightTest = PlayLayerTest;

TEST_F(FlightTest, StraightUpIntoAnEmptyBoardLandsInRowZeroByTheTopRule) {
    GameLayer* layer = play(Level{});
    ASSERT_NE(layer, nullptr);
    const int shots = layer->shotsLeft;
    tap(aimPoint(270.0f));
    EXPECT_EQ(layer->shotsLeft, shots - 1);
    stepUntilLanded();
    EXPECT_EQ(layer->hitCell, cellAt(0, 5));
    EXPECT_TRUE(model(0, 5).occupied);
    EXPECT_EQ(model(0, 5).typeID, 1);
    const MySprite* landed = layer->getBubbleSprite(cellAt(0, 5));
    ASSERT_NE(landed, nullptr);
    EXPECT_EQ(landed->getTag(), 40005);
    EXPECT_EQ(landed->getPosition(), layer->getBubblePosition(0, 5));
}

}  // namespace
}  // namespace shoot_test

// The layer's own touch and key switches.
#include <gtest/gtest.h>

#include <vector>

#include "support/HeadlessEngine.h"
#include "engine/event/Touch.h"
#include "engine/scene/Layer.h"

using namespace engine;

namespace {

// Stores the first touch of each batch and each released key, so a test can compare what was
// delivered and in which order.
class InputLayer : public Layer {
public:
    static InputLayer* create() {
        auto* l = new InputLayer();
        l->init();
        l->autorelease();
        return l;
    }
    void onTouchesBegan(const std::vector<Touch*>& t, Event*) override { began.push_back(t[0]->getLocation()); }
    void onTouchesEnded(const std::vector<Touch*>& t, Event*) override { ended.push_back(t[0]->getLocation()); }
    void onKeyReleased(KeyCode k, Event*) override { released.push_back(toInt(k)); }
    std::vector<Vec2> began, ended;
    std::vector<int> released;
};

}  // namespace

using LayerInput = HeadlessEngine;

// Both switches are set before the layer has a parent. They are remembered but deliver nothing
// until the layer runs under the scene, so the first tap leaves no trace.
TEST_F(LayerInput, SwitchesDeliverTouchesAndKeysOnlyWhileOn) {
    InputLayer* layer = InputLayer::create();
    EXPECT_EQ(layer->getContentSize(), Size(720, 1280));
    EXPECT_TRUE(layer->isIgnoreAnchorPointForPosition());
    layer->setTouchEnabled(true);
    layer->setKeyboardEnabled(true);
    touchDown(1, 1);
    touchUp(1, 1);
    EXPECT_TRUE(layer->began.empty()) << "not running yet";

    scene()->addChild(layer);
    touchDown(100, 200);
    touchUp(110, 210);
    key(KeyCode::KEY_SWAP);
    key(KeyCode::KEY_ESCAPE);
    // A fatal check, because the next line indexes the vector.
    ASSERT_EQ(layer->began.size(), 1u);
    EXPECT_EQ(layer->began[0], Vec2(100, 200));
    EXPECT_EQ(layer->ended[0], Vec2(110, 210));
    // Escape arrives as KEY_BACK, so the handler sees one code for both keys. KEY_SWAP has to come
    // through as 74.
    EXPECT_EQ(layer->released, (std::vector<int>{74, toInt(KeyCode::KEY_BACK)}));

    layer->setTouchEnabled(false);
    layer->setKeyboardEnabled(false);
    touchDown(5, 5);
    key(KeyCode::KEY_BACK);
    // The counts still stand at the one touch and two keys from before the switches went off.
    EXPECT_EQ(layer->began.size(), 1u);
    EXPECT_EQ(layer->released.size(), 2u);
}

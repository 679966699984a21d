/*
 * Checks actions whose length is counted in engine steps instead of seconds. Each test puts an
 * action on a node of a headless scene, drives the frames by hand and compares the progress values
 * or callback count it collected. The number of running actions then shows whether a finished
 * action has left the manager.
 */
#include <gtest/gtest.h>

#include <vector>

#include "support/HeadlessEngine.h"
#include "actions/FrameBasedAction.h"
#include "actions/FrameDelay.h"
#include "engine/action/ActionManager.h"
#include "engine/scene/Node.h"

using TAVO_GAME_LIB::FrameBasedAction;
using TAVO_GAME_LIB::FrameDelay;

namespace {

// Appends every progress value it receives to a vector that belongs to the test, which must
// outlive the action.
class ProgressProbe : public FrameBasedAction {
public:
    static ProgressProbe* create(const int frames, std::vector<float>* seen) {
        auto* p = new ProgressProbe();
        p->initWithDuration(frames);
        p->_seen = seen;
        p->autorelease();
        return p;
    }
    void update(const float progress) override { _seen->push_back(progress); }

private:
    std::vector<float>* _seen = nullptr;
};

class FrameActionTest : public HeadlessEngine {
protected:
    engine::Node* addNode() {
        engine::Node* n = engine::Node::create();
        scene()->addChild(n);
        return n;
    }
    size_t running() const { return director()->getActionManager()->getNumberOfRunningActions(); }
};

}  // namespace

TEST_F(FrameActionTest, OneStepPerFrameWhateverTheFrameTime) {
    std::vector<float> seen;
    addNode()->runAction(ProgressProbe::create(4, &seen));
    director()->mainLoop(0.5f);  // a long frame still counts as one step
    step(3);
    director()->mainLoop(0.001f);
    // Four frames take five steps, because the first step reports 0/4 and the fifth 4/4: one long
    // frame, three normal ones and one short one.
    EXPECT_EQ(seen, (std::vector<float>{0.0f, 0.25f, 0.5f, 0.75f, 1.0f}));
    EXPECT_EQ(running(), 0u);
    step(2);
    EXPECT_EQ(seen.size(), 5u);
}

TEST_F(FrameActionTest, ZeroFramesRunOneStep) {
    std::vector<float> seen;
    addNode()->runAction(ProgressProbe::create(0, &seen));
    step(3);
    // With no frames to divide by, progress 0 is the single value reported; 1 never follows, and
    // the two spare steps prove the action ended.
    EXPECT_EQ(seen, (std::vector<float>{0.0f}));
}

TEST_F(FrameActionTest, FrameDelayCallsOnceSixtyFramesAfterItsFirstStep) {
    int calls = 0;
    addNode()->runAction(FrameDelay::create(60, [&calls] { ++calls; }));
    // The first step counts as frame 0, so after 60 steps the delay stands at frame 59.
    step(60);
    EXPECT_EQ(calls, 0);
    step(1);  // the 61st step
    EXPECT_EQ(calls, 1);
    step(30);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(running(), 0u);
}

TEST_F(FrameActionTest, FrameDelayOfZeroCallsOnItsFirstStep) {
    int calls = 0;
    addNode()->runAction(FrameDelay::create(0, [&calls] { ++calls; }));
    step(1);
    EXPECT_EQ(calls, 1);
    step(5);
    EXPECT_EQ(calls, 1);
}

TEST_F(FrameActionTest, FrameDelayCallbackMayRemoveItsNode) {
    engine::Node* node = addNode();
    int calls = 0;
    // The callback removes the very node whose action is being stepped. By the count above it
    // fires in step 3, leaving two steps to show that the manager copes with the loss.
    node->runAction(FrameDelay::create(2, [node, &calls] {
        ++calls;
        node->removeFromParent();
    }));
    step(5);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(scene()->getChildrenCount(), 0u);
}

// Screen metrics, the frame loop and scene changes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/HeadlessEngine.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"

using namespace engine;

namespace {

// Records its lifecycle calls in a log shared between scenes, so a test can check their order
// across scene changes. The log is held as a raw pointer and has to outlive the scene.
class LoggingScene : public Scene {
public:
    static LoggingScene* create(const std::string& name, std::vector<std::string>* log) {
        auto* s = new LoggingScene();
        s->init();
        s->_label = name;
        s->_log = log;
        // The scene is handed out autoreleased, so the director has to take it before the next
        // frame ends.
        s->autorelease();
        return s;
    }
    void onEnter() override {
        Scene::onEnter();
        _log->push_back(_label + " enter");
    }
    void onExit() override {
        Scene::onExit();
        _log->push_back(_label + " exit");
    }
    void cleanup() override {
        Scene::cleanup();
        _log->push_back(_label + " cleanup");
    }

private:
    std::string _label;
    std::vector<std::string>* _log = nullptr;
};

}  // namespace

using DirectorLoop = HeadlessEngine;

// The two axes scale independently, so nothing is cropped and the visible origin stays at zero.
// Frame y runs down while design y runs up: frame (540, 1200) gives x = 540 * 720/1080 = 360 and y
// = 1280 - 1200 * 1280/2400 = 640.
TEST_F(DirectorLoop, ExactFitStretchesDesignToTheFrame) {
    Director* d = director();
    d->setFrameSize(1080, 2400);
    d->setDesignResolutionSize(720, 1280, ResolutionPolicy::EXACT_FIT);
    EXPECT_EQ(d->getVisibleSize(), Size(720, 1280));
    EXPECT_EQ(d->getVisibleOrigin(), Vec2(0, 0));
    EXPECT_EQ(d->getWinSize(), Size(720, 1280));
    const Vec2 topLeft = d->convertFrameToDesign(Vec2(0, 0));
    const Vec2 centre = d->convertFrameToDesign(Vec2(540, 1200));
    EXPECT_FLOAT_EQ(topLeft.x, 0);
    EXPECT_FLOAT_EQ(topLeft.y, 1280);
    EXPECT_FLOAT_EQ(centre.x, 360);
    EXPECT_FLOAT_EQ(centre.y, 640);
    EXPECT_EQ(scene()->getContentSize(), Size(720, 1280));
}

TEST_F(DirectorLoop, StoppedAnimationRunsNothing) {
    int ticks = 0;
    scene()->schedule([&](float) { ++ticks; }, "tick");
    // The first of the three frames only arms the timer, which leaves two ticks.
    step(3);
    EXPECT_EQ(ticks, 2);
    EXPECT_EQ(director()->getTotalFrames(), 3u);
    director()->stopAnimation();
    step(5);
    EXPECT_EQ(ticks, 2);
    EXPECT_EQ(director()->getTotalFrames(), 3u);
    director()->startAnimation();
    // The timer ticks at once without arming again, and the delta is a single frame: time spent
    // stopped is not added to it.
    step();
    EXPECT_EQ(ticks, 3);
    EXPECT_FLOAT_EQ(director()->getDeltaTime(), 1.0f / 60.0f);
}

TEST_F(DirectorLoop, SceneChangesApplyInTheNextFrame) {
    std::vector<std::string> log;
    LoggingScene* a = LoggingScene::create("a", &log);
    director()->replaceScene(a);
    EXPECT_NE(director()->getRunningScene(), a);
    step();
    EXPECT_EQ(director()->getRunningScene(), a);

    LoggingScene* b = LoggingScene::create("b", &log);
    director()->pushScene(b);
    step();
    EXPECT_EQ(director()->getRunningScene(), b);
    EXPECT_FALSE(a->isRunning());
    director()->popScene();
    step();
    EXPECT_EQ(director()->getRunningScene(), a);
    // Pushing b makes a exit without cleanup, because a stays on the stack. Popping b both exits
    // it and cleans it up before a enters a second time.
    EXPECT_EQ(log, (std::vector<std::string>{"a enter", "a exit", "b enter", "b exit", "b cleanup",
                                             "a enter"}));

    director()->popScene();  // the last scene: the run ends on the next frame
    step(2);
    EXPECT_TRUE(director()->isEnded());
    EXPECT_EQ(director()->getRunningScene(), nullptr);
    EXPECT_EQ(log.back(), "a cleanup");
}

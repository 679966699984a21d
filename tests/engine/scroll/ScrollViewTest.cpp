/*
 * Drives a scroll view with simulated touches, one frame at a time, and checks its offset, its
 * scrolling state and the calls to its delegate. The fixture puts a vertical 720 by 1280 view with
 * content 5000 high into the running scene, which gives offsets from -3720 to 0. Tests move it by
 * dragging or by setting the offset, then step frames to let throws, bounces and animations play
 * out. Delegates and render backends are passed as raw pointers, so those local to a test are
 * detached before it returns.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/event/EventDispatcher.h"
#include "engine/event/EventListener.h"
#include "engine/platform/headless/RecordingRenderBackend.h"
#include "engine/scroll/ScrollView.h"
#include "support/HeadlessEngine.h"

namespace {

using engine::ScrollView;
using engine::Vec2;

// Reads the offset back from the view during the call, so the list shows what a delegate sees at
// that moment.
struct CountingDelegate : engine::ScrollViewDelegate {
    std::vector<Vec2> offsets;
    void scrollViewDidScroll(ScrollView* view) override { offsets.push_back(view->getContentOffset()); }
};

class ScrollViewTest : public HeadlessEngine {
protected:
    void SetUp() override {
        HeadlessEngine::SetUp();
        view = ScrollView::create(engine::Size(720, 1280));
        view->setDirection(ScrollView::Direction::Vertical);
        view->setContentSize(engine::Size(720, 5000));
        // Attached after the content size is set, so the list starts empty and tests can compare
        // it as a whole.
        view->setDelegate(&delegate);
        scene()->addChild(view);
    }

    // A drag in steps of `dy`, one frame per step, then a lift where the finger is.
    void drag(float y, float dy, int steps, bool lift = true) {
        touchDown(360, y);
        for (int i = 1; i <= steps; ++i) {
            touchMove(360, y + dy * i);
            // Gives each move its own frame, so the view can measure a speed in units per frame.
            step(1);
        }
        // No frame passes between the last move and the lift, so the finger is still moving when
        // it lets go. Passing false keeps it down, for tests that hold still before lifting.
        if (lift) touchUp(360, y + dy * steps);
    }

    ScrollView* view = nullptr;
    CountingDelegate delegate;
};

// The minimum is the view size minus the content size: 1280 - 5000 = -3720, and 720 - 1000 = -280
// across. For content shorter than the view both limits become 1280 - 1000 = 280, which leaves no
// room to scroll.
TEST_F(ScrollViewTest, LimitsFollowTheContentSize) {
    struct Case {
        const char* name;
        engine::Size content;
        Vec2 min, max;
    };
    const Case cases[] = {
        {"taller", {720, 5000}, {0, -3720}, {0, 0}},
        {"wider and taller", {1000, 2000}, {-280, -720}, {0, 0}},
        // Short content sits at the top of the view.
        {"shorter", {500, 1000}, {0, 280}, {0, 280}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        view->setContentSize(c.content);
        EXPECT_EQ(view->getContainer()->getContentSize(), c.content);
        EXPECT_EQ(view->minContainerOffset(), c.min);
        EXPECT_EQ(view->maxContainerOffset(), c.max);
    }
}

TEST_F(ScrollViewTest, DragMovesTheOffsetAndTellsTheDelegateEachTime) {
    touchDown(360, 600);
    touchMove(360, 597);  // within the drag threshold: nothing moves yet
    EXPECT_EQ(view->getContentOffset(), Vec2());
    EXPECT_FALSE(view->isDragging());
    touchMove(360, 500);
    EXPECT_TRUE(view->isDragging());
    // Movement counts from the last point inside the threshold, 597, and not from the first touch
    // at 600: 500 - 597 = -97.
    EXPECT_EQ(view->getContentOffset(), Vec2(0, -97));
    touchMove(340, 400);  // sideways movement is ignored by a vertical view
    EXPECT_EQ(view->getContentOffset(), Vec2(0, -197));
    // The small first move caused no call.
    EXPECT_EQ(delegate.offsets, (std::vector<Vec2>{{0, -97}, {0, -197}}));
    step(10);  // held still: no throw
    touchUp(340, 400);
    step(30);
    EXPECT_EQ(view->getContentOffset(), Vec2(0, -197));
    EXPECT_FALSE(view->isScrolling());
}

TEST_F(ScrollViewTest, ReleaseWithVelocityDeceleratesToAStop) {
    drag(900, -20, 5);
    const float released = view->getContentOffset().y;
    EXPECT_FLOAT_EQ(released, -100.0f);  // each 20-unit move is past the drag threshold, none is lost
    EXPECT_TRUE(view->isScrolling());
    std::vector<float> steps;
    float last = released;
    // The limit of 300 frames ends the loop even if the view does not come to rest.
    for (int i = 0; i < 300 && view->isScrolling(); ++i) {
        step(1);
        // The offset falls while coasting, so this difference is the positive distance covered in
        // one frame.
        steps.push_back(last - view->getContentOffset().y);
        last = view->getContentOffset().y;
    }
    EXPECT_FALSE(view->isScrolling());
    ASSERT_GT(steps.size(), 10u);
    EXPECT_GT(steps.front(), 0.0f);
    // The distance may shrink or stay level from frame to frame, with a little room for float
    // rounding.
    for (size_t i = 1; i < steps.size(); ++i) EXPECT_LE(steps[i], steps[i - 1] + 1e-3f) << "frame " << i;
    EXPECT_LT(view->getContentOffset().y, released - 100);
    EXPECT_GE(view->getContentOffset().y, view->minContainerOffset().y);
}

TEST_F(ScrollViewTest, PastTheEdgeItBouncesBackOrClamps) {
    // Pull the top content edge down past its limit, hold, let go.
    drag(600, 50, 4, false);
    const float pulled = view->getContentOffset().y;
    EXPECT_GT(pulled, 0.0f);
    // The finger travelled 4 * 50 = 200 units.
    EXPECT_LT(pulled, 200.0f);  // resisted past the edge
    // Holding still uses up the speed, so the return to 0 comes from the bounce alone.
    step(10);
    touchUp(360, 800);
    // Taken after the lift, so only calls made during the bounce are counted below.
    size_t calls = delegate.offsets.size();
    step(12);
    EXPECT_EQ(view->getContentOffset(), Vec2(0, 0));
    EXPECT_GT(delegate.offsets.size(), calls + 5);  // every bounce frame is reported

    // A throw past the far end comes back to the minimum too.
    view->setContentOffset(Vec2(0, -3600));
    // The drag covers 200 units, but only 120 remain before -3720, so the view is already past its
    // minimum when the throw starts.
    drag(900, -40, 5);
    step(120);
    EXPECT_EQ(view->getContentOffset(), view->minContainerOffset());

    // Without bouncing, drags and direct offsets are both held at the limit at once, with no
    // frames needed to return.
    view->setBounceable(false);
    view->setContentOffset(Vec2(0, 0));
    drag(600, 50, 4);
    EXPECT_EQ(view->getContentOffset(), Vec2(0, 0));
    view->setContentOffset(Vec2(0, 300));
    EXPECT_EQ(view->getContentOffset(), Vec2(0, 0));
}

TEST_F(ScrollViewTest, AnimatedOffsetReachesItsTargetFrameByFrame) {
    view->setContentOffset(Vec2(0, -1000), true);
    // An animated call changes nothing by itself; the first movement comes with the next frame.
    EXPECT_EQ(view->getContentOffset(), Vec2());
    step(1);
    const float first = view->getContentOffset().y;
    EXPECT_LT(first, 0.0f);
    EXPECT_GT(first, -1000.0f);
    step(12);
    EXPECT_EQ(view->getContentOffset(), Vec2(0, -1000));
    EXPECT_FALSE(view->isScrolling());
    EXPECT_GE(delegate.offsets.size(), 9u);
    EXPECT_EQ(delegate.offsets.back(), Vec2(0, -1000));

    // A delegate may move the view from inside its callback.
    struct Pinning : engine::ScrollViewDelegate {
        void scrollViewDidScroll(ScrollView* v) override {
            // Setting the offset here calls the delegate again. The strict comparison ends that
            // recursion, because the nested call sees exactly -500.
            if (v->getContentOffset().y < -500) v->setContentOffset(Vec2(0, -500));
        }
    } pinning;
    view->setDelegate(&pinning);
    // Starts from -1000, already below the pin, so the first reported frame makes the delegate
    // step in while the animation is under way.
    view->setContentOffset(Vec2(0, -2000), true);
    step(20);
    EXPECT_EQ(view->getContentOffset(), Vec2(0, -500));
    // The view belongs to the scene and outlives this local delegate, so it has to let go of it
    // here.
    view->setDelegate(nullptr);
}

TEST_F(ScrollViewTest, ClaimsOnlyTouchesInsideAndLetsTapsThrough) {
    // The view now covers y from 0 to 600, so a drag from 900 starts outside it and one from 500
    // starts inside.
    view->setViewSize(engine::Size(720, 600));
    view->setContentOffset(Vec2(0, -1000));
    int taps = 0;
    auto* button = engine::EventListenerTouchOneByOne::create();
    button->onTouchBegan = [](engine::Touch*, engine::Event*) { return true; };
    button->onTouchEnded = [&](engine::Touch*, engine::Event*) { ++taps; };
    director()->getEventDispatcher()->addEventListenerWithFixedPriority(button, 1);

    // Down and up at one point stay within the drag threshold, so the button gets its tap although
    // the view lies under the finger.
    touchDown(360, 300);
    touchUp(360, 300);
    EXPECT_EQ(taps, 1);
    // Outside the view: nothing scrolls.
    drag(900, -30, 3);
    EXPECT_EQ(view->getContentOffset(), Vec2(0, -1000));
    // Switched off: nothing scrolls either.
    view->setTouchEnabled(false);
    drag(500, -30, 3);
    EXPECT_EQ(view->getContentOffset(), Vec2(0, -1000));
    view->setTouchEnabled(true);
    drag(500, -30, 3);
    EXPECT_LT(view->getContentOffset().y, -1000.0f);
}

// Draws one flat triangle over its content rectangle.
class Patch : public engine::Node {
public:
    static Patch* create() {
        auto* p = new Patch();
        p->init();
        p->autorelease();
        return p;
    }
    void draw(engine::Renderer* r, const engine::AffineTransform& t) override {
        // The vertices are transformed here, so the recorded bounds are in world coordinates.
        const engine::Vertex v[3] = {{t.apply(Vec2(0, 0)), engine::Color4B::WHITE, {}},
                                     {t.apply(Vec2(10, 0)), engine::Color4B::WHITE, {}},
                                     {t.apply(Vec2(0, 10)), engine::Color4B::WHITE, {}}};
        const uint16_t idx[3] = {0, 1, 2};
        r->drawTriangles(nullptr, v, 3, idx, 3, engine::BlendFunc::ALPHA_NON_PREMULTIPLIED);
    }
};

TEST_F(ScrollViewTest, ContentDrawsClippedToTheViewAtTheOffset) {
    view->setPosition(20, 100);
    view->setViewSize(engine::Size(300, 400));
    Patch* patch = Patch::create();
    patch->setPosition(5, 50);
    view->getContainer()->addChild(patch);
    view->setContentOffset(Vec2(0, -30));
    engine::RecordingRenderBackend recording;
    director()->setRenderer(&recording);
    step(1);
    // Detached before the fatal check, which returns from the test when it fails and would leave
    // the director with a pointer to a dead local.
    director()->setRenderer(nullptr);
    ASSERT_EQ(recording.getDrawCalls().size(), 1u);
    const auto& call = recording.getDrawCalls()[0];
    EXPECT_EQ(call.clipDepth, 1);
    // The clip follows the view's own position and size and is not shifted by the content offset.
    EXPECT_EQ(call.clip, engine::Rect(20, 100, 300, 400));
    // View position, content offset and patch position add up: 20 + 0 + 5 = 25 and 100 - 30 + 50 =
    // 120.
    EXPECT_EQ(call.bounds().origin, Vec2(25, 120));
}

}  // namespace

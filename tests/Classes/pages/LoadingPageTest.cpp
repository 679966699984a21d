// The loading page: steps spread evenly over the frame budget, the bar, and
// the cover at the end whatever the number of steps.
#include <gtest/gtest.h>

#include <vector>

#include "Classes/pages/PageFixture.h"
#include "engine/sprite/ProgressTimer.h"
#include "pages/FengMianPage.h"
#include "pages/LoadingPage.h"
#include "ui/Loadable.h"

using namespace TAVO_GAME_LIB;

namespace {

class RecordingLoadable : public Loadable {
public:
    explicit RecordingLoadable(const int steps) : steps(steps) {}
    int getStepCount() override { return steps; }
    void stepNext(const int step) override {
        order.push_back(step);
        // The value -1 marks a step run before open() has set the page, so it can't be confused
        // with a real frame count.
        atFrame.push_back(page ? page->getFramesDone() : -1);
    }
    void onLoadComplete() override { ++completions; }

    int steps;
    LoadingPage* page = nullptr;
    std::vector<int> order;
    std::vector<int> atFrame;
    int completions = 0;
};

class LoadingPageTest : public PageFixture {
protected:
    void SetUp() override {
        PageFixture::SetUp();
        writePicture(LoadingPage::kBarPicture, 100, 10);
        writeForms(formsWith(LoadingPage::kForm, plainForm(3)));
        installUILayer();
    }
    LoadingPage* open(RecordingLoadable& loadable, const int frames = 180) {
        LoadingPage* page = LoadingPage::create(&loadable, frames);
        // Set before popup, so steps run from the popup onwards are noted with a real frame count.
        loadable.page = page;
        UILayer::getCurrent()->popup(page, 0, false, false);
        return page;
    }
};

TEST_F(LoadingPageTest, FiveStepsOverOneHundredEightyFramesRunAtFramesDoneOneThirtySevenAndOnEveryThirtySixth) {
    RecordingLoadable loadable(5);
    const engine::RefPtr<LoadingPage> page(open(loadable));  // outlives its replacement by the cover
    step(200);
    EXPECT_EQ(loadable.order, (std::vector<int>{0, 1, 2, 3, 4}));
    // Step i runs at frame i * 180 / 5 + 1, so step 3 falls on 109.
    EXPECT_EQ(loadable.atFrame, (std::vector<int>{1, 37, 73, 109, 145}));
    EXPECT_EQ(loadable.completions, 1) << "after the last step";
    EXPECT_EQ(page->getFramesDone(), 180);
}

TEST_F(LoadingPageTest, TheBarFillsWithTheFramesAndTheCoverReplacesThePageAtTheEndOfTheBudget) {
    RecordingLoadable loadable(7);
    const engine::RefPtr<LoadingPage> page(open(loadable));
    step(1);  // the page opens; its update starts with the next frame
    ASSERT_NE(page->getProgressBar(), nullptr);
    EXPECT_EQ(page->getProgressBar()->getType(), engine::ProgressTimer::Type::Bar);
    EXPECT_EQ(page->getProgressBar()->getMidpoint(), engine::Vec2(0.0f, 1.0f));
    EXPECT_EQ(page->getProgressBar()->getBarChangeRate(), engine::Vec2(1.0f, 0.0f));
    EXPECT_EQ(page->getProgressBar()->getParent(), page->getNodeIn(LoadingPage::kBarBlock));
    // The budget is 180 frames, so 90 updates give 50 percent.
    step(90);
    EXPECT_EQ(page->getFramesDone(), 90);
    EXPECT_FLOAT_EQ(page->getProgressBar()->getPercentage(), 50.0f);
    step(90);
    EXPECT_FLOAT_EQ(page->getProgressBar()->getPercentage(), 100.0f);
    EXPECT_EQ(pagesOf<FengMianPage>().size(), 0u) << "the budget's last frame is still the loading page's";
    EXPECT_EQ(loadable.order.size(), 7u);
    step(1);
    EXPECT_EQ(pagesOf<LoadingPage>().size(), 0u);
    ASSERT_EQ(pagesOf<FengMianPage>().size(), 1u);
    EXPECT_EQ(pagesOf<FengMianPage>()[0]->getLocalZOrder(), 0);
}

TEST_F(LoadingPageTest, NoStepsCompletesAtOnceAndStillRunsTheWholeBudget) {
    RecordingLoadable loadable(0);
    open(loadable);
    EXPECT_EQ(loadable.completions, 1);
    // The first of these frames only opens the page, leaving 179 updates. The next two frames
    // bring the last update and then the cover.
    step(180);
    EXPECT_TRUE(loadable.order.empty());
    EXPECT_EQ(pagesOf<FengMianPage>().size(), 0u);
    step(2);
    EXPECT_EQ(pagesOf<FengMianPage>().size(), 1u);
    EXPECT_EQ(loadable.completions, 1);
}

TEST_F(LoadingPageTest, MoreStepsThanFramesRunSeveralInOneFrameAndAllBeforeTheCover) {
    RecordingLoadable loadable(10);
    open(loadable, 4);
    step(10);
    // Step i runs in frame i * 4 / 10 + 1, rounded down: step 2 gives 0.8 and stays in frame 1,
    // step 3 gives 1.2 and moves to frame 2.
    EXPECT_EQ(loadable.atFrame, (std::vector<int>{1, 1, 1, 2, 2, 3, 3, 3, 4, 4}));
    EXPECT_EQ(pagesOf<FengMianPage>().size(), 1u);
}

}  // namespace

/*
 * Spreads the loadable's steps over frameBudget calls of update and moves the bar by frames, not
 * by steps. The constructor works out framesPerStep, onOpShowReady builds the bar and starts the
 * updates, and update runs whatever steps are due before it checks for the end and swaps in the
 * cover page.
 */
#include "pages/LoadingPage.h"

#include "engine/sprite/ProgressTimer.h"
#include "engine/sprite/Sprite.h"
#include "pages/FengMianPage.h"
#include "ui/Loadable.h"

namespace TAVO_GAME_LIB {

namespace {

// Keeps float rounding of frames-per-step from running a step a frame early.
constexpr float kStepEpsilon = 0.00001f;

}  // namespace

LoadingPage* LoadingPage::create(Loadable* loadable, const int frames) {
    return createdPage(new LoadingPage(loadable, frames));
}

LoadingPage::LoadingPage(Loadable* loadable, const int frames)
    : UIPage(kForm, false), loadable(loadable), frameBudget(frames) {
    stepCount = loadable ? loadable->getStepCount() : 0;
    // Without a loadable or steps, framesPerStep stays 0 and the loop in update never runs, so
    // completion has to be reported here.
    if (stepCount <= 0) {
        stepCount = 0;
        if (loadable) loadable->onLoadComplete();
    } else {
        framesPerStep = static_cast<float>(frameBudget) / static_cast<float>(stepCount);
    }
}

void LoadingPage::onOpShowReady() {
    UIPage::onOpShowReady();
    if (engine::Sprite* bar = engine::Sprite::create(kBarPicture)) {
        progressBar = engine::ProgressTimer::create(bar);
        progressBar->setType(engine::ProgressTimer::Type::Bar);
        // The bar fills from its left edge, in width only.
        progressBar->setMidpoint(engine::Vec2(0.0f, 1.0f));
        progressBar->setBarChangeRate(engine::Vec2(1.0f, 0.0f));
        progressBar->setPercentage(0.0f);
        progressBar->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
        progressBar->setPosition(0.0f, 0.0f);
        appendNode(kBarBlock, progressBar.get(), 4);
    }
    scheduleUpdate();
}

void LoadingPage::update(float) {
    if (finished) return;
    // With 90 frames and 30 steps, framesPerStep is 3: step 0 runs at framesDone 1, step 1 at 4,
    // step 29 at 88. With more steps than frames the loop runs several in one call.
    while (stepsDone < stepCount &&
           static_cast<float>(framesDone) - static_cast<float>(stepsDone) * framesPerStep > kStepEpsilon) {
        loadable->stepNext(stepsDone);
        ++stepsDone;
        if (stepsDone == stepCount) loadable->onLoadComplete();
    }
    if (framesDone >= frameBudget) {
        finished = true;
        unscheduleUpdate();
        replaceBy(FengMianPage::create(), 0, false, false);
        return;
    }
    ++framesDone;
    const int percent = frameBudget > 0 ? static_cast<int>(static_cast<float>(framesDone) / frameBudget * 100.0f) : 100;
    if (progressBar && percent <= 100) progressBar->setPercentage(static_cast<float>(percent));
}

}  // namespace TAVO_GAME_LIB

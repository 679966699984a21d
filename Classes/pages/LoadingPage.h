// The boot loading page: runs the deferred loading steps spread evenly over a
// fixed number of frames behind a progress bar, then opens the cover.
#pragma once

#include "ui/UIPage.h"

namespace engine {
class ProgressTimer;
}

namespace TAVO_GAME_LIB {

class Loadable;

class LoadingPage : public UIPage {
public:
    static constexpr int kForm = 13;
    static constexpr int kBarBlock = 2;
    static constexpr const char* kBarPicture = "img/tiao.png";

    // `loadable` is not owned and must outlive the page (the UI layer does).
    // A loadable without steps completes at once; the bar still runs the
    // whole budget before the cover opens.
    static LoadingPage* create(Loadable* loadable, int frames);

    void onOpShowReady() override;
    // One frame of loading; the time step is not used.
    void update(float dt) override;

    int getFramesDone() const { return framesDone; }
    int getStepsDone() const { return stepsDone; }
    int getStepCount() const { return stepCount; }
    engine::ProgressTimer* getProgressBar() const { return progressBar.get(); }

protected:
    LoadingPage(Loadable* loadable, int frames);

private:
    Loadable* loadable = nullptr;
    int frameBudget = 0;
    int framesDone = 0;
    int stepsDone = 0;
    float framesPerStep = 0.0f;
    // Held so a form without the bar block cannot leave it dangling.
    engine::RefPtr<engine::ProgressTimer> progressBar;  // appended to the bar block
    int stepCount = 0;
    bool finished = false;
};

}  // namespace TAVO_GAME_LIB

// The rate prompt, after winning level 5 or from the result page's rate
// button: rate the game in the store, or close.
#pragma once

#include "ui/UIPage.h"

namespace TAVO_GAME_LIB {

class RatePage : public UIPage {
public:
    static constexpr int kForm = 9;
    static constexpr int kCloseBlock = 3;
    static constexpr int kRateBlock = 4;
    static constexpr int kTextBlock = 5;
    static constexpr int kTextSize = 36;
    static constexpr const char* kText = "Like us? \n Rate 5 stars to encourage us!";
    static constexpr int kZOrder = 10000;

    // Autoreleased and already making its entrance; null when the form
    // cannot be built. Shown at kZOrder with the second backdrop.
    static RatePage* create();

    void onOpShowReady() override;
    void onReleaseEventHappen(const engine::Vec2& point, int block) override;
    void onKeyEvenReleased(engine::KeyCode key, engine::Event* event) override;

    // Removes this dialog's backdrop and marks the dialog level closed.
    void removeBlackNode();

protected:
    RatePage();

private:
    void close();

    bool backdropRemoved = false;
};

}  // namespace TAVO_GAME_LIB

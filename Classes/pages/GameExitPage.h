// The exit prompt over the cover: close, or quit the game.
#pragma once

#include "ui/UIPage.h"

namespace TAVO_GAME_LIB {

class GameExitPage : public UIPage {
public:
    static constexpr int kForm = 10;
    static constexpr int kCloseBlock = 3;
    static constexpr int kQuitBlock = 4;
    static constexpr int kTextBlock = 5;
    static constexpr int kTextId = 4;
    static constexpr int kTextSize = 36;
    static constexpr int kZOrder = 10;

    // Autoreleased and already making its entrance; null when the form
    // cannot be built. Shown at kZOrder with the first backdrop.
    static GameExitPage* create();

    void onOpShowReady() override;
    void onReleaseEventHappen(const engine::Vec2& point, int block) override;
    void onKeyEvenReleased(engine::KeyCode key, engine::Event* event) override;

    // Removes this dialog's backdrop and marks the dialog level closed.
    void removeBlackNode();

protected:
    GameExitPage();

private:
    void close();

    bool backdropRemoved = false;
};

}  // namespace TAVO_GAME_LIB

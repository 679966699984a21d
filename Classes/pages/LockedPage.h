// The notice for a map level that is not open yet.
#pragma once

#include "ui/UIPage.h"

namespace TAVO_GAME_LIB {

class LockedPage : public UIPage {
public:
    static constexpr int kForm = 16;
    static constexpr int kTextBlock = 3;
    static constexpr int kOkBlock = 4;
    static constexpr int kCloseBlock = 5;
    static constexpr int kTextId = 3;
    static constexpr int kTextSize = 36;
    static constexpr int kZOrder = 1000;

    // Autoreleased and already making its entrance; null when the form
    // cannot be built. Shown at kZOrder with the first backdrop.
    static LockedPage* create();

    void onOpShowReady() override;
    void onReleaseEventHappen(const engine::Vec2& point, int block) override;
    void onKeyEvenReleased(engine::KeyCode key, engine::Event* event) override;

    // Removes this dialog's backdrop and marks the dialog level closed.
    void removeBlackNode();

protected:
    LockedPage();

private:
    void close();

    bool backdropRemoved = false;
};

}  // namespace TAVO_GAME_LIB

// The offer to switch the ads off for the rest of the day, popped up by the
// host bridge on the player's fifth ad tap of a run. It may open over another
// dialog, so it keeps track of which dialog level it took.
#pragma once

#include "ui/UIPage.h"

namespace TAVO_GAME_LIB {

class CloseAdPage : public UIPage {
public:
    static constexpr int kForm = 15;
    static constexpr int kTextBlock = 3;
    static constexpr int kKeepBlock = 4;
    static constexpr int kCloseAdsBlock = 5;
    static constexpr int kTextId = 5;
    static constexpr int kCloseAdsTextId = 6;
    static constexpr int kKeepTextId = 7;
    static constexpr int kTextSize = 32;
    static constexpr int kCloseAdsTextSize = 32;
    static constexpr int kKeepTextSize = 36;
    // Keeping the ads puts the run's tap count where it cannot reach the
    // offer again.
    static constexpr int kKeptClickedCount = -1000;
    static constexpr int kZOrder = 99999;

    // Autoreleased and already making its entrance; null when the form
    // cannot be built. Shown at kZOrder with the second backdrop.
    static CloseAdPage* create();
    // Pops the offer up on the current UI layer; nothing without one.
    static void popUpOffer();

    void onOpShowReady() override;
    void onReleaseEventHappen(const engine::Vec2& point, int block) override;
    // The back key is ignored: the player has to choose.
    void onKeyEvenReleased(engine::KeyCode key, engine::Event* event) override;

    // Removes this dialog's backdrop and marks its dialog level closed.
    void removeBlackNode();

protected:
    CloseAdPage();

private:
    void close();

    bool backdropRemoved = false;
    bool tookThirdLevel = false;  // opened over another dialog
};

}  // namespace TAVO_GAME_LIB

// The settings dialog over the map: music, sound effects and the aim helper
// on or off. Each switch shows the button that turns it to the other state.
#pragma once

#include "ui/UIPage.h"

namespace TAVO_GAME_LIB {

class SettingPage : public UIPage {
public:
    static constexpr int kForm = 1;
    static constexpr int kCloseBlock = 3;
    static constexpr int kMusicOnBlock = 4;   // shown while music is off; switches it on
    static constexpr int kSoundOnBlock = 5;   // shown while sound is off; switches it on
    static constexpr int kMusicOffBlock = 6;  // shown while music is on; switches it off
    static constexpr int kSoundOffBlock = 7;  // shown while sound is on; switches it off
    static constexpr int kAimOnBlock = 9;     // shown while the aim helper is off; switches it on
    static constexpr int kAimOffBlock = 10;   // shown while the aim helper is on; switches it off
    static constexpr int kZOrder = 1000;

    // Autoreleased and already making its entrance; null when the form
    // cannot be built. Shown at kZOrder with the first backdrop.
    static SettingPage* create();

    void onOpShowReady() override;
    void onReleaseEventHappen(const engine::Vec2& point, int block) override;
    void onKeyEvenReleased(engine::KeyCode key, engine::Event* event) override;

    // Opens the switch of each pair that matches the player's settings and
    // closes its twin.
    void initCurrentStatic();
    // Removes this dialog's backdrop and marks the dialog level closed.
    void removeBlackNode();

protected:
    SettingPage();

private:
    void close();
    // The aim helper's pair shows the player's setting.
    void showAimSwitch();

    bool backdropRemoved = false;
};

}  // namespace TAVO_GAME_LIB

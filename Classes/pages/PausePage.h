// The pause dialog over a level: music and sound switches, resume, home and
// replay. Home and replay leave at once before the first shot; after it they
// ask first (the quit confirmation costs a life).
#pragma once

#include "ui/UIPage.h"

namespace TAVO_GAME_LIB {

class GameLayerPage;

class PausePage : public UIPage {
public:
    static constexpr int kForm = 5;
    static constexpr int kMusicOnBlock = 5;   // shown while music is off; switches it on
    static constexpr int kSoundOnBlock = 6;   // shown while sound is off; switches it on
    static constexpr int kMusicOffBlock = 7;  // shown while music is on; switches it off
    static constexpr int kSoundOffBlock = 8;  // shown while sound is on; switches it off
    static constexpr int kResumeBlock = 9;
    static constexpr int kHomeBlock = 10;
    static constexpr int kReplayBlock = 11;
    // What the two round buttons do, written under them.
    static constexpr int kHomeLabelBlock = 12;
    static constexpr int kReplayLabelBlock = 13;
    static constexpr int kHomeTextId = 20;
    static constexpr int kReplayTextId = 21;
    static constexpr int kLabelSize = 28;
    static constexpr int kLabelColour = static_cast<int>(0xff2f6fb5u);
    // The in-play page pops the dialog up at this z with the first backdrop.
    static constexpr int kZOrder = 1000;
    // The quit confirmation replaces the dialog at these z-orders.
    static constexpr int kHomeConfirmZOrder = 1020;
    static constexpr int kReplayConfirmZOrder = 1000;

    // `page`: the in-play page the dialog belongs to (not owned; the dialog
    // asks the UI layer whether it still lives). Autoreleased and already
    // making its entrance; null when the form cannot be built.
    static PausePage* create(GameLayerPage* page);

    void onOpShowReady() override;
    void onReleaseEventHappen(const engine::Vec2& point, int block) override;
    void onKeyEvenReleased(engine::KeyCode key, engine::Event* event) override;

    // Opens the switch of each pair that matches the player's music and
    // sound settings and closes its twin.
    void initCurrentStatic();
    // Leaves the level for the world map.
    void goBackMainPage();
    // Leaves the level for the world map, which reopens the level's preview.
    void resumeGameLogic();

protected:
    explicit PausePage(GameLayerPage* page);

private:
    void resume();
    // Home (replay false) or replay (true).
    void leave(bool replay);
    // Replaces the dialog by the quit confirmation.
    void askBeforeLeaving(bool replay);
    // Ends the level: the dialog and the play layer go and the world map
    // replaces the in-play page.
    void leaveToMap(bool reopenLevel);

    GameLayerPage* page = nullptr;
};

}  // namespace TAVO_GAME_LIB

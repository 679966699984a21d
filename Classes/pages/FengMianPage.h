// The cover page: leads to the first level or the world map, offers the exit
// prompt; the back key quits.
#pragma once

#include "ui/UIPage.h"

namespace TAVO_GAME_LIB {

class FengMianPage : public UIPage {
public:
    static constexpr int kForm = 11;
    static constexpr int kPlayBlock = 2;
    static constexpr int kExitBlock = 3;
    static constexpr int kExitDialogZOrder = 10;
    static constexpr const char* kMusic = "audio/map.mp3";

    static FengMianPage* create();

    // Runs the blocks' entrance moves.
    void onEnter() override;
    void onOpShowReady() override;
    void onReleaseEventHappen(const engine::Vec2& point, int block) override;
    void onKeyEvenReleased(engine::KeyCode key, engine::Event* event) override;

protected:
    FengMianPage();

private:
    void runEntrance();
    void dropTitles();
    void openPlayButton();
    // A fresh player (only level 1 open) goes straight into level 1.
    void onPlay();
    void openFirstLevel();
    void openWorldMap();
    void onExitButton();

    bool entranceRun = false;
};

}  // namespace TAVO_GAME_LIB

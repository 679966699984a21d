// The short transition page over the change between the map and a level; on
// the way back to the map it saves the player record.
#pragma once

#include "ui/UIPage.h"

namespace TAVO_GAME_LIB {

class LoadingSwitchPage : public UIPage {
public:
    static constexpr int kForm = 14;
    static constexpr int kZOrder = 99999;
    static constexpr float kShowSec = 1.5f;

    // `toGame`: the transition leads into a level (true) or to the map (false).
    static LoadingSwitchPage* create(bool toGame);

    void onOpShowReady() override;
    bool isToGame() const { return toGame; }

protected:
    explicit LoadingSwitchPage(bool toGame);

private:
    void finish();
    // Starts the board's entry move of the level behind the curtain.
    void notifyCurtainReady();

    bool toGame = false;
};

}  // namespace TAVO_GAME_LIB

// The quit-level confirmation, over a level after its first shot: leaving
// costs a life. The hearts show the lives left, the one at stake breaking.
// Cancel goes back to the pause dialog; confirm leaves for the map, which
// reopens the level's preview when the player chose replay and has lives left.
#pragma once

#include <vector>

#include "ui/UIPage.h"

namespace engine {
class SkeletonAnimation;
}

namespace TAVO_GAME_LIB {

class GameLayerPage;

class BackHomePage : public UIPage {
public:
    static constexpr int kForm = 8;
    static constexpr int kTextBlock = 3;
    static constexpr int kCancelBlock = 4;
    static constexpr int kConfirmBlock = 5;
    // The five heart slots, the one lost first at the front.
    static constexpr int kHeartBlocks[5] = {10, 9, 8, 7, 6};
    static constexpr int kTextId = 4;
    static constexpr int kTextSize = 36;
    static constexpr int kHeartZ = 10000;
    static constexpr float kHeartScale = 0.8f;
    static constexpr const char* kHeartSkeleton = "xindexongzuo";
    static constexpr const char* kBreakingHeart = "xinsui2";
    static constexpr const char* kEmptyHeart = "xinsui3";
    // The pause dialog comes back at this z.
    static constexpr int kPauseZOrder = 1000;

    // `page`: the in-play page being left (not owned; the dialog asks the UI
    // layer whether it still lives). `replay`: the player chose replay rather
    // than home. Autoreleased and already making its entrance; null when the
    // form cannot be built. Shown with the first backdrop.
    static BackHomePage* create(GameLayerPage* page, bool replay);

    void onOpShowReady() override;
    void onReleaseEventHappen(const engine::Vec2& point, int block) override;
    void onKeyEvenReleased(engine::KeyCode key, engine::Event* event) override;

    // The hearts for `lives` lives (0-5; any other count changes nothing).
    void showHearts(int lives);
    // Leaves the level for the map.
    void goMainPage();
    // Leaves the level for the map, which reopens the level's preview.
    void resumeGameLogic();
    // Removes this dialog's backdrop and marks the dialog level closed.
    void removeBlackNode();

    bool isReplay() const { return replay; }
    // Skeletons standing in for heart slots, in slot order.
    const std::vector<engine::SkeletonAnimation*>& getHeartSkeletons() const { return heartSkeletons; }

protected:
    BackHomePage(GameLayerPage* page, bool replay);

private:
    void backToPause();
    void confirm();
    void leaveToMap(bool reopenLevel);
    engine::SkeletonAnimation* heartInSlot(int block, const char* animation);

    GameLayerPage* page = nullptr;
    bool replay = false;
    bool backdropRemoved = false;
    std::vector<engine::SkeletonAnimation*> heartSkeletons;  // children of the page
};

}  // namespace TAVO_GAME_LIB

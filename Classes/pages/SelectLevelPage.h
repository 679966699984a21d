// The level preview dialog over the world map: the level number, the stars
// earned so far, a pre-level gift box that reveals one or two gifts for the
// coming level (extra shots, the swap slot, the long aiming guide), and the
// play button that starts the level through the transition page.
#pragma once

#include <vector>

#include "ui/UIPage.h"

namespace engine {
class DrawNode;
class Node;
class SkeletonAnimation;
}  // namespace engine

namespace TAVO_GAME_LIB {

class AniPlayer;
class GameMainPage;

class SelectLevelPage : public UIPage {
public:
    static constexpr int kForm = 2;
    static constexpr int kCloseBlock = 3;
    static constexpr int kPlayBlock = 4;
    static constexpr int kFirstStarBlock = 5;  // stars 5, 6, 7
    static constexpr int kLevelNumberBlock = 8;
    static constexpr int kSecondItemBlock = 9;
    static constexpr int kSingleItemBlock = 10;
    static constexpr int kFirstItemBlock = 11;
    static constexpr int kGiftBlock = 12;
    static constexpr int kFirstIconBlock = 13;
    static constexpr int kSingleIconBlock = 14;
    static constexpr int kSecondIconBlock = 15;
    static constexpr int kPairCountBlock = 16;
    static constexpr int kSingleCountBlock = 17;
    static constexpr int kGiftToComeBlock = 19;
    static constexpr int kInfoBlock = 20;
    static constexpr int kGoldGiftBlock = 21;
    // The level's goal: the target picture, "0/N" as the play page's counter
    // starts, and the same in words.
    static constexpr int kGoalWellBlock = 22;
    static constexpr int kGoalTargetBlock = 23;
    static constexpr int kGoalCountBlock = 24;
    static constexpr int kGoalLineBlock = 25;
    static constexpr int kGoalOneTextId = 11;
    static constexpr int kGoalManyTextId = 12;
    static constexpr int kGoalLineSize = 32;

    static constexpr int kZOrder = 1000;
    static constexpr int kTutorialLevel = 8;
    static constexpr int kLevelTextColour = static_cast<int>(0xff228b22u);
    static constexpr int kLevelTextSize = 50;
    static constexpr int kCountTextSize = 45;
    static constexpr int kInfoTextId = 9;
    static constexpr int kInfoTitleId = 10;
    static constexpr int kSingleItemChance = 80;  // percent
    static constexpr int kMaxExtraBubbles = 5;
    static constexpr float kPopInSec = 0.3f;
    static constexpr float kTutorialDelaySec = 0.5f;
    static constexpr float kAdDelaySec = 0.3f;
    static constexpr float kNoNetworkSec = 2.0f;

    // Item kinds a gift can hold.
    static constexpr int kExtraBubbles = 0;
    static constexpr int kSwapSlot = 1;
    static constexpr int kLongAim = 2;

    static constexpr const char* kGiftSkeleton = "liwuhedongzuo";
    static constexpr const char* kPlainOpening = "liwuhebaozha_02";
    static constexpr const char* kGoldOpening = "liwuhejing_02";
    static constexpr const char* kFingerSkeleton = "shouzhi";
    static constexpr const char* kFingerAnimation = "shouzhidianji";
    static constexpr const char* kTutorialClass = "xuanguanban";
    static constexpr const char* kOpenSound = "audio/libao.wav";
    static constexpr const char* kGoldRevealSound = "audio/libaohuoqu.mp3";
    static constexpr const char* kRevealParticle = "lizi/libao.plist";
    static constexpr const char* kNoNetworkPicture = "img/nowifi.png";
    static constexpr int kNoNetworkTag = 666;
    static constexpr int kNoNetworkZOrder = 9999;

    // Autoreleased and already making its entrance; null when the form cannot
    // be built. The map pops it up at kZOrder with the backdrop.
    static SelectLevelPage* create(int level, GameMainPage* mapPage);

    void onOpShowReady() override;
    void onReleaseEventHappen(const engine::Vec2& point, int block) override;
    void onKeyEvenReleased(engine::KeyCode key, engine::Event* event) override;

    // Makes the dialog's level the current one and shows its number and stars.
    void initLevelInfo();
    // Shows what the level asks; the goal blocks stay hidden when the level
    // file cannot be read.
    void showGoal();
    // Targets the level asks to free, read from its level file; -1 when the
    // file is missing or unreadable.
    static int readTargetCount(int level);

    int getLevel() const { return level; }
    // 0 until a gift is opened, then 1 or 2.
    int getItemCount() const { return itemCount; }
    // The kinds revealed, in the order they are shown.
    const std::vector<int>& getItemKinds() const { return itemKinds; }
    int getExtraBubbles() const { return extraBubbles; }
    bool hasSwapSlot() const { return swapSlot; }
    bool hasLongAim() const { return longAim; }
    bool isGiftOpened() const { return giftOpened; }
    bool isGiftRevealed() const { return giftRevealed; }
    // -1 until shown, and for a level whose file could not be read.
    int getGoalTargets() const { return goalTargets; }
    engine::DrawNode* getNoNetworkNode() const { return noNetworkNode; }

protected:
    SelectLevelPage(int level, GameMainPage* mapPage);

private:
    void openGift(bool gold);
    void onGiftOpened();
    void revealGift();
    void showItems();
    void showItem(int kind, int iconBlock, int countBlock);
    void popIn(int block);
    void runGiftTutorial();
    void putFinger(int block, const engine::Vec2& at);
    void showNoNetworkNotice();
    void startLevel();
    void close();

    int level = 0;
    GameMainPage* mapPage = nullptr;  // not owned: the map page lives below the dialog
    engine::SkeletonAnimation* giftSkeleton = nullptr;  // child of the page
    engine::SkeletonAnimation* finger = nullptr;
    AniPlayer* tutorial = nullptr;
    engine::DrawNode* noNetworkNode = nullptr;
    int itemCount = 0;
    int goalTargets = -1;
    std::vector<int> itemKinds;
    int extraBubbles = 0;
    bool swapSlot = false;
    bool longAim = false;
    bool gold = false;
    bool giftOpened = false;
    bool giftRevealed = false;
    bool leaving = false;
};

}  // namespace TAVO_GAME_LIB

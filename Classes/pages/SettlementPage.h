// The result dialog shown over the play scene when a level ends. Won: the
// stars one by one, the score counted up, the next level unlocked, buttons to
// continue, replay, go home and rate. Lost: the lives as hearts with one
// breaking and a retry button. It records the result in the player data and
// leads back to the world map through the transition page.
#pragma once

#include "ui/UIPage.h"

namespace engine {
class Label;
class Node;
class SkeletonAnimation;
}  // namespace engine

namespace TAVO_GAME_LIB {

class SettlementPage : public UIPage {
public:
    static constexpr int kForm = 7;
    static constexpr int kScoreBlock = 4;
    static constexpr int kBestBlock = 5;
    static constexpr int kReplayBlock = 7;
    static constexpr int kRetryBlock = 8;
    static constexpr int kHomeBlock = 9;
    // The level named with its result ("Level 6 complete!").
    static constexpr int kLevelNumberBlock = 11;
    static constexpr int kFirstStarBlock = 13;  // stars 13, 14, 15
    static constexpr int kRateBlock = 18;
    static constexpr int kContinueBlock = 23;
    static constexpr int kFailReasonBlock = 24;
    static constexpr int kHomeLabelBlock = 25;
    static constexpr int kReplayLabelBlock = 26;
    // The heart slots in the order lives are lost.
    static constexpr int kHeartSlots[5] = {6, 22, 21, 20, 19};

    static constexpr int kZOrder = 1000;
    static constexpr int kRateZOrder = 10000;
    static constexpr int kLastLevel = 1700;
    static constexpr int kReportedFromLevel = 500;  // levels above it report their result in total
    static constexpr int kRateLevel = 5;            // the rate dialog opens by itself here
    static constexpr int kLevelTextColour = static_cast<int>(0xff228b22u);
    static constexpr int kLevelTextSize = 44;
    static constexpr int kReasonTextSize = 32;
    static constexpr int kReasonTextColour = static_cast<int>(0xffc2185bu);
    static constexpr int kButtonLabelSize = 30;
    static constexpr int kButtonLabelColour = static_cast<int>(0xff2f6fb5u);
    static constexpr int kWonTextId = 13;
    static constexpr int kLostTextId = 14;
    static constexpr int kHomeTextId = 20;
    static constexpr int kReplayTextId = 21;

    // Why a level was lost, as the play layer tells the page; unknown shows
    // no reason.
    enum FailReason { kFailUnknown = 0, kFailOutOfShots = 1, kFailTooFewTargets = 2, kFailDeathBubble = 3 };
    // The text of each reason but the unknown one: kFirstReasonTextId + reason - 1.
    static constexpr int kFirstReasonTextId = 15;
    static constexpr int kScoreTextSize = 50;
    static constexpr int kRollFrames = 60;
    static constexpr float kStarStepSec = 0.1f;
    static constexpr float kRatePopSec = 0.32f;
    static constexpr float kReplayPopSec = 0.32f;
    static constexpr float kContinuePopSec = 0.25f;
    static constexpr float kRetryPopSec = 0.8f;
    static constexpr float kPassAdDelaySec = 0.5f;
    static constexpr float kHeartScale = 0.8f;
    static constexpr int kHeartZOrder = 10000;

    static constexpr const char* kHeartSkeleton = "xindexongzuo";
    static constexpr const char* kHeartBreaking = "xinsui2";
    static constexpr const char* kHeartEmpty = "xinsui3";
    static constexpr const char* kFingerSkeleton = "shouzhi";
    static constexpr const char* kFingerAnimation = "shouzhidianji";
    static constexpr const char* kStarParticle = "lizi/starblink.plist";

    // Autoreleased and already making its entrance; null when the form cannot
    // be built. The play layer pops it up at kZOrder with the backdrop.
    static SettlementPage* create(bool win);
    // The same, with the reason of a loss (ignored for a win); a value
    // outside FailReason counts as unknown.
    static SettlementPage* create(bool win, int failReason);

    void onOpShowReady() override;
    void onReleaseEventHappen(const engine::Vec2& point, int block) override;
    void onKeyEvenReleased(engine::KeyCode key, engine::Event* event) override;

    // The stars the score earned (won mode); the level keeps its best.
    void initStarCount();
    // The level number, the score labels and the record: best score, failures
    // or the unlocked level.
    void fillBlockInfo();
    // The entrance: from above the centre with "UIdown", then the stars.
    void doComeinLogic();
    void showStar1();
    void showStar2();
    void showStar3();
    void showZangAction();
    void showResumeAction();
    void showStartAction();
    // The hearts of a loss, one of them breaking, then the retry button.
    void showFailBlock();
    void showFailResumeAction();
    // Counts the best score up to a new best.
    void showForeMaxScore(engine::Node* node, bool newBest);
    // 1: the "passlevel" full-screen ad, 2: "custom1".
    void showPassLevelAD(int kind);
    // Removes this page and the play layer and shows the map.
    void goBackMainPage(engine::Node* node, bool fromCover, bool reopenLevel);

    bool isWin() const { return win; }
    int getFailReason() const { return failReason; }
    int getStars() const { return stars; }
    int getPreviousBest() const { return previousBest; }
    engine::Label* getScoreLabel() const { return scoreLabel; }
    engine::Label* getBestLabel() const { return bestLabel; }
    // The heart skeleton of a slot (0-4), null while the slot keeps its picture.
    engine::SkeletonAnimation* getHeart(int slot) const;
    bool isLeaving() const { return leaving; }

protected:
    SettlementPage(bool win, int failReason);

private:
    engine::Label* createScoreLabel(int value) const;
    void popIn(int block, float seconds);
    void addStarBlink(int block, float raise);
    void putFinger(int block, const engine::Vec2& at);
    void showRatePage();
    // The level named with its result, the reason of a loss, the labels of
    // the round buttons.
    void showTexts();
    // Star `index` (0-2) shows with `sound` and `next` follows a step later;
    // a star not earned goes straight to the closing animation.
    void showStarStep(int index, const char* sound, void (SettlementPage::*next)());
    // Every way out: the transition page, the backdrop fading, "UIup" and
    // then the map with these flags.
    void leave(bool fromCover, bool reopenLevel);
    // The page is not left silent: background music starts `delaySec` after
    // the result's jingle began (when the player has music on).
    void startMusicAfter(float delaySec);

    bool win = false;
    int failReason = kFailUnknown;
    int stars = 0;
    int previousBest = 0;
    int level = 0;
    engine::Label* scoreLabel = nullptr;  // children of their blocks
    engine::Label* bestLabel = nullptr;
    engine::SkeletonAnimation* hearts[5] = {nullptr, nullptr, nullptr, nullptr, nullptr};
    bool leaving = false;
};

}  // namespace TAVO_GAME_LIB

// The page that hosts one level of play: it loads the level record, creates
// the play layer inside its form and owns the heads-up blocks the play layer
// writes into.
#pragma once

#include "engine/base/Geometry.h"
#include "game/PlayHud.h"
#include "ui/UIPage.h"

class GameLayer;

namespace engine {
class Node;
class ProgressTimer;
}  // namespace engine

namespace TAVO_GAME_LIB {

class GameLayerPage : public UIPage, public PlayHud {
public:
    static constexpr int kForm = 3;
    static constexpr int kPlayBlock = 1;
    static constexpr int kTopBarBlock = 2;
    static constexpr int kScoreTextBlock = 3;
    static constexpr int kPauseBlock = 7;
    static constexpr int kTargetBlock = 9;
    static constexpr int kTargetTextBlock = 10;
    static constexpr int kProgressBlock = 11;

    static GameLayerPage* create(int level);
    // The play layer of the in-play page on the running UI layer; null when
    // no level is being played.
    static GameLayer* runningGameLayer();

    void onOpShowReady() override;
    void onExit() override;
    void onTouchEnded(engine::Touch* touch, engine::Event* event) override;
    void onReleaseEventHappen(const engine::Vec2& point, int block) override;
    // The back key pauses like the pause button, unless a dialog is open.
    void onKeyEvenReleased(engine::KeyCode key, engine::Event* event) override;

    // Heads-up nodes the play layer writes into; null when the form lacks them.
    engine::Node* getPandanTitle() const;
    engine::Node* getPandanNode() const;
    engine::Vec2 getPandanTitlePos() const;
    engine::Node* getPandanTextNode() const;
    engine::Node* getPandanScoreTextNode() const;
    // The star bar's progress timer on block 11; created on first use.
    engine::ProgressTimer* getPandanProgressTimerNode();
    engine::Size getTopSize() const;
    void hideUI();

    // Wall clock in seconds with a microsecond fraction.
    static double getCurrentTime();

    int getLevel() const { return level; }
    // Null until the page has shown, and when the level could not be loaded.
    GameLayer* getGameLayer() const { return gameLayer; }
    bool isHurryIntro() const { return hurryIntro; }
    // The play layer clears it when the board has arrived.
    void setHurryIntro(bool hurry) { hurryIntro = hurry; }
    // What the play layer asks of its page.
    engine::Size topBarSize() const override { return getTopSize(); }
    engine::Node* scoreTextNode() const override { return getPandanScoreTextNode(); }
    engine::Node* targetTextNode() const override { return getPandanTextNode(); }
    engine::Node* starBarNode() override { return getNodeIn(kProgressBlock, false); }
    engine::Node* targetTitleNode() const override { return getPandanTitle(); }
    engine::Node* targetCounterNode() const override { return getPandanNode(); }
    void setPlayTouches(bool on) override { setTouchEnable(on); }
    void boardArrived() override { setHurryIntro(false); }
    void showResult(bool won, Loss why) override;
    bool openGiftDialog(bool left, bool gold) override;
    void showHint(int kind) override;

    // Pops up the pause dialog, only while the level is being played and
    // the play layer runs no touch action; false when nothing opened.
    bool openPause();
    // Removes the play layer with cleanup before the page is left.
    void removeGameLayer();
    // True when another page (a hint, a dialog) sits above this one on the
    // UI layer.
    bool isCovered() const;

protected:
    explicit GameLayerPage(int level);
    ~GameLayerPage() override;

private:
    // Loads the level record; false (logged) when the level file is missing.
    bool initLevelInfo();
    void addGameLayer();
    void unregister();

    int level = 0;
    GameLayer* gameLayer = nullptr;  // child of block 1
    engine::ProgressTimer* progressTimer = nullptr;
    bool hurryIntro = true;
};

}  // namespace TAVO_GAME_LIB

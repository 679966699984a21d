/*
 * Covers the life of a play layer: what it takes from the level record and the pre-level switches,
 * the scene init leaves behind, the input gate, one whole turn, and what its destructor puts back.
 * Most tests build a layer, run the entrance through enterPlay and then act by touch or key. A
 * shot moves through four scheduled callbacks, each handing over to the next, and ends in a check
 * that may decide the level. The layer, the record and the global switches depend on each other,
 * so the order of building and removing matters.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "GameLayerTestFixture.h"
#include "engine/action/ActionInterval.h"
#include "engine/sprite/Sprite.h"
#include "game/GirlSpineNode.h"

namespace {

using engine::Vec2;
using TAVO_GAME_LIB::UserDataManager;

class GameLayerTest : public GameLayerTestFixture {
protected:
    // Runs the entrance to its end: the board has risen and touches are on.
    void enterPlay(GameLayer* layer) {
        // The loop waits for touches, not for a fixed time, so it suits modes with a longer
        // entrance. A failed ASSERT leaves just this helper; the calling test goes on.
        layer->curtainHasReady();
        for (int i = 0; i < 600 && !layer->isTouchEnabled(); ++i) step();
        ASSERT_TRUE(layer->isTouchEnabled());
        ASSERT_EQ(layer->getrunningtouchAction(), 0);
    }

    // The turn-cycle callbacks scheduled right now, in cycle order.
    static std::string states(const GameLayer* layer) {
        // Callbacks scheduled at the same time are joined with "+". An overlap would therefore
        // show up as a state of its own and break the expected sequence.
        std::string out;
        for (const char* key : {"resume_game", "update_bubble", "update_floating", "update_checkstate"}) {
            if (!layer->isScheduled(key)) continue;
            if (!out.empty()) out += "+";
            out += key;
        }
        return out.empty() ? "idle" : out;
    }
};

TEST_F(GameLayerTest, ConstructionReadsTheRecord) {
    struct Case {
        const char* name;
        int maxY;
        // Listed in the order of the colour kinds, blue 0, red 1, yellow 2, green 3, whereas
        // LevelSpec starts with red.
        float blue, red, yellow, green;
        int boardRows;
        std::vector<int> startColours;
    };
    const Case cases[] = {
        {"short level, every colour", 3, 1, 1, 1, 1, 11, {0, 1, 2, 3}},
        {"tall level, blue first", 20, 0.5f, 0, 0, 0.1f, 21, {0, 3}},
        {"no colour enabled", 10, 0, 0, 0, 0, 11, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LevelSpec design;
        design.maxY = c.maxY;
        design.shots = 25;
        design.first = 3;
        design.second = 69;
        design.blue = c.blue;
        design.red = c.red;
        design.yellow = c.yellow;
        design.green = c.green;
        // A leftover score, so that the reset to 0 by the new layer can be seen.
        g_nscore = 1234;
        GameLayer* layer = buildLayer(design);
        ASSERT_NE(layer, nullptr);
        EXPECT_EQ(layer->board.boardRows, c.boardRows);
        EXPECT_EQ(layer->board.usedRows, c.boardRows);
        EXPECT_EQ(layer->board.rowLimit, c.boardRows);
        EXPECT_EQ(layer->board.scrollRows, 0);
        EXPECT_EQ(layer->board.currentKind, 3);
        EXPECT_EQ(layer->board.nextKind, 69);
        EXPECT_EQ(layer->board.thirdKind, 0);
        EXPECT_EQ(layer->board.shotsLeft, 25);
        EXPECT_EQ(layer->board.startColours, c.startColours);
        EXPECT_EQ(layer->aimAngle, 270.0f);
        EXPECT_EQ(layer->kMaxFlySpeed, 3500.0f);
        EXPECT_EQ(layer->board.hitCell, grid::kNoCell);
        EXPECT_EQ(g_nscore, 0);
        EXPECT_TRUE(isShowPassAD);
        // Takes the layer off the scene before the next case replaces the record.
        layer->removeFromParent();
    }
    delete g_LevelInfoData;
    // Cleared so that the layer below finds no record, and so that TearDown deletes a null pointer
    // and not the same record twice.
    g_LevelInfoData = nullptr;
    auto* bare = new GameLayer();  // without a record: an empty board, never a crash
    EXPECT_EQ(bare->board.boardRows, 0);
    EXPECT_TRUE(bare->init());
    EXPECT_EQ(bare->getBubbleSprite(cell(0, 0)), nullptr);
    EXPECT_EQ(bare->get_MapPosition111(Vec2(100, 100), 0, 0), grid::kNoCell);
    // This layer wasn't added to a scene or to the autorelease pool, so the reference from new is
    // given back by hand.
    bare->release();
}

TEST_F(GameLayerTest, InitLeavesTheSceneForTheEntrance) {
    LevelSpec design;
    design.cells = {at(design, 0, 0, 1)};
    GameLayer* layer = buildLayer(design);
    ASSERT_NE(layer, nullptr);
    EXPECT_FALSE(layer->isTouchEnabled());
    EXPECT_TRUE(layer->isKeyboardEnabled());
    EXPECT_TRUE(layer->isScheduled("update_comboCount"));
    ASSERT_NE(layer->shotsLabel, nullptr);
    EXPECT_FALSE(layer->shotsLabel->isVisible());
    EXPECT_EQ(layer->shotsLabel->getString(), "30");
    // Normal mode: the launcher waits 600 units right of its place.
    ASSERT_NE(layer->launcherBase, nullptr);
    ASSERT_NE(layer->launcherBarrel, nullptr);
    // The resting place is (360, 206): the launcher waits 600 units to the right and 50 higher.
    // The launch point (355, 211) is already final, and the hidden shooter bubble sits on it.
    EXPECT_EQ(layer->launcherBase->getPosition(), Vec2(960, 256));
    EXPECT_EQ(layer->launcherBarrel->getPosition(), Vec2(960, 256));
    EXPECT_EQ(layer->introLauncherBase, nullptr);
    EXPECT_EQ(layer->launchX, 355.0f);
    EXPECT_EQ(layer->launchY, 211.0f);
    for (MySprite* shooter : {layer->shooterBubble, layer->nextBubble, layer->nextBubbleDisplay, layer->thirdBubble}) {
        ASSERT_NE(shooter, nullptr);
        EXPECT_FALSE(shooter->isVisible());
    }
    EXPECT_EQ(layer->shooterBubble->getPosition(), Vec2(355, 211));
    EXPECT_EQ(layer->shooterBubble->kind, 1);
    EXPECT_EQ(layer->nextBubble->kind, 2);
    EXPECT_EQ(layer->nextBubble->getTag(), GameLayer::kNextBubbleTag);
    EXPECT_EQ(layer->thirdBubble->getTag(), GameLayer::kThirdBubbleTag);
    ASSERT_NE(layer->grassNode, nullptr);
    EXPECT_EQ(layer->grassNode->getPosition(), Vec2(0, -300));
    ASSERT_NE(layer->girl, nullptr);
    EXPECT_EQ(layer->girl->getPosition(), Vec2(750, 0));
    const auto& calls = audio->calls();
    // Searches the recorded calls for the first music start, since other sounds may have been
    // recorded before it.
    const auto music = std::find_if(calls.begin(), calls.end(), [](const engine::NullAudioBackend::Call& c) {
        return c.op == engine::NullAudioBackend::Op::PlayMusic;
    });
    ASSERT_NE(music, calls.end());
    EXPECT_EQ(music->path, "audio/gamemusic.ogg");
    EXPECT_TRUE(music->loop);
}

TEST_F(GameLayerTest, ExtendedModeWaitsWithTheCrystalLauncherBelow) {
    g_isExt_code = true;
    g_bswitch = true;
    LevelSpec design;
    GameLayer* layer = buildLayer(design);
    ASSERT_NE(layer, nullptr);
    EXPECT_TRUE(layer->board.extMode);
    EXPECT_TRUE(layer->board.switchMode);
    ASSERT_NE(layer->launcherBase, nullptr);
    ASSERT_NE(layer->introLauncherBase, nullptr);
    // The two launchers trade places here: launcherBase waits 500 units lower, at y -244, and
    // introLauncherBase takes the spot where the normal one would wait.
    EXPECT_EQ(layer->launcherBase->getPosition(), Vec2(360, 256 - 500));
    EXPECT_EQ(layer->introLauncherBase->getPosition(), Vec2(960, 256));
    ASSERT_NE(layer->switchSignSprite, nullptr);
    EXPECT_FALSE(layer->switchSignSprite->isVisible());
}

TEST_F(GameLayerTest, InputGate) {
    LevelSpec design;
    design.cells = {at(design, 0, 0, 1, 51)};
    GameLayer* layer = buildLayer(design);
    ASSERT_NE(layer, nullptr);
    layer->curtainHasReady();
    step();
    // The board is still rising: a touch only notes that it began.
    EXPECT_EQ(layer->getrunningtouchAction(), 1);
    // Touches are forced on during the rise, so it is the running board action alone that holds
    // the shot back.
    layer->setTouchEnabled(true);
    baclick = false;
    touchDown(355, 700);
    EXPECT_TRUE(baclick);
    EXPECT_FALSE(stillClick);
    touchUp(355, 700);
    EXPECT_TRUE(layer->isScheduled("update_comboCount"));
    EXPECT_FALSE(layer->isScheduled("resume_game"));
    // Switched off again, because enterPlay would otherwise find touches on and return before the
    // entrance is over.
    layer->setTouchEnabled(false);

    enterPlay(layer);
    // A hundredth of a unit is enough to close the gate, so whatever moves the shooter has to put
    // it back on the launch point exactly.
    layer->shooterBubble->setPosition(layer->launchX + 0.01f, layer->launchY);
    EXPECT_EQ(layer->getrunningtouchAction(), 1);
    layer->shooterBubble->setPosition(layer->launchX, layer->launchY);
    EXPECT_EQ(layer->getrunningtouchAction(), 0);
    // A delay moves nothing, which shows that a running action on the board layer counts even
    // while the board stands still.
    layer->bubbleLayer->runAction(engine::DelayTime::create(0.5f));
    EXPECT_EQ(layer->getrunningtouchAction(), 1);
}

TEST_F(GameLayerTest, TurnCycleRunsItsStatesInOrder) {
    LevelSpec design;
    design.first = 2;
    // The target, modifier 51, keeps the level from being won by this shot, so the cycle can
    // return to idle.
    design.cells = {at(design, 0, 0, 1, 51), at(design, 0, 1, 3)};
    GameLayer* layer = buildLayer(design);
    ASSERT_NE(layer, nullptr);
    enterPlay(layer);

    // Straight up into the empty middle column: the shot lands at the top.
    touchDown(layer->launchX, 800);
    touchUp(layer->launchX, 800);
    EXPECT_FALSE(layer->isTouchEnabled());
    EXPECT_EQ(layer->board.shotsLeft, 29);
    // The first entry is the state right after the touch ends. Later ones are added on a change,
    // so the list doesn't depend on how long a state lasts.
    std::vector<std::string> seen{states(layer)};
    // Stops at the first idle that follows another state, or after 600 frames if the cycle hangs.
    for (int i = 0; i < 600 && !(seen.size() > 1 && seen.back() == "idle"); ++i) {
        step();
        if (states(layer) != seen.back()) seen.push_back(states(layer));
    }
    const std::vector<std::string> expected{"resume_game", "update_bubble", "update_floating", "update_checkstate", "idle"};
    EXPECT_EQ(seen, expected);
    EXPECT_TRUE(g_LevelInfoData->cells[0][5].occupied);
    EXPECT_EQ(g_LevelInfoData->cells[0][5].typeID, 2);
    EXPECT_EQ(layer->board.levelResult, 0);  // the target is still on the board, shots are left
    EXPECT_EQ(layer->getrunningtouchAction(), 0);
}

TEST_F(GameLayerTest, NoTargetLeftWinsAtTheCheck) {
    LevelSpec design;
    // The same bubble without modifier 51: no target exists, so the check at the end of the first
    // turn gives result 1.
    design.cells = {at(design, 0, 0, 1)};
    GameLayer* layer = buildLayer(design);
    ASSERT_NE(layer, nullptr);
    enterPlay(layer);
    touchDown(layer->launchX, 800);
    touchUp(layer->launchX, 800);
    for (int i = 0; i < 600 && layer->board.levelResult == 0; ++i) step();
    EXPECT_EQ(layer->board.levelResult, 1);
}

TEST_F(GameLayerTest, DestructionClearsThePreLevelSwitches) {
    struct Case {
        const char* name;
        bool ext, swap;
        int first;
        // Boosters expected back: one rainbow if kind 14 is still in the launcher, one swap if
        // switch mode was on and nothing was shot.
        int rainbowBack, swapBack;
    };
    const Case cases[] = {
        {"plain level", false, false, 1, 0, 0},
        {"switch mode, nothing shot", false, true, 1, 0, 1},
        {"rainbow left in the launcher", true, false, 14, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both counts start at 0, so the values read after destruction are exactly what the layer
        // gave back.
        UserDataManager::g_nboosters_count[0] = 0;
        UserDataManager::g_nboosters_count[2] = 0;
        g_isExt_code = c.ext;
        g_bswitch = c.swap;
        addBubbleCount = 3;
        LevelSpec design;
        design.first = c.first;
        GameLayer* layer = buildLayer(design);
        ASSERT_NE(layer, nullptr);
        EXPECT_EQ(layer->board.extMode, c.ext);
        EXPECT_EQ(layer->board.switchMode, c.swap);
        layer->removeFromParent();
        // buildLayer left a reference in the pool, and no frame has run since. Leaving the scene
        // therefore doesn't destroy the layer; clearing the pool does, and the destructor has to
        // run before the checks.
        engine::AutoreleasePool::getInstance()->clear();  // the layer is gone now
        EXPECT_FALSE(g_isExt_code);
        EXPECT_FALSE(g_bswitch);
        EXPECT_EQ(addBubbleCount, 0);
        EXPECT_EQ(UserDataManager::g_nboosters_count[0], c.rainbowBack);
        EXPECT_EQ(UserDataManager::g_nboosters_count[2], c.swapBack);
    }
}

TEST_F(GameLayerTest, SwapKeyExchangesTheShooterKinds) {
    LevelSpec design;
    design.first = 0;
    design.second = 3;
    design.cells = {at(design, 0, 0, 1, 51)};
    GameLayer* layer = buildLayer(design);
    ASSERT_NE(layer, nullptr);
    enterPlay(layer);
    key(engine::KeyCode::KEY_SWAP);
    // Gives the swap time to finish. The two kinds differ, and both the board's numbers and the
    // shooter's sprite have to show the exchange.
    for (int i = 0; i < 60; ++i) step();
    EXPECT_EQ(layer->board.currentKind, 3);
    EXPECT_EQ(layer->board.nextKind, 0);
    EXPECT_EQ(layer->shooterBubble->kind, 3);
}

}  // namespace

// The pause button of the in-play page and the pause dialog: when pausing is
// refused, the music and sound switches, resuming, and home and replay
// before and after the first shot.
#include <gtest/gtest.h>

#include <algorithm>

#include "Classes/intro/IntroFixture.h"
#include "media/SoundEffectManager.h"
#include "pages/BackHomePage.h"
#include "pages/GameMainPage.h"
#include "pages/LoadingSwitchPage.h"
#include "pages/PausePage.h"

using intro_test::IntroFixture;
using TAVO_GAME_LIB::GameLayerPage;
using TAVO_GAME_LIB::PausePage;
using TAVO_GAME_LIB::UserDataManager;

namespace {

// Drives pausing through simulated touches and back-key presses on level 12, then checks which
// pages stand on the page root. A test brings the level into play, taps the pause block, waits
// until the dialog takes touches and taps one of its blocks. What follows is read from the play
// layer's touch state, the settings flags, the audio engine and the recorded host calls. The order
// matters: a tap sent before the dialog takes touches would not show what its buttons do.
class PauseTest : public IntroFixture {
protected:
    // Level 12 in play, touches on.
    GameLayer* playing() {
        // A failed open yields null without running the entrance, so callers assert the result
        // before they use it.
        GameLayer* play = open(12);
        if (play) playIn();
        return play;
    }

    void tapBlock(const int form, const int block) { tap(centreOf(form, block)); }
    void tapPause() { tapBlock(GameLayerPage::kForm, GameLayerPage::kPauseBlock); }

    // The pause dialog once it takes touches; null when none opened.
    PausePage* dialog() {
        // Takes the first dialog found and waits up to 120 steps for it to take touches. Non-null
        // says that a dialog opened; the outcome of the wait is not passed on.
        const auto open = pagesOf<PausePage>();
        if (open.empty()) return nullptr;
        PausePage* pause = open.front();
        stepUntil([pause] { return pause->isTouchEnable(); }, 120);
        return pause;
    }

    // Fires straight up and waits until the turn has settled.
    void shoot(GameLayer* play) {
        // Press and release share the launcher's x, so the aim is vertical. One idle flag would
        // not prove that the turn is over: the touch action must be back at 0 and the four
        // scheduled updates gone. The extra 0.8 seconds let what follows them play out.
        touchDown(play->launchX, 900.0f);
        touchUp(play->launchX, 900.0f);
        stepUntil([play] {
            return play->getrunningtouchAction() == 0 && !play->isScheduled("update_floating") &&
                   !play->isScheduled("update_checkstate") && !play->isScheduled("resume_game") &&
                   !play->isScheduled("update_bubble");
        });
        step(framesOf(0.8));
    }

    // A block counts as open when it is both visible and listed among the touch areas. A switch
    // that merely hid its picture but still took taps, or the reverse, would pass one half and
    // fail the other. A missing node counts as closed.
    bool blockOpen(const PausePage* pause, const int block) const {
        const engine::Node* node = pause->getNodeIn(block, false);
        const auto& areas = pause->getTouchAreas();
        return node && node->isVisible() && std::find(areas.begin(), areas.end(), block) != areas.end();
    }
};

TEST_F(PauseTest, PausingWhileATouchActionRunsDoesNothing) {
    // Uses open() instead of playing(), because playing() would run the entrance to its end and
    // the first half needs the board still moving.
    GameLayer* play = open(12);
    ASSERT_NE(play, nullptr);
    play->curtainHasReady();
    step(5);  // the board is rising
    // Both ways of pausing are tried in the same state, since the button and the back key must
    // obey the same refusal.
    tapPause();
    key(engine::KeyCode::KEY_BACK);
    step();
    EXPECT_EQ(countPages<PausePage>(), 0);

    // stepUntil gives a negative number when its condition is not met in time, so this stops the
    // test if the entrance does not finish.
    ASSERT_GE(stepUntil([play] { return play->isTouchEnabled(); }), 0);
    touchDown(play->launchX, 900.0f);
    touchUp(play->launchX, 900.0f);
    step(6);  // the shot is in the air
    // Proves the precondition: the shot is still under way after six frames. Without it, a shot
    // that had already settled would make the refusal below meaningless.
    ASSERT_EQ(play->getrunningtouchAction(), 1);
    tapPause();
    key(engine::KeyCode::KEY_BACK);
    step();
    EXPECT_EQ(countPages<PausePage>(), 0);
}

TEST_F(PauseTest, ThePauseButtonAndTheBackKeyPauseAndResumeTheLevel) {
    GameLayer* play = playing();
    ASSERT_NE(play, nullptr);
    struct Case {
        const char* name;
        bool backKeyOpens;
        bool backKeyResumes;
    };
    // The values are name, backKeyOpens and backKeyResumes. Both cases run on the same level, so
    // the second also shows that a resumed level can be paused again.
    const Case cases[] = {{"button, resume", false, false}, {"back key, back key", true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.backKeyOpens) {
            key(engine::KeyCode::KEY_BACK);
        } else {
            tapPause();
        }
        PausePage* pause = dialog();
        ASSERT_NE(pause, nullptr);
        EXPECT_EQ(pause->getLocalZOrder(), PausePage::kZOrder);
        // The backdrop is looked up by tag and by the dialog's own z-order, so one belonging to a
        // page at another height does not count.
        EXPECT_NE(TAVO_GAME_LIB::UILayer::getCurrent()->findBackdrop(TAVO_GAME_LIB::UILayer::kBackdropTag,
                                                                    PausePage::kZOrder),
                  nullptr);
        EXPECT_FALSE(play->isTouchEnabled());
        if (c.backKeyResumes) {
            // The key that resumes is also the key that pauses. If one press reached both the
            // dialog and the level, a second dialog would open, which the count after the wait
            // would reveal.
            key(engine::KeyCode::KEY_BACK);
        } else {
            tapBlock(PausePage::kForm, PausePage::kResumeBlock);
        }
        // Checked before any further step: touches return with the resume itself, not when the
        // dialog has finished leaving.
        EXPECT_TRUE(play->isTouchEnabled());
        // Gives the closing dialog 0.6 seconds to go before pages and backdrops are counted.
        step(framesOf(0.6));
        EXPECT_EQ(countPages<PausePage>(), 0) << "one back key resumes without pausing again";
        EXPECT_EQ(TAVO_GAME_LIB::UILayer::getCurrent()->findBackdrop(TAVO_GAME_LIB::UILayer::kBackdropTag,
                                                                    PausePage::kZOrder),
                  nullptr);
    }
}

TEST_F(PauseTest, ResumingDuringTheEntranceLeavesTouchesToTheEntrance) {
    GameLayer* play = open(12, true);
    ASSERT_NE(play, nullptr);
    play->curtainHasReady();
    // Stops in the gap between the board's arrival and the launcher's. A pause is accepted here
    // although the entrance has not handed over touches yet.
    ASSERT_GE(stepUntil([this] { return boardArrived(); }), 0);
    tapPause();  // the board has arrived: nothing runs that the gate sees
    ASSERT_NE(dialog(), nullptr);
    tapBlock(PausePage::kForm, PausePage::kResumeBlock);
    // Resuming must restore the state from before the pause, not simply switch touches on.
    // Otherwise the player could fire while the launcher is still missing.
    EXPECT_FALSE(play->isTouchEnabled()) << "the crystal launcher is not in place yet";
    EXPECT_FALSE(shootersShown());
    // The entrance goes on after the resume and turns touches on itself, and by then the shooters
    // are shown.
    ASSERT_GE(stepUntil([play] { return play->isTouchEnabled(); }), 0);
    EXPECT_TRUE(shootersShown());
}

TEST_F(PauseTest, TheSwitchesFollowAndChangeTheMusicAndSoundSettings) {
    // Set before the level opens, so that it starts without music. Switching music on later must
    // therefore start playback, as there is nothing to continue.
    UserDataManager::g_bmusic_flag = false;
    GameLayer* play = playing();
    ASSERT_NE(play, nullptr);
    // Set before the dialog opens, because the dialog's first picture of the switches is compared
    // with these flags.
    UserDataManager::g_bsound_flag = true;
    tapPause();
    PausePage* pause = dialog();
    ASSERT_NE(pause, nullptr);
    // Music is off: its "switch on" block shows; sound is on: its "switch off".
    EXPECT_TRUE(blockOpen(pause, PausePage::kMusicOnBlock));
    EXPECT_FALSE(blockOpen(pause, PausePage::kMusicOffBlock));
    EXPECT_TRUE(blockOpen(pause, PausePage::kSoundOffBlock));
    EXPECT_FALSE(blockOpen(pause, PausePage::kSoundOnBlock));

    // One tap must change three things together: the saved flag, the actual playback and the pair
    // of switch blocks. Checking one alone would miss a switch that shows one state and plays
    // another.
    tapBlock(PausePage::kForm, PausePage::kMusicOnBlock);
    EXPECT_TRUE(UserDataManager::g_bmusic_flag);
    EXPECT_TRUE(engine::AudioEngine::getInstance()->isBackgroundMusicPlaying())
        << "music switched on plays even when the level started without it";
    EXPECT_TRUE(blockOpen(pause, PausePage::kMusicOffBlock));
    EXPECT_FALSE(blockOpen(pause, PausePage::kMusicOnBlock));

    tapBlock(PausePage::kForm, PausePage::kMusicOffBlock);
    EXPECT_FALSE(UserDataManager::g_bmusic_flag);
    EXPECT_FALSE(engine::AudioEngine::getInstance()->isBackgroundMusicPlaying());

    tapBlock(PausePage::kForm, PausePage::kSoundOffBlock);
    EXPECT_FALSE(UserDataManager::g_bsound_flag);
    // Sound is held in two places, the user flag and the manager's closed state. They are
    // opposites: flag false goes with closed true.
    EXPECT_TRUE(TAVO_GAME_LIB::SoundEffectManager::getInstance()->isSoundClosed());
    EXPECT_TRUE(blockOpen(pause, PausePage::kSoundOnBlock));
    tapBlock(PausePage::kForm, PausePage::kSoundOnBlock);
    EXPECT_TRUE(UserDataManager::g_bsound_flag);
    EXPECT_FALSE(TAVO_GAME_LIB::SoundEffectManager::getInstance()->isSoundClosed());

    // The other buttons stay touchable after the toggles.
    tapBlock(PausePage::kForm, PausePage::kResumeBlock);
    EXPECT_TRUE(play->isTouchEnabled());
}

TEST_F(PauseTest, HomeAndReplayBeforeTheFirstShotLeaveWithoutAsking) {
    for (const int block : {PausePage::kHomeBlock, PausePage::kReplayBlock}) {
        SCOPED_TRACE(block == PausePage::kHomeBlock ? "home" : "replay");
        // The count is changed without a shot being fired. If leaving asked whenever this number
        // had moved, the test would find the confirmation instead of the loading page.
        addBubbleCount = 3;  // extra shots from the preview dialog are not a shot
        GameLayer* play = playing();
        ASSERT_NE(play, nullptr);
        tapPause();
        ASSERT_NE(dialog(), nullptr);
        // Drops the calls made while the level opened, so the finish call found below comes from
        // leaving.
        hostCalls.clear();
        tapBlock(PausePage::kForm, block);
        // The loading page is there right after the tap, while the pause dialog and the play page
        // are given 0.6 seconds to go.
        EXPECT_EQ(countPages<TAVO_GAME_LIB::LoadingSwitchPage>(), 1);
        step(framesOf(0.6));
        EXPECT_EQ(countPages<PausePage>(), 0);
        EXPECT_EQ(countPages<GameLayerPage>(), 0);
        EXPECT_EQ(countPages<TAVO_GAME_LIB::GameMainPage>(), 1);
        // Both buttons lead to the map; the flag tells them apart. It is true for replay, where
        // the map is to open the level again, and false for home.
        EXPECT_EQ(TAVO_GAME_LIB::GameMainPage::instance->isReopenLevel(), block == PausePage::kReplayBlock);
        EXPECT_EQ(page()->getGameLayer(), nullptr) << "the play layer went with cleanup";
        EXPECT_NE(std::find(hostCalls.begin(), hostCalls.end(), "UM_finishLevel 12"), hostCalls.end());
        // The second pass opens level 12 once more and counts pages again, so the tree is emptied
        // and the held page let go first.
        TAVO_GAME_LIB::UILayer::getCurrent()->getPageRoot()->removeAllChildren();
        held = nullptr;
        step();
    }
}

TEST_F(PauseTest, HomeAndReplayAfterAShotAskFirst) {
    for (const int block : {PausePage::kHomeBlock, PausePage::kReplayBlock}) {
        SCOPED_TRACE(block == PausePage::kHomeBlock ? "home" : "replay");
        GameLayer* play = playing();
        ASSERT_NE(play, nullptr);
        // The one difference from the test before: a settled shot now counts as play that would be
        // lost.
        shoot(play);
        tapPause();
        ASSERT_NE(dialog(), nullptr);
        tapBlock(PausePage::kForm, block);
        step(framesOf(0.6));
        // Leaving must not have begun yet: the pause dialog is gone, but no loading page has come
        // and the play page is still there.
        EXPECT_EQ(countPages<TAVO_GAME_LIB::LoadingSwitchPage>(), 0);
        EXPECT_EQ(countPages<PausePage>(), 0);
        EXPECT_EQ(countPages<GameLayerPage>(), 1) << "the level stays until the player confirms";
        const auto asks = pagesOf<TAVO_GAME_LIB::BackHomePage>();
        ASSERT_EQ(asks.size(), 1u);
        const bool replay = block == PausePage::kReplayBlock;
        EXPECT_EQ(asks.front()->isReplay(), replay);
        // The two confirmations stand at different heights, 1000 for replay and 1020 for home.
        EXPECT_EQ(asks.front()->getLocalZOrder(), replay ? 1000 : 1020);
        // One backdrop: the confirmation's own, the dialog's went at once.
        int backdrops = 0;
        // Counts by tag at whatever z-order, unlike findBackdrop. A backdrop left behind by the
        // pause dialog would make this 2.
        for (engine::Node* n : TAVO_GAME_LIB::UILayer::getCurrent()->getPageRoot()->getChildren())
            if (n->getTag() == TAVO_GAME_LIB::UILayer::kBackdropTag) ++backdrops;
        EXPECT_EQ(backdrops, 1);
        TAVO_GAME_LIB::UILayer::getCurrent()->getPageRoot()->removeAllChildren();
        held = nullptr;
        step();
    }
}

}  // namespace

// The settings dialog: the switch pairs follow the player's settings, switch
// music and sound effects, and end up in the saved record; the aim helper's
// switch ends up in the play options file.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "DialogFixture.h"
#include "pages/SettingPage.h"
#include "ui/PlayOptions.h"

using namespace TAVO_GAME_LIB;

namespace {

// The switches are tapped as a player would, and the result is followed into the flags, the audio
// engine and the saved files. Music and sound live in UserDataManager and go with the game record,
// while the aim helper belongs to PlayOptions and has a file of its own. Each setting has two
// buttons, of which the one leading to the other state is on show. The flags are static and
// outlive a page, so tests that loop set them again before opening the next dialog.
class SettingPageTest : public DialogFixture {
protected:
    SettingPage* open() { return show(SettingPage::create(), SettingPage::kZOrder, false); }
    // A button counts as shown when it is visible and also takes touches. A false answer means at
    // least one of the two is missing, not necessarily both.
    static bool shown(const SettingPage* page, const int block) {
        const std::vector<int>& areas = page->getTouchAreas();
        const bool touchable = std::find(areas.begin(), areas.end(), block) != areas.end();
        return page->getNodeIn(block)->isVisible() && touchable;
    }
    static engine::Vec2 at(const int block) { return centreOf(SettingPage::kForm, block); }
    // Counts the backend calls of one kind since the list was last cleared, so a test clears it
    // right before the step it measures.
    size_t count(const engine::NullAudioBackend::Op op) const {
        return static_cast<size_t>(std::count_if(audio->calls().begin(), audio->calls().end(),
                                                 [op](const auto& c) { return c.op == op; }));
    }
};

TEST_F(SettingPageTest, EachPairShowsTheButtonThatSwitchesToTheOtherState) {
    for (const bool music : {true, false}) {
        for (const bool sound : {true, false}) {
            SCOPED_TRACE(std::string(music ? "music on, " : "music off, ") + (sound ? "sound on" : "sound off"));
            UserDataManager::g_bmusic_flag = music;
            UserDataManager::g_bsound_flag = sound;
            SettingPage* page = open();
            // The button names the state it leads to: with music on it is the off button that
            // shows, and the other way round.
            EXPECT_EQ(shown(page, SettingPage::kMusicOffBlock), music);
            EXPECT_EQ(shown(page, SettingPage::kMusicOnBlock), !music);
            EXPECT_EQ(shown(page, SettingPage::kSoundOffBlock), sound);
            EXPECT_EQ(shown(page, SettingPage::kSoundOnBlock), !sound);
            EXPECT_TRUE(shown(page, SettingPage::kCloseBlock));
            // Taken off directly, without the closing animation, so the next combination opens
            // with no old dialog in the way.
            page->removeFromParent();
        }
    }
}

TEST_F(SettingPageTest, TheSwitchesTurnMusicAndSoundOffAndOnAgainAndAreSavedWithTheRecord) {
    // Something has to be playing first, or switching music off would have nothing to stop and
    // switching it on nothing to bring back.
    engine::AudioEngine::getInstance()->playBackgroundMusic("audio/map.mp3");
    SettingPage* page = open();
    EXPECT_TRUE(called("UM_onEvent uiclick setting"));
    EXPECT_TRUE(UserDataManager::hasSubPage);

    tap(at(SettingPage::kMusicOffBlock));
    EXPECT_FALSE(UserDataManager::g_bmusic_flag);
    EXPECT_FALSE(engine::AudioEngine::getInstance()->isBackgroundMusicPlaying());
    EXPECT_TRUE(shown(page, SettingPage::kMusicOnBlock));
    EXPECT_FALSE(shown(page, SettingPage::kMusicOffBlock));
    tap(at(SettingPage::kSoundOffBlock));
    EXPECT_FALSE(UserDataManager::g_bsound_flag);
    EXPECT_TRUE(SoundEffectManager::getInstance()->isSoundClosed());
    EXPECT_TRUE(shown(page, SettingPage::kSoundOnBlock));

    UserDataManager::saveGameData();
    // Resets the values in memory between saving and loading, so the load has to supply the flags
    // checked next.
    UserDataManager::restoreInitialValues();
    UserDataManager::loadGameData();
    EXPECT_FALSE(UserDataManager::g_bmusic_flag);
    EXPECT_FALSE(UserDataManager::g_bsound_flag);

    tap(at(SettingPage::kMusicOnBlock));
    EXPECT_TRUE(UserDataManager::g_bmusic_flag);
    EXPECT_TRUE(engine::AudioEngine::getInstance()->isBackgroundMusicPlaying());
    tap(at(SettingPage::kSoundOnBlock));
    EXPECT_TRUE(UserDataManager::g_bsound_flag);
    EXPECT_FALSE(SoundEffectManager::getInstance()->isSoundClosed());
    EXPECT_TRUE(shown(page, SettingPage::kMusicOffBlock));
    EXPECT_TRUE(shown(page, SettingPage::kSoundOffBlock));

    UserDataManager::saveGameData();
    UserDataManager::restoreInitialValues();
    // Set to the opposite of what was saved, so a true value after the load can only have come
    // from the record.
    UserDataManager::g_bmusic_flag = false;
    UserDataManager::loadGameData();
    EXPECT_TRUE(UserDataManager::g_bmusic_flag);
    EXPECT_TRUE(UserDataManager::g_bsound_flag);
}

TEST_F(SettingPageTest, MusicSwitchedOffWithNoneStartedAsksTheEngineForNothing) {
    SettingPage* page = open();
    // Leaves out whatever opening the dialog asked of the backend; only the two switches are
    // counted.
    audio->clearCalls();
    tap(at(SettingPage::kMusicOffBlock));
    EXPECT_EQ(count(engine::NullAudioBackend::Op::PauseMusic), 0u);
    tap(at(SettingPage::kMusicOnBlock));
    EXPECT_EQ(count(engine::NullAudioBackend::Op::PlayMusic), 0u) << "no page music was started to come back";
    EXPECT_FALSE(engine::AudioEngine::getInstance()->isBackgroundMusicPlaying());
    (void)page;
}

TEST_F(SettingPageTest, SoundSwitchedOffSilencesTheDialogsOwnClosing) {
    for (const bool byKey : {false, true}) {
        SCOPED_TRACE(byKey ? "back key" : "close button");
        UserDataManager::g_bsound_flag = true;
        // The round before left sound off in both the flag and the sound manager, so both are put
        // back before the dialog opens.
        SoundEffectManager::getInstance()->setSoundClosed(false);
        SettingPage* page = open();
        tap(at(SettingPage::kSoundOffBlock));
        // Cleared after the switch was tapped, so a sound played by that tap does not count
        // against the closing.
        audio->clearCalls();
        if (byKey) {
            key(engine::KeyCode::KEY_BACK);
        } else {
            tap(at(SettingPage::kCloseBlock));
        }
        EXPECT_TRUE(page->isDialogClosing());
        EXPECT_TRUE(audio->playedEffects().empty());
        runOut();
        EXPECT_TRUE(pagesOf<SettingPage>().empty());
        EXPECT_EQ(backdrop(UILayer::kBackdropTag, SettingPage::kZOrder), nullptr);
        EXPECT_FALSE(UserDataManager::hasSubPage);
    }
}

TEST_F(SettingPageTest, TheAimHelperSwitchIsOffAtFirstAndKeptInTheOptionsFileNotTheRecord) {
    SettingPage* page = open();
    EXPECT_TRUE(shown(page, SettingPage::kAimOnBlock));
    EXPECT_FALSE(shown(page, SettingPage::kAimOffBlock));

    tap(at(SettingPage::kAimOnBlock));
    EXPECT_TRUE(PlayOptions::aimHelper());
    EXPECT_TRUE(shown(page, SettingPage::kAimOffBlock));
    EXPECT_FALSE(shown(page, SettingPage::kAimOnBlock));
    // Holds only as long as nothing has saved the game in this data directory, so no step before
    // it may write the record.
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(dataDir()) / "DB_TAVO_GAME_0.db"))
        << "the switch does not write the record";
    // The next run reads it back; a dialog opened then shows it on.
    page->removeFromParent();
    // Drops the options held in memory, so the new dialog can show the switch on only if the tap
    // reached the file.
    PlayOptions::reset();
    page = open();
    EXPECT_TRUE(shown(page, SettingPage::kAimOffBlock));

    tap(at(SettingPage::kAimOffBlock));
    // Reset once more before asking, so the answer is read afresh and is not just the value the
    // tap left in memory.
    PlayOptions::reset();
    EXPECT_FALSE(PlayOptions::aimHelper());
}

}  // namespace

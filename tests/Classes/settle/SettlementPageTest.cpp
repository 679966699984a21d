// The result page on the generated assets: stars from the thresholds, the
// best score and the unlocked level in the record, the hearts of a loss, the
// buttons of each mode and the flags each way out hands to the map.
#include <gtest/gtest.h>

#include <string>

#include "Classes/settle/SettleFixture.h"
#include "engine/audio/AudioEngine.h"
#include "engine/platform/headless/NullAudioBackend.h"
#include "engine/skeleton/SkeletonAnimation.h"
#include "engine/skeleton/Timeline.h"
#include "engine/text/Label.h"
#include "pages/RatePage.h"

namespace {

using TAVO_GAME_LIB::GameMainPage;
using TAVO_GAME_LIB::SettlementPage;
using TAVO_GAME_LIB::UserDataManager;

// Opens the result page with chosen scores, lives and levels and checks what it shows, what it
// writes to UserDataManager and what it reports to the host. Most tests walk a table: set the
// record, call playedLevel(), open the page with openResult(), compare, then clear the pages for
// the next row. The record has to be set before the page opens, because stars, best score,
// unlocked level and fail count are already updated when openResult() returns. The last two tests
// start from a real GameLayerPage instead, so the play layer itself opens the result.
class SettlementPageTest : public SettleFixture {
protected:
    // Ends one table row. The host calls are dropped as well, since countCalls() counts everything
    // recorded so far and the next row expects only its own.
    void clearPages() {
        ui->getPageRoot()->removeAllChildren();
        step();
        hostCalls.clear();
    }
    // Name of the animation now playing on track 0. A null skeleton, an empty track and an entry
    // without animation all give an empty string, so a missing heart shows up as a failed
    // comparison and not as a crash.
    static std::string animationOf(engine::SkeletonAnimation* skeleton) {
        engine::skeleton::TrackEntry* entry = skeleton ? skeleton->getCurrent(0) : nullptr;
        return entry && entry->getAnimation() ? entry->getAnimation()->getName() : std::string();
    }
};

TEST_F(SettlementPageTest, StarsFollowTheThresholdsAndAReplayNeverLowersThem) {
    // kept is the star record before the level, stars what this result earns, recorded what the
    // record holds afterwards.
    struct Case {
        int score, kept, stars, recorded;
    };
    // The thresholds are 100, 200 and 300 and each is inclusive: 99 earns nothing, 100 and 199
    // earn one star, 200 earns two.
    const Case cases[] = {
        {99, 0, 0, 0}, {100, 0, 1, 1}, {199, 0, 1, 1}, {200, 0, 2, 2}, {300, 0, 3, 3}, {5000, 0, 3, 3},
        {150, 3, 1, 3},  // a weaker replay keeps the old three
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("score " + std::to_string(c.score));
        UserDataManager::g_nlevel_star[2] = c.kept;
        playedLevel(3, c.score);
        SettlementPage* page = openResult(true);
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(page->getStars(), c.stars);
        EXPECT_EQ(UserDataManager::g_nlevel_star[2], c.recorded);
        // The page shows the stars of this play, not those of the record: the replay with 150
        // points lights one star while the record stays at three.
        for (int i = 0; i < 3; ++i) EXPECT_EQ(isShown(page, SettlementPage::kFirstStarBlock + i), i < c.stars) << i;
        clearPages();
    }
}

TEST_F(SettlementPageTest, TheBestScoreIsRecordedAndCountedUpOnlyWhenBeaten) {
    // previousShown is the best score the page remembers from before this result; it stays the old
    // value even when the record has been raised.
    struct Case {
        bool win;
        int best, score, recorded, previousShown;
    };
    const Case cases[] = {
        {true, 0, 0, 0, 0},          // a first result of 0 is still a best of 0
        {true, 0, 250, 250, 0},      {true, 500, 300, 500, 500},
        {true, 500, 800, 800, 500},  {false, 400, 900, 900, 400},  // a loss records its score too
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("best " + std::to_string(c.best) + " score " + std::to_string(c.score));
        UserDataManager::g_nlevel_score[6] = c.best;
        playedLevel(7, c.score);
        SettlementPage* page = openResult(c.win);
        ASSERT_NE(page, nullptr);
        // Level 7 has index 6. For best 500 and score 800 the record already holds 800 here, while
        // getPreviousBest() still gives 500, the value the record had before.
        EXPECT_EQ(UserDataManager::g_nlevel_score[6], c.recorded);
        EXPECT_EQ(page->getPreviousBest(), c.previousShown);
        ASSERT_NE(page->getScoreLabel(), nullptr);
        ASSERT_NE(page->getBestLabel(), nullptr);
        EXPECT_EQ(page->getScoreLabel()->getString(), std::to_string(c.score));
        // After 240 frames the label has to rest on the higher of the two: best 500 with score 300
        // reads 500, best 400 with a lost 900 reads 900.
        EXPECT_EQ(page->getBestLabel()->getString(), std::to_string(std::max(c.score, c.previousShown)));
        clearPages();
    }
}

TEST_F(SettlementPageTest, AWinUnlocksTheNextLevelButNeverBeyondTheLastOrBackwards) {
    struct Case {
        bool win;
        int available, level, after;
    };
    // Winning the highest open level opens the next one, 3 to 4, and 1700 is the ceiling. Winning
    // level 6 with only 2 open raises the value to 6, not to 7. A loss changes nothing.
    const Case cases[] = {
        {true, 3, 3, 4},  {true, 9, 3, 9},  // an older level changes nothing
        {true, 2, 6, 6},  {true, 1699, 1699, 1700}, {true, 1700, 1700, 1700}, {false, 3, 3, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("available " + std::to_string(c.available) + " level " + std::to_string(c.level));
        UserDataManager::g_nAvailable_Level = c.available;
        playedLevel(c.level, 250);
        ASSERT_NE(openResult(c.win), nullptr);
        EXPECT_EQ(UserDataManager::g_nAvailable_Level, c.after);
        clearPages();
    }
}

TEST_F(SettlementPageTest, ALossBreaksTheNextHeartAndEmptiesTheSpentOnes) {
    struct Case {
        int lives;
        int empty;     // slots showing the empty heart, from the first
        int breaking;  // the slot that breaks, -1 none
    };
    // With up to five lives, 5 - lives slots are empty and the slot after them breaks: 2 lives
    // give slots 0 to 2 empty and slot 3 breaking. With 0 lives no slot is left to break, and with
    // 7 the five slots stay whole.
    const Case cases[] = {{5, 0, 0}, {2, 3, 3}, {1, 4, 4}, {0, 5, -1}, {7, 0, -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE("lives " + std::to_string(c.lives));
        UserDataManager::g_nlive = c.lives;
        UserDataManager::g_nlevel_failcount[3] = 2;
        playedLevel(4, 50);
        SettlementPage* page = openResult(false);
        ASSERT_NE(page, nullptr);
        for (int slot = 0; slot < 5; ++slot) {
            const int block = SettlementPage::kHeartSlots[slot];
            // A slot shows either a skeleton or its still picture, not both. Empty and breaking
            // slots have a skeleton and a hidden block; an untouched slot has no skeleton, so
            // getHeart() gives null for it.
            engine::SkeletonAnimation* heart = page->getHeart(slot);
            if (slot < c.empty) {
                EXPECT_EQ(animationOf(heart), SettlementPage::kHeartEmpty) << slot;
                EXPECT_FALSE(isShown(page, block)) << slot;
            } else if (slot == c.breaking) {
                ASSERT_NE(heart, nullptr) << slot;
                EXPECT_FALSE(isShown(page, block)) << slot;
            } else {
                EXPECT_EQ(heart, nullptr) << slot;
                EXPECT_TRUE(isShown(page, block)) << "slot " << slot << " keeps its picture";
            }
        }
        if (c.breaking >= 0) {
            // The breaking heart ends as an empty one.
            step(240);
            EXPECT_EQ(animationOf(page->getHeart(c.breaking)), SettlementPage::kHeartEmpty);
        }
        // The fail count of level 4, at index 3, goes from 2 to 3 just by showing the loss; no
        // button has been pressed yet.
        EXPECT_EQ(UserDataManager::g_nlevel_failcount[3], 3);
        EXPECT_EQ(page->getStars(), 0);
        EXPECT_TRUE(isTouchArea(page, SettlementPage::kRetryBlock));
        EXPECT_FALSE(isTouchArea(page, SettlementPage::kHomeBlock));
        EXPECT_FALSE(isShown(page, SettlementPage::kContinueBlock));
        clearPages();
    }
}

TEST_F(SettlementPageTest, AWinShowsItsButtonsAndTheRateButtonFromLevelFive) {
    // The levels lie around the limit: 4 has no rate button, 5 has the button and a dialog that
    // opens unasked, 6 has the button alone.
    for (const int level : {4, 5, 6}) {
        SCOPED_TRACE(level);
        playedLevel(level, 250);
        SettlementPage* page = openResult(true);
        ASSERT_NE(page, nullptr);
        for (const int block : {SettlementPage::kContinueBlock, SettlementPage::kReplayBlock, SettlementPage::kHomeBlock}) {
            EXPECT_TRUE(isShown(page, block)) << block;
            EXPECT_TRUE(isTouchArea(page, block)) << block;
        }
        EXPECT_EQ(isShown(page, SettlementPage::kRateBlock), level >= 5);
        EXPECT_EQ(isTouchArea(page, SettlementPage::kRateBlock), level >= 5);
        EXPECT_FALSE(isShown(page, SettlementPage::kRetryBlock));
        // Level 5 asks for a rating by itself, with the continue button.
        EXPECT_EQ(pagesOf<TAVO_GAME_LIB::RatePage>().size(), level == 5 ? 1u : 0u);
        // Level 6 is used for the tap because no rate dialog is open there yet, so the one found
        // afterwards must come from the button.
        if (level == 6) {
            tapBlock(SettlementPage::kForm, SettlementPage::kRateBlock);
            step(30);
            EXPECT_EQ(pagesOf<TAVO_GAME_LIB::RatePage>().size(), 1u);
            // The rate dialog owns the back key; the result page stays.
            key(engine::KeyCode::KEY_BACK);
            EXPECT_FALSE(page->isLeaving());
        }
        clearPages();
    }
}

TEST_F(SettlementPageTest, TheResultNamesTheLevelAndALossSaysWhy) {
    // The title depends on win and level only. The reason is written for a loss with a known code;
    // kFailUnknown and an unlisted code such as 42 leave the block hidden, and a win ignores the
    // reason it is given.
    const struct {
        bool win;
        int reason;
        const char* title;
        const char* why;  // nullptr: no reason shown
    } cases[] = {
        {true, SettlementPage::kFailUnknown, "Level 6 complete!", nullptr},
        {true, SettlementPage::kFailOutOfShots, "Level 6 complete!", nullptr},  // a win has no reason
        {false, SettlementPage::kFailOutOfShots, "Level 6 failed", "Out of shots!"},
        {false, SettlementPage::kFailTooFewTargets, "Level 6 failed", "Too few pine cones are left to win."},
        {false, SettlementPage::kFailDeathBubble, "Level 6 failed", "The shot landed next to the death bubble!"},
        {false, SettlementPage::kFailUnknown, "Level 6 failed", nullptr},
        {false, 42, "Level 6 failed", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.title) + " / " + std::to_string(c.reason));
        playedLevel(6, c.win ? 250 : 40);
        SettlementPage* page = openResult(c.win, 240, c.reason);
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(textIn(page, SettlementPage::kLevelNumberBlock), c.title);
        EXPECT_EQ(isShown(page, SettlementPage::kFailReasonBlock), c.why != nullptr);
        if (c.why) {
            EXPECT_EQ(textIn(page, SettlementPage::kFailReasonBlock), c.why);
        }
        // The round buttons of a win say what they do; a loss has neither.
        EXPECT_EQ(isShown(page, SettlementPage::kHomeLabelBlock), c.win);
        EXPECT_EQ(isShown(page, SettlementPage::kReplayLabelBlock), c.win);
        if (c.win) {
            EXPECT_EQ(textIn(page, SettlementPage::kHomeLabelBlock), "Home");
            EXPECT_EQ(textIn(page, SettlementPage::kReplayLabelBlock), "Replay");
        }
        clearPages();
    }
}

TEST_F(SettlementPageTest, LevelsAboveFiveHundredReportTheirResultInTotal) {
    struct Case {
        bool win;
        int level;
        std::vector<std::string> sent;
        bool total;
    };
    // The extra level_total event starts above 500, so 500 and 501 stand on either side of the
    // limit. A score of 250 explains the star_2 label of the wins.
    const Case cases[] = {
        {true, 501, {"UM_onEvent level_total level_501_win", "UM_finishLevel 501", "UM_onEvent level_501 star_2"}, true},
        {true, 500, {"UM_finishLevel 500", "UM_onEvent level_500 star_2", "UM_onEvent uiclick settlement"}, false},
        {false, 501, {"UM_onEvent level_total level_501_fail", "UM_failLevel 501"}, true},
        {false, 12, {"UM_failLevel 12"}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.level) + (c.win ? " won" : " lost"));
        UserDataManager::g_nAvailable_Level = c.level;
        playedLevel(c.level, 250);
        ASSERT_NE(openResult(c.win), nullptr);
        for (const std::string& call : c.sent) EXPECT_TRUE(called(call)) << call;
        // The total is counted by prefix and must be exactly one, which also catches a report sent
        // twice; the per-level event "level_501" doesn't match that prefix.
        EXPECT_EQ(countCalls("UM_onEvent level_total"), c.total ? 1 : 0);
        clearPages();
    }
}

// Every way out: the transition page saves the record, and the map comes
// with the flags that decide whether the preview dialog opens again.
TEST_F(SettlementPageTest, EachWayOutLeadsToTheMapWithItsFlagsAndOnlyRetrySpendsALife) {
    // fromCover and reopen are the flags the new map page must carry; lives and time are the
    // values before the way out, livesAfter and timeAfter those expected once the button or key
    // has acted.
    struct Case {
        const char* name;
        bool win;
        int block;  // -1: the back key
        int lives, time;
        bool fromCover, reopen;
        int livesAfter, timeAfter;
    };
    // Retry costs one life and takes 600 off the time: 3000 becomes 2400, 900 becomes 300. It
    // reopens the preview only while a life remains, so the last life leads to the plain map.
    // Replay after a win reopens the preview for free.
    const Case cases[] = {
        {"continue", true, SettlementPage::kContinueBlock, 5, 3000, false, false, 5, 3000},
        {"replay", true, SettlementPage::kReplayBlock, 5, 3000, false, true, 5, 3000},
        {"home", true, SettlementPage::kHomeBlock, 5, 3000, true, false, 5, 3000},
        {"back after a win", true, -1, 5, 3000, false, false, 5, 3000},
        {"retry with 5 lives", false, SettlementPage::kRetryBlock, 5, 3000, false, true, 4, 2400},
        {"retry with the last life", false, SettlementPage::kRetryBlock, 1, 900, false, false, 0, 300},
        {"back after a loss", false, -1, 3, 2000, false, false, 3, 2000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UserDataManager::g_nlive = c.lives;
        UserDataManager::g_nTime = c.time;
        // Zeroed so that the check below can tell whether this way out set it; of all the ways,
        // retry alone does.
        UserDataManager::current_play_time = 0;
        UserDataManager::g_nAvailable_Level = 20;
        playedLevel(12, 250);
        SettlementPage* page = openResult(c.win);
        ASSERT_NE(page, nullptr);
        if (c.block < 0)
            key(engine::KeyCode::KEY_BACK);
        else
            tapBlock(SettlementPage::kForm, c.block);
        // Lives and time are compared right after the input, before any further frame: the cost is
        // booked at the tap, not when the map arrives.
        EXPECT_TRUE(page->isLeaving());
        EXPECT_EQ(UserDataManager::g_nlive, c.livesAfter);
        EXPECT_EQ(UserDataManager::g_nTime, c.timeAfter);
        EXPECT_EQ(UserDataManager::current_play_time != 0, c.block == SettlementPage::kRetryBlock);
        // A second tap while leaving spends nothing more.
        if (c.block >= 0) tapBlock(SettlementPage::kForm, c.block);
        EXPECT_EQ(UserDataManager::g_nlive, c.livesAfter);
        step(60);
        EXPECT_TRUE(pagesOf<SettlementPage>().empty());
        const auto maps = pagesOf<GameMainPage>();
        ASSERT_EQ(maps.size(), 1u);
        EXPECT_EQ(maps[0]->isFromCover(), c.fromCover);
        EXPECT_EQ(maps[0]->isReopenLevel(), c.reopen);
        // The backdrop is looked up by tag and z order apart from the page, so one left behind
        // over the map would be noticed even though the page itself is gone.
        EXPECT_EQ(ui->findBackdrop(TAVO_GAME_LIB::UILayer::kBackdropTag, SettlementPage::kZOrder), nullptr);
        EXPECT_TRUE(savedRecordExists());
        clearPages();
    }
}

TEST_F(SettlementPageTest, ContinueAsksForThePassLevelAdThatTheLevelEarns) {
    struct Case {
        int level;
        bool inPlayAdShown;
        const char* ad;  // null: none
    };
    // Level 3 earns custom1, 6 and 30 earn passlevel, 5 earns none. From 31 on the table shows
    // passlevel only when isShowPassAD was set before the result opened.
    const Case cases[] = {{3, false, "showFullAd custom1"}, {5, false, nullptr},  {6, false, "showFullAd passlevel"},
                          {30, false, "showFullAd passlevel"}, {31, false, nullptr}, {31, true, "showFullAd passlevel"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        UserDataManager::foreShowADTime = 0;
        UserDataManager::g_nAvailable_Level = c.level;
        playedLevel(c.level, 250);
        isShowPassAD = c.inPlayAdShown;
        ASSERT_NE(openResult(true), nullptr);
        tapBlock(SettlementPage::kForm, SettlementPage::kContinueBlock);
        // The ad has to fall between frame 20 and frame 50 after the tap; checking both ends shows
        // that it is delayed and that it does come.
        step(20);
        EXPECT_EQ(countCalls("showFullAd"), 0) << "the ad waits half a second";
        step(30);
        EXPECT_EQ(countCalls("showFullAd"), c.ad ? 1 : 0);
        if (c.ad) {
            EXPECT_TRUE(called(c.ad));
        }
        clearPages();
    }
    // With ads switched off nothing is asked for.
    UserDataManager::isCloseAD = true;
    UserDataManager::foreShowADTime = 0;
    // Level 3 earns custom1 in the table above, so the zero here comes from the switch and not
    // from the level.
    playedLevel(3, 250);
    ASSERT_NE(openResult(true), nullptr);
    tapBlock(SettlementPage::kForm, SettlementPage::kContinueBlock);
    step(60);
    EXPECT_EQ(countCalls("showFullAd"), 0);
}

}  // namespace

namespace {

// From a level being played: the play layer's end opens the result page over
// the in-play page, and leaving it takes the play layer and the in-play page
// away for the map.
TEST_F(SettlementPageTest, TheEndOfALevelOpensThePageAndLeavingReplacesTheLevelByTheMap) {
    for (const bool win : {true, false}) {
        SCOPED_TRACE(win ? "won" : "lost");
        UserDataManager::g_nAvailable_Level = 3;
        UserDataManager::g_nlive = 5;
        auto* game = TAVO_GAME_LIB::GameLayerPage::create(3);
        ASSERT_NE(game, nullptr);
        ui->popup(game, 0, false, false);
        step(30);
        GameLayer* layer = game->getGameLayer();
        ASSERT_NE(layer, nullptr);
        // A score equal to star2 earns two stars on a win. The loss gets the same score and must
        // still show none.
        g_nscore = g_LevelInfoData ? g_LevelInfoData->star2 : 0;
        if (win)
            layer->goto_completelayer();
        else
            layer->goto_gamefaillayer();
        // No frame is stepped between the layer's end and this look, so the result page has to be
        // opened within the call itself.
        const auto results = pagesOf<SettlementPage>();
        ASSERT_EQ(results.size(), 1u);
        EXPECT_EQ(results[0]->getLocalZOrder(), SettlementPage::kZOrder);
        EXPECT_NE(ui->findBackdrop(TAVO_GAME_LIB::UILayer::kBackdropTag, SettlementPage::kZOrder), nullptr);
        step(240);
        EXPECT_EQ(results[0]->getStars(), win ? 2 : 0);
        // The loss leaves through retry with five lives, so four remain and the map is told to
        // reopen the level; the win leaves through continue and must not reopen it.
        tapBlock(SettlementPage::kForm, win ? SettlementPage::kContinueBlock : SettlementPage::kRetryBlock);
        step(60);
        EXPECT_TRUE(pagesOf<SettlementPage>().empty());
        EXPECT_TRUE(pagesOf<TAVO_GAME_LIB::GameLayerPage>().empty());
        // The layer's own pointer has to be cleared along with the page, or later callers would
        // reach a page that has left the tree.
        EXPECT_EQ(ui->getGameLayerPage(), nullptr);
        ASSERT_EQ(pagesOf<GameMainPage>().size(), 1u);
        EXPECT_EQ(pagesOf<GameMainPage>()[0]->isReopenLevel(), !win);
        EXPECT_EQ(UserDataManager::g_nAvailable_Level, win ? 4 : 3);
        clearPages();
    }
}

// The level's music stops with its end; the result page does not stay silent
// once its jingle is over, and the piece it starts goes on into the map.
TEST_F(SettlementPageTest, MusicComesInOnceTheResultsJingleIsOver) {
    for (const bool win : {true, false}) {
        for (const bool music : {true, false}) {
            SCOPED_TRACE(std::string(win ? "won" : "lost") + (music ? ", music on" : ", music off"));
            UserDataManager::g_nAvailable_Level = 3;
            UserDataManager::g_nlive = 5;
            UserDataManager::g_bmusic_flag = music;
            // The headless backend records calls and plays nothing. Its list is emptied first, so
            // the PlayMusic count at the end covers this round alone.
            auto* audio = dynamic_cast<engine::NullAudioBackend*>(engine::AudioEngine::getInstance()->getBackend());
            ASSERT_NE(audio, nullptr);
            audio->clearCalls();
            auto* game = TAVO_GAME_LIB::GameLayerPage::create(3);
            ASSERT_NE(game, nullptr);
            ui->popup(game, 0, false, false);
            step(30);
            ASSERT_NE(game->getGameLayer(), nullptr);
            if (win)
                game->getGameLayer()->goto_completelayer();
            else
                game->getGameLayer()->goto_gamefaillayer();
            EXPECT_FALSE(engine::AudioEngine::getInstance()->isBackgroundMusicPlaying()) << "the level's end";
            // Two steps of 60 frames enclose the start of the music: still silent after the first,
            // playing after the second if the player has music on.
            step(60);  // the jingle still plays
            EXPECT_FALSE(engine::AudioEngine::getInstance()->isBackgroundMusicPlaying());
            step(60);
            EXPECT_EQ(engine::AudioEngine::getInstance()->isBackgroundMusicPlaying(), music);
            if (music) {
                EXPECT_EQ(audio->currentMusic(), "audio/map.ogg");
            }
            tapBlock(SettlementPage::kForm, win ? SettlementPage::kContinueBlock : SettlementPage::kRetryBlock);
            step(60);
            ASSERT_EQ(pagesOf<GameMainPage>().size(), 1u);
            if (music) {
                EXPECT_EQ(audio->currentMusic(), "audio/map.ogg") << "the map goes on with it";
            }
            // With music off, no PlayMusic call may have been made from the level's start to the
            // map, which is stricter than finding silence at the moments checked above.
            if (!music) {
                EXPECT_EQ(audio->countOf(engine::NullAudioBackend::Op::PlayMusic), 0u);
            }
            clearPages();
            // Music is stopped in the engine and in the game's sound manager, so the map's piece
            // from this round doesn't run on into the next one.
            engine::AudioEngine::getInstance()->stopBackgroundMusic();
            TAVO_GAME_LIB::SoundEffectManager::getInstance()->stopBackgroundMusic();
        }
    }
}

}  // namespace

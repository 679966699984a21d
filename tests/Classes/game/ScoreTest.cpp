// Scoring on the real play layer: combo values and their reset, the combo
// sound cap, points per kind, the score label's format and the star bar.
#include <gtest/gtest.h>

#include "ShootTest.h"
#include "engine/sprite/ProgressTimer.h"
#include "engine/sprite/Sprite.h"

namespace shoot_test {
namespace {

// The helpers measure scoring through the global g_nscore and the recorded sounds, so a test can
// compare what the layer did before and after a call.
class ScoreTest : public PlayLayerTest {
protected:
    // Pops the three cells as a group and lets their delayed pops score;
    // the points the group brought.
    int popGroup(GameLayer* layer, const std::vector<engine::Vec2>& cells) {
        // The score is taken as a difference because g_nscore keeps adding up over the groups
        // popped within one test.
        const int before = g_nscore;
        layer->board.matchList.assign(cells.begin(), cells.end());
        // The match list must be filled before this call, and cells must hold at least one entry,
        // because front() on an empty vector is undefined.
        layer->process_findingbubble(cells.front());
        step(10);
        return g_nscore - before;
    }

    // A failed creation is recorded with EXPECT, not ASSERT, so null can still come back and the
    // caller has to check it.
    engine::Label* attachScoreLabel(GameLayer* layer) {
        engine::Label* label = GameLayer::createStrokeLabel(
            "0", layer->init_strokefont(36.0f, engine::Color3B(168, 0, 0), engine::Color3B::WHITE));
        EXPECT_NE(label, nullptr);
        if (label) layer->addChild(label);
        layer->scoreLabel = label;
        return label;
    }

    // Counts the recorded sounds whose path contains the needle. Callers end the needle with a
    // dot, so that "sounds/bomb1." does not also match bomb12 or bomb13.
    int countSounds(const std::string& needle) const {
        int n = 0;
        for (const std::string& s : sounds()) n += s.find(needle) != std::string::npos ? 1 : 0;
        return n;
    }
};

TEST_F(ScoreTest, GroupsInARowScoreMoreUntilAPauseOrAMiss) {
    Level level;
    // The gaps at columns 3 and 7 and the empty row 1 keep the five groups apart, so popping one
    // leaves the others whole.
    level.cells = art({"RRR.RRR.RRR", "", "RRR.RRR.RRR"});
    GameLayer* layer = build(level);
    ASSERT_NE(layer, nullptr);
    const auto group = [](const int row, const int from) {
        return std::vector<engine::Vec2>{cellAt(row, from), cellAt(row, from + 1), cellAt(row, from + 2)};
    };
    // Each further group adds 5 points per bubble: 3 x 10 = 30, then 3 x 15 = 45, then 3 x 20 =
    // 60.
    EXPECT_EQ(popGroup(layer, group(0, 0)), 30);
    EXPECT_EQ(popGroup(layer, group(0, 4)), 45);
    EXPECT_EQ(popGroup(layer, group(0, 8)), 60);
    // Five seconds without a pop event end the combo.
    step(static_cast<int>(5.0 / kFrameSec) + 2);
    // With the combo back at 0, the next group counts as a first one and brings 30 again instead
    // of 75.
    EXPECT_EQ(layer->board.comboCount, 0);
    EXPECT_EQ(popGroup(layer, group(2, 0)), 30);
    // A shot that pops nothing ends it too.
    EXPECT_EQ(popGroup(layer, group(2, 4)), 45);
    // Called directly in place of a missed shot. The group before it brought 45, so the combo was
    // running, and without the reset the next group would bring 60, not 30.
    layer->update_comboCount(0.0f);
    EXPECT_EQ(popGroup(layer, group(2, 8)), 30);
}

TEST_F(ScoreTest, ComboSoundStopsAtThirteen) {
    GameLayer* layer = build(Level{});
    ASSERT_NE(layer, nullptr);
    // Calls 1 to 12 play their own sound, and calls 13, 14, 15 and 16 all play the thirteenth,
    // which makes the four counted below. Only the sound is capped, as the combo itself goes on to
    // 16.
    for (int i = 0; i < 16; ++i) layer->addComboCount();
    EXPECT_EQ(layer->board.comboCount, 16);
    EXPECT_EQ(countSounds("sounds/bomb1."), 1);
    EXPECT_EQ(countSounds("sounds/bomb12."), 1);
    EXPECT_EQ(countSounds("sounds/bomb13."), 4);
    EXPECT_EQ(countSounds("sounds/bomb14."), 0);
}

TEST_F(ScoreTest, PointsPerPoppedBubble) {
    // The combo matters for ordinary bubbles only: 10 points at combo 1 and 20 at combo 3, while a
    // stone stays at 50 even at combo 4. The carrier scores nothing and must not show a text
    // either.
    struct Case {
        const char* name;
        int kind;
        int subType;
        int combo;
        int points;
        bool text;
    } const cases[] = {
        {"first group", 1, -1, 1, 10, true},  {"third group", 3, -1, 3, 20, true},
        {"stone", 10, -1, 4, 50, true},       {"heavy stone", 11, -1, 1, 50, true},
        {"target carrier", 1, 51, 2, 0, false},
    };
    GameLayer* layer = build(Level{});
    ASSERT_NE(layer, nullptr);
    // All cases share one layer and their bubbles stay on it, so the child count is taken afresh
    // and the score is set to 0 for each.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MySprite* bubble = layer->createShootBubble(0);
        ASSERT_NE(bubble, nullptr);
        bubble->kind = c.kind;
        bubble->subType = c.subType;
        bubble->setPosition(100.0f, 200.0f);
        layer->bubbleLayer->addChild(bubble);
        // Setting the combo by hand tests the points alone, without popping groups to reach it.
        layer->board.comboCount = c.combo;
        const std::size_t children = layer->bubbleLayer->getChildrenCount();
        g_nscore = 0;
        layer->effect_cluster_score(bubble);
        EXPECT_EQ(g_nscore, c.points);
        EXPECT_EQ(layer->bubbleLayer->getChildrenCount(), children + (c.text ? 1 : 0));
        if (c.text) {
            // The text was added last, so it is the last child as long as nothing has sorted or
            // added nodes since.
            const auto* label = dynamic_cast<engine::Label*>(layer->bubbleLayer->getChildren().back());
            ASSERT_NE(label, nullptr);
            EXPECT_EQ(label->getString(), std::to_string(c.points));
            // The text starts fully transparent; no frame has been stepped yet, so its animation
            // has not begun to show it.
            EXPECT_EQ(label->getOpacity(), 0);
        }
    }
    // The floating texts go after their animation.
    const std::size_t before = layer->bubbleLayer->getChildrenCount();
    step(static_cast<int>(1.5 / kFrameSec) + 2);
    // Four of the five cases made a text, and only those go; the five bubbles remain.
    EXPECT_EQ(layer->bubbleLayer->getChildrenCount(), before - 4);
}

// The separator goes in once, before the last three digits, so 1234567 reads "1234,567". 1005
// checks that the part after it keeps its leading zeros.
TEST_F(ScoreTest, ScoreLabelHasOneThousandsSeparator) {
    struct Case {
        int score;
        const char* text;
    } const cases[] = {{0, "0"}, {999, "999"}, {1000, "1,000"}, {1005, "1,005"}, {12345, "12,345"},
                       {1234567, "1234,567"}};
    GameLayer* layer = build(Level{});
    ASSERT_NE(layer, nullptr);
    engine::Label* label = attachScoreLabel(layer);
    ASSERT_NE(label, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.score);
        // Starting from 0 makes the total equal to the case's score, whatever the case before left
        // behind.
        g_nscore = 0;
        layer->effect_combo_shooting1(c.score);
        EXPECT_EQ(g_nscore, c.score);
        EXPECT_EQ(label->getString(), c.text);
    }
}

TEST_F(ScoreTest, StarBarFillsSegmentsAndEarnsEachStarOnce) {
    GameLayer* layer = build(Level{});  // thresholds 100, 200, 300
    ASSERT_NE(layer, nullptr);
    engine::Node* panel = engine::Node::create();
    layer->addChild(panel);
    layer->starPanel = panel;
    for (int i = 0; i < 3; ++i) {
        // The bar is put together by hand, so segments, markers and panel are known nodes. The
        // markers start hidden, as the test watches for the moment they appear.
        layer->starSegments[i] = engine::ProgressTimer::create(engine::Sprite::create());
        panel->addChild(layer->starSegments[i]);
        layer->starMarkers[i] = engine::Node::create();
        layer->starMarkers[i]->setVisible(false);
        panel->addChild(layer->starMarkers[i]);
    }
    // 50 of the first threshold's 100 fills half of the first segment and is too little to send a
    // star.
    layer->init_score_progress1(50);
    EXPECT_FLOAT_EQ(layer->starSegments[0]->getPercentage(), 50.0f);
    EXPECT_EQ(layer->flyingStars[0], nullptr);

    // One jump from below the first threshold to above the third.
    layer->effect_combo_shooting1(300);
    // The total is 300 and not 350, so the 50 used to draw the bar above did not count as score.
    EXPECT_EQ(g_nscore, 300);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        // All three stars set off at once, each with its own sound, but a marker stays hidden
        // until its star has arrived.
        ASSERT_NE(layer->flyingStars[i], nullptr);
        EXPECT_EQ(layer->flyingStars[i]->getParent(), panel);
        EXPECT_EQ(countSounds("sounds/star" + std::to_string(i + 1) + "."), 1);
        EXPECT_FALSE(layer->starMarkers[i]->isVisible());
    }
    step(static_cast<int>(0.9 / kFrameSec) + 3);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(layer->starMarkers[i]->isVisible());
        EXPECT_FLOAT_EQ(layer->starSegments[i]->getPercentage(), 100.0f);
        // The stars come to rest 90 units apart in the panel's coordinates, at x = -50, 40 and
        // 130.
        EXPECT_EQ(layer->flyingStars[i]->getPosition(), engine::Vec2(-50.0f + 90.0f * static_cast<float>(i), 0.0f));
    }
    // Later scores never run a star again.
    layer->effect_combo_shooting1(500);
    // Still one sound after passing the threshold again, so the star was not sent a second time.
    EXPECT_EQ(countSounds("sounds/star1."), 1);
}

TEST_F(ScoreTest, TheBarMarksItsThreeThresholdsFromTheStartWhereTheStarsLight) {
    GameLayer* layer = build(Level{});
    ASSERT_NE(layer, nullptr);
    engine::Node* panel = engine::Node::create();
    layer->addChild(panel);
    // Here the layer builds the bar itself, unlike the test above, so this covers the positions
    // and drawing order it chooses.
    layer->load_starBar(panel);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        ASSERT_NE(layer->starMarks[i], nullptr);
        ASSERT_NE(layer->starMarkers[i], nullptr);
        EXPECT_TRUE(layer->starMarks[i]->isVisible());
        EXPECT_EQ(layer->starMarks[i]->getPosition(), layer->starMarkers[i]->getPosition());
        EXPECT_LT(layer->starMarks[i]->getLocalZOrder(), layer->starMarkers[i]->getLocalZOrder())
            << "the lit star on top";
        if (i > 0) {
            EXPECT_GT(layer->starMarks[i]->getPositionX(), layer->starMarks[i - 1]->getPositionX());
        }
    }
    layer->effect_combo_shooting1(300);
    step(static_cast<int>(0.9 / kFrameSec) + 3);
    // The mark stays visible under the lit star instead of being replaced by it.
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(layer->starMarkers[i]->isVisible() && layer->starMarks[i]->isVisible());
}

// Only the middle segment is supplied and no panel, so the update has to cope with a bar that is
// partly there.
TEST_F(ScoreTest, StarsWithoutAPanelStillLightTheBar) {
    GameLayer* layer = build(Level{});
    ASSERT_NE(layer, nullptr);
    layer->starSegments[1] = engine::ProgressTimer::create(engine::Sprite::create());
    layer->addChild(layer->starSegments[1]);
    layer->init_score_progress1(150);
    // No panel: star 1 is lit at once, and the second segment is half full.
    EXPECT_TRUE(layer->starEarned[0]);
    EXPECT_FALSE(layer->starEarned[1]);
    // The segment runs from 100 to 200, so a score of 150 gives (150 - 100) / (200 - 100) = 50
    // percent.
    EXPECT_FLOAT_EQ(layer->starSegments[1]->getPercentage(), 50.0f);
    layer->init_score_progress1(250);
    // 250 is past the segment's end at 200, and the fill is held at 100 percent.
    EXPECT_FLOAT_EQ(layer->starSegments[1]->getPercentage(), 100.0f);
}

}  // namespace
}  // namespace shoot_test

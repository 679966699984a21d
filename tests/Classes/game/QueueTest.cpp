/*
 * Checks what the launcher holds and shows: the kinds it can be given, the colours the board lets
 * it be dealt, how a swap turns the waiting bubbles, and how the shot count and its texts change.
 * A test describes a Level, makes a layer from it with build() or play(), drives it by direct
 * calls or by keys, taps and steps, and compares layer->board, the sprites or the labels with what
 * it expects. Board kinds and sprites are separate state that has to agree. The globals g_bswitch
 * and addBubbleCount are set before the layer is made.
 */
#include "ShootTest.h"

#include "bubbles/RainbowBubble.h"
#include "engine/text/Label.h"

namespace shoot_test {
namespace {

using QueueTest = PlayLayerTest;

// Compares the stored kind and the displayed picture, because a sprite could be given one without
// the other. A null sprite counts as not showing the kind.
bool shows(const MySprite* sprite, const int kind) {
    const engine::SpriteFrame* frame =
        engine::SpriteFrameCache::getInstance()->getSpriteFrameByName(MySprite::pictureForKind(kind));
    return sprite && sprite->kind == kind && sprite->isFrameDisplayed(frame);
}

// The labels showing `text` among the children of `node`.
int labelsWith(const engine::Node* node, const std::string& text) {
    // Looks at direct children only. The text on the shots label is thus not counted among the
    // layer's own, and the two can be checked apart.
    int found = 0;
    for (const engine::Node* child : node->getChildren()) {
        const auto* label = dynamic_cast<const engine::Label*>(child);
        if (label && label->getString() == text) ++found;
    }
    return found;
}

// A launcher bubble has no cell yet, which row and column -1 stand for. Kind 14 alone gets the
// rainbow class; a kind the launcher can't hold yields null, so callers have to check.
TEST_F(QueueTest, LauncherFactoryKnowsTheLauncherKindsOnly) {
    GameLayer* layer = build(Level{});
    ASSERT_NE(layer, nullptr);
    for (const int kind : {0, 1, 2, 3, 69, 70, 86, 87, 90, 91, 92, 14}) {
        SCOPED_TRACE(kind);
        MySprite* bubble = layer->createShootBubble(kind);
        ASSERT_NE(bubble, nullptr);
        EXPECT_TRUE(shows(bubble, kind));
        EXPECT_EQ(dynamic_cast<RainbowBubble*>(bubble) != nullptr, kind == 14);
        EXPECT_EQ(bubble->row, -1);
        EXPECT_EQ(bubble->col, -1);
    }
    for (const int kind : {4, 5, 10, 81, -1}) EXPECT_EQ(layer->createShootBubble(kind), nullptr) << kind;
}

TEST_F(QueueTest, ExposedColoursAreWeightedByTheirRowFromTheBottom) {
    Level level;
    // One colour per row from row 7 down to row 10, each with free neighbours.
    level.cells = art({"", "", "", "", "", "", "", "......B", "....G", "..Y", "R"});
    GameLayer* layer = build(level);
    ASSERT_NE(layer, nullptr);
    // The window starts at row usedRows, where a shot below the lowest row
    // lands before the board is measured again.
    ASSERT_EQ(layer->board.usedRows, 11);
    // The landing takes its kind from flyKind, so this has to be set before the bubble is put
    // down.
    layer->board.flyKind = 69;
    layer->add_snap_bubble(cellAt(11, 3), layer->shooterBubble);
    layer->find_color();
    // A kind is entered once per point of weight. The weights fall from 7 in row 11 through 5, 3
    // and 1 and stay at 1 above that, so the lowest colour fills 7 of the 17 entries.
    std::vector<int> expected;
    for (const auto& [kind, weight] : std::vector<std::pair<int, int>>{{69, 7}, {1, 5}, {2, 3}, {3, 1}, {0, 1}})
        expected.insert(expected.end(), static_cast<size_t>(weight), kind);
    EXPECT_EQ(layer->board.boardColours, expected);
}

TEST_F(QueueTest, BuriedColoursCountAsPresentButAreNeverDealt) {
    // The two questions differ: a colour is dealt only if a cell of it is exposed, but a launcher
    // colour is replaced only if it is nowhere on the board. Buried yellow is therefore missing
    // from the dealt colours while the yellow in the launcher stays.
    struct Case {
        const char* name;
        std::vector<std::string> board;
        std::vector<int> dealt;  // distinct kinds in boardColours, in order
        int current;             // currentKind after the repair (starts yellow)
    } const cases[] = {
        {"yellow buried in red", {"", "...RR", "...RYR", "...RR"}, {1}, 2},
        {"a transparent neighbour exposes it", {"", "...RR", "...RYT", "...RR"}, {1, 2}, 2},
        {"no yellow at all", {"", "...RR", "...RRR", "...RR"}, {1}, 1},
        {"the board-only purple is not dealt", {"", "", "...p.R"}, {1}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Level level;
        level.cells = art(c.board);
        level.first = 2;
        level.second = 1;
        GameLayer* layer = build(level);
        ASSERT_NE(layer, nullptr);
        layer->find_color();
        // The list repeats kinds by weight; this reduces it to the distinct ones in the order they
        // first appear.
        std::vector<int> dealt;
        for (const int kind : layer->board.boardColours)
            if (std::find(dealt.begin(), dealt.end(), kind) == dealt.end()) dealt.push_back(kind);
        EXPECT_EQ(dealt, c.dealt);
        EXPECT_EQ(layer->board.currentKind, c.current);
    }
}

TEST_F(QueueTest, WithOnlyRedExposedEveryLandingDealsRed) {
    Level level;
    level.cells = art({"RRRRRRRRRRR", "RRRRRRRRRR"});
    level.first = 0;
    level.second = 2;
    GameLayer* layer = build(level);
    ASSERT_NE(layer, nullptr);
    // Neither launcher colour is on the board, and red is the only one that can be dealt, so the
    // outcome is certain even if the choice is random.
    layer->process_findbubble();
    EXPECT_EQ(layer->board.currentKind, 1);
    EXPECT_EQ(layer->board.nextKind, 1);
    EXPECT_TRUE(shows(layer->shooterBubble, 1));
    EXPECT_TRUE(shows(layer->nextBubble, 1));
}

TEST_F(QueueTest, SettlingRepairsALauncherColourThatLeftTheBoard) {
    Level level;
    level.cells = art({"RRRRR", "BBBB"});
    level.cells[0].sub = 51;  // a target to free keeps the board from its final drop
    level.first = 3;  // green: not on the board
    level.second = 0;
    GameLayer* layer = play(level);
    ASSERT_NE(layer, nullptr);
    ASSERT_TRUE(shows(layer->shooterBubble, 3));
    // Called directly with no time passed, so the test need not play a whole shot to reach the
    // repair.
    layer->update_floating(0.0f);
    // Red and blue would both be valid, so the test asks only that green is gone and that the
    // sprite agrees with the new kind.
    EXPECT_NE(layer->board.currentKind, 3);
    EXPECT_TRUE(shows(layer->shooterBubble, layer->board.currentKind));
    EXPECT_EQ(layer->board.nextKind, 0) << "a colour still on the board stays";
    EXPECT_TRUE(shows(layer->nextBubble, 0));
    EXPECT_TRUE(shows(layer->nextBubbleDisplay, 0));
}

TEST_F(QueueTest, ShotModifiersChangeTheCountWithoutGoingBelowZeroAndFloatTheirText) {
    // Size 0 changes the count by 3 and size 1 by 5. Taking 5 from 4 stops at 0, but the text
    // still names the full -5.
    struct Case {
        int shots;
        bool add;
        int size;
        int expected;
        const char* text;
    } const cases[] = {{4, false, 1, 0, "-5"}, {4, false, 0, 1, "-3"}, {2, false, 0, 0, "-3"},
                       {4, true, 0, 7, "+3"},  {4, true, 1, 9, "+5"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text + std::string(" from ") + std::to_string(c.shots));
        Level level;
        level.cells = art({"", "", "", "", "", "", "", "", "", "", ".....R"});
        GameLayer* layer = build(level);
        ASSERT_NE(layer, nullptr);
        layer->board.shotsLeft = c.shots;
        if (c.add) {
            layer->init_addbubble(cellAt(10, 5), c.size);
        } else {
            layer->init_minusbubble(cellAt(10, 5), c.size);
        }
        EXPECT_EQ(layer->board.shotsLeft, c.expected);
        EXPECT_EQ(layer->shotsLabel->getString(), std::to_string(c.expected));
        EXPECT_EQ(labelsWith(layer, c.text), 1) << "the text rising from the bubble";
        EXPECT_EQ(labelsWith(layer->shotsLabel, c.text), 1) << "the copy on the shots label";
        // Long enough for both texts to finish; they must remove themselves, or labels would pile
        // up on the layer.
        step(240);
        EXPECT_EQ(labelsWith(layer, c.text) + labelsWith(layer->shotsLabel, c.text), 0) << "both texts go";
    }
    // Without a bubble in the cell only the count changes.
    GameLayer* layer = build(Level{});
    layer->board.shotsLeft = 4;
    // The empty board has no sprite for the text to rise from, and the call has to cope with that:
    // 4 - 5 still ends at 0.
    layer->init_minusbubble(cellAt(10, 5), 1);
    EXPECT_EQ(layer->board.shotsLeft, 0);
    EXPECT_EQ(labelsWith(layer, "-5"), 0);
}

TEST_F(QueueTest, TheWarningBeatStartsWhenTheCountGoesFromElevenToTen) {
    struct Case {
        int shots;
        bool beats;
    } const cases[] = {{12, false}, {11, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shots);
        Level level;
        level.shots = c.shots;
        GameLayer* layer = play(level);
        ASSERT_NE(layer, nullptr);
        tap(aimPoint(270.0f));
        step(60);  // the label is refreshed 0.7 s after the release
        EXPECT_EQ(layer->shotsLabel->getString(), std::to_string(c.shots - 1));
        // The beat is recognised by a running action on the label. Starting from 12 the count
        // reaches only 11, so the label must be at rest.
        EXPECT_EQ(layer->shotsLabel->getNumberOfRunningActions() > 0, c.beats);
        step(120);
        EXPECT_EQ(layer->shotsLabel->getNumberOfRunningActions() > 0, c.beats) << "the beat runs on";
        EXPECT_EQ(layer->shotsLabel->getOpacity(), 255);
    }
}

TEST_F(QueueTest, SwappingARainbowReskinsTheSameSprites) {
    GameLayer* layer = play(Level{});
    ASSERT_NE(layer, nullptr);
    layer->board.currentKind = 14;
    // The kind on the board and the sprite's look are set separately, so both are needed to start
    // from a proper rainbow.
    layer->swapShootBubble(14, layer->shooterBubble);
    MySprite* shooter = layer->shooterBubble;
    MySprite* next = layer->nextBubble;
    // Read before the key is pressed, because the swap overwrites nextKind.
    const int oldNext = layer->board.nextKind;
    key(engine::KeyCode::KEY_SWAP);
    EXPECT_EQ(layer->board.nextKind, 14);
    EXPECT_EQ(layer->board.currentKind, oldNext);
    EXPECT_FALSE(layer->isTouchEnabled()) << "touches wait for the swap to end";
    step(30);
    EXPECT_TRUE(layer->isTouchEnabled());
    // The sprites trade pictures, not places: each pointer still names the same object, back at
    // its own spot. Code that keeps hold of shooterBubble therefore stays valid across a swap.
    EXPECT_EQ(layer->shooterBubble, shooter);
    EXPECT_EQ(layer->nextBubble, next);
    EXPECT_TRUE(shows(next, 14));
    EXPECT_TRUE(shows(shooter, oldNext));
    EXPECT_EQ(shooter->getPosition(), launch());
    EXPECT_EQ(shooter->getScale(), layer->scale);
    EXPECT_TRUE(next->isVisible());
    EXPECT_FALSE(layer->nextBubbleDisplay->isVisible());
    EXPECT_EQ(layer->nextBubbleDisplay->getPosition(), layer->nextBubbleHome);
}

TEST_F(QueueTest, SwitchModeSwapTurnsThreeKindsOrExchangesTwo) {
    // With three shots left the kinds 1, 2, 3 turn to 2, 3, 1. With two left the third bubble
    // stays out of it and the first two change places, giving 2, 1, 3.
    struct Case {
        int shots;
        int current, next, third;
    } const cases[] = {{3, 2, 3, 1}, {2, 2, 1, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shots);
        g_bswitch = true;
        Level level;
        level.shots = c.shots;
        GameLayer* layer = play(level);
        ASSERT_NE(layer, nullptr);
        layer->board.currentKind = 1;
        layer->board.nextKind = 2;
        layer->board.thirdKind = 3;
        key(engine::KeyCode::KEY_SWAP);
        step(30);
        EXPECT_EQ(layer->board.currentKind, c.current);
        EXPECT_EQ(layer->board.nextKind, c.next);
        EXPECT_EQ(layer->board.thirdKind, c.third);
        EXPECT_TRUE(shows(layer->shooterBubble, c.current));
        EXPECT_TRUE(shows(layer->nextBubble, c.next));
        EXPECT_TRUE(shows(layer->thirdBubble, c.third));
    }
}

TEST_F(QueueTest, ExtraShotsFromOutsideTheLevelAreAddedWhenTheLabelShows) {
    addBubbleCount = 3;
    Level level;
    level.shots = 20;
    GameLayer* layer = build(level);
    ASSERT_NE(layer, nullptr);
    layer->addBubbleCountAction();
    EXPECT_TRUE(layer->shotsLabel->isVisible());
    // The level's 20 shots and the 3 from outside are summed when the label appears, not while the
    // layer is built.
    EXPECT_EQ(layer->board.shotsLeft, 23);
    EXPECT_EQ(layer->shotsLabel->getString(), "23");
    EXPECT_EQ(labelsWith(layer->shotsLabel, "+3"), 1);
}

}  // namespace
}  // namespace shoot_test

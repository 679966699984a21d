// The bubbles that change the board as turns pass, on the real play layer with
// hand-made boards: viruses, countdown bubbles and the window of rows they
// count in, cherries, producers, colour-changers, ice and eggs.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <utility>

#include "Classes/game/ShootTest.h"
#include "bubbles/EggBubble.h"
#include "bubbles/ReduceBubble.h"
#include "bubbles/VirusBubble.h"
#include "engine/texture/SpriteFrameCache.h"
#include "models/AniPlayer.h"

namespace shoot_test {
namespace {

// These are typeID values, written as the third field of a Cell. Kinds 0 to 3 are the plain
// colours blue, red, yellow and green.
constexpr int kVirus = 89;
constexpr int kCountdown = 100;
constexpr int kEgg = 102;
constexpr int kProducer = 118;
constexpr int kBigChanger = 120;
constexpr int kSmallChanger = 121;
constexpr int kIce = 12;
// This number and kCherry are subtypes, not kinds. They go into the fourth field of a Cell beside
// a plain colour and are read back as normalBubbleSubType, where -1 means none.
constexpr int kTarget = 51;
constexpr int kCherry = 78;

using Cells = std::set<std::pair<int, int>>;

class TurnRulesTest : public PlayLayerTest {
protected:
    // A landing of `kind` in the cell, the way a shot settles.
    void land(const int kind, const int row, const int col) {
        _layer->board.flyKind = kind;
        _layer->condition_collinsion(cellAt(row, col), _layer->shooterBubble);
    }

    // A cell whose bubble is gone gives null, so the tests assert on the result before they use
    // it.
    MySprite* sprite(const int row, const int col) const { return _layer->getBubbleSprite(cellAt(row, col)); }

    // The default of 40 rows reaches below every board built here (the longest uses 30), so a
    // bubble placed outside the expected area also shows up when two sets are compared.
    Cells occupied(const int rows = 40) const {
        Cells cells;
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < 11; ++c)
                if (model(r, c).occupied) cells.insert({r, c});
        return cells;
    }

    // Every occupied cell of the board has a sprite of the cell's kind under its tag.
    void expectSpritesMatchModel() const {
        for (const auto& [r, c] : occupied()) {
            const MySprite* s = sprite(r, c);
            // A failed ASSERT leaves this helper but not the calling test, which then goes on.
            ASSERT_NE(s, nullptr) << r << "," << c;
            EXPECT_EQ(s->kind, model(r, c).typeID) << r << "," << c;
        }
    }
};

// --- Viruses and countdown bubbles ---------------------------------------------------

TEST_F(TurnRulesTest, VirusDestroysTheTargetBelowAfterFiveLandingsAndTheLevelIsLost) {
    Level level;
    level.cells = {{0, 4, kVirus}, {1, 3, 0}, {1, 4, 1, kTarget}, {0, 9, 1, kTarget}};
    ASSERT_NE(build(level), nullptr);
    auto* virus = dynamic_cast<VirusBubble*>(sprite(0, 4));
    ASSERT_NE(virus, nullptr);
    // Yellow and green alternate along row 6: no landing makes a group.
    for (int turn = 1; turn <= 4; ++turn) {
        land(turn % 2 ? 2 : 3, 6, turn);
        EXPECT_EQ(virus->step, 5 - turn);
        EXPECT_EQ(model(1, 4).normalBubbleSubType, kTarget);
        // The target under the virus shows the warning.
        EXPECT_NE(sprite(1, 4)->getChildByTag(8), nullptr);
    }
    EXPECT_EQ(_layer->check_gameisover(), 0);
    land(2, 6, 5);
    // The target wins over the drawn neighbour.
    EXPECT_EQ(model(1, 4).typeID, kVirus);
    EXPECT_EQ(model(1, 4).normalBubbleSubType, -1);
    EXPECT_TRUE(virus->stopped);
    auto* fresh = dynamic_cast<VirusBubble*>(sprite(1, 4));
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(fresh->step, 5);
    EXPECT_FALSE(fresh->stopped);
    EXPECT_EQ(model(1, 3).typeID, 0);
    expectSpritesMatchModel();
    // One target is left, but two were needed: the end-of-turn check finds
    // the goal out of reach.
    EXPECT_EQ(_layer->check_gameisover(), -1);
    step(60);
    EXPECT_EQ(_layer->board.levelResult, -1);
    EXPECT_TRUE(_layer->board.failScheduled);
    // The stopped virus never counts again.
    for (int turn = 0; turn < 6; ++turn) _layer->update_VirusBubble();
    EXPECT_EQ(virus->step, 0);
}

TEST_F(TurnRulesTest, VirusWithNothingToInfectStopsForGood) {
    struct Case {
        const char* name;
        // With {} both cells stay free. A virus that spread into an empty cell would make the
        // occupied set grow.
        std::vector<Cell> below;  // under the virus at (0, 4): cells (1, 3) and (1, 4)
    } const cases[] = {
        {"both empty", {}},
        {"both viruses", {{1, 3, kVirus}, {1, 4, kVirus}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Level level;
        level.cells = c.below;
        level.cells.push_back({0, 4, kVirus});
        level.cells.push_back({0, 0, 1, kTarget});
        ASSERT_NE(build(level), nullptr);
        auto* virus = dynamic_cast<VirusBubble*>(sprite(0, 4));
        ASSERT_NE(virus, nullptr);
        // In the second case the two lower viruses count as well and have nothing but empty cells
        // below them, so the unchanged set also shows that they add no bubble.
        const Cells before = occupied();
        for (int turn = 0; turn < 5; ++turn) _layer->update_VirusBubble();
        EXPECT_TRUE(virus->stopped);
        EXPECT_EQ(virus->step, 0);
        EXPECT_EQ(occupied(), before);
        for (int turn = 0; turn < 5; ++turn) _layer->update_VirusBubble();
        // A count that went on would stand at -5 after these five calls.
        EXPECT_EQ(virus->step, 0);
        EXPECT_EQ(occupied(), before);
    }
}

TEST_F(TurnRulesTest, VirusPicksATargetBelowOverAnyOtherCell) {
    struct Case {
        const char* name;
        Cell virus;
        // Below column c of an odd row lie columns c and c + 1, so (1, 4) looks at (2, 4) and (2,
        // 5), while (0, 4) looks at (1, 3) and (1, 4).
        std::vector<Cell> below;
        // With one target the choice is fixed. A list of two means that the result may differ from
        // call to call, and kNoCell in the list means that the draw may also end without a cell.
        std::vector<engine::Vec2> choices;  // every cell the draw may give
    } const cases[] = {
        {"even row, two targets: the first", {0, 4, kVirus}, {{1, 3, 1, kTarget}, {1, 4, 2, kTarget}}, {cellAt(1, 3)}},
        {"odd row, two targets: the last", {1, 4, kVirus}, {{2, 4, 1, kTarget}, {2, 5, 2, kTarget}}, {cellAt(2, 5)}},
        {"a virus below is never drawn", {0, 4, kVirus}, {{1, 3, kVirus}, {1, 4, 2}}, {cellAt(1, 4), grid::kNoCell}},
        {"no targets: either cell below", {1, 4, kVirus}, {{2, 4, 1}, {2, 5, 2}}, {cellAt(2, 4), cellAt(2, 5)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Level level;
        level.cells = c.below;
        level.cells.push_back(c.virus);
        ASSERT_NE(build(level), nullptr);
        // One draw could hit an allowed cell by luck, so it is repeated. Nothing demands that both
        // choices turn up, which keeps the test from failing by chance.
        for (int draw = 0; draw < 8; ++draw) {
            const engine::Vec2 chosen = _layer->find_InfectBubble(c.virus.row, c.virus.col);
            EXPECT_NE(std::find(c.choices.begin(), c.choices.end(), chosen), c.choices.end())
                << chosen.x << "," << chosen.y;
        }
    }
}

TEST_F(TurnRulesTest, OnlyTheTwelveLowestRowsInUseCount) {
    // 30 rows in use: the window is rows 30 (still free) up to 19.
    Level level;
    level.rows = 30;
    level.shots = 20;
    level.cells = {{2, 3, kVirus}, {2, 6, kCountdown}, {29, 3, kVirus}, {29, 6, kCountdown}, {18, 0, kCountdown},
                   {19, 0, kCountdown}, {0, 0, 1, kTarget}};
    ASSERT_NE(build(level), nullptr);
    ASSERT_EQ(_layer->board.usedRows, 30);
    const auto step = [this](int row, int col) {
        if (auto* v = dynamic_cast<VirusBubble*>(sprite(row, col))) return v->step;
        if (auto* r = dynamic_cast<ReduceBubble*>(sprite(row, col))) return r->step;
        ADD_FAILURE() << "no counting bubble at " << row << "," << col;
        return -1;
    };
    _layer->runTurnRules();
    _layer->runTurnRules();
    EXPECT_EQ(step(2, 3), 5);
    EXPECT_EQ(step(2, 6), 3);
    EXPECT_EQ(step(18, 0), 3);
    EXPECT_EQ(step(29, 3), 3);
    EXPECT_EQ(step(29, 6), 1);
    EXPECT_EQ(step(19, 0), 1);
    EXPECT_EQ(_layer->board.shotsLeft, 20);
    // The third turn takes three shots for each countdown bubble in the
    // window, which starts counting again from 3.
    _layer->runTurnRules();
    EXPECT_EQ(step(29, 6), 3);
    EXPECT_EQ(step(19, 0), 3);
    EXPECT_EQ(step(18, 0), 3);
    EXPECT_EQ(step(29, 3), 2);
    EXPECT_EQ(_layer->board.shotsLeft, 14);
}

// --- Cherries -----------------------------------------------------------------------

TEST_F(TurnRulesTest, TwoPoppedCherriesThrowFourBubblesIntoFreePlaces) {
    Level level;
    level.cells = art({"BBBB...BBB"});
    level.cells.push_back({0, 4, 1, kCherry});
    level.cells.push_back({0, 5, 1, kCherry});
    level.cells.push_back({0, 10, 3, kTarget});
    ASSERT_NE(build(level), nullptr);
    ASSERT_TRUE(_layer->board.hasCherries);
    const Cells board = occupied();
    ASSERT_EQ(board.size(), 10u);
    land(1, 1, 4);  // red next to both cherries: a group of three
    EXPECT_EQ(_layer->board.cherryCount, 0);
    EXPECT_TRUE(_layer->board.cherryCells.empty());
    // Three popped, four thrown.
    const Cells after = occupied();
    EXPECT_EQ(after.size(), 12u);
    Cells thrown;
    for (const auto& cell : after)
        if (!board.count(cell) || cell == std::pair{0, 4} || cell == std::pair{0, 5}) thrown.insert(cell);
    for (const auto& [r, c] : thrown) {
        const int kind = model(r, c).typeID;
        EXPECT_TRUE(kind == 0 || kind == 1 || kind == 2) << kind;  // the level's start colours
    }
    expectSpritesMatchModel();
    // The throws fly in from the cherries and settle into their cells.
    step(40);
    for (const auto& [r, c] : thrown) EXPECT_EQ(sprite(r, c)->getPosition(), _layer->getBubblePosition(r, c));
}

TEST_F(TurnRulesTest, CherriesThrowOnlyAsManyBubblesAsThereArePlaces) {
    Level level;
    level.cells = {{0, 0, 1, kTarget}};
    ASSERT_NE(build(level), nullptr);
    _layer->board.cherryCount = 2;
    _layer->board.cherryCells = {cellAt(0, 5), cellAt(0, 6)};
    _layer->update_CherryBubble();
    // (0, 0) touches only two cells of the grid.
    EXPECT_EQ(occupied(), (Cells{{0, 0}, {0, 1}, {1, 0}}));
    EXPECT_EQ(_layer->board.cherryCount, 0);
    expectSpritesMatchModel();
}

// --- Producers ----------------------------------------------------------------------

TEST_F(TurnRulesTest, BoxedInProducerPlacesIntoTheNearestRingWithRoom) {
    // Rows 0-4 are full but for (0, 0), far away, and (4, 5), two rings out.
    Level level;
    for (int r = 0; r < 5; ++r)
        for (int c = 0; c < 11; ++c)
            if (!(r == 0 && c <= 1) && !(r == 4 && c == 5) && !(r == 2 && c == 4))
                level.cells.push_back({r, c, (r + c) % 2 ? 2 : 3});
    level.cells.push_back({2, 4, kProducer});
    level.cells.push_back({0, 1, 1, kTarget});
    ASSERT_NE(build(level), nullptr);
    ASSERT_TRUE(_layer->board.hasProducer);
    EXPECT_EQ(_layer->find_producePlace(cellAt(2, 4)), cellAt(4, 5));
    for (const auto& row : g_LevelInfoData->cells)
        for (const LevelCell& cell : row) EXPECT_FALSE(cell.visitMark);

    _layer->runTurnRules();
    EXPECT_TRUE(model(4, 5).occupied);
    EXPECT_TRUE(model(4, 5).typeID == 2 || model(4, 5).typeID == 3) << "a colour of the board";
    EXPECT_FALSE(model(0, 0).occupied);
    MySprite* produced = sprite(4, 5);
    ASSERT_NE(produced, nullptr);
    EXPECT_EQ(produced->getPosition(), _layer->getBubblePosition(2, 4));
    EXPECT_EQ(produced->getScaleX(), 0.0f);
    step(50);
    EXPECT_EQ(produced->getPosition(), _layer->getBubblePosition(4, 5));
    EXPECT_EQ(produced->getScaleX(), 1.0f);
    // The next turn finds the ring-two place taken and goes one ring further.
    _layer->runTurnRules();
    EXPECT_EQ(occupied().size(), 55u);
}

// --- Colour-changers ----------------------------------------------------------------

TEST_F(TurnRulesTest, ChangerTakesANewColourButNeverBrownOrDarkBlue) {
    struct Case {
        const char* name;
        std::vector<int> colours;  // the colour bubbles on the board
        int start;
        bool mustDiffer;
        std::set<int> allowed;
    } const cases[] = {
        {"a new colour each turn", {0, 1, 2, 3, 69, 70, 86, 87}, 0, true, {0, 1, 2, 3, 69, 70}},
        {"one colour in play", {3, 3, 3, 86}, 3, false, {3}},
        {"a single colour is taken as it is", {70}, 70, false, {70}},
        {"no colours at all", {}, 2, false, {0}},
        {"only brown and dark blue: kept", {86, 87, 87}, 1, false, {1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Level level;
        // A small changer: the anchor and its two lower cells; the target on
        // a stone, which is no colour.
        level.cells = {
            {0, 4, kSmallChanger, 15}, {1, 3, kSmallChanger, 1}, {1, 4, kSmallChanger, 1}, {0, 0, 10, kTarget}};
        // The colours stand in row 2, open below, where the changer's draw sees them.
        for (size_t i = 0; i < c.colours.size(); ++i) level.cells.push_back({2, static_cast<int>(i), c.colours[i]});
        ASSERT_NE(build(level), nullptr);
        ASSERT_TRUE(_layer->board.hasChanger);
        for (const auto& [r, col] : {std::pair{0, 4}, {1, 3}, {1, 4}})
            g_LevelInfoData->cells[r][col].dataValue = c.start;
        int previous = c.start;
        for (int turn = 0; turn < 20; ++turn) {
            _layer->runTurnRules();
            const int now = model(0, 4).dataValue;
            EXPECT_TRUE(c.allowed.count(now)) << now;
            if (c.mustDiffer) {
                EXPECT_NE(now, previous);
            }
            EXPECT_EQ(model(1, 3).dataValue, now);
            EXPECT_EQ(model(1, 4).dataValue, now);
            previous = now;
        }
    }
}

TEST_F(TurnRulesTest, ChangerAnchorShowsItsColour) {
    Level level;
    // Red is the one colour on the board.
    level.cells = {{0, 4, kSmallChanger, 15}, {1, 3, kSmallChanger, 1}, {1, 4, kSmallChanger, 1}, {0, 8, 1}};
    ASSERT_NE(build(level), nullptr);
    _layer->runTurnRules();
    const auto* picture = dynamic_cast<engine::Sprite*>(sprite(0, 4)->getChildByTag(12));
    ASSERT_NE(picture, nullptr);
    EXPECT_TRUE(picture->isFrameDisplayed(
        engine::SpriteFrameCache::getInstance()->getSpriteFrameByName("bubbles/xiao2.png")));
}

TEST_F(TurnRulesTest, ChangerCountsAsOneBubbleOfItsColour) {
    // A changer anchored at (2, 4), showing blue: the big one covers its six
    // neighbours, the small one its two lower cells. A blue bubble beside the
    // changer (at `blue`) and the shot next to it make three with the changer.
    const std::vector<Cell> big = {{2, 4, kBigChanger, 15}, {1, 3, kBigChanger, 1}, {1, 4, kBigChanger, 1},
                                   {2, 3, kBigChanger, 1},  {2, 5, kBigChanger, 1}, {3, 3, kBigChanger, 1},
                                   {3, 4, kBigChanger, 1}};
    // The small one hangs from two reds.
    const std::vector<Cell> small = {
        {2, 4, kSmallChanger, 15}, {3, 3, kSmallChanger, 1}, {3, 4, kSmallChanger, 1}, {1, 3, 1}, {1, 4, 1}};
    struct Case {
        const char* name;
        const std::vector<Cell>* changer;
        int blue;  // column of the blue bubble in row 2; -1 none
        int landCol;
        bool pops;
    } const cases[] = {
        {"two blue bubbles and the big changer", &big, 6, 7, true},
        {"one blue bubble and the big changer", &big, -1, 6, false},
        {"two blue bubbles and the small changer", &small, 5, 6, true},
        {"one blue bubble and the small changer", &small, -1, 5, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Level level;
        level.cells = *c.changer;
        level.cells.insert(level.cells.end(), {{0, 0, 1, kTarget}, {0, 3, 2}, {0, 4, 2}});
        if (c.blue >= 0) level.cells.push_back({2, c.blue, 0});
        ASSERT_NE(build(level), nullptr);
        land(0, 2, c.landCol);
        EXPECT_EQ(!model(2, 4).occupied, c.pops);
        EXPECT_EQ(!model(3, 4).occupied, c.pops);
        EXPECT_EQ(!model(2, c.landCol).occupied, c.pops);
    }
}

// --- Ice and eggs -------------------------------------------------------------------

TEST_F(TurnRulesTest, IceBesideAPoppingGroupThawsIntoItsColourAndStays) {
    struct Case {
        const char* name;
        int iceSub;
        int expectedSub;
    } const cases[] = {
        {"plain ice", -1, -1},
        {"ice holding a target keeps the target", kTarget, kTarget},
        {"arrows turn into a minus three", 1, 14},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Level level;
        level.cells = art({"....RR"});
        level.cells.push_back({0, 6, kIce, c.iceSub});
        level.cells.push_back({0, 9, kIce});  // far from the group: stays ice
        level.cells.push_back({0, 0, 3, kTarget});
        ASSERT_NE(play(level), nullptr);
        ASSERT_TRUE(_layer->board.hasIce);
        land(1, 1, 4);
        EXPECT_FALSE(model(0, 4).occupied);
        EXPECT_FALSE(model(0, 5).occupied);
        EXPECT_EQ(model(0, 9).typeID, kIce);
        EXPECT_EQ(model(0, 6).typeID, 1);
        EXPECT_EQ(model(0, 6).normalBubbleSubType, c.expectedSub);
        MySprite* thawed = sprite(0, 6);
        ASSERT_NE(thawed, nullptr);
        EXPECT_EQ(thawed->kind, 1);
        EXPECT_TRUE(thawed->isFrameDisplayed(
            engine::SpriteFrameCache::getInstance()->getSpriteFrameByName("bubbles/red_bubble.png")));
        EXPECT_EQ(thawed->getChildByTag(30000 + 6) != nullptr, c.expectedSub != -1);
        // The thawed bubble was not part of the group and stays once the board settles.
        step(120);
        EXPECT_TRUE(model(0, 6).occupied);
        EXPECT_EQ(sprite(0, 6), thawed);
    }
}

TEST_F(TurnRulesTest, EggCracksOnTheFirstPoppingGroupAndBreaksOnTheSecond) {
    Level level;
    level.cells = art({"....RR.RR"});
    level.cells.push_back({0, 6, kEgg});
    level.cells.push_back({0, 0, 3, kTarget});
    ASSERT_NE(build(level), nullptr);
    ASSERT_TRUE(_layer->board.hasEgg);
    auto* egg = dynamic_cast<EggBubble*>(sprite(0, 6));
    ASSERT_NE(egg, nullptr);
    ASSERT_EQ(model(0, 6).extraValue, 2);

    land(1, 1, 5);  // the group (1, 5), (0, 5), (0, 4): two of its cells touch the egg
    EXPECT_EQ(model(0, 6).extraValue, 1);
    EXPECT_TRUE(model(0, 6).occupied);
    auto* animation = dynamic_cast<TAVO_GAME_LIB::AniPlayer*>(egg->getChildByTag(10));
    ASSERT_NE(animation, nullptr);
    EXPECT_EQ(animation->getActionId(), 10);

    land(0, 1, 6);  // a blue that pops nothing leaves the egg alone
    EXPECT_EQ(model(0, 6).extraValue, 1);

    land(1, 1, 7);  // the group (1, 7), (0, 7), (0, 8)
    EXPECT_FALSE(model(0, 6).occupied);
    EXPECT_EQ(model(0, 6).typeID, -1);
    EXPECT_EQ(sprite(0, 6), nullptr);
}

}  // namespace
}  // namespace shoot_test

// The rules on the board model alone, with no scene and no frame: a landing
// and the settling after it, as the play layer and the simulator run them.
// Each case is a small board written as rows of letters plus special cells.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "base/Rand48.h"
#include "game/Board.h"
#include "game/BubbleKinds.h"
#include "game/LevelInfoData.h"

namespace {

using namespace bubble_kind;
using board_outcome::Step;
using engine::Vec2;
using grid::cellPoint;

struct Special {
    int row;
    int column;
    int kind;
    int subType = -1;
};

// A level of `rows` (letters B R Y G for the colours, '.' empty, row 0 at
// the top) with the specials on top, a target in the top-left corner unless
// one is given, `first` and `second` in the launcher.
std::unique_ptr<LevelInfoData> makeLevel(const std::vector<std::string>& rows, const std::vector<Special>& specials,
                                         const int first = 0, const int second = 1, const bool target = true) {
    const int maxY = std::max<int>(10, static_cast<int>(rows.size()) - 1);
    std::string text = "<level remainingBubble=\"20\" star1=\"100\" star2=\"200\" star3=\"300\" forcedSecondBubble=\"" +
                       std::to_string(second) + "\" forcedFirstBubble=\"" + std::to_string(first) +
                       "\" redStartChance=\"1\" blueStartChance=\"1\" yellowStartChance=\"1\" greenStartChance=\"1\" "
                       "purpleStartChance=\"0\" pinkStartChance=\"0\" MAXY=\"" +
                       std::to_string(maxY) + "\" >\n";
    const auto cell = [&](const int row, const int column, const int kind, const int sub) {
        text += "<cell grid_x=\"" + std::to_string(column) + "\" grid_y=\"" + std::to_string(maxY - row + 1) +
                "\" typeID=\"" + std::to_string(kind) + "\" dataValue=\"-1\" normalBubbleSubType=\"" +
                std::to_string(sub) + "\" />\n";
    };
    for (size_t r = 0; r < rows.size(); ++r)
        for (size_t c = 0; c < rows[r].size(); ++c) {
            const char ch = rows[r][c];
            const int kind = ch == 'B' ? 0 : ch == 'R' ? 1 : ch == 'Y' ? 2 : ch == 'G' ? 3 : -1;
            if (kind >= 0)
                cell(static_cast<int>(r), static_cast<int>(c), kind, target && r == 0 && c == 0 ? kTargetSubType : -1);
        }
    for (const Special& s : specials) cell(s.row, s.column, s.kind, s.subType);
    auto level = std::make_unique<LevelInfoData>(7);
    level->load_text((text + "</level>\n").c_str());
    return level;
}

struct Play {
    std::unique_ptr<LevelInfoData> level;
    TAVO_GAME_LIB::Rand48 random{5};
    std::unique_ptr<Board> board;
    board_outcome::Outcome landing;  // of the last land(), without the settling

    explicit Play(std::unique_ptr<LevelInfoData> l) : level(std::move(l)) {
        board = std::make_unique<Board>(level.get(), random, false, false);
        BoardScreen screen;
        screen.ropeHeight = 26.0f;
        board->build(screen);
    }
    const LevelCell& at(const int row, const int column) const { return level->cells[row][column]; }
    // The shot of `kind` lands in `cell`; then the board settles as at rest.
    board_outcome::Outcome land(const int kind, const Vec2& cell) {
        board->currentKind = kind;
        board->fire();
        board->startFlight(270.0f);
        board->condition_collinsion(cell);
        landing = board->outcome;
        board_outcome::Outcome all = board->outcome;
        if (!board->deathStruck) {
            board->update_floating();
            add(all, board->outcome);
            board->update_checkstate(board->restingLayerY());
            add(all, board->outcome);
        }
        return all;
    }
    static void add(board_outcome::Outcome& into, const board_outcome::Outcome& more) {
        into.events.insert(into.events.end(), more.events.begin(), more.events.end());
        into.points += more.points;
        into.targetsFreed += more.targetsFreed;
        into.popped += more.popped;
        into.fallen += more.fallen;
        into.shotsGained += more.shotsGained;
    }
};

int count(const board_outcome::Outcome& o, const Step step) {
    return static_cast<int>(
        std::count_if(o.events.begin(), o.events.end(), [step](const auto& e) { return e.step == step; }));
}

TEST(BoardRules, AGroupPopsWithItsPointsAndWhatHungFromItFalls) {
    // Two blues at the top hold a red below them; a blue shot beside them
    // pops three, and the red falls.
    Play play(makeLevel({"BB.", ".R"}, {}, 0, 0, false));
    const board_outcome::Outcome o = play.land(0, cellPoint(0, 2));
    EXPECT_EQ(o.popped, 3);
    EXPECT_EQ(o.fallen, 1);
    // Combo 1: 10 points a bubble; 120 for the fall.
    EXPECT_EQ(o.points, 3 * 10 + 120);
    EXPECT_EQ(play.board->comboCount, 1);
    EXPECT_FALSE(play.at(1, 1).occupied);
    EXPECT_EQ(count(o, Step::GroupPop), 3);
    EXPECT_EQ(count(o, Step::ComboUp), 1);
}

TEST(BoardRules, TheLastTargetWinsAndTooFewTargetsLose) {
    Play won(makeLevel({"BB"}, {}));
    won.land(0, cellPoint(0, 2));
    EXPECT_EQ(won.board->levelResult, 1);
    EXPECT_EQ(won.board->freedTargets, 1);

    // Two targets needed; one is made unreachable by a virus taking it.
    Play lost(makeLevel({"RRRRRRRRRRR"}, {{0, 4, kVirusKind}, {1, 4, 1, kTargetSubType}}));
    for (int turn = 0; turn < 5 && lost.board->levelResult == 0; ++turn) lost.land(2 + turn % 2, cellPoint(5, 10));
    EXPECT_EQ(lost.at(1, 4).typeID, kVirusKind);
    EXPECT_EQ(lost.board->levelResult, -1);
    EXPECT_EQ(lost.board->lossReason(), 2) << "too few targets left";

    Play out(makeLevel({"BB"}, {}));
    out.board->shotsLeft = 1;
    out.land(2, cellPoint(3, 3));
    EXPECT_EQ(out.board->levelResult, -1);
    EXPECT_EQ(out.board->lossReason(), 1) << "out of shots";
    EXPECT_EQ(won.board->lossReason(), 0);
}

TEST(BoardRules, EachSpecialActsOnTheLanding) {
    struct Case {
        const char* name;
        Special special;
        int shot;
        Vec2 landing;
        void (*check)(const Play&, const board_outcome::Outcome&);
    } const cases[] = {
        {"a death bubble beside the landing loses the level",
         {2, 5, kDeathKind},
         0,
         cellPoint(3, 5),
         [](const Play& p, const board_outcome::Outcome& o) {
             EXPECT_TRUE(p.board->deathStruck);
             EXPECT_EQ(p.board->levelResult, -1);
             EXPECT_EQ(p.board->lossReason(), 3);
             EXPECT_EQ(count(o, Step::Death), 1);
         }},
        {"a bomb beside the landing clears its ring",
         {2, 5, kBombKind},
         3,
         cellPoint(3, 5),
         [](const Play& p, const board_outcome::Outcome&) {
             EXPECT_FALSE(p.at(2, 5).occupied);
             EXPECT_FALSE(p.at(1, 5).occupied);
         }},
        {"lightning clears its row",
         {2, 5, kLightningKind},
         3,
         cellPoint(3, 5),
         [](const Play& p, const board_outcome::Outcome&) {
             for (int c = 0; c < grid::kBoardColumns; ++c) EXPECT_FALSE(p.at(2, c).occupied) << c;
         }},
        {"a bow takes every bubble of the shot's colour",
         {2, 5, kBowKind},
         1,
         cellPoint(3, 5),
         [](const Play& p, const board_outcome::Outcome& o) {
             // 32 reds of the board and the red shot itself.
             EXPECT_EQ(count(o, Step::MissilePop), 33);
             EXPECT_FALSE(p.at(1, 0).occupied);
         }},
        {"a UFO eats the shot and loses a hit point",
         {2, 5, kUfoKind},
         3,
         cellPoint(3, 5),
         [](const Play& p, const board_outcome::Outcome&) {
             EXPECT_FALSE(p.at(3, 5).occupied);
             EXPECT_EQ(p.board->bubble(2, 5).hitPoints, 2);
         }},
        {"darts take three colour bubbles",
         {2, 5, kDartKind},
         3,
         cellPoint(3, 5),
         [](const Play&, const board_outcome::Outcome& o) { EXPECT_EQ(count(o, Step::MissilePop), 3); }},
        {"a black bubble turns the lone shot black",
         {2, 5, kBlackKind},
         3,
         cellPoint(3, 5),
         [](const Play& p, const board_outcome::Outcome&) { EXPECT_EQ(p.at(3, 5).typeID, kBlackKind); }},
        {"a see-through bubble pops when the move ends",
         {2, 5, kTransparentKind, 0},
         3,
         cellPoint(3, 5),
         [](const Play& p, const board_outcome::Outcome& o) {
             EXPECT_FALSE(p.at(2, 5).occupied);
             EXPECT_EQ(count(o, Step::LucencyPop), 1);
         }},
        {"a gift bubble throws its booster",
         {2, 5, kGiftKind},
         3,
         cellPoint(3, 5),
         [](const Play& p, const board_outcome::Outcome& o) {
             EXPECT_FALSE(p.at(2, 5).occupied);
             ASSERT_EQ(count(o, Step::GiftFlight), 1);
             const auto gift = std::find_if(o.events.begin(), o.events.end(),
                                            [](const auto& e) { return e.step == Step::GiftFlight; });
             EXPECT_GE(gift->amount, 1);
             EXPECT_LE(gift->amount, 3);
         }},
        {"a random bubble becomes a special",
         {2, 5, kRandomKind},
         3,
         cellPoint(3, 5),
         [](const Play& p, const board_outcome::Outcome&) {
             EXPECT_NE(p.at(2, 5).typeID, kRandomKind);
             EXPECT_TRUE(p.at(2, 5).occupied);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Play play(makeLevel({"RRRRRRRRRRR", "RRRRRRRRRRR", "RRRRRRRRRRR"}, {c.special}));
        const board_outcome::Outcome o = play.land(c.shot, c.landing);
        c.check(play, o);
    }
}

TEST(BoardRules, TurnRulesRunAfterEveryLanding) {
    // A countdown takes three shots every three turns; a producer puts a
    // bubble next to itself after every landing.
    Play play(makeLevel({"RRRRRRRRRRR"}, {{1, 2, kCountdownKind}, {1, 8, kProducerKind}}));
    const int shots = play.board->shotsLeft;
    int produced = 0;
    for (int turn = 0; turn < 3; ++turn) produced += count(play.land(2 + turn % 2, cellPoint(5, 5)), Step::Produce);
    EXPECT_EQ(play.board->shotsLeft, shots - 3 - 3);
    EXPECT_EQ(produced, 3);
}

TEST(BoardRules, BoostersChangeWhatTheShotDoes) {
    struct Case {
        const char* name;
        int type;
        int cleared;  // cells of the three red rows taken off
    } const cases[] = {
        // Landed in row 3 below the three rows: the upper half of each area.
        {"fire takes the ring of six", 1, 2},
        {"a bomb takes two rings", 2, 7},
        {"the hammer drops its area", 3, 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Play play(makeLevel({"RRRRRRRRRRR", "RRRRRRRRRRR", "RRRRRRRRRRR"}, {}));
        play.board->fillProp(false, c.type, 1);
        ASSERT_TRUE(play.board->arm(false));
        const int kind = play.board->currentKind;
        EXPECT_EQ(kind, Board::propShotKind(c.type));
        play.board->usePropShots();
        play.board->fire();
        play.board->startFlight(270.0f);
        play.board->condition_collinsion(cellPoint(3, 5));
        int left = 0;
        for (int r = 0; r < 3; ++r)
            for (int col = 0; col < grid::kBoardColumns; ++col) left += play.at(r, col).occupied ? 1 : 0;
        EXPECT_EQ(33 - left, c.cleared);
        EXPECT_EQ(play.board->prop(false).count, 0);
    }
}

TEST(BoardRules, AColourChangerOfEitherSizeCountsAsOneBubbleOfTheGroup) {
    // A blue shot at (4, 5) with one blue beside it at (4, 6) touches the
    // changer's lower cells (3, 4) and (3, 5); the changer hangs from row 0.
    const std::vector<Special> big = {
        {2, 5, 120, kAnchorSubType}, {1, 4, 120}, {1, 5, 120}, {2, 4, 120}, {2, 6, 120}, {3, 4, 120}, {3, 5, 120}};
    const std::vector<Special> small = {{1, 4, 1}, {1, 5, 1}, {2, 5, 121, kAnchorSubType}, {3, 4, 121}, {3, 5, 121}};
    struct Case {
        const char* name;
        const std::vector<Special>* changer;
        bool blueBeside;
        int pops;  // cells of the group that pop; 0 when it stays
    } const cases[] = {
        {"a small changer and two blues", &small, true, 5},
        {"a big changer and two blues", &big, true, 9},
        {"a small changer and the shot alone", &small, false, 0},
        {"a big changer and the shot alone", &big, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<Special> specials = *c.changer;
        if (c.blueBeside) specials.push_back({4, 6, 0});
        Play play(makeLevel({"RRRRRRRRRRR", "RRRR..RRRRR"}, specials));
        play.board->currentKind = 0;
        play.board->fire();
        play.board->startFlight(270.0f);
        play.board->condition_collinsion(cellPoint(4, 5));
        EXPECT_EQ(count(play.board->outcome, Step::GroupPop), c.pops);
        EXPECT_EQ(play.at(2, 5).occupied, c.pops == 0);
    }
}

TEST(BoardRules, TheTurnRulesDrawFromTheColoursOnTheBoardFromTheFirstShotOn) {
    // Red and yellow only; the yellow shot pops the last yellows, so red is
    // the one colour left when the turn rules draw.
    struct Case {
        const char* name;
        std::vector<Special> specials;
        Step step;
    } const cases[] = {
        {"a producer makes a bubble of it", {{1, 9, kProducerKind}}, Step::Produce},
        {"a changer takes it", {{1, 2, 121, kAnchorSubType}, {2, 2, 121}, {2, 3, 121}}, Step::ChangerColour},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Play play(makeLevel({"RRRRRYYRRRR"}, c.specials, 2, 1));
        EXPECT_FALSE(play.board->boardColours.empty()) << "known before the first landing";
        play.land(2, cellPoint(1, 5));
        ASSERT_FALSE(play.at(0, 5).occupied) << "the yellows popped";
        const board_outcome::Outcome& landing = play.landing;
        const auto drawn = std::find_if(landing.events.begin(), landing.events.end(),
                                        [&c](const auto& e) { return e.step == c.step; });
        ASSERT_NE(drawn, landing.events.end());
        EXPECT_EQ(c.step == Step::Produce ? drawn->kind : drawn->value, 1);
        EXPECT_NE(play.board->nextKind, 0) << "the launcher deals no blue either";
    }
}

TEST(BoardRules, ALoneBalloonFloatsAwayWithItsTargetAndNoPoints) {
    // The blue shot pops the two blues the balloon hangs from; the balloon
    // carries a target and is left alone. A balloon holding two reds stays.
    Play lone(makeLevel({"RRRRRRRRRRR", "RRRRBB.RRRR"}, {{2, 5, kBalloonKind, kTargetSubType}}, 0, 0));
    const board_outcome::Outcome o = lone.land(0, cellPoint(1, 6));
    EXPECT_FALSE(lone.at(2, 5).occupied);
    EXPECT_FALSE(lone.board->bubble(2, 5).shown);
    ASSERT_EQ(count(o, Step::FloatAway), 1);
    const auto rise =
        std::find_if(o.events.begin(), o.events.end(), [](const auto& e) { return e.step == Step::FloatAway; });
    EXPECT_EQ(rise->cell, cellPoint(2, 5));
    EXPECT_EQ(o.fallen, 0);
    EXPECT_EQ(o.targetsFreed, 1);
    EXPECT_EQ(o.points, 3 * 10 + 510) << "the group and the target; the balloon itself scores nothing";

    Play holding(makeLevel({"RRRRRRRRRRR", "RRRRBB.RRRR", "", "....RR"}, {{2, 5, kBalloonKind}}, 0, 0));
    const board_outcome::Outcome held = holding.land(0, cellPoint(1, 6));
    EXPECT_TRUE(holding.at(2, 5).occupied);
    EXPECT_TRUE(holding.at(3, 5).occupied) << "the balloon holds the reds up";
    EXPECT_EQ(count(held, Step::FloatAway), 0);
}

TEST(BoardRules, TheRestOfTheBoardDropsOnAWinWhateverFreedTheLastTarget) {
    // The last target pops in the blue group; nothing hangs loose, yet the
    // seven reds left drop at 120 points each.
    Play play(makeLevel({"BB.RRRRRRR"}, {}));
    const board_outcome::Outcome o = play.land(0, cellPoint(0, 2));
    EXPECT_EQ(play.board->levelResult, 1);
    EXPECT_EQ(o.fallen, 7);
    // The target's carrier scores through its target.
    EXPECT_EQ(o.points, 2 * 10 + 510 + 7 * 120);
    for (int column = 0; column < grid::kBoardColumns; ++column) EXPECT_FALSE(play.at(0, column).occupied) << column;
}

TEST(BoardRules, ABlackBubbleLeavesACellTheMagnifierEmptiedAlone) {
    // The magnifier takes the green shot away; the black bubble beside the
    // landing has nothing left to blacken.
    Play play(makeLevel({"RRRRRRRRRRR", "RRRRRRRRRRR", "RRRRRRRRRRR"}, {{2, 5, kMagnifierKind}, {2, 6, kBlackKind}}));
    play.land(3, cellPoint(3, 5));
    EXPECT_FALSE(play.at(3, 5).occupied);
    EXPECT_EQ(play.at(3, 5).typeID, -1);
    EXPECT_FALSE(play.at(2, 5).occupied);
    EXPECT_TRUE(play.at(2, 6).occupied) << "the black bubble stays";
}

TEST(BoardRules, ACopyWithItsOwnStreamLooksAheadWithoutChangingPlay) {
    Play play(makeLevel({"RRRRRRRRRRR", "RRRRRRRRRRR"}, {{1, 5, kDartKind}}));
    const TAVO_GAME_LIB::Rand48 before = play.random;
    LevelInfoData copyRecord = *play.level;
    TAVO_GAME_LIB::Rand48 copyRandom = play.random;
    Board look(*play.board, copyRecord, copyRandom);
    look.currentKind = 3;
    look.startFlight(270.0f);
    look.condition_collinsion(cellPoint(2, 5));
    const int lookPops = look.outcome.popped;
    EXPECT_TRUE(play.random == before);
    EXPECT_TRUE(play.at(1, 5).occupied) << "the original board keeps its dart";
    // The real landing draws the same darts as the look-ahead did.
    const board_outcome::Outcome real = play.land(3, cellPoint(2, 5));
    EXPECT_EQ(real.popped, lookPops);
    EXPECT_TRUE(play.random == copyRandom);
}

}  // namespace

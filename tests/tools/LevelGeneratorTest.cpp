/*
 * Runs the level generator over its real inputs and judges the result as the loader sees it. The
 * suite setup fills s_sources and s_texts, and the fixture's tests turn single texts back into
 * boards through parsed() before looking at cells, rows or targets. Two tests also call the
 * generator again and compare with the stored texts, which shows that a level depends on its
 * number, the sources and the seed. The shared statics are filled once and then only read, so the
 * tests can run in any order. The last test needs no sources: it builds its boards by hand to test
 * the reach measurement itself.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/base/FileUtils.h"
#include "game/LevelInfoData.h"
#include "levelgen/BoardCheck.h"
#include "levelgen/LevelGenerator.h"
#include "levelgen/LevelSources.h"
#include "levelgen/LevelWriter.h"

namespace {

// The real sources under assets/levels, generated once for the whole suite.
class GeneratedLevels : public ::testing::Test {
protected:
    // Generation happens here and not per test because most tests walk the whole level range. The
    // first failing level stops the setup with the generator's own error text.
    static void SetUpTestSuite() {
        std::string error;
        ASSERT_TRUE(levelgen::loadLevelSources(std::string(BUBBLES_SOURCE_DIR) + "/assets/levels", s_sources, error))
            << error;
        s_texts.clear();
        // Levels count from 1 and are appended in order, so the text of level n sits at s_texts[n
        // - 1]; level 57 is at index 56. Skipping a level here would shift all later lookups.
        for (int level = 1; level <= s_sources.curve.levelCount; ++level) {
            std::string text;
            ASSERT_TRUE(levelgen::generateLevelText(level, s_sources, s_sources.curve.seed, text, error)) << error;
            s_texts.push_back(std::move(text));
        }
    }

    // Gives the caller a freshly loaded board each time, so a test can't disturb another through
    // it. The level must lie between 1 and s_texts.size(), as the index isn't checked.
    static std::unique_ptr<LevelInfoData> parsed(int level) {
        auto d = std::make_unique<LevelInfoData>(level);
        d->load_text(s_texts[static_cast<size_t>(level - 1)].c_str());
        return d;
    }

    static levelgen::LevelSources s_sources;
    static std::vector<std::string> s_texts;
};

levelgen::LevelSources GeneratedLevels::s_sources;
std::vector<std::string> GeneratedLevels::s_texts;

TEST_F(GeneratedLevels, EveryLevelParsesHangsAndHasItsHeaderValues) {
    // The loops in this suite use the literal 1700, so the curve's level count is pinned first;
    // changing the count means changing those loops too.
    ASSERT_EQ(s_sources.curve.levelCount, 1700);
    ASSERT_EQ(s_texts.size(), 1700u);
    for (int level = 1; level <= 1700; ++level) {
        const auto d = parsed(level);
        const std::vector<std::string> problems = levelgen::findProblems(*d);
        // The streamed message is evaluated only when the expectation fails, so front() isn't
        // called on an empty vector.
        EXPECT_TRUE(problems.empty()) << "level " << level << ": " << problems.front();
        // One bad rule can break a long run of levels; stopping at the first keeps the output
        // readable.
        if (!problems.empty()) break;
    }
}

TEST_F(GeneratedLevels, WrittenDesignsParseBackUnchanged) {
    std::string error;
    // A sample instead of the full range: 1, 5 and 10 come from the hand designs, 1700 is the last
    // level.
    for (int level : {1, 5, 10, 11, 57, 260, 999, 1700}) {
        SCOPED_TRACE(level);
        levelgen::LevelDesign design;
        ASSERT_TRUE(levelgen::designLevel(level, s_sources, s_sources.curve.seed, design, error)) << error;
        // Ties the design to the stored text first, so the field comparisons below really set the
        // loader's result against the design that text came from.
        EXPECT_EQ(levelgen::writeLevelText(design), s_texts[static_cast<size_t>(level - 1)]);
        const auto d = parsed(level);
        EXPECT_EQ(d->remainingBubble, design.remainingBubble);
        EXPECT_EQ(d->maxY, design.maxY);
        for (const levelgen::DesignCell& c : design.cells) {
            const LevelCell& got = d->cells[c.row][c.column];
            // An empty cell ends the test, since comparing the kind and values of a missing bubble
            // would add only noise.
            ASSERT_TRUE(got.occupied);
            // The loader rewrites no kind the generator writes.
            EXPECT_EQ(got.typeID, c.typeID);
            EXPECT_EQ(got.dataValue, c.dataValue);
            EXPECT_EQ(got.normalBubbleSubType, c.subType);
        }
    }
}

TEST_F(GeneratedLevels, SameSeedSameBytesOtherSeedOtherLevels) {
    std::string error;
    int differing = 0;
    // A step of 7 visits 1, 8, 15 and so on up to 1695, which makes 243 levels, each generated
    // twice.
    for (int level = 1; level <= 1700; level += 7) {
        std::string again, other;
        ASSERT_TRUE(levelgen::generateLevelText(level, s_sources, s_sources.curve.seed, again, error));
        ASSERT_TRUE(levelgen::generateLevelText(level, s_sources, s_sources.curve.seed + 1, other, error));
        EXPECT_EQ(again, s_texts[static_cast<size_t>(level - 1)]) << level;
        // Hand designs must not react to the seed, so they are held to equality and left out of
        // the count of differing levels.
        if (s_sources.hand.count(level)) {
            EXPECT_EQ(other, again) << "hand-designed level " << level;
        } else {
            differing += other != again ? 1 : 0;
        }
    }
    // Levels 1 and 8 are hand-designed, which leaves at most 241 that can differ. The bound lets
    // some of them come out alike under both seeds.
    EXPECT_GT(differing, 200);
}

TEST_F(GeneratedLevels, HandDesignsComeFirstAndTeachWithColoursOnly) {
    for (int level = 1; level <= 10; ++level) {
        SCOPED_TRACE(level);
        ASSERT_TRUE(s_sources.hand.count(level));
        const auto d = parsed(level);
        for (int r = 0; r < d->rowCount; ++r)
            for (int c = 0; c < 11; ++c) {
                const LevelCell& cell = d->cells[r][c];
                if (!cell.occupied) continue;
                // Kind 10 is the stone of the table in the next test; the kinds up to 3 are plain
                // colours. Subtype 51 marks a target and -1 means no subtype.
                EXPECT_TRUE(cell.typeID <= 3 || cell.typeID == 10) << r << "," << c;
                EXPECT_TRUE(cell.normalBubbleSubType == -1 || cell.normalBubbleSubType == 51);
            }
    }
}

// Each special kind shows up in generated levels only from the level its
// feature starts at, within its featured stretch, and is used somewhere.
TEST_F(GeneratedLevels, SpecialKindsAppearFromTheirFirstLevel) {
    // The keys must match the feature names in the curve source. Each name maps to one kind and no
    // kind occurs twice, which the size check below relies on.
    const std::map<std::string, std::vector<int>> kindsOf = {
        {"stone", {10}},        {"ice", {12}},          {"bomb", {107}},        {"targetHolder", {108}},
        {"lightning", {6}},     {"cloud", {63}},        {"balloon", {111}},     {"transparent", {81}},
        {"blackHole", {101}},   {"bow", {83}},          {"airHolder", {104}},   {"ufo", {82}},
        {"brush", {84}},        {"egg", {102}},         {"dart", {88}},         {"countdown", {100}},
        {"magnifier", {110}},   {"smallUmbrella", {106}}, {"virus", {89}},      {"blackBubble", {85}},
        {"random", {112}},      {"gift", {66}},         {"bigUmbrella", {105}}, {"smallChanger", {121}},
        {"bigAirHolder", {103}}, {"producer", {118}},   {"bigChanger", {120}},  {"death", {13}},
    };
    std::map<int, int> firstAllowed;
    for (const levelgen::FeatureIntro& f : s_sources.curve.features) {
        const auto it = kindsOf.find(f.name);
        // Features without an entry in the table are passed over, so a new feature isn't covered
        // until its name and kind are added above.
        if (it == kindsOf.end()) continue;
        for (int kind : it->second) firstAllowed[kind] = f.from;
    }
    // Fails when a name in the table is absent from the curve, for instance after a rename;
    // without it that kind would silently go unchecked.
    ASSERT_EQ(firstAllowed.size(), kindsOf.size());
    std::map<int, int> firstSeen;
    int tallest = 0;
    for (int level = 1; level <= 1700; ++level) {
        const auto d = parsed(level);
        // Taken before the hand-made levels are skipped, so the height covers all levels while the
        // kinds cover generated ones only.
        tallest = std::max(tallest, d->rowCount);
        // A hand design may use a kind ahead of its feature, as the stones allowed in the first
        // ten levels show.
        if (s_sources.hand.count(level)) continue;
        for (int r = 0; r < d->rowCount; ++r)
            for (int c = 0; c < 11; ++c) {
                const LevelCell& cell = d->cells[r][c];
                // Levels are visited in rising order, so keeping only the first entry per kind
                // records its lowest level.
                if (cell.occupied && firstAllowed.count(cell.typeID) && !firstSeen.count(cell.typeID))
                    firstSeen[cell.typeID] = level;
            }
    }
    for (const auto& [kind, from] : firstAllowed) {
        SCOPED_TRACE(kind);
        // Has to come before the lookups below: operator[] would insert a 0 for a kind that was
        // never seen.
        ASSERT_TRUE(firstSeen.count(kind));
        EXPECT_GE(firstSeen[kind], from);
        // The stretch excludes its end. With a start of 40 and 10 spotlight levels, a first sight
        // at 40 to 49 passes and 50 fails.
        EXPECT_LT(firstSeen[kind], from + s_sources.curve.spotlightLevels);
    }
    EXPECT_GT(tallest, 20);  // the late curve reaches boards that scroll, twice the rows on screen
}

// No shot of the fan stops more than a few rows above the lowest row the
// player sees, on any generated board: a deep gap would let it stick in rows
// above the screen. (The hand-made boards teach with their gaps, and all of
// their rows are on screen.)
TEST_F(GeneratedLevels, NoShotOfTheFanFliesDeepIntoAGeneratedBoard) {
    int worst = 0;
    for (int level = 1; level <= 1700; ++level) {
        if (s_sources.hand.count(level)) continue;
        // The parsed board is destroyed at the end of this statement, so the report must not refer
        // back into it.
        const levelgen::ReachReport reach = levelgen::measureReach(*parsed(level), levelgen::kReachStepDeg);
        worst = std::max(worst, reach.rowsAbove());
        EXPECT_TRUE(reach.tooHigh.empty()) << "level " << level << ": a shot at " << reach.highest.angleDeg
                                           << " degrees stops " << reach.rowsAbove() << " rows above the lowest row";
        if (!reach.tooHigh.empty()) break;
    }
    EXPECT_LE(worst, levelgen::kMostRowsAboveBottom);
}

TEST_F(GeneratedLevels, CurveGrowsHarder) {
    // Both ends of the range count, hence the + 1: levels 11 to 60 are 50 boards.
    auto average = [](int from, int to, auto&& value) {
        double sum = 0;
        for (int level = from; level <= to; ++level) sum += value(*parsed(level));
        return sum / (to - from + 1);
    };
    // Counts distinct colour kinds, not bubbles: a board holding kinds 1, 1 and 3 gives 2.
    auto colours = [](const LevelInfoData& d) {
        std::set<int> kinds;
        for (int r = 0; r < d.rowCount; ++r)
            for (int c = 0; c < 11; ++c)
                if (d.cells[r][c].occupied && levelgen::isColourKind(d.cells[r][c].typeID))
                    kinds.insert(d.cells[r][c].typeID);
        return static_cast<double>(kinds.size());
    };
    auto rows = [](const LevelInfoData& d) { return static_cast<double>(d.rowCount); };
    auto targets = [](const LevelInfoData& d) { return static_cast<double>(d.targetCount); };
    // Starting at 11 keeps the hand-made opening levels out of the early average.
    EXPECT_LT(average(11, 60, colours), average(1500, 1700, colours));
    EXPECT_LT(average(11, 60, rows), average(1500, 1700, rows));
    EXPECT_LT(average(11, 60, targets), average(1500, 1700, targets));
}

// The check itself: a board with a deep gap lets shots in, the same board
// with the gap closed does not; the rope it flies under is the shipped one.
TEST(ReachCheck, AGapInTheBoardLetsShotsFlyHigh) {
    auto board = std::make_unique<LevelInfoData>(1);
    // With the gap, rows 0 and 1 stay full and columns 4 to 6 are open from row 2 down, a shaft
    // three cells wide. The board is reset first so both variants start from the same state.
    const auto fill = [&](const bool gap) {
        *board = LevelInfoData(1);
        for (int r = 0; r < 10; ++r)
            for (int c = 0; c < 11; ++c) {
                if (gap && r >= 2 && c >= 4 && c <= 6) continue;
                board->cells[r][c].occupied = true;
                board->cells[r][c].typeID = 1;
            }
        // No text is loaded here, so the row count and the zero-based last row must be set by hand
        // and agree.
        board->rowCount = 10;
        board->maxY = 9;
    };
    fill(true);
    const levelgen::ReachReport open = levelgen::measureReach(*board, levelgen::kReachStepDeg);
    EXPECT_EQ(open.lowestRow, 9);
    EXPECT_FALSE(open.tooHigh.empty());
    EXPECT_LE(open.highest.row, 3);
    // The shaft is in the middle of the eleven columns, so the highest shot has to lie within 20
    // degrees of 270.
    EXPECT_GT(open.highest.angleDeg, 250.0f);
    EXPECT_LT(open.highest.angleDeg, 290.0f);
    fill(false);
    const levelgen::ReachReport closed = levelgen::measureReach(*board, levelgen::kReachStepDeg);
    EXPECT_TRUE(closed.tooHigh.empty());
    EXPECT_EQ(closed.rowsAbove(), -1) << "shots land below the full bottom row";
    // Pins the number of shots in the sweep, so a change to the step or the fan shows up here.
    EXPECT_EQ(closed.flights, 1401);

    const std::string png = engine::FileUtils::getInstance()->getStringFromFile(
        std::string(BUBBLES_ASSET_ROOT) + "/img/sehngzi.png");
    // A PNG starts with 8 signature bytes, then the header chunk's length and type, 4 bytes each,
    // then the width at 16 to 19 and the height at 20 to 23.
    ASSERT_GE(png.size(), 24u);
    // Going through unsigned char matters where char is signed: 0x80 would otherwise widen to
    // 0xFFFFFF80 and spoil the combined value.
    const auto byte = [&](const std::size_t i) { return static_cast<uint32_t>(static_cast<unsigned char>(png[i])); };
    // The height is stored big-endian, so bytes 0, 0, 1, 44 would read as 300.
    EXPECT_EQ(static_cast<float>((byte(20) << 24) | (byte(21) << 16) | (byte(22) << 8) | byte(23)),
              levelgen::kRopePictureHeight);
}

}  // namespace

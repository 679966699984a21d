/*
 * Checks how level text becomes a LevelInfoData record: the header values, the cells and the notes
 * that go to the log. Tests build text with header() and cell() and hand it to parse(), which
 * needs no file, or write a file below a temporary asset root and read it through load_data. The
 * fixture swaps two shared settings, the asset root and the log sink, and puts both back after
 * each test, so captured lines can be counted as part of a result. Rows run in opposite
 * directions: grid_y counts up from 1 at the bottom, the cells array counts down from row 0 at the
 * top.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"
#include "game/LevelInfoData.h"

namespace {

namespace fs = std::filesystem;

// A temporary asset root with a map_data folder, and a captured log.
class LevelFileTest : public ::testing::Test {
protected:
    // The process id keeps test programs running side by side apart, and the counter does the same
    // for the tests within one program. The old root and sink are kept because both belong to the
    // engine, not to this fixture.
    void SetUp() override {
        static std::atomic<int> counter{0};
        _root = fs::temp_directory_path() /
                ("levelinfo_test_" + std::to_string(::getpid()) + "_" + std::to_string(counter++));
        fs::create_directories(_root / "map_data");
        _oldRoot = engine::FileUtils::getInstance()->getAssetRoot();
        engine::FileUtils::getInstance()->setAssetRoot(_root.string());
        // The sink holds a pointer to this fixture, so it must be taken out again before the
        // fixture is destroyed.
        _oldSink = engine::Log::setSink([this](const std::string& line) { _log.push_back(line); });
    }

    // Puts back the sink before anything else, so that nothing logged later reaches a fixture that
    // is about to go. The asset root returns before its folder is deleted.
    void TearDown() override {
        engine::Log::setSink(_oldSink);
        engine::FileUtils::getInstance()->setAssetRoot(_oldRoot);
        std::error_code ec;
        // The overload with an error code does not throw, so a folder that can't be removed leaves
        // the test result alone.
        fs::remove_all(_root, ec);
    }

    // Binary mode keeps the bytes exactly as given, which matters for the empty and the cut-off
    // file. The folder must already exist; SetUp makes only map_data.
    void writeFile(const std::string& relative, const std::string& bytes) {
        std::ofstream out(_root / relative, std::ios::binary);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }

    fs::path _root;
    std::string _oldRoot;
    engine::Log::Sink _oldSink;
    // One entry for each line the engine logs during the test. Tests that run several cases clear
    // it between them.
    std::vector<std::string> _log;
};

// Builds one element with the attributes in the order the loader looks for them. The row it lands
// in is MAXY + 1 - y: with MAXY 4, y = 1 gives row 4 and y = 5 gives row 0. The blank before the
// closing slash matters, since without it the loader skips the element that follows.
std::string cell(int x, int y, int type, int data = -1, int sub = -1) {
    return "<cell grid_x=\"" + std::to_string(x) + "\" grid_y=\"" + std::to_string(y) + "\" typeID=\"" +
           std::to_string(type) + "\" dataValue=\"" + std::to_string(data) + "\" normalBubbleSubType=\"" +
           std::to_string(sub) + "\" />\n";
}

// The values differ from one another where they can, so that two keys mixed up by the loader show
// as a failure. The level has maxY + 1 rows.
std::string header(int maxY, const std::string& extra = "") {
    return "<level remainingBubble=\"25\" star1=\"1000\" star2=\"2000\" star3=\"3000\" "
           "forcedFirstBubble=\"2\" forcedSecondBubble=\"3\" redStartChance=\"1.0\" "
           "blueStartChance=\"0.5\" yellowStartChance=\"0.0\" greenStartChance=\"2\" "
           "purpleStartChance=\"0.25\" pinkStartChance=\"0\" " +
           extra + "MAXY=\"" + std::to_string(maxY) + "\">\n";
}

// Goes straight to load_text, so only the text decides the result and the level number 1 plays no
// part in finding a file.
LevelInfoData parse(const std::string& text) {
    LevelInfoData data(1);
    data.load_text(text.c_str());
    return data;
}

// Ten levels make a chapter and both numbers start at 1: the chapter is (level - 1) / 10 + 1 and
// the index (level - 1) % 10 + 1. Level 10 is therefore still 1_10, while level 11 opens chapter 2
// as 2_1.
TEST_F(LevelFileTest, FileNameSplitsLevelIntoChapterAndIndex) {
    struct Case {
        int level;
        const char* name;
    } const cases[] = {
        {1, "map_data/Level_1_1.txt"},   {10, "map_data/Level_1_10.txt"}, {11, "map_data/Level_2_1.txt"},
        {25, "map_data/Level_3_5.txt"},  {100, "map_data/Level_10_10.txt"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        EXPECT_EQ(level_file::fileName(c.level), c.name);
        // Each file carries its own level number as the shot count, so reading another level's
        // file would be noticed. It has no level tag at all: the keys are found in plain text.
        writeFile(c.name, "remainingBubble=\"" + std::to_string(c.level) + "\" MAXY=\"0\"");
        LevelInfoData data(c.level);
        ASSERT_TRUE(data.load_data(0));
        EXPECT_EQ(data.remainingBubble, c.level);
    }
}

TEST_F(LevelFileTest, HeaderValuesAndMissingKeys) {
    const LevelInfoData full = parse(header(7));
    EXPECT_EQ(full.remainingBubble, 25);
    EXPECT_EQ(full.star1, 1000);
    EXPECT_EQ(full.star2, 2000);
    EXPECT_EQ(full.star3, 3000);
    EXPECT_EQ(full.forcedFirstBubble, 2);
    EXPECT_EQ(full.forcedSecondBubble, 3);
    EXPECT_FLOAT_EQ(full.redStartChance, 1.0f);
    EXPECT_FLOAT_EQ(full.blueStartChance, 0.5f);
    EXPECT_FLOAT_EQ(full.yellowStartChance, 0.0f);
    // A chance above 1 is kept as written; unlike shots, stars and MAXY, the chances are not
    // brought into a range.
    EXPECT_FLOAT_EQ(full.greenStartChance, 2.0f);
    EXPECT_FLOAT_EQ(full.purpleStartChance, 0.25f);
    EXPECT_FLOAT_EQ(full.pinkStartChance, 0.0f);
    EXPECT_EQ(full.maxY, 7);
    EXPECT_EQ(full.rowCount, 8);
    EXPECT_EQ(full.targetCount, 0);

    const char* sparseText = "<level remainingBubble=\"12\" star2=\"abc\" star3=\"77x\" >";
    EXPECT_EQ(LevelInfoData::read_value(sparseText, "star1"), 0);  // missing
    EXPECT_EQ(LevelInfoData::read_value(sparseText, "star2"), 0);  // not a number
    EXPECT_EQ(LevelInfoData::read_value(sparseText, "star3"), 77);  // leading digits count
    const LevelInfoData sparse = parse(sparseText);
    EXPECT_EQ(sparse.remainingBubble, 12);
    EXPECT_EQ(sparse.forcedFirstBubble, 0);  // a missing first bubble starts blue
    // The thresholds read 0 0 77 and play rising from 1.
    EXPECT_EQ(sparse.star1, 1);
    EXPECT_EQ(sparse.star2, 2);
    EXPECT_EQ(sparse.star3, 77);
    EXPECT_FLOAT_EQ(sparse.redStartChance, 0.0f);
    EXPECT_EQ(sparse.maxY, 0);
    // Without MAXY the last row index is 0, which still makes one row. A record that was never
    // loaded has rowCount 0 instead.
    EXPECT_EQ(sparse.rowCount, 1);
}

// Shots, star thresholds and MAXY outside what the game plays with are
// brought inside with one log line naming what was read; values inside are
// kept as they are and log nothing.
TEST_F(LevelFileTest, HeaderValuesAreBoundedWithOneLogLine) {
    // Each threshold must be at least one above the one before, so 300 200 250 becomes 300 301
    // 302. The ceiling leaves room for the later ones: star1 stops at 9999998 and star2 at
    // 9999999, so that star3 can still rise to 10000000.
    struct Case {
        const char* name;
        const char* header;
        int shots, star1, star2, star3, maxY;
        std::vector<const char*> logged;  // parts of the log line; none: no line
    } const cases[] = {
        {"inside, at the edges", "remainingBubble=\"999\" star1=\"1\" star2=\"2\" star3=\"10000000\" MAXY=\"99\"",
         999, 1, 2, 10000000, 99, {}},
        {"no shots", "remainingBubble=\"0\" star1=\"10\" star2=\"20\" star3=\"30\" MAXY=\"3\"", 1, 10, 20, 30, 3,
         {"level 7: remainingBubble 0 outside 1-999, plays with 1"}},
        {"negative shots", "remainingBubble=\"-1\" star1=\"10\" star2=\"20\" star3=\"30\" MAXY=\"3\"", 1, 10, 20, 30,
         3, {"remainingBubble -1 outside"}},
        {"more shots than shown", "remainingBubble=\"100000\" star1=\"10\" star2=\"20\" star3=\"30\" MAXY=\"3\"",
         999, 10, 20, 30, 3, {"remainingBubble 100000 outside"}},
        {"the largest int", "remainingBubble=\"2147483647\" star1=\"10\" star2=\"20\" star3=\"30\" MAXY=\"3\"", 999,
         10, 20, 30, 3, {"remainingBubble 2147483647 outside"}},
        {"falling stars", "remainingBubble=\"9\" star1=\"300\" star2=\"200\" star3=\"250\" MAXY=\"3\"", 9, 300, 301,
         302, 3, {"stars 300 200 250 not rising", "plays with 300 301 302"}},
        {"equal stars", "remainingBubble=\"9\" star1=\"500\" star2=\"500\" star3=\"600\" MAXY=\"3\"", 9, 500, 501,
         600, 3, {"stars 500 500 600"}},
        {"stars at the int ends", "remainingBubble=\"9\" star1=\"2147483647\" star2=\"-2147483648\" star3=\"0\" MAXY=\"3\"",
         9, 9999998, 9999999, 10000000, 3, {"stars 2147483647 -2147483648 0"}},
        {"everything at once", "remainingBubble=\"0\" star1=\"-5\" star2=\"0\" star3=\"0\" MAXY=\"-5\"", 1, 1, 2, 3, 0,
         {"remainingBubble 0", "stars -5 0 0", "MAXY -5 outside 0-99"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The sink gathers lines for the whole test, so without this the count of one line would
        // fail from the second logging case on.
        _log.clear();
        LevelInfoData d(7);
        d.load_text((std::string("<level ") + c.header + " >\n" + cell(0, 1, 1)).c_str());
        EXPECT_EQ(d.remainingBubble, c.shots);
        EXPECT_EQ(d.star1, c.star1);
        EXPECT_EQ(d.star2, c.star2);
        EXPECT_EQ(d.star3, c.star3);
        EXPECT_EQ(d.maxY, c.maxY);
        // The row count follows the corrected MAXY: a read value of -5 plays as 0 and gives one
        // row.
        EXPECT_EQ(d.rowCount, c.maxY + 1);
        if (c.logged.empty()) {
            EXPECT_TRUE(_log.empty());
            EXPECT_TRUE(d.boundsNote.empty());
            continue;
        }
        // Several corrections in one header share a single line, as the last case shows with
        // shots, stars and MAXY all out of range.
        ASSERT_EQ(_log.size(), 1u);
        EXPECT_EQ(_log[0], "LEVEL: " + d.boundsNote);
        for (const char* part : c.logged) EXPECT_NE(_log[0].find(part), std::string::npos) << _log[0];
    }
    // A record read again from a good file forgets the note.
    LevelInfoData d(7);
    d.load_text("remainingBubble=\"0\"");
    // Makes sure there is a note to forget; otherwise the check after the second load would prove
    // nothing.
    ASSERT_FALSE(d.boundsNote.empty());
    d.load_text(header(2).c_str());
    EXPECT_TRUE(d.boundsNote.empty());
}

// A value is found by searching for the key as plain text and reading up to the next quote. When
// any part of that is missing the result is 0 rather than an error.
TEST_F(LevelFileTest, HeaderLookupEdges) {
    // The first occurrence wins, even inside another attribute's name.
    EXPECT_EQ(LevelInfoData::read_value("xstar1=\"5\" star1=\"900\"", "star1"), 5);
    // No closing quote, or the key at the very end of the text.
    EXPECT_EQ(LevelInfoData::read_value("star1=\"900", "star1"), 0);
    EXPECT_EQ(LevelInfoData::read_value("abc star1", "star1"), 0);
    EXPECT_EQ(LevelInfoData::read_value("abc star1=", "star1"), 0);
    EXPECT_FLOAT_EQ(LevelInfoData::read_float("pinkStartChance", "pinkStartChance"), 0.0f);
    // Only the first 255 characters of a value are converted.
    const std::string pad(255, ' ');
    // The 255 blanks use up all that is converted, so the 42 is cut off. One line on, 253 blanks
    // and two digits make exactly 255 characters and the number is read whole.
    EXPECT_EQ(LevelInfoData::read_value(("star1=\"" + pad + "42\"").c_str(), "star1"), 0);
    EXPECT_EQ(LevelInfoData::read_value(("star1=\"" + pad.substr(2) + "42\"").c_str(), "star1"), 42);
    // A number too large for an int stops at the largest int instead of wrapping round to a
    // negative one.
    EXPECT_EQ(LevelInfoData::read_value("star1=\"99999999999999999999\"", "star1"), 2147483647);
}

// With MAXY 4 the row is 5 - grid_y, so y = 1 to 5 fill rows 4 to 0. Here y = 0 would give row 5
// and y = 6 row -1; both are dropped, as are x = 12 and x = -1.
TEST_F(LevelFileTest, CellsCountRowsFromTheBottomAndStayInsideTheStorage) {
    const LevelInfoData d = parse(header(4) + cell(0, 1, 1) + cell(10, 5, 2, 7, 62) + cell(11, 3, 3) +
                                  cell(3, 0, 1) + cell(4, 6, 1) + cell(12, 2, 1) + cell(-1, 2, 1));
    const LevelCell& bottom = d.cells[4][0];
    EXPECT_TRUE(bottom.occupied);
    EXPECT_EQ(bottom.typeID, 1);
    const LevelCell& top = d.cells[0][10];
    EXPECT_TRUE(top.occupied);
    EXPECT_EQ(top.typeID, 2);
    EXPECT_EQ(top.dataValue, 7);
    EXPECT_EQ(top.normalBubbleSubType, 62);
    EXPECT_EQ(top.extraValue, -1);
    EXPECT_TRUE(d.cells[2][11].occupied);  // the storage column is kept
    // Y = 0 (would be one row below MAXY), Y above MAXY + 1, X outside 0-11.
    EXPECT_FALSE(d.cells[5][3].occupied);
    // Counting the whole grid also catches an element that was stored in a wrong cell. Of the
    // seven elements three are kept.
    int occupied = 0;
    for (const auto& row : d.cells)
        for (const LevelCell& c : row) occupied += c.occupied ? 1 : 0;
    EXPECT_EQ(occupied, 3);
}

TEST_F(LevelFileTest, MalformedAndOverwrittenElements) {
    const std::string missingType =
        "<cell grid_x=\"2\" grid_y=\"1\" dataValue=\"-1\" normalBubbleSubType=\"-1\" />\n";
    // The element without a typeID has to come last. Any element after it would lend its own
    // typeID, which is the case tried further down.
    const LevelInfoData d = parse(header(2) + cell(1, 2, 0, -1, 51) + cell(1, 2, 3) + cell(5, 3, 0, -1, 51) +
                                  cell(5, 3, 1, -1, 51) +
                                  "<cell grid_x=\"6\" grid_y=\"z\" typeID=\"q\" dataValue=\"-1\" "
                                  "normalBubbleSubType=\"-1\" />\n" +
                                  missingType);
    EXPECT_EQ(d.cells[1][1].typeID, 3);  // the later element wins
    // The later element replaces the whole cell, so the 51 of the first one does not linger.
    EXPECT_EQ(d.cells[1][1].normalBubbleSubType, -1);
    EXPECT_EQ(d.cells[0][5].typeID, 1);
    // Three elements carry sub type 51, but one is overwritten by a plain bubble and the other two
    // share a cell, which leaves one target.
    EXPECT_EQ(d.targetCount, 1);           // each target cell counts once
    EXPECT_FALSE(d.cells[2][6].occupied);  // Y reads as 0
    EXPECT_FALSE(d.cells[2][2].occupied);  // no typeID left in the text: skipped

    // The keys are searched from the cursor, not within one element: a
    // missing attribute is taken from the next element, which is used up.
    const LevelInfoData merged = parse(header(2) + missingType + cell(7, 3, 4, 9, 62) + cell(8, 3, 1));
    // Only grid_x and grid_y come from the first element. The search for typeID moves the cursor
    // into the second one, so dataValue and the sub type are 9 and 62 from there, not the first
    // element's own -1 and -1.
    EXPECT_EQ(merged.cells[2][2].typeID, 4);
    EXPECT_EQ(merged.cells[2][2].dataValue, 9);
    EXPECT_EQ(merged.cells[2][2].normalBubbleSubType, 62);
    EXPECT_FALSE(merged.cells[0][7].occupied);
    EXPECT_TRUE(merged.cells[0][8].occupied);
}

// Both elements carry sub type 51 and both count, yet the cell of kind 26 ends up with sub type 1.
// Counting the 51s in the finished grid would give 1 here, so targetCount can't be rebuilt that
// way.
TEST_F(LevelFileTest, KindTwentySixCountsAsTargetButKeepsArrows) {
    const LevelInfoData d = parse(header(0) + cell(4, 1, 26, -1, 51) + cell(5, 1, 0, -1, 51));
    EXPECT_EQ(d.targetCount, 2);
    EXPECT_TRUE(d.cells[0][4].occupied);
    EXPECT_EQ(d.cells[0][4].normalBubbleSubType, 1);
    EXPECT_EQ(d.cells[0][5].normalBubbleSubType, 51);
}

// The only difference from cell() is the missing blank after the last quote. The cursor then runs
// past the start of the next element, so x = 3 is lost and reading picks up again at x = 5.
TEST_F(LevelFileTest, QuoteFollowedByElementEndSwallowsTheNextElement) {
    const std::string glued =
        "<cell grid_x=\"1\" grid_y=\"1\" typeID=\"0\" dataValue=\"-1\" normalBubbleSubType=\"51\"/>\n";
    const LevelInfoData d = parse(header(0) + glued + cell(3, 1, 1) + cell(5, 1, 2));
    EXPECT_TRUE(d.cells[0][1].occupied);
    EXPECT_EQ(d.cells[0][1].normalBubbleSubType, 51);
    EXPECT_FALSE(d.cells[0][3].occupied);
    EXPECT_TRUE(d.cells[0][5].occupied);
}

// Some kinds are rewritten while loading: 73, 76 and 77 all become 72 and are told apart by sub
// types 113, 112 and 111. Others keep their kind and receive an extraValue. Kinds 0 and 120 pass
// through unchanged as a comparison.
TEST_F(LevelFileTest, LoadTimeRemapping) {
    struct Case {
        int typeIn;
        int typeOut;
        int subOut;
        int extraOut;
    } const cases[] = {
        {63, 63, -1, 1},   {64, 65, -1, -1},  {72, 72, 113, -1},  {73, 72, 113, -1}, {76, 72, 112, -1},
        {77, 72, 111, -1}, {82, 82, -1, 3},   {101, 101, -1, 100}, {102, 102, -1, 2}, {105, 105, -1, 2},
        {106, 106, -1, 2}, {0, 0, -1, -1},    {120, 120, -1, -1},
    };
    std::string text = header(1);
    // Eleven cases fill the bottom row and the rest go one row up, so case 11 stands at x = 0, y =
    // 2. With MAXY 1 that is row 0, which the lookup below finds as 1 - i / 11.
    for (size_t i = 0; i < std::size(cases); ++i) text += cell(static_cast<int>(i % 11), 1 + static_cast<int>(i / 11), cases[i].typeIn);
    const LevelInfoData d = parse(text);
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].typeIn);
        const LevelCell& c = d.cells[1 - i / 11][i % 11];
        EXPECT_EQ(c.typeID, cases[i].typeOut);
        EXPECT_EQ(c.normalBubbleSubType, cases[i].subOut);
        EXPECT_EQ(c.extraValue, cases[i].extraOut);
    }
}

// Cells are placed by the MAXY that was read, not by the limited one: the row is 121 - y. So y =
// 121 gives row 0, y = 22 gives row 99, and y = 21 would give row 100, past the 100 rows kept.
TEST_F(LevelFileTest, TallMaxYKeepsTheTopRowsWithinTheGrid) {
    const LevelInfoData d = parse(header(120) + cell(0, 121, 1) + cell(1, 22, 2) + cell(2, 21, 3) + cell(3, 1, 63));
    EXPECT_EQ(d.maxY, 99);
    EXPECT_EQ(d.rowCount, 100);
    EXPECT_EQ(d.cells[0][0].typeID, 1);
    EXPECT_EQ(d.cells[99][1].typeID, 2);
    int occupied = 0;
    for (const auto& row : d.cells)
        for (const LevelCell& c : row) occupied += c.occupied ? 1 : 0;
    EXPECT_EQ(occupied, 2);  // Y = 21 and Y = 1 fall below the grid
    ASSERT_EQ(_log.size(), 1u);
    EXPECT_NE(_log[0].find("MAXY 120"), std::string::npos);
}

// A failed load leaves the record as constructed, with no rows and typeID -1 in the cells. A file
// that exists but is empty fails as well, with a log line of its own.
TEST_F(LevelFileTest, MissingFileIsLoggedAndLeavesAnEmptyRecord) {
    LevelInfoData d(37);
    EXPECT_FALSE(d.load_data(37));
    ASSERT_EQ(_log.size(), 1u);
    EXPECT_NE(_log[0].find("map_data/Level_4_7.txt"), std::string::npos);
    EXPECT_EQ(d.rowCount, 0);
    EXPECT_EQ(d.targetCount, 0);
    EXPECT_FALSE(d.cells[0][0].occupied);
    EXPECT_EQ(d.cells[0][0].typeID, -1);

    writeFile("map_data/Level_4_8.txt", "");
    EXPECT_FALSE(LevelInfoData(38).load_data(38));
    ASSERT_EQ(_log.size(), 2u);
    EXPECT_NE(_log[1].find("map_data/Level_4_8.txt] is empty"), std::string::npos);
}

TEST_F(LevelFileTest, FileWithoutTerminatorEndsInsideAnElement) {
    // Cut in the middle of the last value: nothing after the bytes is read.
    const std::string text = header(0) + cell(0, 1, 1) + "<cell grid_x=\"2\" grid_y=\"1\" typeID=\"2";
    // The last element has a readable digit but no closing quote, so it must be dropped whole
    // rather than stored with half its values. The elements before it stay, and the load still
    // succeeds without a log line.
    writeFile("map_data/Level_1_2.txt", text);
    LevelInfoData d(2);
    ASSERT_TRUE(d.load_data(2));
    EXPECT_TRUE(d.cells[0][0].occupied);
    EXPECT_FALSE(d.cells[0][2].occupied);
    EXPECT_TRUE(_log.empty());
}

}  // namespace

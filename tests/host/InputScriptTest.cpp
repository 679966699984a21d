#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "InputScript.h"

using desktop::ScriptEvent;
using Kind = desktop::ScriptEvent::Kind;

namespace {

struct Parsed {
    std::vector<ScriptEvent> events;
    // Line number and reason, in the order the parser reported them.
    std::vector<std::pair<int, std::string>> problems;
};

Parsed parse(const std::string& text) {
    Parsed out;
    // The callback writes into the local result by reference, so it is valid only during this
    // call.
    out.events = desktop::parseInputScript(
        text, [&out](const int line, const std::string& why) { out.problems.emplace_back(line, why); });
    return out;
}

}  // namespace

TEST(InputScript, EveryActionWithCommentsAndBlankLines) {
    const Parsed p = parse(
        "# a press on the play button\n"
        "10 down 360.5 200\n"
        "\n"
        "11 move 361 -4.25   # off the bottom\r\n"
        "12 up 361 -4.25\n"
        "20 key 74\n"
        "21 back\n"
        "   30 background\n"
        "40 foreground\n"
        "50 keydown 12\n"
        "51 keyup 12\n"
        "52 stick -0.75");
    EXPECT_TRUE(p.problems.empty());
    ASSERT_EQ(p.events.size(), 10u);
    const struct {
        int frame;
        Kind kind;
        float x, y;
        int key;
        int line;
    } expected[] = {
        {10, Kind::Down, 360.5f, 200.0f, 0, 2},  {11, Kind::Move, 361.0f, -4.25f, 0, 4},
        {12, Kind::Up, 361.0f, -4.25f, 0, 5},    {20, Kind::Key, 0.0f, 0.0f, 74, 6},
        {21, Kind::Back, 0.0f, 0.0f, 0, 7},      {30, Kind::Background, 0.0f, 0.0f, 0, 8},
        {40, Kind::Foreground, 0.0f, 0.0f, 0, 9}, {50, Kind::KeyDown, 0.0f, 0.0f, 12, 10},
        {51, Kind::KeyUp, 0.0f, 0.0f, 12, 11},   {52, Kind::Stick, -0.75f, 0.0f, 0, 12},
    };
    for (std::size_t i = 0; i < p.events.size(); ++i) {
        SCOPED_TRACE(i);
        const ScriptEvent& e = p.events[i];
        EXPECT_EQ(e.frame, expected[i].frame);
        EXPECT_EQ(e.kind, expected[i].kind);
        EXPECT_FLOAT_EQ(e.x, expected[i].x);
        EXPECT_FLOAT_EQ(e.y, expected[i].y);
        EXPECT_EQ(e.keyCode, expected[i].key);
        EXPECT_EQ(e.line, expected[i].line);
    }
}

TEST(InputScript, BadLinesAreReportedWithTheirNumberAndSkipped) {
    struct Case {
        const char* line;
        const char* inWhy;
    };
    const Case cases[] = {
        {"x down 1 2", "frame"},
        {"-3 down 1 2", "frame"},
        {"12", "no action"},
        {"12 jump 1 2", "unknown action \"jump\""},
        {"12 down 1", "takes 2"},
        {"12 down 1 2 3", "takes 2"},
        {"12 up one 2", "numbers"},
        {"12 move 1 nan", "numbers"},
        {"12 key", "takes 1"},
        {"12 key space", "key code"},
        {"12 back now", "takes 0"},
        {"12 keydown", "takes 1"},
        {"12 keyup shift", "key code"},
        {"12 stick", "takes 1"},
        {"12 stick 1.5", "from -1 to 1"},
        {"12 stick left", "from -1 to 1"},
        {"12 DOWN 1 2", "unknown action"},
    };
    std::string text = "1 down 5 5\n";
    for (const Case& c : cases) text += std::string(c.line) + "\n";
    text += "99 up 5 5\n";

    const Parsed p = parse(text);
    ASSERT_EQ(p.problems.size(), std::size(cases));
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].line);
        EXPECT_EQ(p.problems[i].first, static_cast<int>(i) + 2);
        EXPECT_NE(p.problems[i].second.find(cases[i].inWhy), std::string::npos) << p.problems[i].second;
    }
    // The good lines around the bad ones still count.
    ASSERT_EQ(p.events.size(), 2u);
    EXPECT_EQ(p.events[0].frame, 1);
    EXPECT_EQ(p.events[1].frame, 99);
}

TEST(InputScript, OrderedByFrameKeepingTheOrderWithinAFrame) {
    // Frames 50, 5, 5, 0, 5 must come out as 0, 5, 5, 5, 50. The three events of frame 5 stay as
    // written: down, then the moves to 2 and 3, so the sort has to be stable.
    const Parsed p = parse("50 up 1 1\n5 down 1 1\n5 move 2 2\n0 key 74\n5 move 3 3\n");
    ASSERT_EQ(p.events.size(), 5u);
    EXPECT_EQ(p.events[0].kind, Kind::Key);
    EXPECT_EQ(p.events[1].kind, Kind::Down);
    EXPECT_FLOAT_EQ(p.events[2].x, 2.0f);
    EXPECT_FLOAT_EQ(p.events[3].x, 3.0f);
    EXPECT_EQ(p.events[4].frame, 50);
}

TEST(InputScript, EveryKindOfEventReadsBackAsWritten) {
    const Parsed p = parse(
        "3 down 0.1 -2\n4 move 700.25 1279\n5 up 1e-3 3\n6 key 74\n7 keydown 26\n8 keyup 26\n9 stick 0.3333\n"
        "10 back\n11 background\n12 foreground\n");
    ASSERT_TRUE(p.problems.empty());
    ASSERT_EQ(p.events.size(), 10u);
    std::string written;
    for (const ScriptEvent& e : p.events) written += desktop::formatScriptEvent(e) + "\n";
    const Parsed again = parse(written);
    ASSERT_EQ(again.events.size(), p.events.size()) << written;
    for (std::size_t i = 0; i < p.events.size(); ++i) {
        SCOPED_TRACE(written);
        EXPECT_EQ(again.events[i].kind, p.events[i].kind);
        EXPECT_EQ(again.events[i].frame, p.events[i].frame);
        EXPECT_EQ(again.events[i].x, p.events[i].x);
        EXPECT_EQ(again.events[i].y, p.events[i].y);
        EXPECT_EQ(again.events[i].keyCode, p.events[i].keyCode);
    }
}

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "HostOptions.h"

using desktop::HostOptions;
using desktop::ParseResult;
using desktop::parseHostOptions;

namespace {

ParseResult parse(const std::vector<std::string>& args, HostOptions& options, std::string& error) {
    return parseHostOptions(args, options, error);
}

}  // namespace

TEST(HostOptions, EveryOptionInBothSpellings) {
    HostOptions o;
    std::string error;
    ASSERT_EQ(parse({"--assets", "a", "--data-dir=d", "--headless", "--frames", "30", "--seed=-7", "--level", "12",
                     "--script", "s.txt", "--screenshot", "20:x.png", "--screenshot=40:sub/y.PNG", "--dump-state",
                     "s.json", "--dump-at", "5:five.json", "--dump-at=6:six.json", "--scale", "0.5",
                     "--simulate-ads", "--offline", "--verbose", "--aim-helper"},
                    o, error),
              ParseResult::Run)
        << error;
    EXPECT_EQ(o.assetDir, "a");
    EXPECT_EQ(o.dataDir, "d");
    EXPECT_TRUE(o.headless);
    EXPECT_EQ(o.frames, 30);
    EXPECT_TRUE(o.hasSeed);
    EXPECT_EQ(o.seed, -7);
    EXPECT_EQ(o.level, 12);
    EXPECT_EQ(o.scriptPath, "s.txt");
    ASSERT_EQ(o.screenshots.size(), 2u);
    EXPECT_EQ(o.screenshots[0].frame, 20);
    EXPECT_EQ(o.screenshots[0].path, "x.png");
    EXPECT_EQ(o.screenshots[1].frame, 40);
    EXPECT_EQ(o.screenshots[1].path, "sub/y.PNG");
    EXPECT_EQ(o.dumpStatePath, "s.json");
    ASSERT_EQ(o.dumps.size(), 2u);
    EXPECT_EQ(o.dumps[1].frame, 6);
    EXPECT_EQ(o.dumps[1].path, "six.json");
    EXPECT_FLOAT_EQ(o.scale, 0.5f);
    EXPECT_TRUE(o.simulateAds);
    EXPECT_TRUE(o.offline);
    EXPECT_TRUE(o.verbose);
    EXPECT_TRUE(o.aimHelper);
}

TEST(HostOptions, DefaultsLeaveTheHostToChoose) {
    HostOptions o;
    std::string error;
    ASSERT_EQ(parse({}, o, error), ParseResult::Run);
    EXPECT_TRUE(o.assetDir.empty());
    EXPECT_TRUE(o.dataDir.empty());
    EXPECT_FALSE(o.headless);
    EXPECT_EQ(o.frames, 0);
    EXPECT_FALSE(o.hasSeed);
    EXPECT_EQ(o.level, 0);
    EXPECT_FLOAT_EQ(o.scale, 0.0f);
    EXPECT_FALSE(o.aimHelper);
}

TEST(HostOptions, HelpAndVersionWinWhereverTheyStand) {
    HostOptions o;
    std::string error;
    EXPECT_EQ(parse({"--headless", "--help", "--bogus"}, o, error), ParseResult::Help);
    EXPECT_EQ(parse({"-h"}, o, error), ParseResult::Help);
    EXPECT_NE(desktop::hostUsage().find("--dump-at"), std::string::npos);
    EXPECT_EQ(parse({"--frames", "3", "--version"}, o, error), ParseResult::Version);
    EXPECT_EQ(desktop::hostVersion().rfind("bubbles ", 0), 0u) << desktop::hostVersion();
}

TEST(HostOptions, TheEnvironmentAsksForEveryLogLineWhenSetToAnythingButZero) {
    const struct {
        const char* value;
        bool verbose;
    } cases[] = {{nullptr, false}, {"", false}, {"0", false}, {"1", true}, {"yes", true}, {"00", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value ? c.value : "unset");
        EXPECT_EQ(desktop::verboseFromEnvironment(c.value), c.verbose);
    }
    HostOptions o;
    std::string error;
    ASSERT_EQ(parse({"-v"}, o, error), ParseResult::Run);
    EXPECT_TRUE(o.verbose);
}

TEST(HostOptions, BadArgumentsAreNamed) {
    struct Case {
        const char* name;
        std::vector<std::string> args;
        // Text the message must contain: the option's name or the offending argument itself.
        const char* inError;
    };
    // The edges matter here: "30x" starts with a valid number, the twenty-digit frame count
    // exceeds 64 bits, and level 1701 must be refused.
    const Case cases[] = {
        {"unknown option", {"--fast"}, "--fast"},
        {"switch given a value", {"--headless=yes"}, "--headless=yes"},
        {"value missing at the end", {"--frames"}, "--frames"},
        {"frames zero", {"--frames", "0"}, "--frames"},
        {"frames not a number", {"--frames", "30x"}, "30x"},
        {"frames overflow", {"--frames", "99999999999999999999"}, "--frames"},
        {"seed empty", {"--seed="}, "--seed"},
        {"level zero", {"--level", "0"}, "--level"},
        {"level past the last", {"--level", "1701"}, "--level"},
        {"screenshot without frame", {"--screenshot", "x.png"}, "--screenshot"},
        {"screenshot frame zero", {"--screenshot", "0:x.png"}, "--screenshot"},
        {"screenshot not png", {"--screenshot", "3:x.jpg"}, "--screenshot"},
        {"screenshot without file", {"--screenshot", "3:"}, "--screenshot"},
        {"dump-at negative frame", {"--dump-at", "-1:a.json"}, "--dump-at"},
        {"scale too small", {"--scale", "0.01"}, "--scale"},
        {"scale not finite", {"--scale", "inf"}, "--scale"},
        {"empty assets", {"--assets", ""}, "--assets"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Made anew for each case, so an earlier message cannot satisfy the search below.
        HostOptions o;
        std::string error;
        EXPECT_EQ(parse(c.args, o, error), ParseResult::Error);
        EXPECT_NE(error.find(c.inError), std::string::npos) << error;
    }
}

TEST(HostOptions, FrameFileKeepsColonsInThePath) {
    desktop::FrameFile f;
    // Only the first colon separates: 12 is the frame, and the rest, colons included, is the path.
    ASSERT_TRUE(desktop::parseFrameFile("12:dir:with:colons.json", f));
    EXPECT_EQ(f.frame, 12);
    EXPECT_EQ(f.path, "dir:with:colons.json");
}

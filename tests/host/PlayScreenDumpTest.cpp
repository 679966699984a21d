// What the play page shows beside the board, read from the state dumps of
// real runs as a script reads them: the goal at the level start, the star
// bar's three marks from the start, and the aim helper's ghost standing on
// the cell the shot then lands in, straight up and off either wall; the
// helper switched on by the desktop option or by the options file, and off
// by default.
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/base/FileUtils.h"
#include "game/LevelInfoData.h"
#include "support/ProgramRun.h"

namespace pr = program_run;
using nlohmann::json;

namespace {

constexpr int kLevel = 12;
constexpr int kSeed = 5;

struct Box {
    double x = 0, y = 0, w = 0, h = 0;
    explicit Box(const json& r) : x(r[0]), y(r[1]), w(r[2]), h(r[3]) {}
    bool inside(const Box& o) const { return x >= o.x && y >= o.y && x + w <= o.x + o.w && y + h <= o.y + o.h; }
};

// The level file's record, read as the game reads it.
LevelInfoData levelRecord(const int level) {
    engine::FileUtils* files = engine::FileUtils::getInstance();
    const std::string old = files->getAssetRoot();
    files->setAssetRoot(BUBBLES_ASSET_ROOT);
    LevelInfoData record(level);
    EXPECT_TRUE(record.load_data(level));
    files->setAssetRoot(old);
    return record;
}

bool inPlay(const json& dump) { return dump.is_object() && dump.contains("shotsLeft"); }

TEST(PlayScreenDump, TheLevelStartStatesTheGoalBrieflyAndTheBarShowsItsThreeMarks) {
    const pr::fs::path dir = pr::freshDir("play_start_dump");
    std::string options =
        "--level " + std::to_string(kLevel) + " --seed " + std::to_string(kSeed) + " --frames 800 --no-draw";
    std::vector<int> frames;
    for (int f = 200; f <= 800; f += 10) {
        frames.push_back(f);
        options += " " + pr::dumpAt(f, dir / (std::to_string(f) + ".json"));
    }
    ASSERT_EQ(pr::exitCodeOf(pr::headlessCommand(BUBBLES_ASSET_ROOT, dir / "data", options, dir / "log.txt")), 0)
        << pr::readText(dir / "log.txt");
    const LevelInfoData record = levelRecord(kLevel);
    ASSERT_GT(record.targetCount, 1);
    const std::string count = "0/" + std::to_string(record.targetCount);
    const std::string line = "Free all " + std::to_string(record.targetCount) + " pine cones!";

    int playFrom = -1;
    int bannerFrom = -1;
    int bannerUntil = -1;
    for (const int f : frames) {
        const json dump = pr::readDump(dir / (std::to_string(f) + ".json"));
        if (!inPlay(dump)) continue;
        if (playFrom < 0) {
            playFrom = f;
            // The bar has its three marks from the start: pale, in order along
            // it, each at the score it stands for.
            ASSERT_TRUE(dump["starBar"].is_object()) << dump.dump();
            const json& marks = dump["starBar"]["marks"];
            ASSERT_EQ(marks.size(), 3u);
            const Box bar(dump["starBar"]["rect"]);
            const int scores[3] = {record.star1, record.star2, record.star3};
            for (int i = 0; i < 3; ++i) {
                SCOPED_TRACE(i);
                EXPECT_TRUE(marks[i]["shown"].get<bool>());
                EXPECT_FALSE(marks[i]["lit"].get<bool>());
                EXPECT_EQ(marks[i]["score"], scores[i]);
                const Box mark(marks[i]["rect"]);
                EXPECT_TRUE(mark.inside(bar)) << marks[i].dump();
                if (i > 0) {
                    EXPECT_GT(mark.x, Box(marks[i - 1]["rect"]).x);
                }
            }
        }
        const json& banner = dump["goalBanner"];
        if (banner.is_null()) {
            if (bannerFrom >= 0 && bannerUntil < 0) bannerUntil = f;
            continue;
        }
        EXPECT_LT(bannerUntil, 0) << "the goal shows once, at frame " << f;
        if (bannerFrom < 0) bannerFrom = f;
        EXPECT_EQ(banner["count"], count);
        EXPECT_EQ(banner["line"], line);
        EXPECT_TRUE(banner["target"].get<bool>()) << "the target's picture";
        // A script finds the goal among the page's labels too.
        bool listed = false;
        for (const json& page : dump["screen"])
            for (const json& label : page["labels"]) listed = listed || label["text"] == line;
        EXPECT_TRUE(listed);
    }
    ASSERT_GE(playFrom, 0) << "the level never opened";
    ASSERT_GE(bannerFrom, 0) << "no goal at the level start";
    EXPECT_LE(bannerFrom - playFrom, 20) << "the goal comes with the level";
    ASSERT_GE(bannerUntil, 0) << "the goal stays on the board";
    EXPECT_LE(bannerUntil - bannerFrom, 180) << "brief: about two seconds";
    pr::fs::remove_all(dir);
}

struct AimRun {
    json aiming;  // while the finger holds the aim
    json landed;  // after the shot has come to rest
};

// Level kLevel aimed at (x, y) and fired, with the given extra options and,
// when `optionsFile` is not empty, that options file in the data folder.
AimRun aimAndFire(const pr::fs::path& dir, const int x, const int y, const std::string& extra,
                  const std::string& optionsFile) {
    pr::fs::create_directories(dir / "data");
    if (!optionsFile.empty()) std::ofstream(dir / "data" / "options.txt") << optionsFile;
    const pr::fs::path script = dir / "aim.txt";
    {
        std::ofstream out(script);
        out << "800 down " << x << " " << y << "\n802 move " << x << " " << y + 1 << "\n804 move " << x << " "
            << y + 2 << "\n806 up " << x << " " << y + 2 << "\n";
    }
    const std::string options = "--level " + std::to_string(kLevel) + " --seed " + std::to_string(kSeed) +
                                " --frames 900 --no-draw --script " + pr::quote(script) + " " +
                                pr::dumpAt(805, dir / "aiming.json") + " " + pr::dumpAt(900, dir / "landed.json") +
                                " " + extra;
    EXPECT_EQ(pr::exitCodeOf(pr::headlessCommand(BUBBLES_ASSET_ROOT, dir / "data", options, dir / "log.txt")), 0)
        << pr::readText(dir / "log.txt");
    return {pr::readDump(dir / "aiming.json"), pr::readDump(dir / "landed.json")};
}

TEST(PlayScreenDump, TheAimHelpersGhostStandsOnTheCellTheShotLandsIn) {
    const struct {
        const char* name;
        int x;
        int y;
        bool bank;
    } cases[] = {
        {"straight up", 355, 700, false},
        {"off the left wall", 100, 320, true},
        {"off the right wall", 610, 320, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const pr::fs::path dir = pr::freshDir("aim_ghost_dump");
        const AimRun run = aimAndFire(dir, c.x, c.y, "--aim-helper", "");
        ASSERT_TRUE(inPlay(run.aiming) && inPlay(run.landed));
        const double angle = run.aiming["aimAngle"];
        // So low that the board is far above where the line meets the wall.
        if (c.bank) {
            EXPECT_TRUE(angle < 210.0 || angle > 330.0) << angle;
        }
        ASSERT_TRUE(run.aiming["lastLanding"].is_null()) << "no shot before this one";
        ASSERT_TRUE(run.aiming["aimGhost"].is_object()) << run.aiming.dump();
        EXPECT_EQ(run.landed["shotsLeft"].get<int>(), run.aiming["shotsLeft"].get<int>() - 1) << "the shot was fired";
        EXPECT_EQ(run.landed["lastLanding"], run.aiming["aimGhost"]);
        EXPECT_TRUE(run.landed["aimGhost"].is_null()) << "the ghost goes with the line";
        pr::fs::remove_all(dir);
    }
}

TEST(PlayScreenDump, TheAimHelperIsOffByDefaultAndTheOptionsFileSwitchesItOn) {
    const struct {
        const char* name;
        std::string file;
        bool ghost;
    } cases[] = {
        {"no options file", "", false},
        {"switched off", "aim_helper=0\n", false},
        {"switched on", "aim_helper=1\n", true},
    };
    int plainDots = 0;
    int helperDots = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const pr::fs::path dir = pr::freshDir("aim_option_dump");
        const AimRun run = aimAndFire(dir, 100, 320, "", c.file);
        ASSERT_TRUE(inPlay(run.aiming));
        EXPECT_EQ(run.aiming["aimGhost"].is_object(), c.ghost) << run.aiming["aimGhost"].dump();
        (c.ghost ? helperDots : plainDots) = run.aiming["aimDotsShown"].get<int>();
        if (c.ghost) {
            EXPECT_EQ(run.landed["lastLanding"], run.aiming["aimGhost"]);
        }
        pr::fs::remove_all(dir);
    }
    // Without the helper the line stops a few dots after the wall.
    EXPECT_GT(helperDots, plainDots + 5);
}

}  // namespace

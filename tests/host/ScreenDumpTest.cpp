// What the state dump says is on screen, read the way a script reads it: the
// goal on the level preview, the lives dialog's close button and timer, the
// map's numbers inside their buttons with the pin clear of them, and a run
// of the real program whose tap is aimed from its own dump.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <regex>
#include <string>
#include <vector>

#include "Classes/map/MapFixture.h"
#include "StateDump.h"
#include "data/UserDataManager.h"
#include "pages/GameMainPage.h"
#include "pages/LifePage.h"
#include "pages/SelectLevelPage.h"
#include "support/ProgramRun.h"

using nlohmann::json;
using namespace TAVO_GAME_LIB;

namespace {

struct Box {
    double x = 0, y = 0, w = 0, h = 0;
    explicit Box(const json& r) : x(r[0]), y(r[1]), w(r[2]), h(r[3]) {}
    bool inside(const Box& o) const { return x >= o.x && y >= o.y && x + w <= o.x + o.w && y + h <= o.y + o.h; }
    bool overlaps(const Box& o) const { return x < o.x + o.w && o.x < x + w && y < o.y + o.h && o.y < y + h; }
};

// The screen entries of one page class, in dump order.
std::vector<json> entriesOf(const json& dump, const std::string& page) {
    std::vector<json> out;
    for (const json& e : dump["screen"])
        if (e["page"] == page) out.push_back(e);
    return out;
}

// The first item of `list` ("buttons" or "labels") with that block name; null when none.
json named(const json& entry, const char* list, const std::string& name) {
    for (const json& item : entry[list])
        if (item["name"] == name) return item;
    return json();
}

class ScreenDumpTest : public MapFixture {
protected:
    json dumpNow() { return desktop::buildStateDump(0); }
    // Pops a dialog up as the map does and runs it until it takes touches.
    template <typename T>
    T* showDialog(T* page) {
        EXPECT_NE(page, nullptr);
        ui->popup(page, 1000, true, false);
        for (int i = 0; i < 120 && !page->isTouchEnable(); ++i) step();
        step(30);
        return page;
    }
};

TEST_F(ScreenDumpTest, ThePreviewStatesTheGoalLikeThePlayPage) {
    UserDataManager::g_nAvailable_Level = 12;
    const int targets = SelectLevelPage::readTargetCount(12);
    ASSERT_GT(targets, 1);
    showDialog(SelectLevelPage::create(12, nullptr));
    const std::vector<json> previews = entriesOf(dumpNow(), "SelectLevelPage");
    ASSERT_EQ(previews.size(), 1u);
    const json& preview = previews[0];
    const json count = named(preview, "labels", "goal count");
    const json line = named(preview, "labels", "goal line");
    ASSERT_FALSE(count.is_null());
    ASSERT_FALSE(line.is_null());
    EXPECT_EQ(count["text"], "0/" + std::to_string(targets));
    EXPECT_EQ(line["text"], "Free all " + std::to_string(targets) + " pine cones!");
    EXPECT_TRUE(Box(count["rect"]).inside(Box(count["blockRect"])));
    // A script finds the play button by name and can aim at it.
    const json play = named(preview, "buttons", "play");
    ASSERT_FALSE(play.is_null());
    EXPECT_TRUE(Box(play["rect"]).inside(Box(json::array({0, 0, 720, 1280}))));
    EXPECT_EQ(named(preview, "labels", "level number")["text"], "12");
}

TEST_F(ScreenDumpTest, TheLivesDialogHasACloseButtonAndTheTimeToTheNextLife) {
    const struct {
        int lives;
        int pool;
        const char* pattern;
        bool gift;
    } cases[] = {{2, 2 * 600 + 123, "Next life in 07:57", true}, {5, 3000, "Your lives are full!", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pattern);
        UserDataManager::g_nlive = c.lives;
        UserDataManager::g_nTime = c.pool;
        showDialog(LifePage::create(nullptr, false, 1));
        const std::vector<json> dialogs = entriesOf(dumpNow(), "LifePage");
        ASSERT_EQ(dialogs.size(), 1u);
        EXPECT_FALSE(named(dialogs[0], "buttons", "close").is_null());
        EXPECT_EQ(named(dialogs[0], "buttons", "gift box").is_null(), !c.gift);
        EXPECT_EQ(named(dialogs[0], "labels", "next life")["text"], c.pattern);
        ui->getPageRoot()->removeAllChildren();
        step();
    }
}

TEST_F(ScreenDumpTest, MapNumbersFitTheirButtonsAndThePinLeavesThemInView) {
    for (const int level : {1, 99, 999, 1700}) {
        SCOPED_TRACE(level);
        UserDataManager::g_nAvailable_Level = level;
        UserDataManager::g_nPre_Level = level;
        UserDataManager::g_nPreYun_Level = std::min(1700, (level / 10 + 1) * 10);
        GameMainPage* page = openMap();
        step(60);
        const json dump = dumpNow();
        const std::string wanted = std::to_string(level);
        json number;
        for (const json& item : entriesOf(dump, "LevelItem"))
            for (const json& label : item["labels"])
                if (label.value("text", std::string()) == wanted) number = label;
        ASSERT_FALSE(number.is_null()) << "the number of the highest level is on screen";
        const Box text(number["rect"]);
        const Box button(number["blockRect"]);
        EXPECT_TRUE(text.inside(button)) << number.dump();
        // Inside the round face, not just the square block around it.
        EXPECT_LE(text.w, 0.72 * button.w);
        ASSERT_TRUE(dump["map"].contains("iconRect"));
        EXPECT_FALSE(Box(dump["map"]["iconRect"]).overlaps(text)) << "the pin covers the number";
        EXPECT_GE(Box(dump["map"]["iconRect"]).y, button.y + button.h * 0.5) << "the pin stands above the number";
        held = nullptr;
        page->removeFromParent();
        step();
    }
}

TEST(ScreenDumpRun, AScriptTapsTheCoversPlayButtonWhereTheDumpSaysItIs) {
    namespace pr = program_run;
    const pr::fs::path dir = pr::freshDir("screen_dump_run");
    const pr::fs::path first = dir / "cover.json";
    ASSERT_EQ(pr::exitCodeOf(pr::headlessCommand(BUBBLES_ASSET_ROOT, dir / "data",
                                                 "--seed 3 --frames 600 " + pr::dumpAt(590, first), dir / "log1.txt")),
              0);
    const json cover = pr::readDump(first);
    ASSERT_TRUE(cover.is_object());
    const std::vector<json> pages = entriesOf(cover, "FengMianPage");
    ASSERT_EQ(pages.size(), 1u);
    const json play = named(pages[0], "buttons", "play");
    ASSERT_FALSE(play.is_null());
    const Box r(play["rect"]);
    const int x = static_cast<int>(r.x + r.w / 2), y = static_cast<int>(r.y + r.h / 2);
    const pr::fs::path script = dir / "tap.txt";
    {
        std::ofstream out(script);
        out << "595 down " << x << " " << y << "\n600 up " << x << " " << y << "\n";
    }
    const pr::fs::path after = dir / "after.json";
    ASSERT_EQ(pr::exitCodeOf(pr::headlessCommand(BUBBLES_ASSET_ROOT, dir / "data",
                                                 "--seed 3 --frames 700 --script " + pr::quote(script) + " " +
                                                     pr::dumpState(after),
                                                 dir / "log2.txt")),
              0);
    // A new player goes from the cover straight into the first level.
    const std::vector<std::string> open = pr::pagesOf(pr::readDump(after));
    EXPECT_NE(std::find(open.begin(), open.end(), "GameLayerPage"), open.end());
    EXPECT_EQ(std::find(open.begin(), open.end(), "FengMianPage"), open.end());
    pr::fs::remove_all(dir);
}

}  // namespace

// The world map drawn offscreen on the generated assets around a few
// highest-open levels; the pictures go to a temp directory
// (BUBBLES_SCREENSHOT_DIR keeps them somewhere else for a look).
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "MapFixture.h"
#include "data/UserDataManager.h"
#include "pages/GameMainPage.h"
#include "support/OffscreenPicture.h"

using namespace TAVO_GAME_LIB;

namespace {

class MapScreenshotTest : public OffscreenPicture<MapFixture> {
protected:
    void SetUp() override {
        OffscreenPicture::SetUp();
        dir = std::filesystem::temp_directory_path() / ("bubbles-map-shots-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
        dir = pictureDir(dir);
        // The boot logo the layer starts on entering would lead to the
        // loading page and the cover over the map.
        std::vector<engine::Node*> extras;
        for (engine::Node* child : ui->getChildren())
            if (child != ui->getPageRoot() && child != ui->getForeRoot()) extras.push_back(child);
        for (engine::Node* child : extras) child->removeFromParent();
    }
    void TearDown() override {
        if (!keepsPictures()) std::filesystem::remove_all(dir);
        OffscreenPicture::TearDown();
    }
    std::filesystem::path dir;
};

TEST_F(MapScreenshotTest, TheMapAroundTheHighestLevel) {
    struct Case {
        int level;
        int pool;  // the lives pool, seconds
    };
    for (const Case c : {Case{1, 3000}, Case{99, 3000}, Case{999, 3000}, Case{1700, 3000}, Case{40, 1500}}) {
        const int level = c.level;
        SCOPED_TRACE(level);
        UserDataManager::g_nAvailable_Level = level;
        UserDataManager::g_nPre_Level = level;
        UserDataManager::g_nPreYun_Level = level < 10 ? 10 : (level / 10 + 1) * 10;
        if (UserDataManager::g_nPreYun_Level > 1700) UserDataManager::g_nPreYun_Level = 1700;
        UserDataManager::g_nlive = c.pool / 600;
        UserDataManager::g_nTime = c.pool;
        GameMainPage* page = openMap();
        step(90);
        const std::string name = c.pool < 3000 ? "map-lives-missing.png" : "map-" + std::to_string(level) + ".png";
        EXPECT_TRUE(_renderer->saveToPNG((dir / name).string()));
        held = nullptr;
        page->removeFromParent();
        step();
    }
}

}  // namespace

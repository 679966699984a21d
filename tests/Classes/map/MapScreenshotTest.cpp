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
    for (const int level : {1, 99, 999, 1700}) {
        SCOPED_TRACE(level);
        UserDataManager::g_nAvailable_Level = level;
        UserDataManager::g_nPre_Level = level;
        UserDataManager::g_nPreYun_Level = level < 10 ? 10 : (level / 10 + 1) * 10;
        if (UserDataManager::g_nPreYun_Level > 1700) UserDataManager::g_nPreYun_Level = 1700;
        UserDataManager::g_nlive = 5;
        UserDataManager::g_nTime = 3000;
        GameMainPage* page = openMap();
        step(90);
        EXPECT_TRUE(_renderer->saveToPNG((dir / ("map-" + std::to_string(level) + ".png")).string()));
        held = nullptr;
        page->removeFromParent();
        step();
    }
}

}  // namespace

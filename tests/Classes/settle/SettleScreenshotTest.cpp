// The result page and the level preview drawn offscreen on the generated
// assets once they have settled: earned stars, scores, hearts, the level
// number and a revealed gift's icons and count are on screen. The pictures
// go to a temp directory (BUBBLES_SCREENSHOT_DIR keeps them for a look).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>

#include "base/Tools.h"
#include "Classes/settle/SettleFixture.h"
#include "support/OffscreenPicture.h"

namespace {

using engine::Color4B;
using TAVO_GAME_LIB::SelectLevelPage;
using TAVO_GAME_LIB::SettlementPage;
using TAVO_GAME_LIB::UIData;
using TAVO_GAME_LIB::UserDataManager;

// Draws the result page and the preview dialog to pixels and checks that chosen blocks are
// painted. Each test prepares the player record, opens a page through the fixture, steps it for a
// number of frames, saves a picture and then samples the frame. busy() judges the whole rectangle
// of a block and centre() a single pixel; both take their positions from UIData, so the checks
// follow the layout. Pages are removed between scenes, so that one scene's pixels can't answer for
// another's.
class SettleScreenshotTest : public OffscreenPicture<SettleFixture> {
protected:
    void SetUp() override {
        OffscreenPicture::SetUp();
        dir = pictureDir(std::filesystem::temp_directory_path());
    }
    Color4B ground() const override { return Color4B(120, 170, 220, 255); }

    bool busy(const int form, const int block) {
        return OffscreenPicture::busy(UIData::getInstance()->getBlockRectOpenGL(form, block));
    }
    Color4B centre(const int form, const int block) {
        return _renderer->readWorldPixel(UIData::getInstance()->getBlockCenterOpenGL(form, block));
    }
    // Only a failed write counts against the test. The removal uses the error_code overload, so a
    // picture that can't be deleted neither throws nor fails anything.
    void save(const char* name) {
        const std::filesystem::path path = dir / name;
        EXPECT_TRUE(_renderer->saveToPNG(path.string()));
        std::error_code ec;
        if (!keepsPictures()) std::filesystem::remove(path, ec);
    }

    std::filesystem::path dir;
};

TEST_F(SettleScreenshotTest, TheResultShowsItsStarsScoresAndHearts) {
    playedLevel(6, 250);  // two stars of three
    ASSERT_NE(openResult(true), nullptr);
    save("settle-won.png");
    const int form = SettlementPage::kForm;
    // An earned star is gold, the missing one keeps the grey slot.
    const Color4B earned = centre(form, SettlementPage::kFirstStarBlock + 1);
    const Color4B missing = centre(form, SettlementPage::kFirstStarBlock + 2);
    // r + g - 2b measures how yellow a pixel is: a grey of 128, 128, 128 gives 0, a gold of 250,
    // 200, 50 gives 350. The margin of 60 asks for a clear difference without fixing exact
    // colours.
    EXPECT_GT(earned.r + earned.g - 2 * earned.b, missing.r + missing.g - 2 * missing.b + 60);
    for (const int block : {SettlementPage::kLevelNumberBlock, SettlementPage::kScoreBlock, SettlementPage::kBestBlock,
                            SettlementPage::kContinueBlock, SettlementPage::kReplayBlock, SettlementPage::kHomeBlock,
                            SettlementPage::kHomeLabelBlock, SettlementPage::kReplayLabelBlock})
        EXPECT_TRUE(busy(form, block)) << block;
    // The won page has to go before the lost one opens, because both use the same form and its
    // blocks would lie in the same places.
    ui->getPageRoot()->removeAllChildren();
    step();

    UserDataManager::g_nlive = 3;
    playedLevel(6, 40);
    ASSERT_NE(openResult(false, 240, SettlementPage::kFailOutOfShots), nullptr);
    save("settle-lost.png");
    EXPECT_TRUE(busy(form, SettlementPage::kFailReasonBlock)) << "the reason is written";
    // Two spent slots show the empty heart, the third breaks, two stay red.
    const Color4B red = centre(form, SettlementPage::kHeartSlots[4]);
    const Color4B empty = centre(form, SettlementPage::kHeartSlots[0]);
    EXPECT_GT(red.r - red.b, 80);
    EXPECT_LT(empty.r - empty.b, 60);
    EXPECT_TRUE(busy(form, SettlementPage::kRetryBlock));
}

TEST_F(SettleScreenshotTest, ThePreviewShowsTheLevelAndARevealedGift) {
    UserDataManager::g_nlevel_star[11] = 1;
    const int form = SelectLevelPage::kForm;
    // Seeds whose gift holds one and two items.
    int seen[3] = {0, 0, 0};
    for (long seed = 0; seed < 40 && (!seen[1] || !seen[2]); ++seed) {
        // Both generators are seeded, the game's own and the C library's, and the chance value is
        // reset, so the outcome depends on the seed and not on the previous round.
        TAVO_GAME_LIB::Tools::playRandom().setSeed(seed);
        srand48(seed);
        UserDataManager::goldPresentChance = 0;
        SelectLevelPage* page = openPreview(12);
        ASSERT_NE(page, nullptr);
        if (!seen[1] && !seen[2]) {
            save("preview-closed-gift.png");
            EXPECT_TRUE(busy(form, SelectLevelPage::kLevelNumberBlock));
            EXPECT_TRUE(busy(form, SelectLevelPage::kGiftBlock));
        }
        tapBlock(form, SelectLevelPage::kGiftBlock);
        step(150);
        ASSERT_TRUE(page->isGiftRevealed());
        const int items = page->getItemCount();
        const bool extra = page->getExtraBubbles() > 0;
        // The item count indexes seen, whose slot 0 stays unused. A pair is taken only with extra
        // bubbles, since its count block is checked below; a single item is taken either way.
        if (!seen[items] && (items == 1 || extra)) {
            seen[items] = 1;
            save(items == 1 ? "preview-one-gift.png" : "preview-two-gifts.png");
            if (items == 1) {
                EXPECT_TRUE(busy(form, SelectLevelPage::kSingleIconBlock));
                if (extra) {
                    EXPECT_TRUE(busy(form, SelectLevelPage::kSingleCountBlock));
                }
            } else {
                EXPECT_TRUE(busy(form, SelectLevelPage::kFirstIconBlock));
                EXPECT_TRUE(busy(form, SelectLevelPage::kSecondIconBlock));
                EXPECT_TRUE(busy(form, SelectLevelPage::kPairCountBlock));
            }
        }
        ui->getPageRoot()->removeAllChildren();
        step();
    }
    EXPECT_TRUE(seen[1] && seen[2]);
}

TEST_F(SettleScreenshotTest, LevelEightShowsItsGiftAfterTheTutorial) {
    const int form = SelectLevelPage::kForm;
    SelectLevelPage* page = openPreview(8, 50);
    ASSERT_NE(page, nullptr);
    save("preview-level8-tutorial.png");
    // The gift becoming touchable marks the tutorial's end. The limit of 600 frames keeps a
    // tutorial that never ends from hanging the run.
    for (int i = 0; i < 600 && !isTouchArea(page, SelectLevelPage::kGiftBlock); ++i) step();
    step(2);
    save("preview-level8-gift.png");
    EXPECT_TRUE(busy(form, SelectLevelPage::kGiftBlock));
    EXPECT_TRUE(busy(form, SelectLevelPage::kLevelNumberBlock));
}

}  // namespace

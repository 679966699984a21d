/*
 * Checks the action that counts a label's number from one value to another over a given number of
 * frames. The fixture sets up a headless scene with a real font and label; run starts the action,
 * steps frame by frame and collects the text shown until nothing is running. The tests compare
 * that list's length and values.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "actions/MyNumFromTo.h"
#include "engine/action/ActionManager.h"
#include "engine/base/FileUtils.h"
#include "engine/platform/sdl2/SdlGraphics.h"
#include "engine/text/FontCache.h"
#include "engine/text/Label.h"
#include "support/HeadlessEngine.h"

using TAVO_GAME_LIB::MyNumFromTo;

namespace {

constexpr const char* kFont = "fonts/Banzai_Jua_Maru_011.ttf";

class MyNumFromToTest : public HeadlessEngine {
protected:
    void SetUp() override {
        HeadlessEngine::SetUp();
        engine::installSdlGraphics();
        engine::FileUtils::getInstance()->setAssetRoot(BUBBLES_ASSET_ROOT);
        // The font is looked up under the asset root, so the root has to be set before the label
        // is created.
        _label = engine::Label::createWithTTF("", kFont, 24.0f);
        ASSERT_NE(_label, nullptr) << "the game font is built into the asset root";
        scene()->addChild(_label);
    }

    // The label's text after each frame until the counter is done (or a cap).
    std::vector<std::string> run(const int frames, const int from, const int to) {
        _label->runAction(MyNumFromTo::create(frames, from, to));
        std::vector<std::string> shown;
        // Counts the actions of the whole director, so the counter must be the only one running.
        // The cap of 1000 steps turns an action that never ends into a failed test instead of a
        // hang.
        for (int i = 0; i < 1000 && director()->getActionManager()->getNumberOfRunningActions() > 0; ++i) {
            step(1);
            shown.push_back(_label->getString());
        }
        return shown;
    }

    void TearDown() override {
        HeadlessEngine::TearDown();
        engine::FontCache::destroyInstance();
    }

    engine::Label* _label = nullptr;
};

}  // namespace

TEST_F(MyNumFromToTest, CountsUpInStepsAndLandsOnTheTarget) {
    const std::vector<std::string> shown = run(60, 0, 1000);
    // 1000 / 60 is 16.67 and rounds to 17 a frame. After 58 steps the label shows 986; the 59th
    // would reach 1003 and is held at 1000, one frame early.
    ASSERT_EQ(shown.size(), 59u);
    EXPECT_EQ(shown[0], "17");
    EXPECT_EQ(shown[1], "34");
    EXPECT_EQ(shown[57], "986");
    EXPECT_EQ(shown[58], "1000");
}

TEST_F(MyNumFromToTest, EndsOnTheTargetInEveryCase) {
    struct Case {
        const char* name;
        int frames, from, to;
        // An upper bound, not an exact count. From 10 to 0 in 60 frames the step of -0.17 rounds
        // to 0, so the frame count has to end the action.
        size_t maxSteps;
    };
    const Case cases[] = {
        {"equal values end at once", 30, 250, 250, 1},
        {"zero frames do not divide by zero", 0, 0, 500, 1},
        {"negative frames", -3, 10, 40, 1},
        {"counting down", 10, 100, 0, 11},
        {"small downward step rounds to zero", 60, 10, 0, 61},
        {"one frame", 1, 5, 6, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Removes the previous case's number, so a leftover text can't pass for a result.
        _label->setString("");
        const std::vector<std::string> shown = run(c.frames, c.from, c.to);
        ASSERT_FALSE(shown.empty());
        EXPECT_LE(shown.size(), c.maxSteps);
        EXPECT_EQ(shown.back(), std::to_string(c.to));
    }
}

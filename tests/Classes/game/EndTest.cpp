// Scrolling and the level end on the real play layer: the result test, the
// target counter's cap, the down-scroll's choice of rows, the one-row move up,
// far rows of a tall board, and the win sequences with and without a volley.
#include <gtest/gtest.h>

#include "ShootTest.h"
#include "ctrl/HostBridge.h"
#include "ctrl/SmsHelper.h"

namespace shoot_test {
namespace {

// Keeps the analytics calls the play layer sends.
class RecordingBridge : public TAVO_GAME_LIB::HostBridge {
public:
    explicit RecordingBridge(std::vector<std::string>* calls) : _calls(calls) {}
    void UM_onEvent(const std::string& event, const std::string& label) override {
        _calls->push_back("UM_onEvent " + event + " " + label);
    }

private:
    std::vector<std::string>* _calls;
};

class EndTest : public PlayLayerTest {
protected:
    void SetUp() override {
        PlayLayerTest::SetUp();
        TAVO_GAME_LIB::SmsHelper::getInstance()->setHostBridge(std::make_unique<RecordingBridge>(&hostCalls));
    }
    void TearDown() override {
        PlayLayerTest::TearDown();
        TAVO_GAME_LIB::SmsHelper::destoryInstance();
    }

    // A column of bubbles in column 0 from row 0 to row `rows` - 1.
    static Level column(const int rows) {
        Level level;
        level.rows = rows;
        for (int row = 0; row < rows; ++row) level.cells.push_back({row, 0, row % 2});
        return level;
    }

    int countSounds(const std::string& needle) const {
        int n = 0;
        for (const std::string& s : sounds()) n += s.find(needle) != std::string::npos ? 1 : 0;
        return n;
    }
    std::vector<std::string> hostCalls;

    bool volleySoundPlayed() const { return countSounds("mermaidhappy") + countSounds("unbelievable") > 0; }

    // Frames until `done` holds, at most `limit`; -1 when it never does.
    template <class Done>
    int stepUntil(Done done, const int limit = 600) {
        for (int frame = 0; frame < limit; ++frame) {
            if (done()) return frame;
            step();
        }
        return done() ? limit : -1;
    }
};

TEST_F(EndTest, ResultFollowsTheTargetsLeftAndTheShots) {
    struct Case {
        const char* name;
        int onBoard;  // of the two targets the level had
        int freed;
        int shots;
        int result;
    } const cases[] = {
        {"all freed", 0, 2, 0, 1},          {"targets left, shots left", 2, 0, 5, 0},
        {"out of shots", 2, 0, 0, -1},      {"a target lost from the board", 1, 0, 5, -1},
        {"one freed, one to go", 1, 1, 5, 0}, {"one freed, no shots", 1, 1, 0, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Level level;
        level.cells = {{0, 0, 1, 51}, {0, 1, 2, 51}, {0, 2, 3}};
        GameLayer* layer = build(level);
        ASSERT_NE(layer, nullptr);
        ASSERT_EQ(g_LevelInfoData->targetCount, 2);
        for (int i = c.onBoard; i < 2; ++i) g_LevelInfoData->cells[0][i].normalBubbleSubType = -1;
        layer->board.freedTargets = c.freed;
        layer->board.shotsLeft = c.shots;
        EXPECT_EQ(layer->check_gameisover(), c.result);
    }
    // A level without targets is won at the first check.
    GameLayer* layer = build(Level{});
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(layer->check_gameisover(), 1);
}

// A level lost by a death bubble may meanwhile show a board with every target
// freed: the turn's check keeps it lost and starts no win.
TEST_F(EndTest, ALostLevelStaysLostWhenItsBoardLooksWon) {
    GameLayer* layer = build(Level{});
    ASSERT_NE(layer, nullptr);
    ASSERT_EQ(layer->check_gameisover(), 1) << "an empty board reads as won";
    layer->board.failScheduled = true;
    layer->update_checkstate(0.0f);
    EXPECT_EQ(layer->board.levelResult, -1);
    EXPECT_FALSE(layer->isScheduled("affterTimeToSucess"));
}

TEST_F(EndTest, FreedTargetsStopAtTheLevelsCount) {
    Level level;
    level.cells = {{0, 0, 1, 51}, {0, 1, 2, 51}};
    GameLayer* layer = build(level);
    ASSERT_NE(layer, nullptr);
    engine::Label* label = GameLayer::createStrokeLabel("0/2", layer->init_strokefont(36.0f, engine::Color3B::WHITE,
                                                                                      engine::Color3B::WHITE));
    ASSERT_NE(label, nullptr);
    layer->addChild(label);
    layer->targetLabel = label;
    for (int i = 0; i < 3; ++i) layer->init_babyheaderUp(cellAt(0, 0));
    EXPECT_EQ(layer->board.freedTargets, 2);
    EXPECT_EQ(label->getString(), "2/2");
    EXPECT_EQ(g_nscore, 3 * 510);
}

TEST_F(EndTest, ClearedBottomRowsScrollTheBoardDown) {
    // A 20-row board with its bottom three rows cleared. k rows are enough when
    // the rope, 53 k lower and less its own height, is under the limit.
    struct Case {
        const char* name;
        float overLimit;     // rope's screen height minus the scroll limit
        bool lessRope;       // overLimit is counted above limit + rope height
        int rows;            // rows scrolled, 0 for none
    } const cases[] = {
        {"one row is not enough, two are", 79.5f, true, 2},
        {"the smallest k: one", 40.0f, true, 1},
        {"none is enough: all three", 300.0f, true, 3},
        {"rope at the limit", 0.0f, false, 0},
        {"rope below the limit", -120.0f, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameLayer* layer = build(column(20));
        ASSERT_NE(layer, nullptr);
        ASSERT_NE(layer->ropeSprite, nullptr);
        const float ropeHeight = layer->ropeSprite->getContentSize().height;
        // The rope stands at ropeHeight + 1605 in the board, the limit at
        // ropeHeight + 1128 on the screen.
        ASSERT_FLOAT_EQ(layer->ropeSprite->getPositionY(), ropeHeight + 1605.0f);
        const float boardY = c.overLimit + (c.lessRope ? ropeHeight : 0.0f) - 477.0f;
        layer->bubbleLayer->setPosition(0.0f, boardY);
        for (int row = 17; row < 20; ++row) layer->remove_bubble(cellAt(row, 0));
        layer->update_bottomlineDown();
        EXPECT_EQ(layer->board.usedRows, 17);
        EXPECT_EQ(layer->board.scrollRows, -c.rows);
        EXPECT_EQ(layer->isScheduled("update_bLayer"), c.rows > 0);
        if (c.rows == 0) continue;
        EXPECT_EQ(bub_index, c.rows);
        step(static_cast<int>((0.15 + 0.1 * c.rows) / kFrameSec) + 40);
        EXPECT_FALSE(layer->isScheduled("update_bLayer"));
        EXPECT_NEAR(layer->bubbleLayer->getPositionY(), boardY - 53.0f * static_cast<float>(c.rows), 0.01f);
        EXPECT_EQ(layer->bubbleLayer->getNumberOfRunningActions(), 0u);
        EXPECT_TRUE(layer->isTouchEnabled());
    }
}

TEST_F(EndTest, GrowingBelowTheLimitMovesUpOneRowPerShot) {
    GameLayer* layer = build(column(11));
    ASSERT_NE(layer, nullptr);
    layer->bubbleLayer->setPosition(0.0f, 0.0f);
    layer->update_bottomlineUp();
    EXPECT_EQ(layer->board.scrollRows, 0);
    // Two new rows in one landing still move the board by one row.
    g_LevelInfoData->cells[11][0].occupied = true;
    g_LevelInfoData->cells[12][0].occupied = true;
    layer->update_bottomlineUp();
    EXPECT_EQ(layer->board.scrollRows, 1);
    step(10);
    EXPECT_NEAR(layer->bubbleLayer->getPositionY(), 53.0f, 0.01f);
    // The next landing moves it again while the board is still too long.
    layer->update_bottomlineUp();
    EXPECT_EQ(layer->board.scrollRows, 2);
    layer->update_bottomlineUp();
    EXPECT_EQ(layer->board.scrollRows, 2);
    step(10);
    EXPECT_NEAR(layer->bubbleLayer->getPositionY(), 106.0f, 0.01f);
}

TEST_F(EndTest, TallBoardHidesItsFarRowsAndRevealsThemAsItScrolls) {
    GameLayer* layer = play(column(60));
    ASSERT_NE(layer, nullptr);
    // The far rows hide when the bubble rising with the board arrives.
    ASSERT_NE(layer->introBubble, nullptr);
    ASSERT_GE(stepUntil([layer] { return layer->introBubble->getNumberOfRunningActions() == 0; }), 0);
    const auto visible = [layer](const int row) { return layer->getBubbleSprite(cellAt(row, 0))->isVisible(); };
    for (int row = 0; row <= 29; ++row) EXPECT_FALSE(visible(row)) << row;
    EXPECT_TRUE(visible(30));

    for (int row = 58; row < 60; ++row) layer->remove_bubble(cellAt(row, 0));
    layer->update_bottomlineDown();
    EXPECT_EQ(bub_index, 2);
    step(2);
    EXPECT_FALSE(layer->isScheduled("update_bLayer"));
    // The lowest hidden row and the two above it show; the rest stays hidden.
    for (int row = 27; row <= 29; ++row) EXPECT_TRUE(visible(row)) << row;
    EXPECT_FALSE(visible(26));
}

TEST_F(EndTest, AShotThatLandsAboveTheRowsOnScreenShowsWhereItWent) {
    // A sparse tall board: one column of bubbles, its top far above the
    // screen, a target at its foot; a shot straight up flies past the top
    // and lands in row 0.
    Level level = column(30);
    level.cells.back().sub = 51;
    GameLayer* layer = play(level);
    ASSERT_NE(layer, nullptr);
    const float screenTop = layer->visibleOrigin.y + layer->visibleSize.height;
    ASSERT_GT(layer->gettiledmapcoordinate(0, 5).y, screenTop) << "row 0 is off the screen";
    tap(aimPoint(270.0f));
    stepUntilLanded();
    const engine::Vec2 landed = layer->board.hitCell;
    ASSERT_EQ(static_cast<int>(landed.x), 0);
    engine::RefPtr<engine::Node> marker(layer->getChildByTag(GameLayer::kLandedAboveTag));
    ASSERT_NE(marker, nullptr) << "the shot does not just vanish";
    const MySprite* shot = layer->getBubbleSprite(landed);
    ASSERT_NE(shot, nullptr);
    EXPECT_FLOAT_EQ(marker->getPositionX(),
                    layer->convertToNodeSpace(layer->bubbleLayer->convertToWorldSpace(shot->getPosition())).x);
    EXPECT_LT(marker->getPositionY(), screenTop);
    EXPECT_GT(marker->getPositionY(), screenTop - 200.0f) << "at the top edge, where the shot went";
    ASSERT_GE(stepUntil([&marker] { return marker->getParent() == nullptr; }, 300), 0) << "it goes after a while";

    // A shot that stays on the screen needs no marker.
    ASSERT_GE(stepUntil([this] { return ready(); }), 0);
    layer->board.flyKind = 1;
    layer->condition_collinsion(cellAt(29, 1), layer->shooterBubble);
    EXPECT_EQ(layer->getChildByTag(GameLayer::kLandedAboveTag), nullptr);
}

TEST_F(EndTest, AWinWhoseLastTargetPopsInAGroupDropsTheRestOfTheBoard) {
    // The blue shot pops the target's group; the seven reds hang from the
    // top, yet on the win they come down, 120 points each, before the volley.
    Level level;
    level.cells = art({"BB.RRRRRRR"});
    level.cells[0].sub = 51;
    GameLayer* layer = play(level);
    ASSERT_NE(layer, nullptr);
    g_nscore = 0;
    layer->board.shotsLeft = 0;
    layer->board.flyKind = 0;
    layer->condition_collinsion(cellAt(0, 2), layer->shooterBubble);
    ASSERT_GE(stepUntil([layer] { return layer->getChildByTag(GameLayer::kFallingBubbleTag) != nullptr; }), 0);
    for (int column = 0; column < 11; ++column) EXPECT_FALSE(model(0, column).occupied) << column;
    ASSERT_GE(stepUntil([layer] { return layer->resultShown; }), 0);
    EXPECT_EQ(g_nscore, 2 * 10 + 510 + 7 * 120);
    EXPECT_TRUE(logged("won with score 1370"));
}

TEST_F(EndTest, WinWithShotsLeftFiresTheVolleyThenOpensTheResult) {
    GameLayer* layer = play(Level{});
    ASSERT_NE(layer, nullptr);
    layer->board.shotsLeft = 5;
    const std::vector<engine::Node*> before = layer->getChildren();
    layer->game_success();
    std::vector<engine::RefPtr<engine::Node>> volley;
    for (engine::Node* child : layer->getChildren())
        if (std::find(before.begin(), before.end(), child) == before.end()) volley.emplace_back(child);
    ASSERT_EQ(volley.size(), 5u);
    // A second win of the same level fires nothing more.
    layer->game_success();
    EXPECT_EQ(layer->getChildrenCount(), before.size() + 5);
    EXPECT_FALSE(layer->isTouchEnabled());
    EXPECT_FALSE(layer->ropeSprite->isVisible());
    EXPECT_EQ(countSounds("mermaidhappy") + countSounds("unbelievable"), 1);
    EXPECT_EQ(hostCalls, std::vector<std::string>{"UM_onEvent level_2 bubble_5"});
    // 0.04 s apart: one bubble out after the first frame, all five by 0.2 s.
    step();
    EXPECT_TRUE(volley[0]->isVisible());
    EXPECT_FALSE(volley[4]->isVisible());
    step(12);
    EXPECT_TRUE(volley[4]->isVisible());

    const int frames = stepUntil([] { return g_nscore == 5 * 120; });
    ASSERT_GE(frames, 0);
    EXPECT_FALSE(layer->resultShown);
    step(static_cast<int>(0.9 / kFrameSec));
    EXPECT_FALSE(layer->resultShown);
    step(static_cast<int>(0.2 / kFrameSec));
    EXPECT_TRUE(layer->resultShown);
    EXPECT_TRUE(logged("won with score 600"));
}

// However many shots are left, the volley makes no more bubbles than the
// screen shows, pays 120 for every shot, counts the label down to 0 and
// opens the result page in the same few seconds.
TEST_F(EndTest, ManyShotsLeftPayInFullWithABoundedVolley) {
    struct Case {
        int shots;
        size_t bubbles;
    } const cases[] = {{40, 40}, {41, 40}, {100000, 40}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shots);
        GameLayer* layer = play(Level{});
        ASSERT_NE(layer, nullptr);
        g_nscore = 0;
        layer->board.shotsLeft = c.shots;
        const size_t before = layer->getChildrenCount();
        layer->game_success();
        ASSERT_EQ(layer->getChildrenCount(), before + c.bubbles);
        EXPECT_EQ(countSounds("mermaidhappy") + countSounds("unbelievable"), 1);
        const int frames = stepUntil([layer] { return layer->resultShown; }, 600);
        ASSERT_GE(frames, 0) << "the result page opens within ten seconds";
        EXPECT_EQ(g_nscore, 120 * c.shots);
        EXPECT_EQ(layer->shotsLabel->getString(), "0");
        EXPECT_EQ(layer->volleyInFlight, 0);
    }
}

// Without the bubble pictures no volley bubble can be made: the shots still
// pay and the result page still opens, where the win used to wait for ever.
TEST_F(EndTest, AVolleyWithoutPicturesStillPaysAndOpensTheResult) {
    GameLayer* layer = play(Level{});
    ASSERT_NE(layer, nullptr);
    g_nscore = 0;
    layer->board.shotsLeft = 3;
    engine::SpriteFrameCache::getInstance()->removeSpriteFrames();
    const size_t before = layer->getChildrenCount();
    layer->game_success();
    EXPECT_EQ(layer->getChildrenCount(), before);
    EXPECT_EQ(g_nscore, 3 * 120);
    EXPECT_FALSE(volleySoundPlayed());
    ASSERT_GE(stepUntil([layer] { return layer->resultShown; }, 120), 0);
}

TEST_F(EndTest, WinWithoutShotsOpensTheResultAfterASecondInSilence) {
    GameLayer* layer = play(Level{});
    ASSERT_NE(layer, nullptr);
    layer->board.shotsLeft = 0;
    layer->game_success();
    EXPECT_FALSE(volleySoundPlayed());
    step(static_cast<int>(0.9 / kFrameSec));
    EXPECT_FALSE(layer->resultShown);
    step(static_cast<int>(0.2 / kFrameSec));
    EXPECT_TRUE(layer->resultShown);
    // A second request opens nothing more.
    layer->goto_completelayer();
    int opened = 0;
    for (const std::string& line : _log) opened += line.find("success mode") != std::string::npos ? 1 : 0;
    EXPECT_EQ(opened, 1);
}

}  // namespace
}  // namespace shoot_test

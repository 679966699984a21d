// The page base: opening timing with and without the pop-in, touch areas and
// their order, press/slide/release with the selected state, alignment and
// hidden blocks.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Classes/pages/PageFixture.h"
#include "engine/action/ActionEase.h"
#include "engine/event/KeyCode.h"
#include "engine/sched/Scheduler.h"
#include "models/AniPlayer.h"
#include "ui/UIData.h"
#include "ui/UIPage.h"

using namespace TAVO_GAME_LIB;
using assetc::UIFormBlock;

namespace {

constexpr int kForm = 0;
constexpr int kPopInForm = 1;
// Blocks of the test form.
constexpr int kButton = 2;   // selectable button
constexpr int kOverlap = 3;  // a button overlapping kButton, without a selected state
constexpr int kLate = 4;     // shown after 5 frames
constexpr int kEarly = 5;    // shown after 1 frame
constexpr int kFar = 6;      // a button far from the others

// Writes each hook call into one list, so a test can compare the order of calls, their block
// numbers and the absence of further calls in a single check.
class ProbePage : public UIPage {
public:
    static ProbePage* create(const int form) {
        auto* page = new ProbePage(form);
        page->init();
        page->autorelease();
        return page;
    }
    void onInitReady() override { events.push_back("init"); }
    void onOpShowReady() override {
        events.push_back("opShow");
        // The base version still runs after the entry is made, so recording the hook does not
        // replace what the page itself does at this point.
        UIPage::onOpShowReady();
    }
    void onAllOpShowReady() override { events.push_back("allShown"); }
    void onTouchEventHappen(const engine::Vec2&, const int block) override {
        events.push_back("press " + std::to_string(block));
    }
    void onMoveEventHappen(const engine::Vec2&, const engine::Vec2&, const int block) override {
        events.push_back("move " + std::to_string(block));
    }
    void onReleaseEventHappen(const engine::Vec2& p, const int block) override {
        events.push_back("release " + std::to_string(block));
        // The point is kept apart from the event text, because only one test compares it.
        releasePoint = p;
    }
    void onKeyEvenReleased(const engine::KeyCode key, engine::Event*) override {
        events.push_back("key " + std::to_string(engine::toInt(key)));
    }

    std::vector<std::string> events;
    engine::Vec2 releasePoint;

private:
    explicit ProbePage(const int form) : UIPage(form, false) {}
};

class UIPageTest : public PageFixture {
protected:
    void SetUp() override {
        PageFixture::SetUp();
        // Two plain blocks come first, so the blocks added below get the numbers 2 to 6. The block
        // constants rely on this order; inserting a block in between would shift them.
        assetc::UIForm form = plainForm(2);
        form.blocks.push_back(button(100, 200, 200, 100));                // 2
        form.blocks.push_back(button(150, 220, 200, 100, false));         // 3
        form.blocks.push_back(plain(0, 0, 100, 100));                     // 4
        form.blocks.back().values[UIFormBlock::kShowDelay] = 5;
        form.blocks.push_back(plain(0, 0, 100, 100));                     // 5
        form.blocks.back().values[UIFormBlock::kShowDelay] = 1;
        // Block 5 gets a normal animation so that its node can be observed once it is built. Block
        // 4 has none and shows that an empty block still delays the end of the opening.
        form.blocks.back().values[UIFormBlock::kNormalClass] = 0;
        form.blocks.back().values[UIFormBlock::kNormalAction] = kNormalAction;
        form.blocks.push_back(button(500, 1000, 100, 100));               // 6
        assetc::UIForm popIn = plainForm(3, true);
        // The block is replaced in place, so kButton means a button in both forms.
        popIn.blocks[2] = button(100, 200, 200, 100);
        writeForms({form, popIn});
    }

    ProbePage* open(const int form) {
        ProbePage* page = ProbePage::create(form);
        scene()->addChild(page);
        return page;
    }
    // A page that has finished opening.
    ProbePage* shown() {
        ProbePage* page = open(kForm);
        // Five frames reach the longest delay in the form, that of block 4. Clearing the list
        // afterwards drops the opening hooks, so tests see only what they cause themselves.
        step(5);
        page->events.clear();
        return page;
    }
    static int actionOf(UIPage* page, const int block) {
        auto* player = dynamic_cast<AniPlayer*>(page->getNodeBaseIn(block));
        // The value -100 marks a block whose base node is missing or is not an animation player.
        return player ? player->getActionId() : -100;
    }
};

TEST_F(UIPageTest, WithoutPopInThePageIsTouchableAfterItsFirstFrame) {
    // The form from SetUp needs five frames because of its delayed blocks. This one has no delays,
    // so one frame is enough to finish the opening.
    assetc::UIForm quick = plainForm(3);
    quick.blocks[2] = button(100, 200, 200, 100);
    writeForms({quick});
    ProbePage* page = open(kForm);
    EXPECT_FALSE(page->isTouchEnable());
    EXPECT_EQ(page->getScale(), 1.0f);
    step(1);
    EXPECT_TRUE(page->isTouchEnable());
    EXPECT_EQ(page->events, (std::vector<std::string>{"init", "opShow", "allShown"}));
}

TEST_F(UIPageTest, DelayedBlocksAreBuiltOnTheirFrameAndTheOpeningEndsWithTheLast) {
    ProbePage* page = open(kForm);
    EXPECT_NE(page->getNodeBaseIn(kButton), nullptr) << "delay 0 is built at once";
    EXPECT_EQ(page->getNodeBaseIn(kEarly), nullptr);
    EXPECT_EQ(page->getNodeBaseIn(kLate), nullptr);
    step(1);
    EXPECT_NE(page->getNodeBaseIn(kEarly), nullptr) << "delay 1 is built in the first tick";
    EXPECT_EQ(page->getNodeBaseIn(kLate), nullptr);
    // Together with the first step this is frame 4, one short of the delay of block 4. The page
    // must stay closed to touch even though every other block is already there.
    step(3);
    EXPECT_EQ(page->getNodeBaseIn(kLate), nullptr);
    EXPECT_FALSE(page->getIsOpShowReady());
    EXPECT_FALSE(page->isTouchEnable());
    step(1);
    // Block 4 has no animation of its own, so nothing is added, but the list is done.
    EXPECT_TRUE(page->getIsOpShowReady());
    EXPECT_TRUE(page->isTouchEnable());
}

TEST_F(UIPageTest, PopInBouncesFromSevenTenthsAndMakesThePageTouchableAfterThreeTenthsOfASecond) {
    ProbePage* page = open(kPopInForm);
    EXPECT_FLOAT_EQ(page->getScale(), 0.7f);
    step(1);
    // One frame of 1/60 s is 1/18 of the 0.3 s run, and the easing result covers the 0.3 between
    // the starting scale 0.7 and the full size.
    EXPECT_FLOAT_EQ(page->getScale(), 0.7f + 0.3f * engine::easing::bounceOut((1.0f / 60.0f) / 0.3f));
    EXPECT_TRUE(page->getIsOpShowReady()) << "the blocks are all there in the first frame";
    EXPECT_FALSE(page->isTouchEnable());
    // These 16 frames make 17 in total, about 0.283 s; the 18th completes 0.3 s. Having its blocks
    // ready is thus not enough for the page to accept touches, the scaling has to end as well.
    step(16);
    EXPECT_FALSE(page->isTouchEnable()) << "17 frames are short of 0.3 s";
    EXPECT_LT(page->getScale(), 1.0f + 1e-6f);
    step(1);
    EXPECT_TRUE(page->isTouchEnable());
    EXPECT_FLOAT_EQ(page->getScale(), 1.0f);
    EXPECT_EQ(page->events.back(), "allShown");
}

TEST_F(UIPageTest, WhileOpeningNoHookRunsNotEvenForTheBackKey) {
    ProbePage* page = open(kForm);
    // The area is registered before the opening ends, so a missing press below is due to the
    // opening and not to an empty touch list.
    page->setTouchArea(1, kButton);
    const engine::Vec2 p = centreOf(kForm, kButton);
    step(1);
    tap(p);
    key(engine::KeyCode::KEY_BACK);
    EXPECT_EQ(page->events, (std::vector<std::string>{"init"}));
    // This reaches frame 5 and ends the opening. The final list holds one press and one release,
    // which shows that the earlier tap was dropped and not kept for later.
    step(4);
    tap(p);
    key(engine::KeyCode::KEY_BACK);
    EXPECT_EQ(page->events, (std::vector<std::string>{"init", "opShow", "allShown", "press 2", "release 2", "key 6"}));
}

TEST_F(UIPageTest, TouchAreasAreHitInListOrderAndPriorityPutsBlocksFirst) {
    ProbePage* page = shown();
    // Inside both button 2 (100..300 x 980..1080) and button 3 (150..350 x 960..1060).
    const engine::Vec2 overlap(200.0f, 1000.0f);
    EXPECT_EQ(page->getTouchedBlock(overlap), -1) << "no touch areas yet";
    // The first argument is the number of blocks that follow. The list order decides between
    // overlapping blocks, whatever their z order.
    page->setTouchArea(2, kButton, kOverlap);
    EXPECT_EQ(page->getTouchedBlock(overlap), kButton);
    EXPECT_EQ(page->getTouchedBlock(engine::Vec2(340.0f, 970.0f)), kOverlap) << "only block 3 there";
    // The block goes to the front while its old entry stays, so it is now listed twice. Code that
    // edits the list has to cope with such duplicates.
    page->setHighPriorityTouchArea(1, kOverlap);
    EXPECT_EQ(page->getTouchAreas(), (std::vector<int>{kOverlap, kButton, kOverlap}));
    EXPECT_EQ(page->getTouchedBlock(overlap), kOverlap);
    // Opening a function puts its block ahead of the others. Closing it hides the container and
    // takes the block out of the list, so no entry for button 2 remains.
    page->setIsFunctionOpen(kButton, true);
    EXPECT_EQ(page->getTouchedBlock(overlap), kButton);
    page->setIsFunctionOpen(kButton, false);
    EXPECT_FALSE(page->getNodeIn(kButton)->isVisible());
    EXPECT_EQ(page->getTouchAreas(), (std::vector<int>{kOverlap, kOverlap}));

    page->saveAndClearTouchAreas();
    page->setHighPriorityTouchArea(2, kButton, kFar);
    EXPECT_EQ(page->getTouchAreas(), (std::vector<int>{kFar, kButton})) << "the last one given ends up first";
    // Here the arguments are the first block and the count, so blocks 3 and 4 are appended behind
    // the existing entries.
    page->setSequntialTouchArea(3, 2);
    EXPECT_EQ(page->getTouchAreas(), (std::vector<int>{kFar, kButton, 3, 4}));
    page->removeTouchArea(kButton);
    EXPECT_EQ(page->getTouchAreas(), (std::vector<int>{kFar, 3, 4}));
    // Restoring brings back the saved list and discards what was built up in the meantime, rather
    // than merging the two.
    page->restoreTouchAreas();
    EXPECT_EQ(page->getTouchAreas(), (std::vector<int>{kOverlap, kOverlap}));
}

TEST_F(UIPageTest, APressShowsTheSelectedAnimationUntilTheFingerLiftsAndATapReleasesAtTheLastPoint) {
    ProbePage* page = shown();
    page->setTouchArea(2, kButton, kFar);
    ASSERT_EQ(actionOf(page, kButton), kNormalAction);
    const engine::Vec2 p = centreOf(kForm, kButton);
    touchDown(p.x, p.y);
    EXPECT_EQ(actionOf(page, kButton), kSelectedAction);
    EXPECT_EQ(page->getBlockSelectedStatus(kButton), UIPage::kStateSelected);
    touchMove(p.x + 5, p.y);
    // The selected animation must outlast some frames while the finger is down; it ends by the
    // release and not by time.
    step(3);
    EXPECT_EQ(actionOf(page, kButton), kSelectedAction);
    // Lifting at + 9 produces neither a move nor a new release point. The hook gets + 5, the last
    // position reported by a move.
    touchUp(p.x + 9, p.y);
    EXPECT_EQ(page->events, (std::vector<std::string>{"press 2", "move 2", "release 2"}));
    EXPECT_EQ(page->releasePoint, engine::Vec2(p.x + 5, p.y)) << "the position reported before lifting";
    EXPECT_EQ(actionOf(page, kButton), kNormalAction);
    EXPECT_EQ(page->getBlockSelectedStatus(kButton), UIPage::kStateNormal);
}

TEST_F(UIPageTest, SlidingOffAButtonReleasesNothingAndRestoresIt) {
    ProbePage* page = shown();
    page->setTouchArea(2, kButton, kFar);
    const engine::Vec2 p = centreOf(kForm, kButton);
    const engine::Vec2 far = centreOf(kForm, kFar);
    touchDown(p.x, p.y);
    // The finger arrives on another button that is also a touch area. The press stays tied to the
    // block where it began, so that button neither reports moves nor shows its selected animation.
    touchMove(far.x, far.y);
    touchMove(far.x + 1, far.y);
    touchUp(far.x + 1, far.y);
    EXPECT_EQ(page->events, (std::vector<std::string>{"press 2"})) << "no move over an unpressed block, no release";
    EXPECT_EQ(actionOf(page, kButton), kNormalAction);
    EXPECT_EQ(actionOf(page, kFar), kNormalAction);
}

TEST_F(UIPageTest, ABlockWithoutSelectedStateKeepsItsNodeWhenPressed) {
    ProbePage* page = shown();
    page->setTouchArea(1, kOverlap);
    // The pointer is compared, not the action, so even replacing the node by an equal one would
    // fail the test.
    engine::Node* before = page->getNodeBaseIn(kOverlap);
    const engine::Vec2 p(340.0f, 970.0f);
    touchDown(p.x, p.y);
    EXPECT_EQ(page->getNodeBaseIn(kOverlap), before);
    touchUp(p.x, p.y);
    EXPECT_EQ(page->events, (std::vector<std::string>{"press 3", "release 3"}));
}

TEST_F(UIPageTest, SwitchingTouchOffRestoresPressedButtonsAndForgetsThePress) {
    ProbePage* page = shown();
    page->setTouchArea(1, kButton);
    const engine::Vec2 p = centreOf(kForm, kButton);
    touchDown(p.x, p.y);
    // Switching off in the middle of a press has to undo the selected look, since no release will
    // do so later. Touch is switched on again before the finger lifts, to show that the old press
    // is not resumed.
    page->setTouchEnable(false);
    EXPECT_EQ(actionOf(page, kButton), kNormalAction);
    page->setTouchEnable(true);
    touchUp(p.x, p.y);
    EXPECT_EQ(page->events, (std::vector<std::string>{"press 2"}));
}

TEST_F(UIPageTest, AppendNodeFollowsTheAlignmentTable) {
    ProbePage* page = shown();
    // Block 2 is 200 x 100.
    struct Case {
        int align;
        engine::Vec2 anchor;
        engine::Vec2 position;
    };
    const engine::Vec2 own(3.0f, 4.0f);
    // Values 0 to 8 form a grid read row by row from the top left, with column align % 3 and row
    // align / 3. For 5 that is column 2, row 1: anchor 1, 0.5 and position 100, 0, measured from
    // the block's centre. The middle cell 4 and values outside the grid leave the node's own
    // anchor and position alone.
    const Case cases[] = {
        {0, {0, 1}, {-100, 50}},  {1, {0.5f, 1}, {0, 50}},  {2, {1, 1}, {100, 50}},
        {3, {0, 0.5f}, {-100, 0}}, {4, {0.25f, 0.75f}, own}, {5, {1, 0.5f}, {100, 0}},
        {6, {0, 0}, {-100, -50}}, {7, {0.5f, 0}, {0, -50}},  {8, {1, 0}, {100, -50}},
        {9, {0.25f, 0.75f}, own},  {-1, {0.25f, 0.75f}, own},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("align " + std::to_string(c.align));
        engine::Node* n = engine::Node::create();
        n->setAnchorPoint(engine::Vec2(0.25f, 0.75f));
        n->setPosition(own);
        page->appendNode(kButton, n, c.align, 7);
        EXPECT_EQ(n->getParent(), page->getNodeIn(kButton));
        EXPECT_EQ(n->getAnchorPoint(), c.anchor);
        EXPECT_EQ(n->getPosition(), c.position);
        // The node is taken out again so that each row starts without a node left from the one
        // before.
        n->removeFromParent();
    }
}

TEST_F(UIPageTest, AppendedNodesAreReplacedAndWideOnesShrinkToTheBlock) {
    ProbePage* page = shown();
    engine::Node* first = engine::Node::create();
    page->appendNode(kButton, first, 4);
    engine::Node* wide = engine::Node::create();
    wide->setContentSize(engine::Size(400.0f, 10.0f));
    // The node is 400 wide and the block 200, so the scale becomes 200 / 400 = 0.5. Appending it
    // also removes the earlier node, while the base node is kept apart from this replacement.
    page->appendNodeWithFix(kButton, wide, 4);
    EXPECT_EQ(first->getParent(), nullptr);
    EXPECT_FLOAT_EQ(wide->getScale(), 0.5f);
    EXPECT_EQ(page->getAppendNodeIn(kButton, UIPage::kAppendedTag), wide);
    EXPECT_NE(page->getNodeBaseIn(kButton), nullptr) << "the base node stays";
}

TEST_F(UIPageTest, AHiddenBlockStopsItsAnimationPlayerUntilShownAgain) {
    ProbePage* page = shown();
    auto* player = dynamic_cast<AniPlayer*>(page->getNodeBaseIn(kButton));
    ASSERT_NE(player, nullptr);
    engine::Scheduler* scheduler = director()->getScheduler();
    EXPECT_TRUE(scheduler->isUpdateScheduled(player));
    // Hiding must also take the player off the scheduler, otherwise it would go on being updated
    // unseen. Showing the block has to schedule it again, or the animation would stand still.
    page->setIsBlockVisible(kButton, false);
    EXPECT_FALSE(page->getNodeIn(kButton)->isVisible());
    EXPECT_FALSE(scheduler->isUpdateScheduled(player));
    page->setIsBlockVisible(kButton, true);
    EXPECT_TRUE(scheduler->isUpdateScheduled(player));
}

TEST_F(UIPageTest, ContainersSitAtTheBlockCentresWithTheirTags) {
    ProbePage* page = shown();
    EXPECT_EQ(page->getPosition(), engine::Vec2(360.0f, 640.0f));
    engine::Node* container = page->getNodeIn(kButton);
    ASSERT_NE(container, nullptr);
    EXPECT_EQ(container->getTag(), kButton);
    EXPECT_EQ(container->getLocalZOrder(), kButton);
    // The page sits at the screen centre, so the centre-relative block position can be used
    // unchanged. For button 2 it is 100 + 100 - 360 = -160 and 640 - 200 - 50 = 390.
    EXPECT_EQ(container->getPosition(), UIData::getInstance()->getBlockCenter(kForm, kButton));
    // The base node's z of -1 puts it below siblings with a z of 0 or more in the same container.
    EXPECT_EQ(page->getNodeBaseIn(kButton)->getLocalZOrder(), -1);
    EXPECT_EQ(page->getNodeIn(99, false), nullptr);
}

}  // namespace

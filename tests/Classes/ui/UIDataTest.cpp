/*
 * Builds small form files, loads them through the shared UIData instance and checks what its
 * getters report. sampleForms describes two forms, loadForms writes them to uiform.bin and loads
 * that file, and the damage tests write the same file name from a shortened copy or from raw
 * shorts. UIData is reached through getInstance, so a test has to load its own file before it
 * queries. The expected numbers come from turning top-left file positions into centres with y
 * pointing up, and from the neutral answers given for indices that do not exist.
 */
#include <string>

#include "UiAssetFixture.h"
#include "data/DataOutputStreamEx.h"
#include "engine/scene/Director.h"
#include "writers/UIFormWriter.h"

using assetc::UIFormBlock;
using TAVO_GAME_LIB::DataOutputStreamEx;
using TAVO_GAME_LIB::UIData;

namespace {

// Form 0: a full-screen block, a pressable block without selected state that
// carries the pop-in switch, a hidden pressable block with a selected state.
// Form 1: two plain blocks, the second one carrying the modal switch.
assetc::UIFormFile sampleForms() {
    assetc::UIFormFile f;
    f.classNames = {"skelA", "skelB"};
    // The groups lie between the class names and the forms. One filled and one empty group make
    // the reader step over both shapes before it reaches the form count; a wrong skip would
    // misread what follows.
    f.groups.push_back({{1, 2, 3}, "group"});
    f.groups.push_back({{}, ""});

    assetc::UIForm form0;
    form0.name = "first";
    form0.blocks.push_back(UIFormBlock::make(0, 0, 0, 720, 1280));
    UIFormBlock b1 = UIFormBlock::make(3, 100, 200, 50, 40);
    b1.strings[0] = "button";
    b1.values[UIFormBlock::kPopIn] = 1;
    // The selected class is valid here but the action is -1, so the block must still count as
    // having no selected state. It separates the two conditions that b2 fulfils together.
    b1.values[UIFormBlock::kSelectedClass] = 0;
    b1.values[UIFormBlock::kSelectedAction] = -1;
    form0.blocks.push_back(b1);
    UIFormBlock b2 = UIFormBlock::make(3, 10, 20, 31, 41);
    b2.values[UIFormBlock::kHidden] = 1;
    b2.values[UIFormBlock::kShowDelay] = 5;
    b2.values[UIFormBlock::kScaleX] = 150;
    b2.values[UIFormBlock::kScaleY] = 50;
    b2.values[UIFormBlock::kOpClass] = 1;
    b2.values[UIFormBlock::kOpAction] = 0;
    b2.values[UIFormBlock::kSelectedClass] = 1;
    b2.values[UIFormBlock::kSelectedAction] = 2;
    form0.blocks.push_back(b2);
    f.forms.push_back(form0);

    assetc::UIForm form1;
    form1.name = "second";
    form1.blocks.push_back(UIFormBlock::make(0, 0, 0, 10, 10));
    UIFormBlock m = UIFormBlock::make(0, 0, 0, 10, 10);
    m.values[UIFormBlock::kModal] = 1;
    m.values[UIFormBlock::kOpClass] = 0;
    m.values[UIFormBlock::kOpAction] = -1;
    form1.blocks.push_back(m);
    f.forms.push_back(form1);
    return f;
}

class UIDataTest : public UiAssetFixture {
protected:
    UIData* loadForms(const assetc::UIFormFile& f) {
        // The helper returns a value, so a fatal ASSERT_ macro would not compile here. A failed
        // write is therefore only recorded, and the load still runs.
        EXPECT_TRUE(assetc::UIFormWriter::writeFile(f, asset("uiform.bin")));
        UIData* ui = UIData::getInstance();
        ui->load("uiform.bin");
        return ui;
    }
};

TEST_F(UIDataTest, ReadsBothFormsPastTheSkippedSections) {
    UIData* ui = loadForms(sampleForms());
    ASSERT_EQ(ui->getFormCount(), 2);
    EXPECT_EQ(ui->getBlockCount(0), 3);
    EXPECT_EQ(ui->getBlockCount(1), 2);
    EXPECT_EQ(ui->getClassName(0), "skelA");
    EXPECT_EQ(ui->getClassName(1), "skelB");
    // Neither class has an ".actor" file: both are skeleton classes.
    EXPECT_EQ(ui->getClassAnimation(0), nullptr);
    EXPECT_EQ(ui->getClassAnimation(1), nullptr);
    // One read for skelA although the file is missing and the class was queried as well: the
    // failed lookup must not be repeated.
    EXPECT_EQ(readsOf("ANIMATION/skelA.actor"), 1);
}

TEST_F(UIDataTest, FilePositionsBecomeCentresRelativeToTheScreenCentre) {
    UIData* ui = loadForms(sampleForms());
    struct Case {
        const char* name;
        int block;
        float cx, cy, sx, sy, w, h;
    };
    // For the small block at file position 100, 200 with size 50 x 40, the centre is 100 + 25 -
    // 360 = -235 and 640 - 200 - 20 = 420. For the odd block, the halves of 31 and 41 are 15 and
    // 20, so its OpenGL centre is 25, 1240 and its origin 10, 1220. Subtracting the full height
    // from the top edge would give 1219 instead, so the origin has to be derived from the centre.
    const Case cases[] = {
        {"full screen", 0, 0, 0, 0, 0, 720, 1280},
        {"small block", 1, -235, 420, 100, 1040, 50, 40},
        // Odd sizes: the centre uses the halved size rounded down.
        {"odd size", 2, -335, 600, 10, 1220, 31, 41},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ui->getBlockCenter(0, c.block).x, c.cx);
        EXPECT_EQ(ui->getBlockCenter(0, c.block).y, c.cy);
        EXPECT_EQ(ui->getBlockCenterOpenGL(0, c.block).x, c.cx + 360);
        EXPECT_EQ(ui->getBlockCenterOpenGL(0, c.block).y, c.cy + 640);
        const engine::Rect r = ui->getBlockRectOpenGL(0, c.block);
        EXPECT_EQ(r.origin.x, c.sx);
        EXPECT_EQ(r.origin.y, c.sy);
        EXPECT_EQ(r.size.width, c.w);
        EXPECT_EQ(r.size.height, c.h);
        EXPECT_EQ(ui->getBlockSize(0, c.block).width, c.w);
        EXPECT_EQ(ui->getBlockSize(0, c.block).height, c.h);
    }
    // The relative rectangle starts at the centre minus half the size: -235 - 25 and 420 - 20.
    const engine::Rect rel = ui->getBlockRect(0, 1);
    EXPECT_EQ(rel.origin.x, -260);
    EXPECT_EQ(rel.origin.y, 400);
}

TEST_F(UIDataTest, ConversionUsesTheVisibleSizeAtLoad) {
    director()->setFrameSize(720, 1440);
    // With the width fixed at 720, the taller frame makes the visible height 1440 rather than the
    // design height 1280. Block 1 then sits at 720 - 200 - 20 = 500 from the centre, and its lower
    // edge at 1440 - 200 - 40 = 1200. The director must be set up before the load, because the
    // conversion happens there.
    director()->setDesignResolutionSize(720, 1280, engine::ResolutionPolicy::FIXED_WIDTH);
    ASSERT_EQ(director()->getVisibleSize().height, 1440);
    UIData* ui = loadForms(sampleForms());
    EXPECT_EQ(ui->getBlockCenter(0, 1).x, -235);
    EXPECT_EQ(ui->getBlockCenter(0, 1).y, 500);
    EXPECT_EQ(ui->getBlockRectOpenGL(0, 1).origin.y, 1200);
}

TEST_F(UIDataTest, CornersFollowTheCentreAndCanBeMoved) {
    UIData* ui = loadForms(sampleForms());
    EXPECT_EQ(ui->getBlockLeftTop(0, 1).x, -260);
    EXPECT_EQ(ui->getBlockLeftTop(0, 1).y, 440);
    EXPECT_EQ(ui->getBlockLeftBottom(0, 1).x, -260);
    EXPECT_EQ(ui->getBlockLeftBottom(0, 1).y, 400);
    // Moving the corner moves the stored centre by half the size, right and down: 0 + 25 and 0 -
    // 20. Reading the corner back must then give the point that was set.
    ui->setBlockLeftTop(0, 1, engine::Vec2(0, 0));
    EXPECT_EQ(ui->getBlockCenter(0, 1).x, 25);
    EXPECT_EQ(ui->getBlockCenter(0, 1).y, -20);
    EXPECT_EQ(ui->getBlockLeftTop(0, 1).x, 0);
    EXPECT_EQ(ui->getBlockLeftTop(0, 1).y, 0);
}

TEST_F(UIDataTest, BlockSwitchesAndStatePredicates) {
    UIData* ui = loadForms(sampleForms());
    struct Case {
        const char* name;
        int form, block;
        bool hidden, op, selected;
        int delay;
        float scaleX, scaleY;
    };
    // The rows with an action of -1 show that a class index alone enables neither predicate.
    // Scales are stored as percentages, so 150 and 50 become 1.5 and 0.5, and blocks that leave
    // them untouched report 1.
    const Case cases[] = {
        {"kind 0", 0, 0, false, false, false, 0, 1, 1},
        {"kind 3 with selected action -1", 0, 1, false, false, false, 0, 1, 1},
        {"kind 3 with selected action", 0, 2, true, true, true, 5, 1.5f, 0.5f},
        {"opening class without action", 1, 1, false, false, false, 0, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ui->isDefaultHideBlock(c.form, c.block), c.hidden);
        EXPECT_EQ(ui->isBlockHasOpAction(c.form, c.block), c.op);
        EXPECT_EQ(ui->isBlockHasSelectedAction(c.form, c.block), c.selected);
        EXPECT_EQ(ui->getBlockShowDelay(c.form, c.block), c.delay);
        EXPECT_FLOAT_EQ(ui->getBlockScaleX(c.form, c.block), c.scaleX);
        EXPECT_FLOAT_EQ(ui->getBlockScaleY(c.form, c.block), c.scaleY);
    }
    // Both switches sit on the second block of their form, so a form-level query has to look
    // beyond block 0.
    EXPECT_TRUE(ui->isUIDefaultOpEffect(0));
    EXPECT_FALSE(ui->isUIBlackBG(0));
    EXPECT_FALSE(ui->isUIDefaultOpEffect(1));
    EXPECT_TRUE(ui->isUIBlackBG(1));
}

TEST_F(UIDataTest, OutOfRangeIndicesGiveNeutralResults) {
    UIData* ui = loadForms(sampleForms());
    // A missing form reports one block, not zero, so a count of 1 does not prove that the form
    // exists.
    EXPECT_EQ(ui->getBlockCount(999), 1);
    EXPECT_EQ(ui->getBlockCount(-1), 1);
    // The pairs cover both ends of both indices. Block 3 is the first one past the end of form 0,
    // which has blocks 0 to 2.
    for (const auto& [form, block] : {std::pair{999, 0}, std::pair{0, 3}, std::pair{0, -1}, std::pair{-1, 0}}) {
        SCOPED_TRACE(std::to_string(form) + "/" + std::to_string(block));
        const engine::Rect r = ui->getBlockRectOpenGL(form, block);
        EXPECT_EQ(r.origin.x, 0);
        EXPECT_EQ(r.origin.y, 0);
        EXPECT_EQ(r.size.width, 0);
        EXPECT_EQ(r.size.height, 0);
        EXPECT_EQ(ui->getBlockRect(form, block).size.width, 0);
        EXPECT_TRUE(ui->isDefaultHideBlock(form, block));
        EXPECT_FALSE(ui->isBlockHasOpAction(form, block));
        EXPECT_FALSE(ui->isBlockHasSelectedAction(form, block));
        EXPECT_EQ(ui->getBlockCenter(form, block).x, 0);
        EXPECT_EQ(ui->getBlockSize(form, block).width, 0);
        EXPECT_EQ(ui->getBlockScaleX(form, block), 1);
        EXPECT_EQ(ui->getBlockShowDelay(form, block), 0);
        EXPECT_EQ(ui->createBlock(form, block, false, true), nullptr);
        EXPECT_EQ(ui->createOpToNormalBlock(form, block, true), nullptr);
    }
    EXPECT_FALSE(ui->isUIDefaultOpEffect(999));
    EXPECT_FALSE(ui->isUIBlackBG(999));
    EXPECT_TRUE(logged("getBlockCenter: block 3 of form 0 does not exist"));
}

TEST_F(UIDataTest, AFormCutShortIsDroppedAndTheWholeOnesKept) {
    DataOutputStreamEx full(asset("unused").c_str());
    assetc::UIFormWriter::write(sampleForms(), full);
    // Ten bytes less removes the tail of form 1 while form 0 stays complete. The stream serves as
    // the source of the bytes, and the shortened copy goes to the name that is loaded.
    writeCut(full, "uiform.bin", full.size() - 10);
    UIData* ui = UIData::getInstance();
    ui->load("uiform.bin");
    EXPECT_EQ(ui->getFormCount(), 1);
    EXPECT_EQ(ui->getBlockCount(0), 3);
    EXPECT_EQ(ui->getBlockCenter(0, 1).y, 420);
    // Form 1 was dropped, so this 1 is the answer for a missing form and not a block that was read
    // before the cut.
    EXPECT_EQ(ui->getBlockCount(1), 1);
    EXPECT_TRUE(logged("[uiform.bin] ends inside form 1 of 2"));
}

TEST_F(UIDataTest, DamagedSectionsStopTheLoadWithALogLine) {
    struct Case {
        const char* name;
        std::vector<int> shorts;
        const char* expected;
    };
    // Written as raw shorts: class count 0, then the group section.
    const Case cases[] = {
        {"negative group count", {0, -1}, "has no valid group count (-1)"},
        {"negative group length", {0, 1, -4}, "is damaged inside group 0 of 1"},
        {"group longer than the file", {0, 1, 300, 1}, "is damaged inside group 0 of 1"},
        {"negative block count", {0, 0, 1, -2, 0}, "form 0 of 1 has no valid block count (-2)"},
        {"negative class count", {-7}, "has no valid class count (-7)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        {
            // The inner scope ends the stream's life before the load opens the same file. Each
            // round overwrites the file and reloads the same UIData instance, so a form count of 0
            // also has to hold on repeated loads.
            DataOutputStreamEx out(asset("uiform.bin").c_str());
            for (const int v : c.shorts) out.writeShort(v);
            ASSERT_TRUE(out.flush());
        }
        UIData* ui = UIData::getInstance();
        ui->load("uiform.bin");
        EXPECT_EQ(ui->getFormCount(), 0);
        EXPECT_TRUE(logged(c.expected));
    }
}

}  // namespace

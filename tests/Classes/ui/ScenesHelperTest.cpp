/*
 * Checks how the scene configuration is read and looked up. Most tests build a SceneConfig in
 * memory, write it with SceneConfigWriter into the fixture's asset folder, load it through the
 * shared ScenesHelper and compare the answers with the values put in. Loading has to come before
 * any lookup, since the helper answers from the tables of its last load. Damaged input is made by
 * cutting a written stream or by writing raw shorts, and the expected log lines are checked along
 * with the tables. Counted file reads show what happens when an animation cannot be found.
 */
#include <string>

#include "UiAssetFixture.h"
#include "data/DataOutputStreamEx.h"
#include "writers/SceneConfigWriter.h"

using TAVO_GAME_LIB::DataOutputStreamEx;
using TAVO_GAME_LIB::ScenesHelper;

namespace {

// Ten classes so that the fixed type slots (classes 3, 7, 8) exist; classes
// 2 and 5 are of type 2, so 5 answers for type 2.
assetc::SceneConfig sampleConfig() {
    assetc::SceneConfig c;
    c.header[0] = 1;
    c.header[1] = 11;
    // Far past the ten classes, so an answer of 99 for type 2 can come from nowhere but this
    // header value.
    c.header[2] = 99;
    c.header[3] = 4;
    for (int i = 0; i < 10; ++i) {
        assetc::SceneClassEntry e;
        e.enabled = i % 2 == 0;
        e.type = (i == 2 || i == 5) ? 2 : 1;
        // The offset of 10 keeps the id apart from the index: class 4 must answer 14, not 4.
        e.aiId = 10 + i;
        // 0x85 sets bits 7, 2 and 0, which gives the flag test a value with the top bit of its
        // byte set.
        e.flags = i == 9 ? 0x85 : 0x01;
        e.name = "class" + std::to_string(i);
        c.classes.push_back(e);
    }
    c.scenes.push_back({"start", {"a", "b", "c"}});
    c.scenes.push_back({"map", {"d", "e", "f"}});
    c.blends.push_back({"glow.png", true});
    c.blends.push_back({"plain.png", false});
    c.blends.push_back({"spark.png", true});
    return c;
}

class ScenesHelperTest : public UiAssetFixture {
protected:
    // Returns the shared helper, so a second call in one test would change the answers of the
    // first pointer as well.
    ScenesHelper* loadConfig(const assetc::SceneConfig& c) {
        EXPECT_TRUE(assetc::SceneConfigWriter::writeFile(c, asset("Scene/scene.config")));
        ScenesHelper* h = ScenesHelper::getInstance();
        h->load("Scene/scene.config");
        return h;
    }
};

TEST_F(ScenesHelperTest, ReadsBackEveryTableTheWriterWrote) {
    ScenesHelper* h = loadConfig(sampleConfig());
    ASSERT_EQ(h->getClassCount(), 10);
    EXPECT_EQ(h->getClassName(0), "class0");
    EXPECT_EQ(h->getClassName(9), "class9");
    EXPECT_EQ(h->getClassIdByName("class7"), 7);
    EXPECT_EQ(h->getClassIdByName("nothing"), -1);
    EXPECT_EQ(h->getClassAIID(4), 14);
    EXPECT_EQ(h->getHeaderValue(0), 1);
    EXPECT_EQ(h->getHeaderValue(1), 11);
    // Header value 2 is not compared here because the classes of type 2 have a say in it, which
    // has tests of its own.
    EXPECT_EQ(h->getHeaderValue(3), 4);
    ASSERT_EQ(h->getSceneCount(), 2);
    EXPECT_EQ(h->getSceneFileName(0), "start");
    EXPECT_EQ(h->getSceneFileName(1), "map");
    EXPECT_TRUE(h->isBlendAdditive("glow.png"));
    EXPECT_TRUE(h->isBlendAdditive("spark.png"));
    EXPECT_FALSE(h->isBlendAdditive("plain.png"));
    // A name that is missing from the blend table counts as not additive, even if it is the name
    // of a class.
    EXPECT_FALSE(h->isBlendAdditive("class0"));
}

TEST_F(ScenesHelperTest, OutOfRangeLookupsGiveTheirNeutralValues) {
    ScenesHelper* h = loadConfig(sampleConfig());
    EXPECT_EQ(h->getSceneFileName(2), "");
    // This is -1 as an unsigned index, the largest value it can take.
    EXPECT_EQ(h->getSceneFileName(0xFFFFFFFFu), "");
    EXPECT_EQ(h->getClassName(-1), "");
    EXPECT_EQ(h->getClassName(10), "");
    EXPECT_EQ(h->getClassAIID(-1), 0);
    EXPECT_EQ(h->getClassAIID(10), 0);
    EXPECT_FALSE(h->checkClassFlag(10, 1));
    EXPECT_EQ(h->getAniByClassId(10), nullptr);
    EXPECT_EQ(h->getAniByClassId(-1), nullptr);
}

TEST_F(ScenesHelperTest, ClassFlagsNeedEveryMaskBitIncludingTheTopBit) {
    ScenesHelper* h = loadConfig(sampleConfig());
    EXPECT_TRUE(h->checkClassFlag(9, 0x80));
    EXPECT_TRUE(h->checkClassFlag(9, 0x85));
    // 0x86 shares bits 7 and 2 with 0x85 but also asks for bit 1, so a check for any common bit
    // would wrongly pass.
    EXPECT_FALSE(h->checkClassFlag(9, 0x86));
    EXPECT_TRUE(h->checkClassFlag(0, 0x01));
    EXPECT_FALSE(h->checkClassFlag(0, 0x80));
}

TEST_F(ScenesHelperTest, AnimationTypesMapToTheirClasses) {
    ScenesHelper* h = loadConfig(sampleConfig());
    struct Case {
        int type;
        int classId;
    };
    // Type 2 is the later of the two classes of type 2, not the header's 99.
    const Case cases[] = {{0, 1}, {1, 3}, {2, 5}, {3, 4}, {4, -1}, {5, -1}, {6, 7}, {7, 8}, {8, -1}, {-1, -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        EXPECT_EQ(h->getAniClassIdByType(c.type), c.classId);
    }
    EXPECT_EQ(h->getAniByType(4), nullptr);
}

TEST_F(ScenesHelperTest, HeaderValueTwoStaysWhenNoClassHasTypeTwo) {
    assetc::SceneConfig c = sampleConfig();
    // With no class of type 2 left, nothing takes the place of the header's 99.
    for (auto& e : c.classes) e.type = 0;
    ScenesHelper* h = loadConfig(c);
    EXPECT_EQ(h->getAniClassIdByType(2), 99);
    // A header naming a class that does not exist gives no animation, no crash.
    EXPECT_EQ(h->getAniByType(2), nullptr);
}

TEST_F(ScenesHelperTest, AClassWithoutActorFileIsReadAgainOnEveryRequest) {
    ScenesHelper* h = loadConfig(sampleConfig());
    EXPECT_EQ(h->getAniByClassName("class0"), nullptr);
    EXPECT_EQ(h->getAniByClassName("class0"), nullptr);
    // A failed load is not remembered, so each request tries the file again.
    EXPECT_EQ(readsOf("ANIMATION/class0.actor"), 2);
    EXPECT_EQ(h->getAniByClassId(0), nullptr);
    EXPECT_EQ(readsOf("ANIMATION/class0.actor"), 3);
}

TEST_F(ScenesHelperTest, DamagedConfigurationKeepsTheWholeRecordsAndLogs) {
    DataOutputStreamEx full(asset("unused").c_str());
    assetc::SceneConfigWriter::write(sampleConfig(), full);
    // Header (8) + class count (2) + two whole classes of 4 + 2 + 6 bytes,
    // then three bytes into the third class.
    writeCut(full, "Scene/scene.config", 8 + 2 + 2 * 12 + 3);
    ScenesHelper* h = ScenesHelper::getInstance();
    h->load("Scene/scene.config");
    EXPECT_EQ(h->getClassCount(), 2);
    EXPECT_EQ(h->getClassName(1), "class1");
    // Class 2 was begun but not finished, so it is dropped whole, not kept with part of its data.
    EXPECT_EQ(h->getClassName(2), "");
    // The scene table follows the classes in the file, so reading stops before it is reached.
    EXPECT_EQ(h->getSceneCount(), 0);
    EXPECT_TRUE(logged("[Scene/scene.config] ends inside class 2 of 10"));
}

TEST_F(ScenesHelperTest, NegativeCountsAndMissingFilesLoadNothing) {
    {
        // The braces end the stream's life before the file is loaded.
        DataOutputStreamEx out(asset("Scene/scene.config").c_str());
        // Four zeros fill the header, so -3 lands where the class count is read.
        for (int i = 0; i < 4; ++i) out.writeShort(0);
        out.writeShort(-3);
        ASSERT_TRUE(out.flush());
    }
    ScenesHelper* h = ScenesHelper::getInstance();
    h->load("Scene/scene.config");
    EXPECT_EQ(h->getClassCount(), 0);
    EXPECT_EQ(h->getSceneCount(), 0);
    EXPECT_TRUE(logged("has no valid class count (-3)"));

    h->load("Scene/none.config");
    EXPECT_TRUE(logged("[Scene/none.config] is missing or empty"));
    EXPECT_EQ(h->getSceneFileName(0), "");
}

}  // namespace

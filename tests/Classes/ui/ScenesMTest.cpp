/*
 * Checks how one scene file becomes classes, objects and loading steps. The fixture writes a
 * configuration with the single scene "start", so ScenesM(0) finds its file name through
 * ScenesHelper, and the tests then write Scene/start.sc and call load(). Whole, cut and empty
 * scene files go through the same path, and log lines show where reading stopped. The last tests
 * look at the steps of the shared TMXTiledMapManager, which loads the map pictures.
 */
#include <string>

#include "UiAssetFixture.h"
#include "data/DataOutputStreamEx.h"
#include "engine/texture/TextureCache.h"
#include "ui/ScenesM.h"
#include "ui/TMXTiledMapManager.h"
#include "writers/SceneConfigWriter.h"
#include "writers/SceneFileWriter.h"

using TAVO_GAME_LIB::DataOutputStreamEx;
using TAVO_GAME_LIB::ScenesHelper;
using TAVO_GAME_LIB::ScenesM;
using TAVO_GAME_LIB::TMXTiledMapManager;

namespace {

assetc::SceneFileObject object(const int x, const int y, const int valueCount = 10) {
    assetc::SceneFileObject o;
    o.strings[0] = "obj";
    o.discarded = 5;
    o.values.assign(static_cast<size_t>(valueCount), 1);
    // The position sits in values 7 and 8, so an object needs at least nine values to have one.
    // With fewer, x and y are not stored.
    if (valueCount > 8) {
        o.values[7] = x;
        o.values[8] = y;
    }
    o.trailer = 9;
    return o;
}

assetc::SceneFile sampleScene() {
    assetc::SceneFile s;
    s.name = "start";
    s.value = 123456;
    s.strings[0] = "x";
    s.classes.push_back({4, 1, 2, "ballA"});
    s.classes.push_back({7, 0, 0, "ballB"});
    s.objects.push_back(object(100, 200));
    // The y of 19200 is the edge case of the flip: it must come out as exactly 0.
    s.objects.push_back(object(-5, 19200));
    s.finalValue = 77;
    return s;
}

class ScenesMTest : public UiAssetFixture {
protected:
    void SetUp() override {
        UiAssetFixture::SetUp();
        assetc::SceneConfig c;
        // The scene's name becomes the file name, so index 0 leads to Scene/start.sc. An index
        // without an entry gives an empty name and the path Scene/.sc.
        c.scenes.push_back({"start", {"", "", ""}});
        ASSERT_TRUE(assetc::SceneConfigWriter::writeFile(c, asset("Scene/scene.config")));
        ScenesHelper::getInstance()->load("Scene/scene.config");
    }
};

TEST_F(ScenesMTest, ReadsClassesObjectsAndTurnsObjectYUpwards) {
    ASSERT_TRUE(assetc::SceneFileWriter::writeFile(sampleScene(), asset("Scene/start.sc")));
    ScenesM scene(0);
    scene.load();
    EXPECT_EQ(scene.getSceneValue(), 123456);
    // Each class of the scene counts as one loading step.
    ASSERT_EQ(scene.getStepCount(), 2);
    EXPECT_EQ(scene.getClassName(0), "ballA");
    EXPECT_EQ(scene.getClassName(1), "ballB");
    EXPECT_EQ(scene.getClassId(1), 7);
    ASSERT_EQ(scene.getObjectCount(), 2);
    EXPECT_EQ(scene.getObjectPosition(0).x, 100);
    // y is turned upwards by taking it from 19200: 19200 - 200 = 19000.
    EXPECT_EQ(scene.getObjectPosition(0).y, 19000);
    EXPECT_EQ(scene.getObjectPosition(1).x, -5);
    EXPECT_EQ(scene.getObjectPosition(1).y, 0);
    // The turned y is written back into the object's values as well, so both ways of reading it
    // agree.
    EXPECT_EQ(scene.getObjectValues(0)[8], 19000);
    EXPECT_EQ(scene.getFinalValue(), 77);
}

TEST_F(ScenesMTest, ASceneOutOfTheConfigurationHasNoSteps) {
    ScenesM scene(5);
    scene.load();
    EXPECT_EQ(scene.getStepCount(), 0);
    EXPECT_TRUE(logged("[Scene/.sc] of scene 5 is missing or empty"));
    scene.stepNext(0);  // logged, nothing read
    EXPECT_TRUE(logged("loading step 0 of scene 5"));
}

TEST_F(ScenesMTest, ACutSceneFileKeepsItsWholeClasses) {
    DataOutputStreamEx full(asset("unused").c_str());
    assetc::SceneFileWriter::write(sampleScene(), full);
    // Head: UTF "start" (7) + int (4) + three UTFs "x", "", "" (3 + 2 + 2);
    // then the class count (2), class 0 (2 + 1 + 1 + 7) and 4 bytes of class 1.
    writeCut(full, "Scene/start.sc", 18 + 2 + 11 + 4);
    ScenesM scene(0);
    scene.load();
    EXPECT_EQ(scene.getStepCount(), 1);
    EXPECT_EQ(scene.getClassName(0), "ballA");
    EXPECT_EQ(scene.getObjectCount(), 0);
    EXPECT_TRUE(logged("[Scene/start.sc] ends inside class 1 of 2"));
}

TEST_F(ScenesMTest, AnObjectWithoutPositionValuesIsKeptAtTheOrigin) {
    assetc::SceneFile s = sampleScene();
    s.objects = {object(0, 0, 3)};
    ASSERT_TRUE(assetc::SceneFileWriter::writeFile(s, asset("Scene/start.sc")));
    ScenesM scene(0);
    scene.load();
    ASSERT_EQ(scene.getObjectCount(), 1);
    EXPECT_EQ(scene.getObjectPosition(0).x, 0);
    // A missing y is not put through the flip, which would have given 19200.
    EXPECT_EQ(scene.getObjectPosition(0).y, 0);
    // The final value comes after the objects, so reading it correctly shows that the short object
    // took up no more than its own bytes.
    EXPECT_EQ(scene.getFinalValue(), 77);
}

TEST_F(ScenesMTest, AnEmptySceneStillLeavesTheFiveMapPictureSteps) {
    assetc::SceneFile s;
    s.name = "start";
    ASSERT_TRUE(assetc::SceneFileWriter::writeFile(s, asset("Scene/start.sc")));
    ScenesM scene(0);
    scene.load();
    EXPECT_EQ(scene.getStepCount(), 0);
    EXPECT_EQ(TMXTiledMapManager::getInstance()->getStepCount(), 5);
}

TEST_F(ScenesMTest, MapStepsLoadTheBackgroundPicturesOneToFive) {
    TMXTiledMapManager* map = TMXTiledMapManager::getInstance();
    for (int i = 0; i < map->getStepCount(); ++i) map->stepNext(i);
    // One step past the last is asked for on purpose. It must not read a sixth picture.
    map->stepNext(5);
    // Step i loads picture i + 1, so steps 0 to 4 cover pictures 1 to 5.
    for (int i = 1; i <= 5; ++i)
        EXPECT_EQ(readsOf("background/map_background_" + std::to_string(i) + ".jpg"), 1) << i;
    EXPECT_EQ(readsOf("background/map_background_6.jpg"), 0);
}

}  // namespace

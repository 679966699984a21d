// The generated asset root holds everything the game's code asks for by name
// (assets/required.json), read back through the game's own readers.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "support/HeadlessEngine.h"
#include "actions/KeluActionManager.h"
#include "engine/action/Action.h"
#include "engine/audio/AudioEngine.h"
#include "engine/base/FileUtils.h"
#include "engine/platform/headless/NullAudioBackend.h"
#include "engine/platform/sdl2/SdlGraphics.h"
#include "engine/skeleton/SkeletonData.h"
#include "engine/texture/SpriteFrameCache.h"
#include "engine/texture/Texture2D.h"
#include "engine/tilemap/TMXMapInfo.h"
#include "media/SoundEffectManager.h"
#include "models/Animation.h"
#include "models/CacheHelper.h"
#include "models/ResourceDataCache.h"
#include "text/I18NEngine.h"
#include "ui/ScenesHelper.h"
#include "ui/ScenesM.h"
#include "ui/UIData.h"

namespace fs = std::filesystem;
using nlohmann::json;
using namespace TAVO_GAME_LIB;

namespace {

// A missing file reads as empty text, and that, like malformed JSON, gives a discarded value
// instead of an exception. SetUp catches both with one is_object check.
json requiredList() {
    std::ifstream in(fs::path(BUBBLES_SOURCE_DIR) / "assets" / "required.json");
    std::stringstream ss;
    ss << in.rdbuf();
    return json::parse(ss.str(), nullptr, false);
}

// Points the engine's file access at the generated asset root and loads the requirement list
// before each test. A test then walks its sections of the list and asks the game's readers for
// every entry, so a wrong format shows up as well as a missing file.
class AssetcCheckTest : public HeadlessEngine {
protected:
    void SetUp() override {
        HeadlessEngine::SetUp();
        engine::installSdlGraphics();  // the pictures are decoded for real
        _req = requiredList();
        // The tests index _req by key without further checks, which would throw on a discarded
        // value, so a bad list has to stop the test here.
        ASSERT_TRUE(_req.is_object()) << "assets/required.json is missing or not JSON";
        _root = BUBBLES_ASSET_ROOT;
        engine::FileUtils::getInstance()->setAssetRoot(_root.string());
        engine::AudioEngine::getInstance()->setBackend(std::make_unique<engine::NullAudioBackend>(), "null");
    }
    void TearDown() override {
        // Tables and pictures loaded by one test must not carry over into the next, so the
        // singletons holding them are dropped first and the base fixture is torn down last.
        UIData::destoryInstance();
        ScenesHelper::destoryInstance();
        ResourceDataCache::destoryInstance();
        SoundEffectManager::destoryInstance();
        I18NEngine::destoryInstance();
        KeluActionManager::destoryInstance();
        HeadlessEngine::TearDown();
    }

    bool pending(const char* category) const {
        // A list without "pending" reads as an empty array, so nothing is excused. The loop keeps
        // the returned temporary array alive while it runs.
        for (const json& p : _req.value("pending", json::array()))
            if (p == category) return true;
        return false;
    }
    // A missing entry fails the test unless its category is still being
    // authored; then it is listed, so the gap stays visible.
    void missing(const char* category, const std::string& what) {
        if (pending(category)) {
            std::printf("[ PENDING  ] %s: %s\n", category, what.c_str());
            // Counted for the summary at the end of the skeleton and particle test. The test still
            // passes with such entries.
            ++_pendingCount;
        } else {
            ADD_FAILURE() << category << ": " << what;
        }
    }
    // Takes a path relative to the asset root. A missing path gives false, and so does a directory
    // of that name.
    bool exists(const std::string& relative) const { return fs::is_regular_file(_root / relative); }

    json _req;
    fs::path _root;
    // The framework builds a new fixture object for each test, so the count starts at 0 every
    // time.
    int _pendingCount = 0;
};

TEST_F(AssetcCheckTest, FilesSpriteFramesAndSoundsExist) {
    for (const json& f : _req["files"]) EXPECT_TRUE(exists(f.get<std::string>())) << f;

    auto* frames = engine::SpriteFrameCache::getInstance();
    // Fatal, because without the sheet the frame lookups below would bury the real cause under one
    // failure per name.
    ASSERT_TRUE(frames->addSpriteFramesWithFile("bubbles.plist"));
    for (const json& f : _req["spriteFrames"]) EXPECT_NE(frames->findSpriteFrame(f.get<std::string>()), nullptr) << f;

    for (const json& s : _req["sounds"]) {
        // The list names sounds as they are asked for, but the file that must exist is the one
        // toOggPath turns the name into, so a .wav name is satisfied by its .ogg file.
        const std::string played = SoundEffectManager::toOggPath(s.get<std::string>());
        EXPECT_TRUE(exists(played)) << s << " plays " << played;
    }
    // Every entry of the sound table (the ids animations and skeletons use)
    // has its file.
    SoundEffectManager* sound = SoundEffectManager::getInstance();
    sound->load("Scene/music.bin");
    // An empty table would let the loop below pass without looking at a file.
    ASSERT_GT(sound->getSoundCount(), 0);
    for (int i = 0; i < sound->getSoundCount(); ++i) EXPECT_TRUE(exists(sound->getSoundPath(i))) << sound->getSoundPath(i);

    // Skeleton sound keys are authored against the sound list's proposed
    // order; a table in another order would play the wrong sounds.
    std::ifstream in(fs::path(BUBBLES_SOURCE_DIR) / "assets" / "sound" / "sounds.json");
    std::stringstream ss;
    ss << in.rdbuf();
    const json sounds = json::parse(ss.str(), nullptr, false);
    // Checked before the lookup because sounds is const: operator[] on a const object does not
    // insert a missing key and has no defined result for one.
    ASSERT_TRUE(sounds.is_object() && sounds.contains("table"));
    const json& proposed = sounds["table"];
    // The loaded table may be longer than the proposed one but not shorter, so each i below is a
    // valid id. With 3 proposed names ids 0 to 2 are compared and later ids are free.
    ASSERT_LE(proposed.size(), static_cast<size_t>(sound->getSoundCount()));
    for (size_t i = 0; i < proposed.size(); ++i)
        EXPECT_EQ(sound->getSoundPath(static_cast<int>(i)),
                  SoundEffectManager::toOggPath("sounds/" + proposed[i].get<std::string>()))
            << "id " << i;
}

TEST_F(AssetcCheckTest, FrameAnimationsHaveTheirActionsAndPictures) {
    ScenesHelper* scenes = ScenesHelper::getInstance();
    scenes->load("Scene/scene.config");
    // The keys are class names and each value lists the action numbers wanted from that class.
    for (const auto& [cls, actions] : _req["classes"].items()) {
        SCOPED_TRACE(cls);
        EXPECT_GE(scenes->getClassIdByName(cls), 0) << "not in the scene configuration";
        Animation* ani = scenes->getAniByClassName(cls.c_str());
        // Fatal because the loops below use ani; the classes after this one are then not looked
        // at.
        ASSERT_NE(ani, nullptr) << "ANIMATION/" << cls << ".actor does not load";
        for (const json& a : actions) {
            // Actions count from 0, so a class with 5 actions has 4 as its highest valid number.
            EXPECT_LT(a.get<int>(), ani->getActionCount()) << "action " << a;
            EXPECT_GT(ani->getSequnceCount(a.get<int>()), 0) << "action " << a << " has no steps";
        }
        // Every picture decodes and every piece lies inside its picture.
        std::vector<engine::Texture2D*> textures;
        for (const Animation::ImageSet& set : ani->getImageSets()) {
            const std::string path = "vfs/" + set.name;
            // A picture that fails to load is pushed as null too. This keeps positions in textures
            // equal to image set numbers, which the modules use as their index.
            textures.push_back(ResourceDataCache::getInstance()->addImage(path.c_str(), path.c_str()));
            EXPECT_NE(textures.back(), nullptr) << path;
        }
        for (const Animation::Module& m : ani->getModules()) {
            ASSERT_LT(m.imageSet, static_cast<int>(textures.size()));
            const engine::Texture2D* t = textures[static_cast<size_t>(m.imageSet)];
            // A null picture was already reported above, so its pieces are passed over and the
            // rest are still measured.
            if (!t) continue;
            // Right and bottom edges are exclusive: a piece at x 10 with width 54 just fits a
            // picture 64 pixels wide.
            EXPECT_LE(m.x + m.width, t->getPixelsWide());
            EXPECT_LE(m.y + m.height, t->getPixelsHigh());
        }
    }
    // The loading page preloads the classes of scene 0.
    ScenesM scene(0);
    scene.load();
    // Without steps the loop below would check nothing, so an empty scene 0 has to fail here.
    EXPECT_GT(scene.getStepCount(), 0);
    for (int i = 0; i < scene.getStepCount(); ++i) EXPECT_GE(scenes->getClassIdByName(scene.getClassName(i)), 0);
}

TEST_F(AssetcCheckTest, FormsHaveTheBlocksTheirPagesUse) {
    ScenesHelper::getInstance()->load("Scene/scene.config");
    UIData* ui = UIData::getInstance();
    ui->load("uiform.bin");
    for (const auto& [form, blocks] : _req["forms"].items()) {
        // JSON object keys are strings, so the form number is converted back. A key that does not
        // start with a number makes stoi throw and fails the test.
        const int f = std::stoi(form);
        SCOPED_TRACE("form " + form);
        // Fatal, so that getBlockCount is not asked about a form that does not exist.
        ASSERT_LT(f, ui->getFormCount());
        for (const json& b : blocks) EXPECT_LT(b.get<int>(), ui->getBlockCount(f)) << "block " << b;
    }
    for (const auto& [form, blocks] : _req["buttons"].items())
        for (const json& b : blocks)
            EXPECT_TRUE(ui->isBlockHasSelectedAction(std::stoi(form), b.get<int>()))
                << "form " << form << " block " << b << " has no pressed look";
    // Every picture block names an action its class really has, so building
    // the block gives a node.
    for (int f = 0; f < ui->getFormCount(); ++f)
        for (int b = 0; b < ui->getBlockCount(f); ++b) {
            // This pass covers each block of each loaded form, not just those named in the list.
            const UIData::Block* rec = ui->findBlock(f, b);
            ASSERT_NE(rec, nullptr);
            const int cls = (*rec)[UIData::kNormalClass], action = (*rec)[UIData::kNormalAction];
            // A negative class means that the block has no picture, so there is no action to
            // check.
            if (cls < 0) continue;
            Animation* ani = ui->getClassAnimation(cls);
            ASSERT_NE(ani, nullptr) << "form " << f << " block " << b;
            EXPECT_GT(ani->getSequnceCount(action), 0) << "form " << f << " block " << b;
            EXPECT_NE(ui->createBlock(f, b, false, true), nullptr) << "form " << f << " block " << b;
        }
}

TEST_F(AssetcCheckTest, TextsAndActionTemplates) {
    I18NEngine* texts = I18NEngine::getInstance();
    texts->load("res/i18n.bin");
    // A lower bound: texts may be added without touching the list, but the file may not shrink
    // below the count.
    EXPECT_GE(texts->getCount(), _req["texts"]["count"].get<int>());
    // Blank texts are allowed in the file; only the numbers listed as shown must have content.
    for (const json& n : _req["texts"]["shown"])
        EXPECT_GT(texts->getStr(n.get<int>()).length(), 0) << "text " << n << " is empty";

    KeluActionManager* actions = KeluActionManager::getInstance();
    actions->load("actionConfig.xml");
    for (const json& t : _req["templates"])
        EXPECT_NE(actions->createActionWithName(t.get<std::string>().c_str()), nullptr) << t;
}

TEST_F(AssetcCheckTest, WorldMapSegmentsHoldFourteenLevelsInOrder) {
    const json& maps = _req["maps"];
    int effects = 0;
    for (const json& file : maps["files"]) {
        SCOPED_TRACE(file.get<std::string>());
        const auto info = engine::TMXMapInfo::create(file.get<std::string>());
        ASSERT_NE(info, nullptr);
        const engine::TMXObjectGroup* group = info->findObjectGroup(maps["objectGroup"].get<std::string>());
        ASSERT_NE(group, nullptr);
        // The expected number comes from the list, not from this code, and is checked for each
        // file on its own.
        ASSERT_EQ(group->objects.size(), maps["objects"].get<size_t>());
        for (size_t i = 0; i < group->objects.size(); ++i) {
            const engine::TMXObject& o = group->objects[i];
            EXPECT_GT(o.width, 0);
            EXPECT_GT(o.height, 0);
            // The map centres level buttons at (x, y + height): they stay on
            // the segment and climb with the level.
            EXPECT_GE(o.x - o.width, 0);
            // The limits leave a full object width on either side of x, twice what a centred
            // button covers: with x 100 and width 80 the range tested is 20 to 180.
            EXPECT_LE(o.x + o.width, 720);
            EXPECT_GE(o.y + o.height, 0);
            EXPECT_LE(o.y + o.height, 2048);
            // The first object of a segment has no predecessor, so climbing is checked within one
            // file and not across files. Equal heights fail.
            if (i > 0) {
                EXPECT_GT(o.y, group->objects[i - 1].y);
            }
            // Counted over all files together: a single segment may have no object with the
            // property as long as another one has.
            if (o.hasProperty(maps["property"].get<std::string>())) ++effects;
        }
    }
    EXPECT_GT(effects, 0);
}

TEST_F(AssetcCheckTest, SkeletonsAndParticles) {
    for (const auto& [name, animations] : _req["skeletons"].items()) {
        // Looking for the file first lets the report tell a file that is absent from one that does
        // not parse. Either way the loop goes on, so one run lists the gaps of every skeleton.
        if (!exists("effects/" + name + ".ja")) {
            missing("skeletons", "effects/" + name + ".ja");
            continue;
        }
        engine::skeleton::SkeletonData* data = CacheHelper::getSpineData(name.c_str());
        if (!data) {
            missing("skeletons", name + " does not parse");
            continue;
        }
        for (const json& a : animations)
            if (!data->findAnimation(a.get<std::string>())) missing("skeletons", name + " lacks " + a.get<std::string>());
    }
    for (const json& p : _req["particles"]) {
        const std::string file = p.get<std::string>();
        // The loader runs only for a file that exists, and both kinds of failure are reported
        // under the same name.
        if (!exists(file) || !ResourceDataCache::getInstance()->addParticleModel(file.c_str()))
            missing("particles", file);
    }
    // The reminder comes only when nothing was missing but categories are still listed. As long as
    // a category stays there, a later gap in it would be printed and not fail the test.
    if (_pendingCount > 0)
        std::printf("[ PENDING  ] %d entries still to be authored\n", _pendingCount);
    else if (!_req.value("pending", json::array()).empty())
        std::printf("[ PENDING  ] everything is there: empty the \"pending\" list of assets/required.json\n");
}

}  // namespace

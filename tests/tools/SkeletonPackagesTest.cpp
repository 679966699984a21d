// The generated skeleton packages: each loads through the game's resource
// cache into the skeleton runtime with every animation the game plays, the
// timings suit how the game uses them, the sound keys of the sources reach
// the sound files, and every animation draws something as it plays.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "engine/base/FileUtils.h"
#include "engine/platform/sdl2/SdlGraphics.h"
#include "engine/platform/sdl2/SdlOffscreenRenderBackend.h"
#include "engine/skeleton/SkeletonAnimation.h"
#include "engine/texture/TextureCache.h"
#include "models/CacheHelper.h"
#include "models/ResourceDataCache.h"
#include "support/HeadlessEngine.h"

namespace fs = std::filesystem;
using namespace engine;

namespace {

enum class Use { Loop, Once };

struct Played {
    const char* animation;
    Use use;
};

struct Required {
    const char* skeleton;
    std::vector<Played> animations;
};

// Every skeleton the game creates, with each animation it plays on it.
const std::vector<Required>& required() {
    static const std::vector<Required> list = {
        {"songshu",
         {{"jump", Use::Once}, {"happy", Use::Loop}, {"lose", Use::Once}, {"huanqiu", Use::Loop},
          {"stand", Use::Loop}, {"losing", Use::Loop}}},
        {"cao", {{"cao_1", Use::Loop}, {"cao_2", Use::Loop}, {"cao_3", Use::Loop}}},
        {"UFO",
         {{"fangdasuxiao_01", Use::Loop}, {"bianse_02", Use::Loop}, {"yaobai_03", Use::Loop},
          {"chiqiu_04", Use::Once}, {"baozha_05", Use::Once}, {"feibiaoqiu_06", Use::Loop}}},
        {"yaunsuqiu",
         {{"bingduqiu01", Use::Loop}, {"bingduqiu02", Use::Loop}, {"jianbuqiu", Use::Loop}, {"jinggao", Use::Loop},
          {"kongqijiangguo", Use::Loop}, {"kongqijiangguo2", Use::Loop}}},
        {"flash", {{"ge3", Use::Once}}},
        {"shandian", {{"shandian1", Use::Loop}}},
        {"liwuhedongzuo",
         {{"liwuhejing_01", Use::Loop}, {"liwuheyaobai_01", Use::Loop}, {"shouzhihuadong11", Use::Loop},
          {"liwuhebefen_tiaoyue2", Use::Loop}, {"liwuhebefen_", Use::Once}, {"liwuhebefen_2", Use::Once}, {"liwuhejing_02", Use::Once},
          {"liwuhebaozha_02", Use::Once}, {"qianjiu1111111", Use::Once}}},
        {"shouzhi", {{"shouzhidianji", Use::Loop}}},
        {"xindexongzuo", {{"xinsui2", Use::Once}, {"xinsui3", Use::Loop}}},
        {"gongnengqiu", {{"bomb", Use::Once}, {"bomb2", Use::Once}}},
    };
    return list;
}

std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

class SkeletonPackages : public HeadlessEngine {
protected:
    void SetUp() override {
        HeadlessEngine::SetUp();
        installSdlGraphics();
        _oldRoot = FileUtils::getInstance()->getAssetRoot();
        FileUtils::getInstance()->setAssetRoot(BUBBLES_ASSET_ROOT);
    }
    void TearDown() override {
        HeadlessEngine::TearDown();
        TAVO_GAME_LIB::ResourceDataCache::destoryInstance();
        TextureCache::getInstance()->removeAllTextures();
        FileUtils::getInstance()->setAssetRoot(_oldRoot);
    }

private:
    std::string _oldRoot;
};

TEST_F(SkeletonPackages, EveryPlayedAnimationLoadsWithASaneLength) {
    for (const Required& r : required()) {
        SCOPED_TRACE(r.skeleton);
        const skeleton::SkeletonData* data = TAVO_GAME_LIB::CacheHelper::getSpineData(r.skeleton);
        ASSERT_NE(data, nullptr);
        EXPECT_FALSE(data->findAnimation("no such animation"));
        for (const Played& p : r.animations) {
            SCOPED_TRACE(p.animation);
            const skeleton::Animation* a = data->findAnimation(p.animation);
            ASSERT_NE(a, nullptr);
            // One-shots are short reactions (the game waits for them to end);
            // loops are long enough not to flicker and short enough to feel alive.
            if (p.use == Use::Once) {
                EXPECT_GE(a->getDuration(), 0.2f);
                EXPECT_LE(a->getDuration(), 2.0f);
            } else {
                EXPECT_GE(a->getDuration(), 0.3f);
                EXPECT_LE(a->getDuration(), 4.0f);
            }
        }
    }
}

// The sources name their sounds; each animation with sound keys there must
// carry a sound timeline once loaded (a name missing from the sound table
// would silently drop it).
TEST_F(SkeletonPackages, SoundKeysOfTheSourcesReachTheLoadedAnimations) {
    int keyed = 0;
    for (const auto& entry : fs::directory_iterator(fs::path(BUBBLES_SOURCE_DIR) / "assets/skeletons")) {
        if (entry.path().extension() != ".json") continue;
        const nlohmann::json src = nlohmann::json::parse(readFile(entry.path()), nullptr, false);
        ASSERT_FALSE(src.is_discarded()) << entry.path();
        const std::string name = src.value("name", std::string());
        SCOPED_TRACE(name);
        const skeleton::SkeletonData* data = TAVO_GAME_LIB::CacheHelper::getSpineData(name.c_str());
        ASSERT_NE(data, nullptr);
        for (const nlohmann::json& a : src.value("animations", nlohmann::json::array())) {
            const auto sounds = a.value("sounds", nlohmann::json::array());
            const skeleton::Animation* anim = data->findAnimation(a.value("name", std::string()));
            ASSERT_NE(anim, nullptr);
            const bool hasSound = std::any_of(anim->getTimelines().begin(), anim->getTimelines().end(),
                                              [](const auto& t) { return t->getKind() == skeleton::kTimelineSound; });
            EXPECT_EQ(hasSound, !sounds.empty()) << a.value("name", std::string());
            keyed += sounds.empty() ? 0 : 1;
        }
    }
    EXPECT_GT(keyed, 0);
}

// The game switches animations on one node all the time (the character's
// states, the UFO's hits, the hearts). Whatever the previous animation
// showed, tinted or moved must not linger: after a switch the pose equals
// that of the animation played from the start.
TEST_F(SkeletonPackages, SwitchingAnimationsLeavesNothingOfThePreviousOne) {
    for (const Required& r : required()) {
        SCOPED_TRACE(r.skeleton);
        const skeleton::SkeletonData* data = TAVO_GAME_LIB::CacheHelper::getSpineData(r.skeleton);
        ASSERT_NE(data, nullptr);
        for (const auto& next : data->animations) {
            SkeletonAnimation* fresh = SkeletonAnimation::createWithData(data);
            fresh->setAnimation(0, next->getName(), true);
            fresh->update(0.2f);
            fresh->update(1.0f / 60);
            for (const auto& previous : data->animations) {
                if (previous == next) continue;
                SCOPED_TRACE(previous->getName() + " then " + next->getName());
                SkeletonAnimation* node = SkeletonAnimation::createWithData(data);
                node->setAnimation(0, previous->getName(), true);
                node->update(previous->getDuration() * 0.6f);
                node->setAnimation(0, next->getName(), true);
                node->update(0.2f);
                node->update(1.0f / 60);
                const auto& a = fresh->getSkeleton()->getSlots();
                const auto& b = node->getSkeleton()->getSlots();
                for (size_t i = 0; i < a.size(); ++i) {
                    SCOPED_TRACE(a[i]->getData().name);
                    ASSERT_EQ(a[i]->getAttachment(), b[i]->getAttachment());
                    EXPECT_NEAR(a[i]->color.a, b[i]->color.a, 0.02f);
                    EXPECT_NEAR(a[i]->color.r, b[i]->color.r, 0.02f);
                }
                const auto& ba = fresh->getSkeleton()->getBones();
                const auto& bb = node->getSkeleton()->getBones();
                for (size_t i = 0; i < ba.size(); ++i) {
                    SCOPED_TRACE(ba[i]->getData().name);
                    EXPECT_NEAR(ba[i]->worldX, bb[i]->worldX, 0.5f);
                    EXPECT_NEAR(ba[i]->worldY, bb[i]->worldY, 0.5f);
                    EXPECT_NEAR(ba[i]->a, bb[i]->a, 0.01f);
                    EXPECT_NEAR(ba[i]->d, bb[i]->d, 0.01f);
                }
            }
        }
    }
}

class SkeletonRenders : public SkeletonPackages {
protected:
    static constexpr float kCellW = 180;
    float cellH = 160;
    const Color4B kClear{70, 110, 170, 255};

    void SetUp() override {
        SkeletonPackages::SetUp();
        RenderBackendConfig config;
        config.widthPx = 720;
        config.heightPx = 1280;
        renderer = SdlOffscreenRenderBackend::create(config);
        ASSERT_TRUE(renderer);
        director()->setRenderer(renderer.get());
        director()->setClearColor(kClear);
    }
    void TearDown() override {
        director()->setRenderer(nullptr);
        SkeletonPackages::TearDown();
        renderer.reset();
    }
    // Pixels of a cell that differ clearly from the background.
    int drawnPixels(const int col, const int row) {
        int n = 0;
        for (int y = 0; y < static_cast<int>(cellH); y += 2) {
            for (int x = 0; x < static_cast<int>(kCellW); x += 2) {
                const Color4B c =
                    renderer->readPixel(col * static_cast<int>(kCellW) + x, static_cast<int>(row * cellH) + y);
                n += std::abs(c.r - kClear.r) + std::abs(c.g - kClear.g) + std::abs(c.b - kClear.b) > 40 ? 1 : 0;
            }
        }
        return n;
    }
    std::unique_ptr<SdlOffscreenRenderBackend> renderer;
};

// One sheet per skeleton (a row per animation, four moments of it per row),
// saved into the temp folder for review by eye.
TEST_F(SkeletonRenders, EveryAnimationDrawsWhileItPlays) {
    for (const Required& r : required()) {
        SCOPED_TRACE(r.skeleton);
        const skeleton::SkeletonData* data = TAVO_GAME_LIB::CacheHelper::getSpineData(r.skeleton);
        ASSERT_NE(data, nullptr);
        cellH = std::min(160.0f, 1280.0f / static_cast<float>(r.animations.size()));
        std::vector<SkeletonAnimation*> nodes;
        for (size_t row = 0; row < r.animations.size(); ++row) {
            const Played& p = r.animations[row];
            const bool loop = p.use == Use::Loop;
            const skeleton::Animation* anim = data->findAnimation(p.animation);
            ASSERT_NE(anim, nullptr) << p.animation;
            // The size the animation takes at its widest, to fit it into a cell.
            float extent = 1;
            for (int col = 0; col < 4; ++col) {
                SkeletonAnimation* node = TAVO_GAME_LIB::CacheHelper::createSpineEffect(r.skeleton, p.animation, loop);
                node->update(anim->getDuration() * (0.05f + 0.3f * col));
                const Rect b = node->getSkeletonBounds();
                extent = std::max({extent, b.size.width / (kCellW - 20), b.size.height / (cellH - 20)});
                nodes.push_back(node);
                scene()->addChild(node);
            }
            for (int col = 0; col < 4; ++col) {
                SkeletonAnimation* node = nodes[nodes.size() - 4 + col];
                const Rect b = node->getSkeletonBounds();
                const float s = 1.0f / extent;
                node->setScale(s);
                const float cx = (col + 0.5f) * kCellW, cy = 1280 - (row + 0.5f) * cellH;
                node->setPosition(cx - (b.getMidX()) * s, cy - (b.getMidY()) * s);
            }
        }
        step(1);
        const fs::path out = fs::temp_directory_path() / ("skeleton_sheet_" + std::string(r.skeleton) + ".png");
        EXPECT_TRUE(renderer->saveToPNG(out.string()));
        for (size_t row = 0; row < r.animations.size(); ++row) {
            // The early moments of every animation show something; loops show
            // something at every moment.
            for (int col = 0; col < (r.animations[row].use == Use::Loop ? 4 : 2); ++col) {
                EXPECT_GT(drawnPixels(col, static_cast<int>(row)), 30)
                    << r.animations[row].animation << " at moment " << col;
            }
        }
        for (SkeletonAnimation* n : nodes) n->removeFromParent();
        step(1);
    }
}

}  // namespace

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
#include <set>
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
    std::string animation;
    Use use;
};

struct Required {
    std::string skeleton;
    std::vector<Played> animations;
};

std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// The animations the game plays once and waits for (or removes the effect
// after); every other one loops.
bool playedOnce(const std::string& animation) {
    static const std::set<std::string> once = {
        "jump",           "lose",           "chiqiu_04",     "baozha_05",       "ge3",
        "liwuhebefen_",   "liwuhebefen_2",  "liwuhejing_02", "liwuhebaozha_02", "qianjiu1111111",
        "xinsui2",        "bomb",           "bomb2"};
    return once.count(animation) != 0;
}

// Every skeleton the game creates, with each animation it plays on it, from
// the list of names the game asks for that the asset check shares.
const std::vector<Required>& required() {
    static const std::vector<Required> list = [] {
        std::vector<Required> out;
        const nlohmann::json names = nlohmann::json::parse(
            readFile(fs::path(BUBBLES_SOURCE_DIR) / "assets/required.json"), nullptr, false);
        if (names.is_discarded() || !names.contains("skeletons") || !names["skeletons"].is_object()) return out;
        for (const auto& [skeleton, animations] : names["skeletons"].items()) {
            Required r{skeleton, {}};
            for (const nlohmann::json& a : animations) {
                if (!a.is_string()) continue;
                const std::string name = a.get<std::string>();
                r.animations.push_back({name, playedOnce(name) ? Use::Once : Use::Loop});
            }
            out.push_back(r);
        }
        return out;
    }();
    return list;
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
    ASSERT_GE(required().size(), 10u) << "assets/required.json lists the skeletons";
    for (const Required& r : required()) {
        SCOPED_TRACE(r.skeleton);
        const skeleton::SkeletonData* data = TAVO_GAME_LIB::CacheHelper::getSpineData(r.skeleton.c_str());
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
        const skeleton::SkeletonData* data = TAVO_GAME_LIB::CacheHelper::getSpineData(r.skeleton.c_str());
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

// Animations the game chains (the second starts as the first ends) meet
// without a jump: the last pose of the first is the first pose of the second.
TEST_F(SkeletonPackages, ChainedAnimationsMeetWithoutAJump) {
    struct Chain {
        const char* skeleton;
        const char* first;
        const char* then;
    };
    const Chain chains[] = {
        {"songshu", "jump", "stand"},           {"songshu", "lose", "losing"},
        {"UFO", "chiqiu_04", "bianse_02"},      {"UFO", "chiqiu_04", "yaobai_03"},
        {"xindexongzuo", "xinsui2", "xinsui3"}, {"liwuhedongzuo", "liwuhebefen_2", "liwuhebefen_tiaoyue2"},
    };
    for (const Chain& c : chains) {
        SCOPED_TRACE(std::string(c.skeleton) + ": " + c.first + " then " + c.then);
        const skeleton::SkeletonData* data = TAVO_GAME_LIB::CacheHelper::getSpineData(c.skeleton);
        ASSERT_NE(data, nullptr);
        SkeletonAnimation* ending = SkeletonAnimation::createWithData(data);
        ASSERT_TRUE(ending->setAnimation(0, c.first, false));
        ending->update(data->findAnimation(c.first)->getDuration() + 0.01f);
        SkeletonAnimation* starting = SkeletonAnimation::createWithData(data);
        ASSERT_TRUE(starting->setAnimation(0, c.then, true));
        starting->update(0.0f);
        // Only what shows matters: every visible part is in the same place
        // with the same picture, and nothing appears or vanishes.
        const auto& a = ending->getSkeleton()->getSlots();
        const auto& b = starting->getSkeleton()->getSlots();
        for (size_t i = 0; i < a.size(); ++i) {
            SCOPED_TRACE(a[i]->getData().name);
            const bool shownA = a[i]->getAttachment() && a[i]->color.a > 0.05f;
            const bool shownB = b[i]->getAttachment() && b[i]->color.a > 0.05f;
            EXPECT_EQ(shownA, shownB);
            if (!shownA || !shownB) continue;
            EXPECT_EQ(a[i]->getAttachment(), b[i]->getAttachment());
            EXPECT_NEAR(a[i]->color.a, b[i]->color.a, 0.1f);
            const skeleton::Bone& ba = a[i]->getBone();
            const skeleton::Bone& bb = b[i]->getBone();
            EXPECT_NEAR(ba.worldX, bb.worldX, 1.0f);
            EXPECT_NEAR(ba.worldY, bb.worldY, 1.0f);
            EXPECT_NEAR(ba.a, bb.a, 0.03f);
            EXPECT_NEAR(ba.b, bb.b, 0.03f);
            EXPECT_NEAR(ba.d, bb.d, 0.03f);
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
        const skeleton::SkeletonData* data = TAVO_GAME_LIB::CacheHelper::getSpineData(r.skeleton.c_str());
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
                SkeletonAnimation* node = TAVO_GAME_LIB::CacheHelper::createSpineEffect(r.skeleton.c_str(), p.animation.c_str(), loop);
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
        const fs::path out = fs::temp_directory_path() / ("skeleton_sheet_" + r.skeleton + ".png");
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

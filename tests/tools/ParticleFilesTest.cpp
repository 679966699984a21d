// The generated particle effects: every listed effect loads with its texture,
// emits, and blends the way its source says.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "support/HeadlessEngine.h"
#include "engine/base/FileUtils.h"
#include "engine/particle/ParticleDefinition.h"
#include "engine/particle/ParticleSystem.h"
#include "engine/platform/sdl2/SdlGraphics.h"

namespace {

using nlohmann::json;

// Parsing runs with exceptions off, so a missing or broken file gives a discarded value, which the
// caller has to test before using it.
json effectList() {
    std::ifstream in(std::string(BUBBLES_SOURCE_DIR) + "/assets/particles/effects.json");
    std::stringstream text;
    text << in.rdbuf();
    return json::parse(text.str(), nullptr, false);
}

// Effects are named by paths relative to the asset root, so the root is set before a test body
// loads one.
class ParticleFiles : public HeadlessEngine {
protected:
    void SetUp() override {
        HeadlessEngine::SetUp();
        engine::installSdlGraphics();
        engine::FileUtils::getInstance()->setAssetRoot(BUBBLES_ASSET_ROOT);
    }
};

TEST_F(ParticleFiles, EveryEffectLoadsEmitsAndBlendsAsListed) {
    const json list = effectList();
    ASSERT_FALSE(list.is_discarded());
    ASSERT_TRUE(list["effects"].is_array());
    // The list is const, so indexing cannot add a missing key: the file must hold a "defaults"
    // object, though "blend" inside it may be absent.
    const std::string defaultBlend = list["defaults"].value("blend", std::string("alpha"));
    for (const json& effect : list["effects"]) {
        const std::string name = effect["name"].get<std::string>();
        SCOPED_TRACE(name);
        const std::string file = "lizi/" + name + ".plist";
        auto def = engine::ParticleDefinition::createFromFile(file);
        ASSERT_NE(def, nullptr);
        EXPECT_GT(def->maxParticles, 0);

        engine::ParticleSystem* system = engine::ParticleSystem::createWithDefinition(*def);
        ASSERT_NE(system, nullptr);
        EXPECT_NE(system->getTexture(), nullptr);
        // An effect's own blend wins over the default, and any word other than "additive" expects
        // a blend that is not additive.
        const bool additive = effect.value("blend", defaultBlend) == "additive";
        EXPECT_EQ(system->getBlendFunc().isAdditive(), additive);

        // Bursts last a fraction of a second and slow effects start slowly:
        // look for particles over the first half second.
        scene()->addChild(system);
        // The peak is kept rather than the last count, since a short burst can be gone again by
        // frame 30.
        int most = 0;
        for (int frame = 0; frame < 30; ++frame) {
            step();
            most = std::max(most, system->getParticleCount());
        }
        EXPECT_GT(most, 0);
        // Taken off the scene so that the next effect is stepped without this one.
        system->removeFromParent();
    }
}

}  // namespace

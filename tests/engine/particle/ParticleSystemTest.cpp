/*
 * Runs particle systems frame by frame in a headless scene and checks emission, lifetime,
 * movement, seeding and drawing. Most tests start from steadyDefinition, change a few fields, add
 * the system to the scene and call step, where one frame lasts 1/60 s. Expected counts and
 * positions follow from that frame time. Tests that look at drawing lend the director a backend
 * living on the stack, so they set the renderer back to null before it goes out of scope.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "support/HeadlessEngine.h"
#include "engine/io/PropertyList.h"
#include "engine/particle/ParticleDefinition.h"
#include "engine/particle/ParticleSystem.h"
#include "engine/platform/headless/NullRenderBackend.h"
#include "engine/platform/headless/RecordingRenderBackend.h"
#include "engine/platform/sdl2/SdlGraphics.h"
#include "engine/texture/Texture2D.h"

namespace {

using engine::ParticleDefinition;
using engine::ParticleSystem;
using engine::RefPtr;

// A plain gravity emitter without randomness: 60 particles living 1.5 s, so
// 40 per second.
ParticleDefinition steadyDefinition() {
    ParticleDefinition d;
    d.fileName = "steady";
    d.maxParticles = 60;
    d.lifeSec = 1.5f;
    d.startSize = 10.0f;
    // Size and colour stay constant over a particle's life, so a drawn quad keeps its width of 10
    // whatever its age.
    d.endSize = engine::kStartSizeEqualToEndSize;
    d.startColor = engine::Color4F(1, 1, 1, 1);
    d.endColor = engine::Color4F(1, 1, 1, 1);
    return d;
}

class ParticleSystemTest : public HeadlessEngine {};

TEST_F(ParticleSystemTest, EmitsAtItsRateUpToCapacity) {
    ParticleSystem* ps = ParticleSystem::createWithDefinition(steadyDefinition());
    ASSERT_NE(ps, nullptr);
    scene()->addChild(ps);
    EXPECT_FLOAT_EQ(ps->getEmissionRate(), 40.0f);
    // 31 frames = 0.5167 s at 40/s: 20 emitted, none old enough to die.
    step(31);
    EXPECT_EQ(ps->getParticleCount(), 20);
    // From 1.5 s on the oldest die as fast as new ones come: never above 60.
    step(200);
    // By now 231 frames, or 3.85 s, have passed, more than two lifetimes. One below capacity is
    // accepted because a death and the birth replacing it may fall into different frames.
    EXPECT_LE(ps->getParticleCount(), 60);
    EXPECT_GE(ps->getParticleCount(), 59);

    // Shrinking the capacity drops surplus live particles at once, before another frame runs.
    ps->setTotalParticles(5);
    EXPECT_EQ(ps->getParticleCount(), 5);
    step(10);
    EXPECT_EQ(ps->getParticleCount(), 5);
    EXPECT_TRUE(ps->isFull());

    // A reset empties the system but leaves it emitting.
    ps->resetSystem();
    EXPECT_EQ(ps->getParticleCount(), 0);
    EXPECT_TRUE(ps->isActive());
}

TEST_F(ParticleSystemTest, DurationEndsEmissionAndAutoRemovalFollowsTheLastParticle) {
    ParticleDefinition d = steadyDefinition();
    d.lifeSec = 0.25f;
    d.maxParticles = 100;
    // Held by a RefPtr so the object can still be questioned after it has removed itself from the
    // scene.
    RefPtr<ParticleSystem> ps = ParticleSystem::createWithDefinition(d);
    ps->setDuration(0.5f);
    ps->setAutoRemoveOnFinish(true);
    scene()->addChild(ps.get());
    step(29);  // not yet past the 0.5 s
    EXPECT_TRUE(ps->isActive());
    // The 31 frames so far make 0.517 s, just past the duration of 0.5 s.
    step(2);
    EXPECT_FALSE(ps->isActive());
    const int left = ps->getParticleCount();
    EXPECT_GT(left, 0);
    EXPECT_EQ(ps->getParent(), scene());  // live particles play out first
    // Now at 45 frames, or 0.75 s: the last particles were born at about 0.5 s and live 0.25 s.
    step(14);
    EXPECT_EQ(ps->getParticleCount(), 0);
    step(2);
    EXPECT_EQ(ps->getParent(), nullptr);

    // Without auto-removal a finished system stays, and stopSystem ends emission at once.
    ParticleSystem* kept = ParticleSystem::createWithDefinition(steadyDefinition());
    scene()->addChild(kept);
    step(5);
    kept->stopSystem();
    const int before = kept->getParticleCount();
    step(5);
    // At 40 per second five more frames would have added about three particles. None can have died
    // either, since the oldest is far younger than 1.5 s.
    EXPECT_EQ(kept->getParticleCount(), before);
    // Two seconds outlast the 1.5 s lifetime of the remaining particles.
    step(120);
    EXPECT_EQ(kept->getParticleCount(), 0);
    EXPECT_EQ(kept->getParent(), scene());
}

TEST_F(ParticleSystemTest, ParticlesMoveByTheModeRules) {
    struct Case {
        const char* name;
        ParticleDefinition::Mode mode;
        engine::Vec2 expected;  // after three frames of 1/60 s
    };
    const float dt = 1.0f / 60.0f;
    // With dt = 1/60 the gravity case ends at y = -0.1667. Moving before updating the velocity
    // would count 0 + 1 + 2 instead of 1 + 2 + 3 and give half of that.
    const Case cases[] = {
        // Velocity first, then position: y = -100 dt² (1 + 2 + 3).
        {"gravity", ParticleDefinition::Mode::Gravity, {0.0f, -100.0f * dt * dt * 6.0f}},
        // An angle of 90 degrees puts a radius-mode particle below the emitter.
        {"radius", ParticleDefinition::Mode::Radius, {0.0f, -100.0f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ParticleDefinition d = steadyDefinition();
        // One long-lived particle keeps index 0 referring to the same particle throughout the
        // steps.
        d.maxParticles = 1;
        d.lifeSec = 100.0f;
        d.mode = c.mode;
        d.gravity = engine::Vec2(0.0f, -100.0f);
        d.angleDeg = 90.0f;
        d.startRadius = 100.0f;
        // Keeps the radius at 100, so the expected position does not depend on the particle's age.
        d.endRadius = engine::kStartRadiusEqualToEndRadius;
        ParticleSystem* ps = ParticleSystem::createWithDefinition(d);
        // The definition's own rate would be 1 / 100 s, far too slow for three frames. At 1000 per
        // second about 16 are due in the first frame, and the capacity cuts that to one.
        ps->setEmissionRate(1000.0f);  // the first frame emits, and the new particle moves in it too
        scene()->addChild(ps);
        step(3);
        ASSERT_EQ(ps->getParticleCount(), 1);
        EXPECT_NEAR(ps->getParticlePosition(0).x, c.expected.x, 1e-4f);
        EXPECT_NEAR(ps->getParticlePosition(0).y, c.expected.y, 1e-4f);
        ps->removeFromParent();
    }
}

TEST_F(ParticleSystemTest, SameSeedSameParticles) {
    const auto def = ParticleDefinition::createFromFile(std::string(BUBBLES_TESTDATA_DIR) + "/particles/SpookyPeas.plist");
    ASSERT_NE(def, nullptr);
    ParticleSystem* a = ParticleSystem::createWithDefinition(*def);
    ParticleSystem* b = ParticleSystem::createWithDefinition(*def);
    ParticleSystem* c = ParticleSystem::createWithDefinition(*def);
    // Seeds go in before the first step, because emission already draws random numbers there.
    a->setRandomSeed(7);
    b->setRandomSeed(7);
    c->setRandomSeed(8);
    for (ParticleSystem* ps : {a, b, c}) scene()->addChild(ps);
    step(30);
    ASSERT_EQ(a->getParticleCount(), b->getParticleCount());
    ASSERT_GT(a->getParticleCount(), 5);
    bool anyDifferent = false;
    for (int i = 0; i < a->getParticleCount(); ++i) {
        EXPECT_EQ(a->getParticlePosition(i), b->getParticlePosition(i));
        anyDifferent = anyDifferent || a->getParticlePosition(i) != c->getParticlePosition(i);
    }
    // Guards against a seed that is ignored: the equality checks alone would pass then.
    EXPECT_TRUE(anyDifferent);
}

TEST_F(ParticleSystemTest, DrawsOneQuadPerParticleWithTheFilesAdditiveBlend) {
    engine::installSdlGraphics();
    ParticleSystem* ps = ParticleSystem::create(std::string(BUBBLES_TESTDATA_DIR) + "/particles/debian.plist");
    ASSERT_NE(ps, nullptr);
    EXPECT_EQ(ps->getBlendFunc(), engine::BlendFunc::ADDITIVE);
    ASSERT_NE(ps->getTexture(), nullptr);  // from the embedded image: the file's picture is not shipped
    EXPECT_EQ(ps->getTexture()->getPixelsWide(), 32);
    scene()->addChild(ps);

    // Lets particles build up without recording, so that the list checked below holds a single
    // frame.
    engine::NullRenderBackend none;
    director()->setRenderer(&none);
    step(20);
    engine::RecordingRenderBackend recording;
    director()->setRenderer(&recording);
    step(1);
    director()->setRenderer(nullptr);
    const auto& calls = recording.getDrawCalls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].blend, engine::BlendFunc::ADDITIVE);
    EXPECT_EQ(calls[0].texture, ps->getTexture());
    // Particles share no vertices: 17 live ones, for example, need 68 vertices and 102 indices,
    // all in the one call.
    EXPECT_EQ(calls[0].vertices.size(), static_cast<size_t>(ps->getParticleCount()) * 4);
    EXPECT_EQ(calls[0].indices.size(), static_cast<size_t>(ps->getParticleCount()) * 6);
}

TEST_F(ParticleSystemTest, PositionTypeDecidesWhetherParticlesFollowTheEmitter) {
    struct Case {
        const char* name;
        ParticleSystem::PositionType type;
        bool followsEmitter;
        bool followsParent;
    };
    const Case cases[] = {
        {"free", ParticleSystem::PositionType::Free, false, false},
        {"relative", ParticleSystem::PositionType::Relative, false, true},
        {"grouped", ParticleSystem::PositionType::Grouped, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ParticleDefinition d = steadyDefinition();
        d.maxParticles = 1;
        d.lifeSec = 100.0f;
        engine::Node* parent = engine::Node::create();
        parent->setPosition(100.0f, 100.0f);
        scene()->addChild(parent);
        ParticleSystem* ps = ParticleSystem::createWithDefinition(d);
        ps->setPositionType(c.type);
        ps->setEmissionRate(1000.0f);
        parent->addChild(ps);
        // The particle is born at world (100, 100) before anything moves. Then the emitter shifts
        // by 50 in x and the parent by 200 in y, so each axis shows one influence: free stays at
        // (100, 100), relative goes to (100, 300) and grouped to (150, 300).
        step(1);
        ps->setPosition(50.0f, 0.0f);
        parent->setPosition(100.0f, 300.0f);
        engine::RecordingRenderBackend recording;
        director()->setRenderer(&recording);
        step(1);
        director()->setRenderer(nullptr);
        ASSERT_EQ(recording.getDrawCalls().size(), 1u);
        const engine::Rect box = recording.getDrawCalls()[0].bounds();
        const engine::Vec2 centre(box.getMidX(), box.getMidY());
        const engine::Vec2 expected(100.0f + (c.followsEmitter ? 50.0f : 0.0f), c.followsParent ? 300.0f : 100.0f);
        EXPECT_NEAR(centre.x, expected.x, 1e-3f);
        EXPECT_NEAR(centre.y, expected.y, 1e-3f);
        EXPECT_NEAR(box.size.width, 10.0f, 1e-3f);
        // Takes the emitter along, so the next case again finds exactly one draw call.
        parent->removeFromParent();
    }
}

}  // namespace

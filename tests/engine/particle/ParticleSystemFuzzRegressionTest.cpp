// A damaged particle file found by fuzzing: a start colour and its variance
// too large for a float read as infinities, and infinity plus its negative
// variance gave NaN colours, whose conversion to bytes in the drawing is
// undefined. NaN now counts as 0, so every colour byte is well defined.
#include <gtest/gtest.h>

#include <string>

#include "support/HeadlessEngine.h"
#include "engine/io/PropertyList.h"
#include "engine/particle/ParticleDefinition.h"
#include "engine/particle/ParticleSystem.h"
#include "engine/platform/headless/RecordingRenderBackend.h"

namespace {

constexpr const char* kOverflowingColour = R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict>
  <key>maxParticles</key><integer>40</integer>
  <key>particleLifespan</key><real>2</real>
  <key>startParticleSize</key><real>8</real>
  <key>sourcePositionx</key><real>360</real>
  <key>sourcePositiony</key><real>640</real>
  <key>startColorRed</key><real>1e300</real>
  <key>startColorVarianceRed</key><real>1e300</real>
  <key>startColorGreen</key><real>0.5</real>
  <key>startColorAlpha</key><real>1</real>
  <key>finishColorRed</key><real>1</real>
  <key>finishColorGreen</key><real>0.5</real>
  <key>finishColorAlpha</key><real>1</real>
</dict></plist>)";

class ParticleSystemFuzzRegression : public HeadlessEngine {};

}  // namespace

TEST_F(ParticleSystemFuzzRegression, OverflowingColourDrawsWithWellDefinedBytes) {
    const auto def = engine::ParticleDefinition::createFromDictionary(
        engine::PropertyList::parse(kOverflowingColour, "overflow.plist"), "overflow.plist");
    ASSERT_NE(def, nullptr);
    engine::ParticleSystem* ps = engine::ParticleSystem::createWithDefinition(*def);
    ASSERT_NE(ps, nullptr);
    ps->setRandomSeed(7);
    scene()->addChild(ps);
    step(30);

    engine::RecordingRenderBackend recording;
    director()->setRenderer(&recording);
    step(1);
    director()->setRenderer(nullptr);
    ASSERT_FALSE(recording.getDrawCalls().empty());
    size_t vertices = 0, blackVertices = 0;
    for (const auto& call : recording.getDrawCalls()) {
        for (const engine::Vertex& v : call.vertices) {
            ++vertices;
            if (v.color.r == 0) ++blackVertices;
            EXPECT_NEAR(v.color.g, 128, 1);
            EXPECT_EQ(v.color.a, 255);
        }
    }
    EXPECT_GT(vertices, 0u);
    // Red starts full (infinity) or at 0 (NaN) and then moves towards the
    // finish colour; a NaN start used to stay NaN, drawn as 0 on this machine.
    // Only a particle born in the last frame may still show 0.
    EXPECT_LE(blackVertices, 4u);
}

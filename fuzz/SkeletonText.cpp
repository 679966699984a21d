// Feeds atlas text and skeleton JSON text straight to their parsers (the
// package target reaches them only through its container), then poses the
// skeleton through every animation so a damaged curve, mesh or draw order
// meets the maths that use it.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "FuzzSupport.h"
#include "engine/skeleton/AnimationState.h"
#include "engine/skeleton/Atlas.h"
#include "engine/skeleton/Skeleton.h"
#include "engine/skeleton/SkeletonData.h"
#include "engine/skeleton/SkeletonJson.h"

namespace {

constexpr int kMaxAnimations = 8;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::setUp();
    if (size > fuzz::kMaxInput) return 0;
    const auto parts = fuzz::splitParts(data, size, 2);
    std::unique_ptr<engine::skeleton::Atlas> atlas = engine::skeleton::Atlas::createFromText(parts[0], "effects", nullptr);
    engine::skeleton::SkeletonJson reader(atlas.get());
    std::unique_ptr<engine::skeleton::SkeletonData> skeletonData = reader.readSkeletonData(parts[1]);
    if (!skeletonData) return 0;

    engine::skeleton::Skeleton skeleton(*skeletonData);
    skeleton.setToSetupPose();
    skeleton.updateWorldTransform();
    engine::skeleton::AnimationState state(*skeletonData);
    const int animations = static_cast<int>(skeletonData->animations.size());
    for (int i = 0; i < animations && i < kMaxAnimations; ++i) {
        state.setAnimation(0, i, true);
        // Before the start, inside, and past the end of the timelines.
        for (const float dt : {0.0f, 0.016f, 0.25f, 1.0f, 10.0f}) {
            state.update(dt);
            state.apply(skeleton);
            skeleton.updateWorldTransform();
        }
    }
    return 0;
}

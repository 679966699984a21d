// The game's one door to skeleton effects and particle effects: loads skeleton
// data through the resource cache and creates the effect nodes.
#pragma once

namespace engine {
class Node;
class ParticleSystem;
class SkeletonAnimation;
namespace skeleton {
class SkeletonData;
}
}  // namespace engine

namespace TAVO_GAME_LIB {

class CacheHelper {
public:
    // The skeleton of the class `name`: package "effects/<name>.ja", sound
    // file "ANIMATION/<name>.sp", scale 1. Null when it cannot be loaded.
    static engine::skeleton::SkeletonData* getSpineData(const char* name);
    static void unloadSpineData(const char* name);

    // A new (autoreleased) skeleton node playing the animation on track 0.
    // When the class has no usable skeleton the node is empty: it shows and
    // plays nothing but takes every call, so callers need no special case.
    static engine::SkeletonAnimation* createSpineEffect(const char* name, int index, bool loop);
    static engine::SkeletonAnimation* createSpineEffect(const char* name, const char* animation, bool loop);
    // Plays once, then removes itself from its parent when the animation has
    // played through and its track ends.
    static engine::SkeletonAnimation* createShowOnceSpineEffect(const char* name, int index);
    static engine::SkeletonAnimation* createShowOnceSpineEffect(const char* name, const char* animation);
    // Plays the opening animation once, then the normal one looping from the
    // moment the opening one ends. A normal index below 0 queues nothing; so
    // does an opening index out of range (logged by the runtime).
    static engine::SkeletonAnimation* createOpToNormalSpineEffect(const char* name, int opening, int normal);

    // A new (autoreleased) particle system made from the cached model of the
    // file. A file that cannot be used gives a stopped system without
    // particles.
    static engine::ParticleSystem* createParticleEffect(const char* file);

private:
    static engine::SkeletonAnimation* createEffectNode(const char* name);
};

}  // namespace TAVO_GAME_LIB

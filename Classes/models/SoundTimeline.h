// Sound keys attached to a skeleton animation: each key plays a sound of the
// sound table once when the animation passes its time.
#pragma once

#include <vector>

#include "engine/skeleton/Timeline.h"

namespace TAVO_GAME_LIB {

class SoundTimeline : public engine::skeleton::Timeline {
public:
    // Keys in ascending time.
    void addKey(float timeSec, int soundId);
    int getKeyCount() const { return static_cast<int>(times.size()); }
    const std::vector<float>& getTimes() const { return times; }
    const std::vector<int>& getSoundIds() const { return soundIds; }

    // At most one key sounds per apply: the last one at or before `time`,
    // and only when it lies strictly between `lastTime` and `time`. After a
    // loop wrap the keys from the start count again; a wrap that lands
    // before the first key can still sound the last key.
    void apply(engine::skeleton::Skeleton& skeleton, float lastTime, float time,
               std::vector<const engine::skeleton::Event*>* events, float alpha) override;
    int getKind() const override { return engine::skeleton::kTimelineSound; }
    float getLastKeyTime() const override { return times.empty() ? 0.0f : times.back(); }

    // The key that sounds for an apply from `lastTime` to `time`; -1 for none.
    int findSoundingKey(float lastTime, float time) const;

private:
    std::vector<float> times;
    std::vector<int> soundIds;
};

}  // namespace TAVO_GAME_LIB

/*
 * Plays the sounds of a skeleton animation: apply hands the frame's time span to findSoundingKey
 * and starts the sound of the key it returns. Times and sound ids are parallel lists sharing one
 * index.
 */
#include "models/SoundTimeline.h"

#include "media/SoundEffectManager.h"

namespace TAVO_GAME_LIB {

namespace {
// Stands for "after every key" when a wrap landed before the first one.
constexpr float kPastEveryKey = 2147483648.0f;
}  // namespace

void SoundTimeline::addKey(const float timeSec, const int soundId) {
    times.push_back(timeSec);
    soundIds.push_back(soundId);
}

int SoundTimeline::findSoundingKey(float lastTime, float time) const {
    if (times.empty()) return -1;
    if (time < times.front()) {
        if (!(lastTime > time)) return -1;
        time = kPastEveryKey;  // wrapped: only the last key can still sound
        if (time < times.front()) return -1;
    } else if (lastTime > time) {
        // The span looped past the end, so its start moves below zero and even a key at 0 counts.
        // With keys at 0.5 and 1.0, a step from 1.2 to 0.7 sounds the 0.5 key.
        lastTime = -1.0f;
    }
    int key = static_cast<int>(times.size()) - 1;
    while (key > 0 && times[static_cast<size_t>(key)] > time) --key;
    const float keyTime = times[static_cast<size_t>(key)];
    return lastTime < keyTime && keyTime < time ? key : -1;
}

void SoundTimeline::apply(engine::skeleton::Skeleton&, const float lastTime, const float time,
                          std::vector<const engine::skeleton::Event*>*, float) {
    const int key = findSoundingKey(lastTime, time);
    if (key >= 0) SoundEffectManager::getInstance()->playSoundEffect(soundIds[static_cast<size_t>(key)], false);
}

}  // namespace TAVO_GAME_LIB

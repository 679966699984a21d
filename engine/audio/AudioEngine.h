// The game's one door to sound: background music and sound effects over a
// swappable AudioBackend.
#pragma once

#include <cstddef>
#include <memory>
#include <string>

#include "engine/audio/AudioBackend.h"

namespace engine {

// Process-wide singleton (listed with the others in Director.h). Until a
// backend is chosen it plays through the null backend, so tests and tools
// stay silent without asking for it.
class AudioEngine {
public:
    static AudioEngine* getInstance();
    // Stops everything and frees the backend; the next getInstance starts over.
    static void destroyInstance();

    // Picks the backend from a {name, create} table: the entry called `wanted`
    // (the first entry when `wanted` is empty). When it is missing or cannot
    // open its device, one line is logged and the null backend plays instead.
    // Returns the name of the backend now in use.
    std::string selectBackend(const AudioBackendEntry* table, std::size_t count, const std::string& wanted = {});
    // Takes ownership; null installs the null backend. The current volumes are
    // passed on to the new backend.
    void setBackend(std::unique_ptr<AudioBackend> backend, const std::string& name);
    AudioBackend* getBackend() const { return _backend.get(); }
    const std::string& getBackendName() const { return _backendName; }

    void playBackgroundMusic(const std::string& path, bool loop = true);
    void stopBackgroundMusic();
    void pauseBackgroundMusic();
    void resumeBackgroundMusic();
    // False while paused.
    bool isBackgroundMusicPlaying() const;
    // Clamped to 0..1.
    void setBackgroundMusicVolume(float volume);
    float getBackgroundMusicVolume() const { return _musicVolume; }

    void preloadEffect(const std::string& path);
    // Returns the id of this playback, 0 when nothing plays. Pan is clamped to
    // -1 (left) .. 1 (right), gain to 0..1 (multiplied with the effects
    // volume); pitch must be positive and is a hint the backend may ignore.
    unsigned playEffect(const std::string& path, bool loop = false, float pitch = 1.0f, float pan = 0.0f,
                        float gain = 1.0f);
    void stopEffect(unsigned id);
    void stopAllEffects();
    // Clamped to 0..1.
    void setEffectsVolume(float volume);
    float getEffectsVolume() const { return _effectsVolume; }
    void unloadEffect(const std::string& path);

private:
    AudioEngine();
    ~AudioEngine();

    std::unique_ptr<AudioBackend> _backend;
    std::string _backendName;
    float _musicVolume = 1.0f;
    float _effectsVolume = 1.0f;
    static AudioEngine* s_instance;
};

}  // namespace engine

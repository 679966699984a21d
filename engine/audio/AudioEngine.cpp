/*
 * Puts one replaceable AudioBackend behind a singleton: calls have their arguments checked or
 * clamped here and are then forwarded. setBackend() is the single place where the backend changes,
 * and it leaves a usable one installed, so the forwarding methods call _backend without a null
 * check. Both volumes are stored here as well, which lets them outlive a change of backend.
 */
#include "engine/audio/AudioEngine.h"

#include <algorithm>

#include "engine/base/Log.h"
#include "engine/platform/headless/NullAudioBackend.h"

namespace engine {

AudioEngine* AudioEngine::s_instance = nullptr;

namespace {

float clamp01(const float v) {
    // NaN counts as silence rather than passing through the clamp.
    if (!(v > 0.0f)) return 0.0f;
    return std::min(v, 1.0f);
}

}  // namespace

AudioEngine* AudioEngine::getInstance() {
    if (!s_instance) s_instance = new AudioEngine();
    return s_instance;
}

void AudioEngine::destroyInstance() {
    delete s_instance;
    s_instance = nullptr;
}

// Installs the null backend, so the object can take calls before selectBackend() has run.
AudioEngine::AudioEngine() { setBackend(nullptr, {}); }

AudioEngine::~AudioEngine() {
    if (_backend) {
        _backend->stopAllEffects();
        _backend->stopMusic();
    }
}

std::string AudioEngine::selectBackend(const AudioBackendEntry* table, const std::size_t count,
                                       const std::string& wanted) {
    const AudioBackendEntry* entry = nullptr;
    // The loop ends at the first match, so table order decides between entries of the same name.
    for (std::size_t i = 0; i < count && !entry; ++i) {
        if (wanted.empty() || wanted == table[i].name) entry = &table[i];
    }
    if (!entry) {
        log("AUDIO: [%s] no such backend, using null", wanted.c_str());
        setBackend(nullptr, {});
        return _backendName;
    }
    // A missing create function is treated like a device that fails to open. The old backend is
    // still installed at this point; setBackend() stops and replaces it.
    std::unique_ptr<AudioBackend> backend = entry->create ? entry->create() : nullptr;
    if (!backend) {
        log("AUDIO: [%s] cannot open a sound device, using null", entry->name);
        setBackend(nullptr, {});
        return _backendName;
    }
    setBackend(std::move(backend), entry->name);
    return _backendName;
}

void AudioEngine::setBackend(std::unique_ptr<AudioBackend> backend, const std::string& name) {
    // There is no backend yet when the constructor makes the first call.
    if (_backend) {
        _backend->stopAllEffects();
        _backend->stopMusic();
    }
    if (backend) {
        _backend = std::move(backend);
        _backendName = name;
    } else {
        _backend = std::make_unique<NullAudioBackend>();
        _backendName = kNullAudioBackendEntry.name;
    }
    // These values were clamped when they were stored, so they already meet the backend's 0..1
    // range.
    _backend->setMusicVolume(_musicVolume);
    _backend->setEffectsVolume(_effectsVolume);
}

void AudioEngine::playBackgroundMusic(const std::string& path, const bool loop) {
    // An empty path is ignored; it does not stop the track that is playing.
    if (path.empty()) return;
    _backend->playMusic(path, loop);
}

void AudioEngine::stopBackgroundMusic() { _backend->stopMusic(); }
void AudioEngine::pauseBackgroundMusic() { _backend->pauseMusic(); }
void AudioEngine::resumeBackgroundMusic() { _backend->resumeMusic(); }
bool AudioEngine::isBackgroundMusicPlaying() const { return _backend->isMusicPlaying(); }

void AudioEngine::setBackgroundMusicVolume(const float volume) {
    _musicVolume = clamp01(volume);
    _backend->setMusicVolume(_musicVolume);
}

void AudioEngine::preloadEffect(const std::string& path) {
    if (path.empty()) return;
    // The backend's success flag is dropped, so the caller gets no sign of a failed load.
    _backend->preloadEffect(path);
}

unsigned AudioEngine::playEffect(const std::string& path, const bool loop, const float pitch, const float pan,
                                 const float gain) {
    if (path.empty()) return 0;
    // Comparisons with NaN are false, so NaN falls back to normal pitch just as zero and negative
    // values do.
    const float safePitch = pitch > 0.0f ? pitch : 1.0f;
    // Written this way so a NaN pan ends up centred.
    const float safePan = pan >= -1.0f ? std::min(pan, 1.0f) : (pan < -1.0f ? -1.0f : 0.0f);
    // Gain is limited for this one playback: 1.5 is passed on as 1, -0.2 as 0.
    return _backend->playEffect(path, loop, safePitch, safePan, clamp01(gain));
}

void AudioEngine::stopEffect(const unsigned id) {
    // playEffect() returns 0 when nothing plays, so its result can be handed back here unchecked.
    if (id != 0) _backend->stopEffect(id);
}

void AudioEngine::stopAllEffects() { _backend->stopAllEffects(); }

void AudioEngine::setEffectsVolume(const float volume) {
    _effectsVolume = clamp01(volume);
    _backend->setEffectsVolume(_effectsVolume);
}

void AudioEngine::unloadEffect(const std::string& path) {
    if (path.empty()) return;
    _backend->unloadEffect(path);
}

}  // namespace engine

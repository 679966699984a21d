// The sound device behind AudioEngine. One backend plays for the whole
// process; AudioEngine is its only caller and does the clamping, so a backend
// gets volumes already in 0..1 and pans in -1..1.
#pragma once

#include <memory>
#include <string>

namespace engine {

class AudioBackend {
public:
    virtual ~AudioBackend() = default;

    // Music is one streamed track at a time. Starting a new one replaces the
    // old one. A file that cannot be read or decoded logs and plays nothing.
    virtual void playMusic(const std::string& path, bool loop) = 0;
    virtual void stopMusic() = 0;
    virtual void pauseMusic() = 0;
    virtual void resumeMusic() = 0;
    // True while music has been started and is neither paused, stopped nor
    // run out (a track that is not looping ends by itself).
    virtual bool isMusicPlaying() const = 0;
    virtual void setMusicVolume(float volume) = 0;

    // Decodes a sound into memory so a later play does not stall; false when
    // the file cannot be read or decoded.
    virtual bool preloadEffect(const std::string& path) = 0;
    // Returns a non-zero id naming this playback; 0 when nothing plays (file
    // missing, no free channel). Ids are not reused within a run.
    // NOTE: pitch is a hint; a backend that cannot shift pitch ignores it.
    virtual unsigned playEffect(const std::string& path, bool loop, float pitch, float pan, float gain) = 0;
    // Unknown or finished ids are ignored.
    virtual void stopEffect(unsigned id) = 0;
    virtual void stopAllEffects() = 0;
    // Scales every effect, the ones already playing included.
    virtual void setEffectsVolume(float volume) = 0;
    // Stops the sound wherever it plays and frees its memory.
    virtual void unloadEffect(const std::string& path) = 0;
};

// One entry of the table the program (or a test fixture) picks its backend
// from. `create` returns null when the backend cannot run here (no device).
struct AudioBackendEntry {
    const char* name;
    std::unique_ptr<AudioBackend> (*create)();
};

}  // namespace engine

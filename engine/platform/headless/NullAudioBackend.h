// The silent audio backend: plays nothing. Made directly (as tests do) it
// records every call, so they can assert on what the game asked to hear;
// the backend table's entry, which a game without a sound device runs on for
// hours, keeps no journal.
#pragma once

#include <set>
#include <string>
#include <vector>

#include "engine/audio/AudioBackend.h"

namespace engine {

class NullAudioBackend : public AudioBackend {
public:
    enum class Op {
        PlayMusic,
        StopMusic,
        PauseMusic,
        ResumeMusic,
        SetMusicVolume,
        PreloadEffect,
        PlayEffect,
        StopEffect,
        StopAllEffects,
        SetEffectsVolume,
        UnloadEffect,
    };

    // One recorded call; fields that the call does not carry keep their defaults.
    struct Call {
        Op op = Op::PlayMusic;
        std::string path;
        bool loop = false;
        float pitch = 1.0f;
        float pan = 0.0f;
        float gain = 1.0f;
        float volume = 0.0f;
        unsigned id = 0;  // the id returned by PlayEffect, the id passed to StopEffect
    };

    enum class Journal { Record, Off };
    explicit NullAudioBackend(Journal journal = Journal::Record) : _recording(journal == Journal::Record) {}

    void playMusic(const std::string& path, bool loop) override;
    void stopMusic() override;
    void pauseMusic() override;
    void resumeMusic() override;
    bool isMusicPlaying() const override { return _musicStarted && !_musicPaused; }
    void setMusicVolume(float volume) override;

    bool preloadEffect(const std::string& path) override;
    unsigned playEffect(const std::string& path, bool loop, float pitch, float pan, float gain) override;
    void stopEffect(unsigned id) override;
    void stopAllEffects() override;
    void setEffectsVolume(float volume) override;
    void unloadEffect(const std::string& path) override;

    const std::vector<Call>& calls() const { return _calls; }
    void clearCalls() { _calls.clear(); }
    // Paths of every PlayEffect call, in order.
    std::vector<std::string> playedEffects() const;
    std::size_t countOf(Op op) const;
    const std::string& currentMusic() const { return _music; }
    float musicVolume() const { return _musicVolume; }
    float effectsVolume() const { return _effectsVolume; }
    bool isPreloaded(const std::string& path) const { return _preloaded.count(path) != 0; }
    // Ids played and neither stopped nor cut by stopAllEffects. Nothing ends
    // by itself here: a silent sound has no length. Without a journal only
    // looping sounds are kept: a one-shot one counts as over at once.
    const std::set<unsigned>& liveEffects() const { return _live; }

private:
    void record(Op op);
    void record(const Call& call);

    bool _recording;
    std::vector<Call> _calls;
    std::string _music;
    bool _musicStarted = false;
    bool _musicPaused = false;
    float _musicVolume = 1.0f;
    float _effectsVolume = 1.0f;
    unsigned _nextId = 1;
    std::set<std::string> _preloaded;
    std::set<unsigned> _live;
};

extern const AudioBackendEntry kNullAudioBackendEntry;

}  // namespace engine

/*
 * Models a sound device as plain state: the current track with its started and paused flags, two
 * volumes, the preloaded paths and the ids of live effects. A command first passes a Call to
 * record(), then updates that state, so the journal shows calls in the order they came.
 * playedEffects() and countOf() read only the journal and find nothing when it is off.
 */
#include "engine/platform/headless/NullAudioBackend.h"

namespace engine {

namespace {

std::unique_ptr<AudioBackend> createNullAudioBackend() {
    // Passed explicitly because the constructor defaults to Journal::Record, which would let
    // _calls grow for the whole run.
    return std::make_unique<NullAudioBackend>(NullAudioBackend::Journal::Off);
}

}  // namespace

const AudioBackendEntry kNullAudioBackendEntry{"null", createNullAudioBackend};

void NullAudioBackend::playMusic(const std::string& path, const bool loop) {
    Call c;
    c.op = Op::PlayMusic;
    c.path = path;
    c.loop = loop;
    record(c);
    _music = path;
    _musicStarted = true;
    _musicPaused = false;
}

void NullAudioBackend::stopMusic() {
    record(Op::StopMusic);
    // _music keeps its path, so currentMusic() still names the last track after a stop.
    _musicStarted = false;
    _musicPaused = false;
}

void NullAudioBackend::pauseMusic() {
    record(Op::PauseMusic);
    if (_musicStarted) _musicPaused = true;
}

void NullAudioBackend::resumeMusic() {
    record(Op::ResumeMusic);
    // Does not restart a stopped track: _musicStarted stays false, and so does isMusicPlaying().
    _musicPaused = false;
}

void NullAudioBackend::setMusicVolume(const float volume) {
    Call c;
    c.op = Op::SetMusicVolume;
    c.volume = volume;
    record(c);
    _musicVolume = volume;
}

bool NullAudioBackend::preloadEffect(const std::string& path) {
    Call c;
    c.op = Op::PreloadEffect;
    c.path = path;
    record(c);
    // A set, so one unloadEffect() undoes repeated preloads of a path.
    _preloaded.insert(path);
    return true;
}

unsigned NullAudioBackend::playEffect(const std::string& path, const bool loop, const float pitch, const float pan,
                                      const float gain) {
    Call c;
    c.op = Op::PlayEffect;
    c.path = path;
    c.loop = loop;
    c.pitch = pitch;
    c.pan = pan;
    c.gain = gain;
    // Taken before record() so the journal holds the returned id. With the journal off, a one-shot
    // then a loop get 1 and 2, and only 2 enters _live.
    c.id = _nextId++;
    record(c);
    // Without a journal nobody looks back at a one-shot sound, and a game
    // plays hundreds of thousands of them: only loops (which are stopped
    // by hand) stay live.
    if (_recording || loop) _live.insert(c.id);
    return c.id;
}

void NullAudioBackend::stopEffect(const unsigned id) {
    Call c;
    c.op = Op::StopEffect;
    c.id = id;
    record(c);
    // An unknown or already stopped id changes nothing here, yet the call is still journalled.
    _live.erase(id);
}

void NullAudioBackend::stopAllEffects() {
    record(Op::StopAllEffects);
    _live.clear();
}

void NullAudioBackend::setEffectsVolume(const float volume) {
    Call c;
    c.op = Op::SetEffectsVolume;
    c.volume = volume;
    record(c);
    _effectsVolume = volume;
}

void NullAudioBackend::unloadEffect(const std::string& path) {
    Call c;
    c.op = Op::UnloadEffect;
    c.path = path;
    record(c);
    _preloaded.erase(path);
}

void NullAudioBackend::record(const Op op) {
    Call c;
    c.op = op;
    record(c);
}

void NullAudioBackend::record(const Call& call) {
    // The one place that appends to the journal, so callers need not test _recording.
    if (_recording) _calls.push_back(call);
}

std::vector<std::string> NullAudioBackend::playedEffects() const {
    std::vector<std::string> out;
    for (const Call& c : _calls) {
        if (c.op == Op::PlayEffect) out.push_back(c.path);
    }
    return out;
}

std::size_t NullAudioBackend::countOf(const Op op) const {
    std::size_t n = 0;
    for (const Call& c : _calls) n += c.op == op ? 1 : 0;
    return n;
}

}  // namespace engine

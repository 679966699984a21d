/*
 * Plays music and effects through SDL_mixer, from file bytes that FileUtils reads into memory. One
 * music stream is held at a time, while effects are decoded once per path, cached, and played on a
 * fixed set of channels. Two arrays indexed by channel remember the id and gain last started
 * there, which is how stopEffect and setEffectsVolume reach sounds already playing. An object
 * exists only after create has opened the device, and the destructor releases everything before
 * closing it.
 */
#include "engine/platform/sdl2/SdlAudioBackend.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <vector>

#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"

namespace engine {

namespace {

constexpr int kChannelCount = 32;

// Maps 0..1 to the mixer's 0..128, so 0.5 gives 64. The clamp matters because SDL_mixer takes a
// negative volume as a query and would leave the old one in place.
int mixVolume(const float volume) { return static_cast<int>(std::lround(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME)); }

class SdlAudioBackend : public AudioBackend {
public:
    static std::unique_ptr<AudioBackend> create();
    ~SdlAudioBackend() override;

    void playMusic(const std::string& path, bool loop) override;
    void stopMusic() override;
    void pauseMusic() override;
    void resumeMusic() override;
    bool isMusicPlaying() const override;
    void setMusicVolume(float volume) override;

    bool preloadEffect(const std::string& path) override;
    unsigned playEffect(const std::string& path, bool loop, float pitch, float pan, float gain) override;
    void stopEffect(unsigned id) override;
    void stopAllEffects() override;
    void setEffectsVolume(float volume) override;
    void unloadEffect(const std::string& path) override;

private:
    SdlAudioBackend() = default;
    void freeMusic();
    Mix_Chunk* chunkFor(const std::string& path);

    Mix_Music* _music = nullptr;
    // Mix_Music streams from memory while it plays, so its file bytes stay here.
    std::vector<uint8_t> _musicBytes;
    // Owns the chunks: each stays until unloadEffect or the destructor frees it.
    std::map<std::string, Mix_Chunk*> _chunks;
    // Which playback id each channel last started, and its gain, so a volume
    // change can be applied to the sounds already playing.
    unsigned _channelIds[kChannelCount] = {};
    float _channelGains[kChannelCount] = {};
    float _effectsVolume = 1.0f;
    unsigned _nextId = 1;
};

std::unique_ptr<AudioBackend> SdlAudioBackend::create() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return nullptr;
    // Missing Ogg support is only logged, since other formats can still play.
    if ((Mix_Init(MIX_INIT_OGG) & MIX_INIT_OGG) == 0) log("AUDIO: Ogg support unavailable: %s", Mix_GetError());
    // 1024 sample frames at 44100 Hz is a buffer of about 23 ms. On failure both earlier
    // initialisations are undone here, as there is no object yet whose destructor would do it.
    if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    // Matches the size of the per-channel arrays, so a channel number can index them directly.
    Mix_AllocateChannels(kChannelCount);
    return std::unique_ptr<AudioBackend>(new SdlAudioBackend());
}

SdlAudioBackend::~SdlAudioBackend() {
    // Playback stops first, then music and chunks are freed while the mixer is still open, and
    // SDL's audio goes last.
    Mix_HaltChannel(-1);
    freeMusic();
    for (auto& entry : _chunks) Mix_FreeChunk(entry.second);
    _chunks.clear();
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

// The stream is freed before its bytes are cleared, because it reads from them while playing.
// Calling this with no music loaded is fine.
void SdlAudioBackend::freeMusic() {
    if (_music) {
        Mix_HaltMusic();
        Mix_FreeMusic(_music);
        _music = nullptr;
    }
    _musicBytes.clear();
}

void SdlAudioBackend::playMusic(const std::string& path, const bool loop) {
    // Must come before _musicBytes is overwritten, as the old stream still reads from it. It also
    // means the old music stops even when the new file fails to load.
    freeMusic();
    _musicBytes = FileUtils::getInstance()->getDataFromFile(path);
    if (_musicBytes.empty()) {
        logOnce("AUDIO: [%s] cannot be read", path.c_str());
        return;
    }
    SDL_RWops* rw = SDL_RWFromConstMem(_musicBytes.data(), static_cast<int>(_musicBytes.size()));
    // The 1 hands rw over to the mixer, which closes it along with the music.
    _music = rw ? Mix_LoadMUS_RW(rw, 1) : nullptr;
    if (!_music) {
        logOnce("AUDIO: [%s] cannot be decoded: %s", path.c_str(), Mix_GetError());
        _musicBytes.clear();
        return;
    }
    if (Mix_PlayMusic(_music, loop ? -1 : 1) != 0) logOnce("AUDIO: [%s] cannot be played: %s", path.c_str(), Mix_GetError());
}

void SdlAudioBackend::stopMusic() { freeMusic(); }

void SdlAudioBackend::pauseMusic() {
    if (_music) Mix_PauseMusic();
}

void SdlAudioBackend::resumeMusic() {
    if (_music) Mix_ResumeMusic();
}

// Mix_PlayingMusic stays true while paused, so the pause needs its own test.
bool SdlAudioBackend::isMusicPlaying() const { return _music && Mix_PlayingMusic() && !Mix_PausedMusic(); }

// The mixer keeps this volume itself, so it also applies to music started later.
void SdlAudioBackend::setMusicVolume(const float volume) { Mix_VolumeMusic(mixVolume(volume)); }

Mix_Chunk* SdlAudioBackend::chunkFor(const std::string& path) {
    const auto found = _chunks.find(path);
    if (found != _chunks.end()) return found->second;
    // A local buffer is enough here, unlike for music, because the chunk holds fully decoded
    // samples. Failures are not cached, so the next request reads the file again.
    const std::vector<uint8_t> bytes = FileUtils::getInstance()->getDataFromFile(path);
    if (bytes.empty()) {
        logOnce("AUDIO: [%s] cannot be read", path.c_str());
        return nullptr;
    }
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    // NOTE: closed here rather than by the mixer, which leaks the stream when
    // it cannot decode it.
    Mix_Chunk* chunk = rw ? Mix_LoadWAV_RW(rw, 0) : nullptr;
    if (rw) SDL_RWclose(rw);
    if (!chunk) {
        logOnce("AUDIO: [%s] cannot be decoded: %s", path.c_str(), Mix_GetError());
        return nullptr;
    }
    _chunks[path] = chunk;
    return chunk;
}

bool SdlAudioBackend::preloadEffect(const std::string& path) { return chunkFor(path) != nullptr; }

unsigned SdlAudioBackend::playEffect(const std::string& path, const bool loop, const float pitch, const float pan,
                                     const float gain) {
    Mix_Chunk* chunk = chunkFor(path);
    if (!chunk) return 0;
    if (pitch != 1.0f) logOnce("AUDIO: pitch is not supported, [%s] plays at its own pitch", path.c_str());
    // Gives -1 when all channels are busy; the new sound is then dropped instead of cutting off an
    // older one.
    const int channel = Mix_GroupAvailable(-1);
    if (channel < 0 || channel >= kChannelCount) {
        logOnce("AUDIO: no free channel for [%s]", path.c_str());
        return 0;
    }
    // Set up the channel before it starts so the first samples already have
    // the right volume and side.
    Mix_Volume(channel, mixVolume(_effectsVolume * gain));
    // Panning only lowers the far side: pan 0.5 gives left 0.5 and right 1, sent as 128 and 255,
    // while pan 0 leaves both at 255.
    const float left = std::min(1.0f, 1.0f - pan);
    const float right = std::min(1.0f, 1.0f + pan);
    Mix_SetPanning(channel, static_cast<Uint8>(std::lround(left * 255.0f)),
                   static_cast<Uint8>(std::lround(right * 255.0f)));
    // The last argument counts extra repeats, so 0 plays once, whereas Mix_PlayMusic takes 1 for
    // that.
    if (Mix_PlayChannel(channel, chunk, loop ? -1 : 0) < 0) {
        logOnce("AUDIO: [%s] cannot be played: %s", path.c_str(), Mix_GetError());
        return 0;
    }
    // Recorded only after a successful start. Ids begin at 1, leaving 0 to mean that nothing was
    // played.
    _channelIds[channel] = _nextId;
    _channelGains[channel] = gain;
    return _nextId++;
}

void SdlAudioBackend::stopEffect(const unsigned id) {
    for (int c = 0; c < kChannelCount; ++c) {
        // A channel keeps its id after its sound ends, hence the Mix_Playing test. Reuse
        // overwrites the id, so a stale one cannot stop a newer sound.
        if (_channelIds[c] == id && Mix_Playing(c)) Mix_HaltChannel(c);
    }
}

void SdlAudioBackend::stopAllEffects() { Mix_HaltChannel(-1); }

void SdlAudioBackend::setEffectsVolume(const float volume) {
    _effectsVolume = volume;
    // Each sound keeps its own gain: volume 0.5 with gain 0.5 sets 32 of 128. Channels not used
    // yet have gain 0 and get their volume in playEffect.
    for (int c = 0; c < kChannelCount; ++c) Mix_Volume(c, mixVolume(_effectsVolume * _channelGains[c]));
}

void SdlAudioBackend::unloadEffect(const std::string& path) {
    const auto found = _chunks.find(path);
    if (found == _chunks.end()) return;
    // Mix_FreeChunk halts every channel still playing it.
    Mix_FreeChunk(found->second);
    // Dropping the entry keeps chunkFor from returning the freed chunk; the next play decodes the
    // file again.
    _chunks.erase(found);
}

}  // namespace

const AudioBackendEntry kSdlAudioBackendEntry{"sdl2", SdlAudioBackend::create};

}  // namespace engine

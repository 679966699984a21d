/*
 * Reads a table of sound names, turns paths into their ".ogg" form and hands playback to the
 * engine's audio singleton. load() fills soundPaths and soundCount, which bound the loading steps
 * and the calls by index; until it has run, these find an empty table. Effects by index end in the
 * overload by path, so the closed switch is tested in one place. Music goes its own way, keyed by
 * currentMusic, and ignores that switch.
 */
#include "media/SoundEffectManager.h"

#include "data/DataInputStreamEx.h"
#include "engine/audio/AudioEngine.h"
#include "engine/base/Log.h"

namespace TAVO_GAME_LIB {

SoundEffectManager* SoundEffectManager::instance = nullptr;

namespace {

bool replaceFirst(std::string& s, const char* from, const char* to) {
    const size_t at = s.find(from);
    if (at == std::string::npos) return false;
    s.replace(at, std::char_traits<char>::length(from), to);
    return true;
}

}  // namespace

std::string SoundEffectManager::toOggPath(const std::string& path) {
    std::string p = path;
    if (!replaceFirst(p, ".wav", ".ogg")) replaceFirst(p, ".mp3", ".ogg");
    return p;
}

SoundEffectManager* SoundEffectManager::getInstance() {
    if (!instance) instance = new SoundEffectManager();
    return instance;
}

// The next getInstance() builds a manager with an empty table, so load() has to run again;
// pointers kept from before are dangling.
void SoundEffectManager::destoryInstance() {
    delete instance;
    instance = nullptr;
}

SoundEffectManager::SoundEffectManager() {
    engine::AudioEngine* audio = engine::AudioEngine::getInstance();
    audio->setBackgroundMusicVolume(MAX_BACKGROUND_MUSIC_VOLUMN);
    audio->setEffectsVolume(MAX_SOUND_MUSIC_VOLUMN);
}

SoundEffectManager::~SoundEffectManager() { engine::AudioEngine::destroyInstance(); }

bool SoundEffectManager::load(const char* path) {
    // The old table goes before the file is opened, so a failed load leaves no sounds rather than
    // the earlier ones.
    soundPaths.clear();
    soundCount = 0;
    DataInputStreamEx in(path);
    if (in.available() <= 0) {
        engine::log("SOUND: sound table [%s] is missing or empty", path ? path : "");
        return false;
    }
    const int count = in.readShort();
    if (count < 0) {
        engine::log("SOUND: sound table [%s] has a negative count %d", path, count);
        return false;
    }
    soundPaths.reserve(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        // With fewer than two bytes left, -1 takes the same exit as a name longer than the rest,
        // such as length 20 with 12 bytes left.
        const int bytes = in.available() >= 2 ? in.readShort() : -1;
        if (bytes < 0 || bytes > in.available()) {
            engine::log("SOUND: sound table [%s] ends inside entry %d of %d", path, i, count);
            break;
        }
        std::string name(static_cast<size_t>(bytes), '\0');
        in.read(name.data(), bytes);
        std::string soundPath = "sounds/" + name;
        replaceFirst(soundPath, ".wav", ".ogg");
        engine::logInfo("%s", soundPath.c_str());
        soundPaths.push_back(std::move(soundPath));
    }
    // Counts the names stored, not the number announced: 3 whole names out of 5 give 3 and a false
    // result, yet ids 0 to 2 still play.
    soundCount = static_cast<int16_t>(soundPaths.size());
    return static_cast<int>(soundPaths.size()) == count;
}

int SoundEffectManager::getStepCount() { return soundCount; }

void SoundEffectManager::stepNext(const int i) {
    if (i < 0 || i >= soundCount) return;
    engine::AudioEngine::getInstance()->preloadEffect(soundPaths[static_cast<size_t>(i)]);
}

std::string SoundEffectManager::getSoundPath(const int id) const {
    if (id < 0 || id >= soundCount) return std::string();
    return soundPaths[static_cast<size_t>(id)];
}

unsigned SoundEffectManager::playSoundEffect(const char* path, const bool loop) {
    if (soundClosed || !path) return 0;
    return engine::AudioEngine::getInstance()->playEffect(toOggPath(path), loop, 1.0f, 0.0f, 1.0f);
}

unsigned SoundEffectManager::playSoundEffect(const int id, const bool loop) {
    if (id < 0 || id >= soundCount) return kInvalidSoundId;
    return playSoundEffect(soundPaths[static_cast<size_t>(id)].c_str(), loop);
}

void SoundEffectManager::playBackGroundMusic(std::string path) {
    const std::string p = toOggPath(path);
    // Compared after conversion, so "a.mp3" and "a.ogg" are the same track.
    if (p == currentMusic) return;
    currentMusic = p;
    engine::AudioEngine* audio = engine::AudioEngine::getInstance();
    audio->setBackgroundMusicVolume(MAX_BACKGROUND_MUSIC_VOLUMN);
    audio->playBackgroundMusic(p, true);
}

void SoundEffectManager::stopBackgroundMusic() {
    // Without this, playBackGroundMusic() would take the stopped track for current and not start
    // it again.
    currentMusic.clear();
    engine::AudioEngine::getInstance()->stopBackgroundMusic();
}

void SoundEffectManager::setSoundClosed(const bool closed) {
    stopAllSoundEffects();
    soundClosed = closed;
}

void SoundEffectManager::stopAllSoundEffects() { engine::AudioEngine::getInstance()->stopAllEffects(); }

}  // namespace TAVO_GAME_LIB

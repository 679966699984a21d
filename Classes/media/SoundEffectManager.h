// The game's one door to the audio engine: the sound table, its preloading
// as loading steps, sound effects by path or table index, the one looping
// background music and the sound-effects switch.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "ui/Loadable.h"

namespace TAVO_GAME_LIB {

constexpr float MAX_BACKGROUND_MUSIC_VOLUMN = 0.5f;
constexpr float MAX_SOUND_MUSIC_VOLUMN = 1.0f;

class SoundEffectManager : public Loadable {
public:
    // Returned by playSoundEffect(int) for an index outside the table.
    static constexpr unsigned kInvalidSoundId = 0xFFFFFFFFu;

    static SoundEffectManager* getInstance();
    static void destoryInstance();

    // Reads the sound table ("Scene/music.bin"): a short count, then that many
    // short-length names under "sounds/". Replaces a table loaded before. A
    // cut file keeps the names that were whole and logs the rest as missing.
    // True only when every entry was read.
    bool load(const char* path);

    // Loading steps: one preload per table entry, in table order.
    int getStepCount() override;
    void stepNext(int i) override;

    // 0 and silence while the switch is closed; otherwise the engine's id of
    // the playback. The path is played as its ".ogg" twin (toOggPath).
    unsigned playSoundEffect(const char* path, bool loop = false);
    // kInvalidSoundId for an index outside the table.
    unsigned playSoundEffect(int id, bool loop = false);

    // Starting the music that is already current does not restart it.
    void playBackGroundMusic(std::string path);
    void stopBackgroundMusic();
    const std::string& getCurrentMusic() const { return currentMusic; }

    // Closing stops every effect that is playing first.
    void setSoundClosed(bool closed);
    bool isSoundClosed() const { return soundClosed; }
    void stopAllSoundEffects();

    int getSoundCount() const { return soundCount; }
    // Table path of a sound id; empty outside the table.
    std::string getSoundPath(int id) const;

    // The first ".wav" becomes ".ogg"; failing that the first ".mp3" does;
    // any other path stays as it is. Every sound of the game ships as Ogg.
    static std::string toOggPath(const std::string& path);

protected:
    SoundEffectManager();
    // Ends the audio engine.
    ~SoundEffectManager() override;

private:
    int16_t soundCount = 0;
    std::vector<std::string> soundPaths;
    bool soundClosed = false;
    std::string currentMusic;

    static SoundEffectManager* instance;
};

}  // namespace TAVO_GAME_LIB

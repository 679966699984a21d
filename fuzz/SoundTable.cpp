// Feeds a sound table ("Scene/music.bin") to the sound manager's reader and
// runs its loading steps and table look-ups, in and out of range.
#include <cstddef>
#include <cstdint>

#include "FuzzSupport.h"
#include "media/SoundEffectManager.h"

using namespace TAVO_GAME_LIB;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::MemoryFiles& files = fuzz::setUp();
    if (size > fuzz::kMaxInput) return 0;
    fuzz::putFile(files, "Scene/music.bin", std::string_view(reinterpret_cast<const char*>(data), size));

    SoundEffectManager* sounds = SoundEffectManager::getInstance();
    sounds->load("Scene/music.bin");
    const int count = sounds->getSoundCount();
    if (count < 0 || sounds->getStepCount() != count) __builtin_trap();
    for (int i = -1; i <= count; ++i) {
        sounds->getSoundPath(i);
        sounds->stepNext(i);
        sounds->playSoundEffect(i);
    }
    // Ends the audio engine too, so preloaded names do not pile up over the run.
    SoundEffectManager::destoryInstance();
    return 0;
}

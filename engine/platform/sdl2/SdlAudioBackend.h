// The SDL2_mixer audio backend. Its type stays in the .cpp; the program picks
// it through this table entry.
#pragma once

#include "engine/audio/AudioBackend.h"

namespace engine {

// "sdl2": opens the default sound device (44.1 kHz stereo, 32 mixing
// channels). Its create returns null when SDL has no usable audio driver.
// Files are read through FileUtils, so any format SDL2_mixer decodes works
// (the game ships Ogg Vorbis). Pitch is not supported by the mixer: a play
// with pitch other than 1 logs once and plays at the sound's own pitch.
extern const AudioBackendEntry kSdlAudioBackendEntry;

}  // namespace engine

// Encodes mono float samples as an Ogg Vorbis file (variable bit rate).
#pragma once

#include <string>
#include <vector>

namespace sound {

// quality is libvorbis's -0.1 .. 1.0 scale; false when encoding or writing fails.
bool writeOgg(const std::string &path, const std::vector<float> &samples, int rate, float quality);

} // namespace sound

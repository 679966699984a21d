// Sound synthesis from the parameters of the sound list: layered tones and
// noise bursts for effects, and a small pattern sequencer for the music loops.
#pragma once

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace sound {

using Samples = std::vector<float>;

// Renders a list of layers ({"wave", "f0", "f1", "t", "dur", "attack", "tau", "gain", ...}).
Samples renderLayers(const nlohmann::json &layers, int rate);

// A rising chime for combo step `step` (0-based): the pitch climbs one scale step per combo.
Samples renderCombo(const nlohmann::json &params, int step, int rate);

// A seamless loop from tempo, chords, bass and melody patterns.
Samples renderMusic(const nlohmann::json &params, int rate);

// Scales to the wanted peak and fades the very ends so no click remains.
void finish(Samples &s, double peak, int rate, bool loop);

// Note name like "C4", "F#5" or "Bb3" to Hz; 0 when the name does not parse.
double noteHz(const std::string &name);

} // namespace sound

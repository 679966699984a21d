/*
 * Turns JSON parameters into sample buffers, by additive mixing at every level. addLayer is the
 * one oscillator: renderLayers feeds it a list of layers, renderCombo builds such a list for a
 * pitch, and renderMusic goes through tone and renderLayers for each note and drum hit and places
 * them with mixInto. Nothing is clipped on the way, so sums may pass 1.0 until finish scales the
 * buffer. Missing or wrongly typed parameters fall back to defaults, and noise restarts from a
 * fixed seed on each render, so equal input gives equal output.
 */
#include "Synth.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <sstream>

namespace sound {

using nlohmann::json;

namespace {

constexpr double kPi = 3.14159265358979323846;

double num(const json &p, const char *key, double fallback)
{
    const auto it = p.find(key);
    return it != p.end() && it->is_number() ? it->get<double>() : fallback;
}

std::string str(const json &p, const char *key, const std::string &fallback)
{
    const auto it = p.find(key);
    return it != p.end() && it->is_string() ? it->get<std::string>() : fallback;
}

// Deterministic noise, so every build writes the same files.
struct Noise {
    // Each Noise starts here, so two separate renders draw the same sequence.
    uint32_t state = 22222;
    double next()
    {
        state = state * 1664525u + 1013904223u;
        // The top 24 bits give 0 to just under 2 after the division, so the result lies in [-1,
        // 1).
        return (state >> 8) / double(1 << 23) - 1.0;
    }
};

// Phase counts cycles, not radians, and only its fraction matters: 2.25 and 0.25 give the same
// value. Square and saw are held to 0.7 of the full swing. An unknown kind falls through to sine.
double wave(const std::string &kind, double phase)
{
    const double f = phase - std::floor(phase);
    if (kind == "square") return f < 0.5 ? 0.7 : -0.7;
    if (kind == "saw") return (2 * f - 1) * 0.7;
    if (kind == "triangle") return f < 0.5 ? 4 * f - 1 : 3 - 4 * f;
    return std::sin(2 * kPi * f);
}

// Adds one layer on top of what out already holds, growing it as needed, so layers may overlap in
// any order. Noise is passed in so that successive noise layers of one render continue a single
// sequence instead of repeating it.
void addLayer(Samples &out, const json &l, int rate, Noise &noise)
{
    const std::string kind = str(l, "wave", "sine");
    const double start = num(l, "t", 0), dur = num(l, "dur", 0.2);
    const double f0 = num(l, "f0", 440), f1 = num(l, "f1", f0);
    // The floor keeps the division by attack below from dividing by zero.
    const double attack = std::max(0.001, num(l, "attack", 0.005));
    const double tau = num(l, "tau", dur / 3);
    const double gain = num(l, "gain", 0.5);
    const double fmRatio = num(l, "fmRatio", 0), fmIndex = num(l, "fmIndex", 0);
    const double vibRate = num(l, "vibRate", 0), vibDepth = num(l, "vibDepth", 0);
    const double lpHz = num(l, "lp", 0), hpHz = num(l, "hp", 0);
    const size_t first = size_t(std::max(0.0, start) * rate);
    const size_t count = size_t(dur * rate);
    if (out.size() < first + count + 1) out.resize(first + count + 1, 0.f);
    // One-pole filter coefficients. With no "lp" the value 1 makes the low-pass pass its input
    // straight through; the high-pass is skipped altogether when "hp" is not positive.
    const double lpA = lpHz > 0 ? 1 - std::exp(-2 * kPi * lpHz / rate) : 1;
    const double hpA = hpHz > 0 ? std::exp(-2 * kPi * hpHz / rate) : 0;
    double phase = 0, modPhase = 0, lp = 0, hpPrev = 0, hp = 0;
    for (size_t i = 0; i < count; ++i) {
        const double t = double(i) / rate;
        const double k = dur > 0 ? t / dur : 0;
        // Exponential glide from f0 to f1 over the layer.
        double f = f0 * std::pow(f1 / f0, k);
        // Vibrato scales the frequency, so vibDepth is a fraction: 0.01 swings the pitch by 1%
        // either way.
        if (vibDepth > 0) f *= 1 + vibDepth * std::sin(2 * kPi * vibRate * t);
        double v;
        if (kind == "noise") {
            v = noise.next();
        } else {
            // Phase modulation: the index is in radians, hence the division by 2 pi before it is
            // added to a phase in cycles.
            const double mod = fmIndex > 0 ? fmIndex * std::sin(2 * kPi * modPhase) : 0;
            v = wave(kind, phase + mod / (2 * kPi));
            modPhase += f * fmRatio / rate;
        }
        // Phase is accumulated rather than computed as f * t, so the waveform stays continuous
        // while glide and vibrato change f.
        phase += f / rate;
        lp += lpA * (v - lp);
        v = lp;
        if (hpHz > 0) {
            hp = hpA * (hp + v - hpPrev);
            hpPrev = v;
            v = hp;
        }
        double env = t < attack ? t / attack : std::exp(-(t - attack) / std::max(tau, 1e-4));
        const double tail = dur - t;
        // The exponential decay never reaches zero, so the last 10 ms are ramped down linearly to
        // avoid a click. With dur 0.2, the factor at t = 0.195 is 0.5.
        if (tail < 0.01) env *= std::max(0.0, tail / 0.01);
        out[first + i] += float(v * env * gain);
    }
}

struct Chord {
    double rootHz = 0;
    bool minor = false;
};

// "Am" becomes root "A" with minor set, and its root is looked up as "A3", 220 Hz. The size check
// keeps at least one character for the root.
Chord parseChord(const std::string &name)
{
    Chord c;
    std::string root = name;
    if (root.size() > 1 && root.back() == 'm') {
        c.minor = true;
        root.pop_back();
    }
    c.rootHz = noteHz(root + "3");
    return c;
}

// Adds s into out from sample at. Out is never resized: what runs past the end is dropped, or with
// wrap continues from the start.
void mixInto(Samples &out, size_t at, const Samples &s, float gain, bool wrap)
{
    for (size_t i = 0; i < s.size(); ++i) {
        size_t j = at + i;
        if (j >= out.size()) {
            if (!wrap) break;
            // The tail of the last notes rings on into the loop's beginning.
            j %= out.size();
        }
        out[j] += s[i] * gain;
    }
}

// Renders one note into its own buffer starting at sample 0, for mixInto to place. The optional
// filter and modulation keys are set only when positive, since addLayer reads their absence as
// off.
Samples tone(const std::string &kind, double hz, double dur, double attack, double tau, double gain, int rate,
             double lpHz = 0, double fmRatio = 0, double fmIndex = 0)
{
    Samples s;
    Noise n;
    json l = {{"wave", kind}, {"f0", hz}, {"dur", dur}, {"attack", attack}, {"tau", tau}, {"gain", gain}};
    if (lpHz > 0) l["lp"] = lpHz;
    if (fmRatio > 0) {
        l["fmRatio"] = fmRatio;
        l["fmIndex"] = fmIndex;
    }
    addLayer(s, l, rate, n);
    return s;
}

} // namespace

double noteHz(const std::string &name)
{
    // Octaves begin at C, so A and B lie 9 and 11 semitones above the C of their own octave.
    static const int offsets[] = {9, 11, 0, 2, 4, 5, 7}; // A B C D E F G from C
    if (name.size() < 2 || name[0] < 'A' || name[0] > 'G') return 0;
    int semis = offsets[name[0] - 'A'];
    size_t pos = 1;
    if (name[pos] == '#') {
        ++semis;
        ++pos;
    } else if (name[pos] == 'b') {
        --semis;
        ++pos;
    }
    if (pos >= name.size() || !std::isdigit(static_cast<unsigned char>(name[pos]))) return 0;
    const int octave = name[pos] - '0';
    // MIDI numbering, where A4 is 69: "A4" gives (4 + 1) * 12 + 9 = 69 and so 440 Hz, "Bb3" gives
    // 48 + 10 = 58. Only one octave digit is read.
    const int midi = (octave + 1) * 12 + semis;
    return 440.0 * std::pow(2.0, (midi - 69) / 12.0);
}

Samples renderLayers(const json &layers, int rate)
{
    Samples out;
    Noise noise;
    if (!layers.is_array()) return out;
    for (const json &l : layers)
        if (l.is_object()) addLayer(out, l, rate, noise);
    return out;
}

Samples renderCombo(const json &p, int step, int rate)
{
    static const int scale[] = {0, 2, 4, 5, 7, 9, 11};
    // Major scale steps, one octave up after every seven: step 9 gives 12 + scale[2] = 16
    // semitones. Step must not be negative, as it indexes the table.
    const int semis = 12 * (step / 7) + scale[step % 7];
    const double f = num(p, "base", 392) * std::pow(2.0, semis / 12.0);
    const double dur = num(p, "dur", 0.45);
    // A clean bell tone carries the pitch; a short noise burst gives the pop.
    json layers = json::array({
        {{"wave", "noise"}, {"dur", 0.05}, {"tau", 0.012}, {"gain", 0.35}, {"lp", 3000}},
        {{"wave", "sine"}, {"f0", f}, {"dur", dur}, {"attack", 0.004}, {"tau", dur / 3}, {"gain", 0.6}},
        {{"wave", "sine"}, {"f0", f * 2}, {"dur", dur * 0.6}, {"attack", 0.004}, {"tau", dur / 6}, {"gain", 0.12}},
        {{"wave", "sine"}, {"f0", f * 1.5}, {"t", 0.06}, {"dur", dur * 0.7}, {"attack", 0.004}, {"tau", dur / 5}, {"gain", 0.12}},
    });
    return renderLayers(layers, rate);
}

namespace {

struct MixLevels {
    double pad, bass, lead, drums;
};

// Each level falls back on its own, so a section can change just one and inherit the rest.
MixLevels levelsOf(const json &p, const MixLevels &fallback)
{
    return {num(p, "pad", fallback.pad), num(p, "bass", fallback.bass), num(p, "lead", fallback.lead),
            num(p, "drums", fallback.drums)};
}

// Entries that are not strings are skipped. The result may be empty, and callers must then supply
// a chord, because renderStretch takes the bar number modulo the chord count.
std::vector<Chord> chordsOf(const json &p)
{
    std::vector<Chord> chords;
    if (p.contains("chords") && p["chords"].is_array())
        for (const json &c : p["chords"])
            if (c.is_string()) chords.push_back(parseChord(c.get<std::string>()));
    return chords;
}

// One stretch of `bars` bars from `firstBar` on: pad, bass and drums under
// its chords, and its melody ("note:beats" tokens, "-" a rest) from its
// first beat. Tails run over into the next stretch, and past the end back
// into the start, so the whole piece loops without a seam.
void renderStretch(Samples &out, int firstBar, int bars, const std::vector<Chord> &chords, const std::string &melodyText,
                   const MixLevels &mix, double beat, int rate)
{
    const int beatsPerBar = 4;
    for (int bar = 0; bar < bars; ++bar) {
        const Chord &c = chords[size_t(bar) % chords.size()];
        // Computed from the start of the piece rather than by adding up bar lengths, so rounding
        // to whole samples does not build up.
        const size_t barStart = size_t((firstBar + bar) * beatsPerBar * beat * rate);
        const double third = c.minor ? 3 : 4;
        for (double semis : {0.0, third, 7.0, 12.0}) {
            const double hz = c.rootHz * 2 * std::pow(2.0, semis / 12.0);
            // At 1.05 bars long the pad overlaps the next chord, which hides the change.
            mixInto(out, barStart, tone("triangle", hz, beatsPerBar * beat * 1.05, 0.08, beatsPerBar * beat, mix.pad, rate, 1800), 1, true);
        }
        // Bass: root on beats 1 and 3, fifth on the off-beats.
        for (int b = 0; b < beatsPerBar; ++b) {
            const double hz = c.rootHz / 2 * (b % 2 ? std::pow(2.0, 7 / 12.0) : 1);
            mixInto(out, barStart + size_t(b * beat * rate), tone("triangle", hz, beat * 0.9, 0.005, beat * 0.35, mix.bass, rate), 1, true);
        }
        // Drums come last in the bar, so this skips nothing else.
        if (mix.drums <= 0) continue;
        // Drums: kick on 1 and 3, snare on 2 and 4, hats on every eighth.
        for (int e = 0; e < beatsPerBar * 2; ++e) {
            // e counts eighth notes, half a beat each, so e = 2 is beat 2 and e = 4 is beat 3.
            const size_t at = barStart + size_t(e * beat / 2 * rate);
            if (e % 4 == 0) {
                json kick = json::array({{{"wave", "sine"}, {"f0", 130}, {"f1", 45}, {"dur", 0.18}, {"tau", 0.06}, {"gain", 0.9}}});
                mixInto(out, at, renderLayers(kick, rate), float(mix.drums), true);
            } else if (e % 4 == 2) {
                json snare = json::array({{{"wave", "noise"}, {"dur", 0.14}, {"tau", 0.04}, {"gain", 0.5}, {"lp", 5000}, {"hp", 600}},
                                          {{"wave", "sine"}, {"f0", 220}, {"f1", 160}, {"dur", 0.08}, {"tau", 0.03}, {"gain", 0.35}}});
                mixInto(out, at, renderLayers(snare, rate), float(mix.drums), true);
            }
            json hat = json::array({{{"wave", "noise"}, {"dur", 0.04}, {"tau", 0.01}, {"gain", 0.25}, {"hp", 6000}}});
            mixInto(out, at, renderLayers(hat, rate), float(mix.drums), true);
        }
    }
    std::istringstream melody(melodyText);
    std::string token;
    // Position in beats from the start of the piece. It is not held to this stretch, so a melody
    // longer than its bars plays on over the next one.
    double pos = firstBar * beatsPerBar;
    while (melody >> token) {
        const size_t colon = token.find(':');
        const std::string note = token.substr(0, colon);
        // "C4:2" lasts two beats and a bare "C4" one. A length that atof cannot read gives 0: the
        // note is silent, but still moves the position by one beat below.
        const double beats = colon == std::string::npos ? 1 : std::atof(token.c_str() + colon + 1);
        // A name that does not parse also gives 0 and so acts as a rest, keeping later notes in
        // time.
        const double hz = note == "-" ? 0 : noteHz(note);
        if (hz > 0) {
            const size_t at = size_t(pos * beat * rate) % out.size();
            mixInto(out, at, tone("sine", hz, beats * beat * 1.2, 0.01, beats * beat * 0.5, mix.lead, rate, 0, 2.0, 1.2), 1, true);
        }
        pos += beats > 0 ? beats : 1;
    }
}

}  // namespace

Samples renderMusic(const json &p, int rate)
{
    const double bpm = num(p, "tempo", 110);
    const double beat = 60.0 / bpm;
    const int beatsPerBar = 4;
    const MixLevels mix = levelsOf(p, {0.10, 0.28, 0.22, 0.25});

    // A piece in sections: "sections" names stretches of their own chords
    // and melody (and, if they like, their own mix levels), "form" the order
    // they are played in. Without sections the piece is one stretch of
    // "bars" bars over its "chords" and "melody".
    struct Stretch {
        std::vector<Chord> chords;
        std::string melody;
        MixLevels mix;
        int bars;
    };
    std::vector<Stretch> stretches;
    if (p.contains("sections") && p["sections"].is_object() && p.contains("form") && p["form"].is_array()) {
        for (const json &name : p["form"]) {
            if (!name.is_string() || !p["sections"].contains(name.get<std::string>())) continue;
            const json &section = p["sections"][name.get<std::string>()];
            Stretch st{chordsOf(section), str(section, "melody", ""), levelsOf(section, mix), 0};
            if (st.chords.empty()) st.chords.push_back(parseChord("C"));
            // Without "bars" a section gets one bar per chord, which is why the chords are settled
            // first.
            st.bars = std::max<int>(int(num(section, "bars", double(st.chords.size()))), 1);
            stretches.push_back(std::move(st));
        }
    }
    // Also reached when the form names no known section.
    if (stretches.empty()) {
        Stretch st{chordsOf(p), str(p, "melody", ""), mix, std::max<int>(int(num(p, "bars", 8)), 1)};
        if (st.chords.empty()) st.chords.push_back(parseChord("C"));
        stretches.push_back(std::move(st));
    }
    int bars = 0;
    for (const Stretch &st : stretches) bars += st.bars;
    // The full length is fixed before anything is rendered, since wrapping relies on out.size().
    // At tempo 120 and rate 44100, 8 bars make 32 * 0.5 * 44100 = 705600 samples.
    Samples out(size_t(bars * beatsPerBar * beat * rate), 0.f);
    int firstBar = 0;
    for (const Stretch &st : stretches) {
        renderStretch(out, firstBar, st.bars, st.chords, st.melody, st.mix, beat, rate);
        firstBar += st.bars;
    }
    return out;
}

void finish(Samples &s, double peak, int rate, bool loop)
{
    float top = 0;
    for (float v : s) top = std::max(top, std::fabs(v));
    // Silence is left alone, which avoids dividing by zero.
    if (top > 0)
        for (float &v : s) v = float(v / top * peak);
    // A loop must keep its ends, as fading them would leave a dip at the seam.
    if (loop) return;
    // 4 ms at each end, 176 samples at 44100, or the whole buffer if it is shorter.
    const size_t fade = std::min(s.size(), size_t(rate * 0.004));
    for (size_t i = 0; i < fade; ++i) {
        s[i] *= float(i) / fade;
        s[s.size() - 1 - i] *= float(i) / fade;
    }
}

} // namespace sound

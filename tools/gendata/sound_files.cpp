/*
 * Synthesizes every game sound from code and writes each one as a mono 16-bit WAV file, so no
 * recorded audio is needed. Ids below kFirstEffectSound are music loops, built from the kMusic
 * style table at 44100 Hz. Higher ids are one-shot effects, each built by its own switch case at
 * 22050 Hz. Both kinds mix notes, noise and bells into a Track of doubles and then scale them to
 * 16-bit samples with Finish. Each sound seeds its own Rng from its id, so every run produces the
 * same bytes; WriteSoundFiles encodes and writes all ids in order.
 */
#include "gendata/sound_files.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "gendata/output_files.h"
#include "platform/sound_tables.h"

namespace {

constexpr double kTwoPi = 6.283185307179586;
constexpr int kMusicRate = 44100;
constexpr int kEffectRate = 22050;

// xorshift32: the generator's own deterministic noise.
class Rng {
public:
    // The seed is scrambled before use so that neighbouring ids (1, 2, 3…) start from unrelated
    // states. Xorshift maps a zero state to zero forever, so zero is replaced by 1.
    explicit Rng(uint32_t seed) : s_(seed * 2654435761u ^ 0x9E3779B9u) {
        if (s_ == 0) s_ = 1;
    }
    // The standard 13/17/5 xorshift32 step. It has period 2^32 - 1 over nonzero states, and the
    // state never becomes zero again.
    uint32_t Next() {
        s_ ^= s_ << 13;
        s_ ^= s_ >> 17;
        s_ ^= s_ << 5;
        return s_;
    }
    // Dividing by 2^32 gives a value in [0, 1), never reaching 1.
    double Uniform() { return Next() / 4294967296.0; }
    double Signed() { return Uniform() * 2.0 - 1.0; }
    // Plain modulo, so n must be positive; Below(2) gives 0 or 1 with near-equal odds.
    int Below(int n) { return static_cast<int>(Next() % static_cast<uint32_t>(n)); }

private:
    uint32_t s_;
};

// A mono mixing buffer in seconds. A looping track wraps what falls past its
// end round to its start, so note tails carry over the loop point.
class Track {
public:
    // The length is rounded to whole samples, for example 0.25 s at 22050 Hz gives 5513 samples.
    // The buffer starts silent and its size stays fixed from then on.
    Track(int rate, double seconds, bool wrap)
        : rate_(rate), wrap_(wrap), s_(static_cast<size_t>(std::lround(seconds * rate)), 0.0) {}

    int Rate() const { return rate_; }
    int64_t Size() const { return static_cast<int64_t>(s_.size()); }
    // Converts a time in seconds to the nearest sample index at this track's rate; AddTone and
    // AddNoise use it for both start offsets and durations.
    int64_t At(double seconds) const { return static_cast<int64_t>(std::lround(seconds * rate_)); }

    // Looping tracks fold any index into range, including negative ones. With n = 100, index 130
    // lands on 30 and index -5 lands on 95. Non-looping tracks silently drop samples outside the
    // buffer, so effect tails longer than their track are cut off.
    void Add(int64_t i, double v) {
        const int64_t n = Size();
        if (wrap_) {
            i %= n;
            if (i < 0) i += n;
        } else if (i < 0 || i >= n) {
            return;
        }
        s_[static_cast<size_t>(i)] += v;
    }

    // Scales the loudest sample to `peak` of full scale and rounds.
    std::vector<int16_t> Finish(double peak) const {
        // Starting the peak at a tiny positive value keeps an all-silent buffer from dividing by
        // zero; silence then stays all zeros.
        double top = 1e-9;
        for (double v : s_) top = std::max(top, std::fabs(v));
        std::vector<int16_t> out(s_.size());
        for (size_t i = 0; i < s_.size(); ++i)
            out[i] = static_cast<int16_t>(std::clamp(std::lround(s_[i] / top * peak * 32767.0), -32767L, 32767L));
        return out;
    }

private:
    int rate_;
    bool wrap_;
    std::vector<double> s_;
};

// The order matters: WaveTable builds its tables by casting indices 0-5 back to Wave, so new waves
// must be appended and the table count raised.
enum class Wave { Sine, Soft, Square, Saw, Organ, Brass };

// One cycle of every wave, built once from its harmonics, peak 1.
constexpr int kTableSize = 2048;

// The tables are computed on the first call only and shared by every later call. Each one sums
// sine harmonics 1-10 with the weights below and is then divided by its own largest absolute
// value, so every wave peaks at exactly 1 whatever its harmonic mix.
const std::array<double, kTableSize>& WaveTable(Wave wave) {
    static const std::array<std::array<double, kTableSize>, 6> tables = [] {
        std::array<std::array<double, kTableSize>, 6> t{};
        auto harmonic = [](Wave w, int n) -> double {
            switch (w) {
            case Wave::Sine: return n == 1 ? 1.0 : 0.0;
            case Wave::Soft: return n == 1 ? 1.0 : n == 2 ? 0.3 : n == 3 ? 0.12 : 0.0;
            // Square keeps odd harmonics up to 9 at 1/n, and Saw keeps harmonics up to 10. Both
            // are band-limited, so high notes alias less than a true square or saw would.
            case Wave::Square: return n % 2 == 1 && n <= 9 ? 1.0 / n : 0.0;
            case Wave::Saw: return n <= 10 ? 1.0 / n : 0.0;
            case Wave::Organ: return n == 1 ? 1.0 : n == 2 ? 0.5 : n == 4 ? 0.25 : n == 8 ? 0.1 : 0.0;
            case Wave::Brass: return n <= 8 ? std::pow(n, -1.3) : 0.0;
            }
            return 0.0;
        };
        for (int w = 0; w < 6; ++w) {
            double top = 0.0;
            for (int i = 0; i < kTableSize; ++i) {
                double v = 0.0;
                for (int n = 1; n <= 10; ++n) v += harmonic(static_cast<Wave>(w), n) * std::sin(kTwoPi * n * i / kTableSize);
                t[static_cast<size_t>(w)][static_cast<size_t>(i)] = v;
                top = std::max(top, std::fabs(v));
            }
            for (double& v : t[static_cast<size_t>(w)]) v /= top;
        }
        return t;
    }();
    return tables[static_cast<size_t>(wave)];
}

// Only the fractional part of phase matters, so phase may grow without bound. Phase 1.25 gives x =
// 512, so index 512 with weight 0 on the next entry. Between entries the result is a linear blend,
// and the last entry blends into entry 0.
double Lookup(const std::array<double, kTableSize>& table, double phase) {
    const double x = (phase - std::floor(phase)) * kTableSize;
    // The % keeps the index in range if rounding ever makes x reach exactly kTableSize.
    const int i = static_cast<int>(x) % kTableSize;
    const double f = x - std::floor(x);
    return table[static_cast<size_t>(i)] * (1.0 - f) + table[static_cast<size_t>((i + 1) % kTableSize)] * f;
}

// Shape settings shared by every note drawn with AddTone; all times are in seconds, and any effect
// left at 0 is switched off.
struct Voice {
    Wave wave = Wave::Sine;
    double attack = 0.01;   // s, linear rise
    double release = 0.08;  // s, linear fall after the note's length
    double decay = 0.0;     // s, exponential time constant from the start (0: sustained)
    double vibratoHz = 0.0;
    double vibratoDepth = 0.0;  // as a frequency ratio
    double tremoloHz = 0.0;     // amplitude wobble, full depth
};

// A note of `length` s from `start`, its pitch gliding exponentially from f0
// to f1 over the length.
void AddTone(Track& t, double start, double length, double f0, double f1, double amp, const Voice& v) {
    // Each note writes samples over length plus release; its start and sample count are both
    // rounded by Track::At.
    const auto& table = WaveTable(v.wave);
    const int64_t first = t.At(start);
    const int64_t count = t.At(length + v.release);
    const double dt = 1.0 / t.Rate();
    double phase = 0.0;
    for (int64_t k = 0; k < count; ++k) {
        const double time = k * dt;
        // along stops at 1, so during the release the pitch holds at f1. With f0 = 100 and f1 =
        // 400, halfway through the length gives 100 × 4^0.5 = 200 Hz, an even glide in musical
        // pitch.
        const double along = std::min(time / length, 1.0);
        double f = f0 == f1 ? f0 : f0 * std::pow(f1 / f0, along);
        if (v.vibratoDepth > 0) f *= 1.0 + v.vibratoDepth * std::sin(kTwoPi * v.vibratoHz * time);
        // The envelope layers multiply in this order: linear attack, linear release after the
        // length, optional exponential decay measured from the note's start, then tremolo swinging
        // between 0 and 1.
        double env = v.attack > 0 ? std::min(time / v.attack, 1.0) : 1.0;
        if (time > length) env *= std::max(0.0, 1.0 - (time - length) / v.release);
        if (v.decay > 0) env *= std::exp(-time / v.decay);
        if (v.tremoloHz > 0) env *= 0.5 + 0.5 * std::cos(kTwoPi * v.tremoloHz * time);
        t.Add(first + k, amp * env * Lookup(table, phase));
        // Phase is accumulated rather than computed as f × time, so gliding or vibrato pitch stays
        // continuous instead of jumping.
        phase += f * dt;
    }
}

// Filtered noise: a one-pole low-pass whose cutoff glides from cut0 to cut1
// (or the high-pass left over from it), rising over `attack`, decaying with
// time constant `decay` (0: flat), faded out over its last 5 ms.
void AddNoise(Track& t, Rng& rng, double start, double length, double amp, double cut0, double cut1, double attack,
              double decay, bool highpass = false, double crackle = 0.0) {
    // Unlike AddTone there is no release, so the noise stops at length, softened only by the 5 ms
    // fade.
    const int64_t first = t.At(start);
    const int64_t count = t.At(length);
    const double dt = 1.0 / t.Rate();
    double low = 0.0;
    for (int64_t k = 0; k < count; ++k) {
        const double time = k * dt;
        // The cutoff glides exponentially from cut0 to cut1 across the length, the same curve as
        // AddTone's pitch. cut0 must therefore be nonzero.
        const double cut = cut0 * std::pow(cut1 / cut0, time / length);
        // One-pole coefficient for this cutoff. At 4000 Hz and 22050 Hz, 2π × 4000 / 22050 ≈ 1.14
        // and exp(-1.14) ≈ 0.32, so a ≈ 0.68, and each sample moves low about two thirds of the
        // way toward the new white value.
        const double a = 1.0 - std::exp(-kTwoPi * cut * dt);
        const double white = rng.Signed();
        low += a * (white - low);
        // The high-pass option is the white noise minus its low-passed part. The low-pass output
        // is doubled to make up for the level the filter removes.
        double v = highpass ? white - low : low * 2.0;
        // crackle is a per-sample chance of a ×6 spike; 0.02 spikes about one sample in fifty.
        if (crackle > 0 && rng.Uniform() < crackle) v *= 6.0;
        double env = attack > 0 ? std::min(time / attack, 1.0) : 1.0;
        if (decay > 0) env *= std::exp(-time / decay);
        // Linear fade over the final 5 ms: with 2.5 ms left the gain is 0.5, and earlier it is
        // capped at 1.
        env *= std::min(1.0, (length - time) / 0.005);
        t.Add(first + k, amp * env * v);
    }
}

// A struck bell (or, `metal`, a clanging plate): inharmonic partials that die
// away at their own rates.
void AddBell(Track& t, double start, double freq, double amp, double decay, bool metal = false) {
    // Partial frequency ratios for a bell and for a metal plate, with a shared amplitude per
    // partial. Non-integer ratios make the partials inharmonic.
    static const double bellRatios[] = {1.0, 2.76, 5.40, 8.93};
    static const double metalRatios[] = {1.0, 2.41, 3.93, 5.62};
    static const double amps[] = {1.0, 0.45, 0.25, 0.12};
    for (int p = 0; p < 4; ++p) {
        const double f = freq * (metal ? metalRatios[p] : bellRatios[p]);
        // Partials above 0.45 × rate are skipped to stay below the Nyquist limit. A 2350 Hz bell
        // at 22050 Hz keeps 2350 and 6486 Hz but drops 12690 and 20985 Hz.
        if (f > t.Rate() * 0.45) continue;
        // Higher partials fade faster: partial 3 decays with decay/3.4. The very short release
        // means the exponential decay alone shapes each partial.
        const Voice v{.wave = Wave::Sine, .attack = 0.002, .release = 0.001, .decay = decay / (1.0 + p * 0.8)};
        // Each partial runs for five time constants, by which point it has fallen to about 0.7% of
        // its start.
        AddTone(t, start, decay * 5.0, f, f, amp * amps[p], v);
    }
}

// Standard MIDI tuning: note 69 is 440 Hz, each semitone multiplies by 2^(1/12), and note 60 is
// about 261.6 Hz.
double MidiHz(double note) { return 440.0 * std::pow(2.0, (note - 69.0) / 12.0); }

// --- music ------------------------------------------------------------------

constexpr int kScales[][7] = {
    {0, 2, 4, 5, 7, 9, 11},  // major
    {0, 2, 3, 5, 7, 8, 10},  // natural minor
    {0, 2, 3, 5, 7, 9, 10},  // dorian
    {0, 2, 3, 5, 7, 8, 11},  // harmonic minor
    {0, 1, 3, 5, 7, 8, 10},  // phrygian
    {0, 2, 4, 5, 7, 9, 10},  // mixolydian
};
// Must match the row order of kScales, because SynthesizeMusic indexes that table by mode.
enum Mode { MAJOR, MINOR, DORIAN, HARMONIC, PHRYGIAN, MIXOLYDIAN };

// Chords by scale degree, one per `chordBeats`, cycled.
constexpr int kProgressions[][4] = {
    {0, 4, 5, 3},  // I V vi IV
    {0, 3, 4, 0},  // I IV V I
    {0, 5, 2, 6},  // i VI III VII
    {0, 3, 4, 4},  // i iv v v
    {0, 1, 0, 6},  // i bII i vii (phrygian)
    {0, 6, 3, 0},  // I bVII IV I (mixolydian)
    {0, 0, 3, 4},  // i i iv V
};

enum Feel { CALM, FLOWING, MARCH, DRIVING, STATELY, DARK };

// One music piece's recipe. progression indexes kProgressions, and beats should be a multiple of
// chordBeats or the loop ends part-way through a chord's slot.
struct MusicStyle {
    int root;  // MIDI note of the key
    Mode mode;
    double bpm;
    int beats;       // the loop's length
    int chordBeats;  // beats per chord
    int progression;
    Feel feel;
    Wave lead;
};

// By music id, after the scenes they accompany.
constexpr MusicStyle kMusic[kFirstEffectSound] = {
    {62, MAJOR, 72, 8, 2, 1, CALM, Wave::Sine},          // prologue: a harp and a quiet line
    {67, MAJOR, 84, 8, 2, 0, CALM, Wave::Soft},          // title: the gentle tune
    {62, MIXOLYDIAN, 104, 12, 4, 5, MARCH, Wave::Square},  // overland 0
    {65, MAJOR, 108, 12, 3, 1, FLOWING, Wave::Soft},     // overland 1 (in three)
    {57, DORIAN, 96, 8, 2, 2, MARCH, Wave::Brass},       // overland 2
    {64, MINOR, 150, 16, 4, 2, DRIVING, Wave::Saw},      // battle
    {60, HARMONIC, 164, 16, 4, 6, DRIVING, Wave::Brass}, // battle against a story group
    {70, MAJOR, 72, 6, 3, 1, CALM, Wave::Soft},          // camp
    {60, MAJOR, 120, 12, 2, 0, FLOWING, Wave::Square},   // town
    {63, MAJOR, 88, 8, 2, 1, STATELY, Wave::Brass},      // castle hall
    {65, MAJOR, 60, 6, 3, 1, STATELY, Wave::Organ},      // temple
    {67, MAJOR, 132, 12, 3, 1, FLOWING, Wave::Soft},     // inn and shops (a waltz)
    {62, MINOR, 76, 8, 4, 2, DARK, Wave::Sine},          // events
    {69, MAJOR, 112, 12, 4, 0, FLOWING, Wave::Soft},     // encounter talk
    {48, MINOR, 66, 8, 4, 3, DARK, Wave::Sine},          // dungeon
    {54, PHRYGIAN, 96, 12, 4, 4, DARK, Wave::Square},    // tower
    {62, MAJOR, 80, 8, 2, 0, STATELY, Wave::Soft},       // ending
    {67, MAJOR, 66, 6, 3, 1, CALM, Wave::Sine},          // epilogue
    {57, MINOR, 64, 8, 4, 3, CALM, Wave::Sine},          // encyclopedia and game over
};

// Every pass below mixes into one looping track: harmony, bass, melody, optional bells, then
// drums. The only randomness is the melody and drum noise, drawn from an Rng seeded with id + 1.
// Battle, for example, has beat 60/150 = 0.4 s, so 16 beats make a 6.4 s loop of 282240 samples.
std::vector<int16_t> SynthesizeMusic(int id) {
    const MusicStyle& m = kMusic[id];
    const double beat = 60.0 / m.bpm;
    Track t(kMusicRate, m.beats * beat, true);
    Rng rng(static_cast<uint32_t>(id) + 1);
    const int* scale = kScales[m.mode];
    // Turns a scale degree into Hz, carrying whole octaves out of degrees outside 0-6. Degree 9 at
    // octave 1 becomes scale step 2 two octaves up, and degree -1 becomes step 6 one octave down.
    auto note = [&](int degree, int octave) {
        const int d = ((degree % 7) + 7) % 7;
        const int o = (degree - d) / 7 + octave;
        return MidiHz(m.root + scale[d] + 12 * o);
    };
    // Marches and driving pieces share the punchy saw bass with short decay, and they are the only
    // pieces that get drums.
    const bool busy = m.feel == DRIVING || m.feel == MARCH;

    Voice lead{.wave = m.lead, .attack = 0.02, .release = 0.12};
    if (m.feel == CALM || m.feel == DARK) {
        lead.vibratoHz = 5.0;
        lead.vibratoDepth = 0.004;
    }
    if (m.feel == STATELY) lead.attack = 0.06;
    const Voice pluck{.wave = Wave::Soft, .attack = 0.004, .release = 0.05, .decay = 0.35};
    const Voice pad{.wave = m.feel == STATELY ? Wave::Organ : Wave::Soft, .attack = 0.25, .release = 0.4};
    const Voice bass{.wave = busy ? Wave::Saw : Wave::Soft, .attack = 0.01, .release = 0.06,
                     .decay = busy ? 0.25 : 0.9};

    // Integer division: 12 beats at 3 per chord gives 4 chords. The chord sequence cycles through
    // the progression's four degrees with c % 4, so 6 chords play degrees 0, 1, 2, 3, 0, 1.
    const int chords = m.beats / m.chordBeats;
    int degree = 2;  // the melody's scale degree
    for (int c = 0; c < chords; ++c) {
        const int chord = kProgressions[m.progression][c % 4];
        const double at = c * m.chordBeats * beat;
        const double span = m.chordBeats * beat;

        // Harmony: a held chord, or a harp's broken chord for the quiet pieces.
        if (m.feel == CALM) {
            // Eighth-note arpeggio over the triad with pattern root, third, fifth, third. For s %
            // 4 = 0, 1, 2, 3 the offsets are 0, 2, 4, 2.
            const int steps = m.chordBeats * 2;
            for (int s = 0; s < steps; ++s)
                AddTone(t, at + s * beat / 2, beat / 2, note(chord + (s % 4 == 3 ? 2 : s % 4 * 2), 0),
                        note(chord + (s % 4 == 3 ? 2 : s % 4 * 2), 0), 0.18, pluck);
        } else {
            // A held triad on degrees chord, chord + 2 and chord + 4, spanning the whole chord
            // slot.
            for (int k = 0; k < 3; ++k)
                AddTone(t, at, span, note(chord + 2 * k, 0), note(chord + 2 * k, 0), m.feel == DARK ? 0.12 : 0.09, pad);
        }

        // Bass: the chord's root, steady eighths when the piece drives on.
        const double root = note(chord, -2);
        // Driving pieces pulse on eighths, with accented on-beats at 0.3 and off-beats at 0.22.
        // Other busy or flowing pieces alternate root and fifth each beat, and the rest hold one
        // root note.
        if (m.feel == DRIVING) {
            for (int s = 0; s < m.chordBeats * 2; ++s)
                AddTone(t, at + s * beat / 2, beat * 0.45, root, root, s % 2 ? 0.22 : 0.3, bass);
        } else if (busy || m.feel == FLOWING) {
            for (int s = 0; s < m.chordBeats; ++s)
                AddTone(t, at + s * beat, beat * 0.8, s % 2 ? note(chord + 4, -2) : root,
                        s % 2 ? note(chord + 4, -2) : root, 0.28, bass);
        } else {
            AddTone(t, at, span * 0.9, root, root, 0.3, bass);
        }

        // Melody: chord tones on the chord's first beat, steps in between,
        // now and then a rest; quicker notes in the lively pieces.
        const int perBeat = m.feel == DRIVING || m.feel == FLOWING ? 2 : 1;
        // The melody runs in eighths for driving and flowing pieces and in quarters otherwise;
        // steps counts melody slots within one chord.
        const int steps = m.chordBeats * perBeat;
        const double stepLength = beat / perBeat;
        for (int s = 0; s < steps; ++s) {
            // Each chord starts on the chord tone nearest the current degree, where the earlier
            // tone wins a tie. From degree 5 over chord 4, tones 4, 6, 8 and 11 give 4 and 6 both
            // at distance 1, so 4 is kept.
            if (s == 0) {
                const int tones[] = {chord, chord + 2, chord + 4, chord + 7};
                int best = tones[0];
                for (int tone : tones)
                    if (std::abs(tone - degree) < std::abs(best - degree)) best = tone;
                degree = best;
            } else {
                // A skipped slot is a rest that leaves degree unchanged. After that the melody
                // walks one step up or down and sometimes jumps two more.
                if (rng.Uniform() < (m.feel == DARK ? 0.35 : 0.15)) continue;
                degree += rng.Below(2) ? 1 : -1;
                if (rng.Uniform() < 0.2) degree += rng.Below(2) ? 2 : -2;
            }
            // The melody is kept within degrees 0-11, a little under two octaves above the key's
            // next octave.
            degree = std::clamp(degree, 0, 11);
            int held = 1;
            while (s + held < steps && rng.Uniform() < (m.feel == CALM || m.feel == STATELY ? 0.45 : 0.15)) ++held;
            const double f = note(degree, 1);
            AddTone(t, at + s * stepLength, held * stepLength * 0.9, f, f, m.feel == DARK ? 0.22 : 0.3, lead);
            s += held - 1;
        }
        // Dark pieces add a soft bell on the fifth every second chord, halfway through it.
        if (m.feel == DARK && c % 2 == 1) AddBell(t, at + span * 0.5, note(chord + 4, 2), 0.12, 0.5);
    }

    // Drums for the marches and battles.
    if (busy) {
        for (int b = 0; b < m.beats; ++b) {
            const double at = b * beat;
            // The kick is a short sine falling from 130 to 45 Hz on every beat. A noise snare
            // joins on odd beats, and driving pieces add a high-passed hi-hat on each off-beat.
            AddTone(t, at, 0.12, 130, 45, 0.5, Voice{.attack = 0.002, .release = 0.02, .decay = 0.08});
            if (b % 2 == 1)
                AddNoise(t, rng, at, 0.14, 0.25, 4000, 2500, 0.001, 0.05);
            if (m.feel == DRIVING) AddNoise(t, rng, at + beat / 2, 0.04, 0.12, 6000, 6000, 0.001, 0.01, true);
        }
    }
    // Music is normalised to 70% of full scale, leaving headroom under the effects.
    return t.Finish(0.7);
}

// --- effects ----------------------------------------------------------------

// A blow: a burst of filtered noise over a low thud.
void Blow(Track& t, Rng& rng, double cutoff, double thud, double length) {
    // The noise cutoff falls to 30% of its start. The thud drops an octave over 80% of the length,
    // so a lower cutoff and thud give the duller blows.
    AddNoise(t, rng, 0, length, 0.8, cutoff, cutoff * 0.3, 0.002, length * 0.3);
    AddTone(t, 0, length * 0.8, thud, thud * 0.5, 0.7, Voice{.attack = 0.002, .release = 0.02, .decay = length * 0.4});
}

// Broken-chord bells: `notes` semitones above `base`, `gap` apart.
void Chimes(Track& t, double base, std::initializer_list<int> notes, double gap, double decay, double amp = 0.5) {
    int i = 0;
    // Notes start at 0, gap, 2 × gap and so on, each ringing five decay constants; any part past
    // the track's end is dropped.
    for (int n : notes) AddBell(t, gap * i++, MidiHz(base + n), amp, decay);
}

// Noise that rises over the first half while its cutoff sweeps low to high, then falls back from
// high to low while decaying.
void Whoosh(Track& t, Rng& rng, double length, double low, double high) {
    AddNoise(t, rng, 0, length / 2, 0.6, low, high, length / 2, 0);
    AddNoise(t, rng, length / 2, length / 2, 0.6, high, low, 0, length / 6);
}

// A crackling high-passed noise burst over a low buzzing square tone. at lets case 55 chain four
// of them with falling loudness.
void Zap(Track& t, Rng& rng, double at, double length, double amp) {
    AddNoise(t, rng, at, length, amp, 2500, 1200, 0.001, length * 0.35, true, 0.02);
    AddTone(t, at, length, 70, 55, amp * 0.5, Voice{.wave = Wave::Square, .attack = 0.001, .release = 0.01, .decay = length * 0.4});
}

// The rising notes play step seconds apart. A major chord with its octave then sounds slightly
// after the last one. For id 86, three notes at 0, 0.13 and 0.26 s lead to the chord at 0.416 s,
// which ends near 1.42 s within the 1.6 s track.
void Fanfare(Track& t, double base, std::initializer_list<int> notes, double step, double chordLength) {
    const Voice brass{.wave = Wave::Brass, .attack = 0.02, .release = 0.1, .vibratoHz = 5.5, .vibratoDepth = 0.003};
    int i = 0;
    for (int n : notes) {
        const double f = MidiHz(base + n);
        AddTone(t, step * i++, step * 0.85, f, f, 0.35, brass);
    }
    for (int n : {0, 4, 7, 12}) {
        const double f = MidiHz(base + n);
        AddTone(t, step * (i + 0.2), chordLength, f, f, 0.2, brass);
    }
}

// Every effect by id, after what the game plays it for.
std::vector<int16_t> SynthesizeEffect(int id) {
    // Each case replaces t with a track sized for its effect. Ids without a case keep the silent 1
    // s track, which Finish turns into all zeros. Effect tracks do not wrap, so sound beyond their
    // length is lost.
    Rng rng(static_cast<uint32_t>(id) * 7919u + 17u);
    auto make = [](double seconds) { return Track(kEffectRate, seconds, false); };
    const Voice soft{.wave = Wave::Soft, .attack = 0.01, .release = 0.08};
    const Voice square{.wave = Wave::Square, .attack = 0.005, .release = 0.03};
    // Most effects peak at 80% of full scale; the two tiny click sounds (87 and 90) lower this to
    // 50%.
    double peak = 0.8;
    Track t = make(1.0);
    switch (id) {
    // Weapon blows, by weapon kind: bright slashes to dull bludgeons.
    case 19: t = make(0.25); Blow(t, rng, 2500, 120, 0.22); break;
    case 20: t = make(0.25); Blow(t, rng, 5200, 160, 0.2); break;
    case 21: t = make(0.3); Blow(t, rng, 3800, 110, 0.26); break;
    case 22: t = make(0.3); Blow(t, rng, 1500, 80, 0.28); break;
    case 23: t = make(0.35); Blow(t, rng, 1000, 65, 0.32); break;
    case 24: t = make(0.25); Blow(t, rng, 6500, 190, 0.18); break;
    case 25: t = make(0.3); Blow(t, rng, 3000, 95, 0.25); AddBell(t, 0.01, 900, 0.2, 0.05, true); break;
    case 26: t = make(0.3); Blow(t, rng, 2000, 140, 0.25); break;
    case 27:  // blocked or critical: a clang
        t = make(0.7);
        AddNoise(t, rng, 0, 0.04, 0.6, 6000, 3000, 0.001, 0.01);
        AddBell(t, 0, 620, 0.6, 0.12, true);
        break;
    case 28: t = make(0.35); Whoosh(t, rng, 0.32, 600, 3500); break;  // missed
    case 29:  // knocked out: slumps and lands
        t = make(0.7);
        AddTone(t, 0, 0.4, 320, 90, 0.35, Voice{.wave = Wave::Saw, .attack = 0.01, .release = 0.05});
        Blow(t, rng, 500, 70, 0.25);
        break;
    // Shots: a twang or a click, then the flight.
    case 30: t = make(0.4); AddTone(t, 0, 0.15, 330, 300, 0.5, Voice{.wave = Wave::Soft, .attack = 0.001, .release = 0.05, .decay = 0.08}); Whoosh(t, rng, 0.3, 2000, 6000); break;
    case 31: t = make(0.4); AddNoise(t, rng, 0, 0.03, 0.8, 5000, 5000, 0.001, 0.01); Whoosh(t, rng, 0.3, 1500, 5000); break;
    case 32: t = make(0.45); AddTone(t, 0, 0.35, 180, 260, 0.3, Voice{.wave = Wave::Soft, .attack = 0.01, .release = 0.05, .tremoloHz = 18}); Whoosh(t, rng, 0.4, 800, 2500); break;
    case 33: t = make(0.35); Blow(t, rng, 4000, 200, 0.12); Whoosh(t, rng, 0.3, 2500, 7000); break;
    case 34: t = make(0.5); AddTone(t, 0, 0.4, 900, 400, 0.35, Voice{.wave = Wave::Sine, .attack = 0.005, .release = 0.05, .vibratoHz = 30, .vibratoDepth = 0.02}); break;
    // Item use sounds played to their end: little chimes.
    case 35: t = make(1.0); Chimes(t, 76, {0, 4, 7}, 0.12, 0.25); break;
    case 36: t = make(1.0); Chimes(t, 74, {0, 5, 9}, 0.12, 0.25); break;
    case 37: t = make(1.0); Chimes(t, 79, {7, 4, 0}, 0.12, 0.25); break;
    case 40: t = make(1.1); Chimes(t, 72, {0, 7, 12, 16}, 0.1, 0.25); break;
    case 41: t = make(1.1); Chimes(t, 77, {0, 2, 4, 7}, 0.1, 0.25); break;
    case 42: t = make(1.0); Chimes(t, 81, {0, -5, 0}, 0.14, 0.22); break;
    case 43: t = make(1.1); Chimes(t, 70, {0, 4, 7, 11}, 0.1, 0.28); break;
    case 38:  // a monster calls for help: a rising growl
        t = make(0.9);
        AddTone(t, 0, 0.8, 95, 170, 0.6, Voice{.wave = Wave::Saw, .attack = 0.05, .release = 0.08, .vibratoHz = 7, .vibratoDepth = 0.04});
        break;
    case 39:  // a monster cries for its creature: a howl
        t = make(1.2);
        AddTone(t, 0, 0.5, 300, 620, 0.5, Voice{.wave = Wave::Soft, .attack = 0.08, .release = 0.01, .vibratoHz = 6, .vibratoDepth = 0.02});
        AddTone(t, 0.5, 0.6, 620, 380, 0.5, Voice{.wave = Wave::Soft, .attack = 0.01, .release = 0.08, .vibratoHz = 6, .vibratoDepth = 0.02});
        break;
    // Breath and elements: roaring fire, biting wind, a foul hiss.
    case 44: t = make(0.9); AddNoise(t, rng, 0, 0.85, 0.7, 700, 2500, 0.15, 0.5, false, 0.01); break;
    case 45: t = make(0.9); AddNoise(t, rng, 0, 0.85, 0.7, 3000, 800, 0.2, 0.5, true); break;
    case 46: t = make(0.9); AddNoise(t, rng, 0, 0.85, 0.6, 1500, 1500, 0.1, 0.6, true); AddTone(t, 0, 0.8, 110, 100, 0.2, soft); break;
    case 47:  // a rising ward: a shimmer climbing
        t = make(0.9);
        for (int k = 0; k < 3; ++k)
            AddTone(t, k * 0.05, 0.7, 400.0 * (k + 1), 1600.0 * (k + 1) * 0.5, 0.25, Voice{.attack = 0.05, .release = 0.1, .tremoloHz = 12});
        break;
    case 48: t = make(0.45); AddTone(t, 0, 0.35, 220, 1300, 0.4, square); Whoosh(t, rng, 0.4, 1000, 4000); break;  // launch
    // Impacts of the bolt spells and special hits.
    case 49: t = make(0.6); AddNoise(t, rng, 0, 0.55, 0.8, 3000, 600, 0.002, 0.2, false, 0.03); Blow(t, rng, 1200, 80, 0.2); break;
    case 50: t = make(0.5); Zap(t, rng, 0, 0.45, 0.8); break;
    case 51: t = make(0.8); AddNoise(t, rng, 0, 0.2, 0.5, 4000, 4000, 0.001, 0.05, true); AddBell(t, 0.02, 1760, 0.4, 0.15); AddBell(t, 0.05, 2350, 0.3, 0.12); break;
    case 52: t = make(0.6); Blow(t, rng, 1800, 90, 0.3); AddBell(t, 0.02, 440, 0.25, 0.1, true); break;
    case 53: t = make(0.7); Whoosh(t, rng, 0.2, 3000, 8000); AddBell(t, 0.15, 330, 0.5, 0.15, true); break;
    // Bursts of the group spells: longer and heavier.
    case 54: t = make(1.4); AddNoise(t, rng, 0, 1.35, 0.8, 400, 1800, 0.2, 0.6, false, 0.02); AddTone(t, 0, 1.0, 70, 45, 0.4, soft); break;
    case 55: t = make(1.3); for (int k = 0; k < 4; ++k) Zap(t, rng, k * 0.28, 0.3, 0.6 - k * 0.1); break;
    case 56: t = make(1.5); AddNoise(t, rng, 0, 1.45, 0.6, 5000, 1200, 0.3, 0.7, true); for (int k = 0; k < 5; ++k) AddBell(t, 0.15 * k, 1500 + 230 * k, 0.15, 0.1); break;
    case 57: t = make(1.5); AddTone(t, 0, 1.2, 65, 55, 0.4, Voice{.wave = Wave::Saw, .attack = 0.2, .release = 0.25}); AddTone(t, 0, 1.2, 69, 58, 0.4, Voice{.wave = Wave::Saw, .attack = 0.2, .release = 0.25}); AddNoise(t, rng, 0, 1.45, 0.3, 300, 900, 0.3, 0.8); break;
    case 58: t = make(1.8); for (int n : {57, 60, 64}) AddTone(t, 0, 1.3, MidiHz(n), MidiHz(n), 0.25, Voice{.wave = Wave::Organ, .attack = 0.3, .release = 0.4, .vibratoHz = 5, .vibratoDepth = 0.004}); break;
    case 59: t = make(1.5); AddNoise(t, rng, 0, 1.45, 0.7, 250, 700, 0.1, 0.7); for (int k = 0; k < 3; ++k) AddTone(t, k * 0.3, 0.4, 600.0 - 120 * k, 200.0 - 40 * k, 0.25, square); break;
    // Spells of change, movement and the mind.
    case 60: t = make(0.8); AddTone(t, 0, 0.7, 300, 900, 0.45, Voice{.attack = 0.02, .release = 0.08, .vibratoHz = 14, .vibratoDepth = 0.08}); break;
    case 61: t = make(0.7); AddTone(t, 0, 0.6, 300, 2400, 0.45, Voice{.attack = 0.02, .release = 0.05, .tremoloHz = 20}); break;
    case 62: t = make(0.7); AddNoise(t, rng, 0, 0.65, 0.8, 350, 900, 0.08, 0.25); break;
    case 63: t = make(1.0); AddTone(t, 0, 0.9, 55, 55, 0.35, soft); Chimes(t, 67, {0, 3, 7, 12}, 0.15, 0.2, 0.35); break;
    case 64: t = make(0.8); for (int k = 0; k < 3; ++k) AddTone(t, k * 0.18, 0.2, MidiHz(76 - 3 * k), MidiHz(75 - 3 * k), 0.35, Voice{.attack = 0.01, .release = 0.06, .vibratoHz = 9, .vibratoDepth = 0.03}); break;
    case 65: t = make(0.6); AddTone(t, 0, 0.5, 800, 200, 0.4, square); break;
    case 66: t = make(0.8); AddBell(t, 0, 1568, 0.45, 0.15); AddBell(t, 0.16, 2093, 0.45, 0.18); break;
    case 67: t = make(0.9); for (int n : {72, 79, 84}) AddTone(t, 0, 0.6, MidiHz(n), MidiHz(n), 0.25, Voice{.wave = Wave::Organ, .attack = 0.05, .release = 0.2, .tremoloHz = 8}); break;
    case 68: t = make(0.7); AddTone(t, 0, 0.35, 300, 1200, 0.4, square); AddBell(t, 0.35, 1200, 0.35, 0.12); break;
    case 69: t = make(1.0); AddTone(t, 0, 0.9, 440, 700, 0.4, Voice{.attack = 0.1, .release = 0.1, .vibratoHz = 4, .vibratoDepth = 0.02}); break;
    // The last chime starts at 0.4 s and rings 1.25 s, so the 1.2 s track cuts its tail.
    case 70: t = make(1.2); Chimes(t, 72, {0, 4, 7, 12, 16, 19}, 0.08, 0.25, 0.35); break;  // healing sparkle
    case 71: t = make(0.9); Chimes(t, 79, {0, 7}, 0.18, 0.25); break;
    case 72: t = make(0.9); Chimes(t, 74, {0, 4, 0}, 0.15, 0.2); break;
    case 73: t = make(1.0); for (int n : {67, 71, 74}) AddTone(t, 0, 0.7, MidiHz(n), MidiHz(n), 0.22, Voice{.wave = Wave::Soft, .attack = 0.08, .release = 0.2, .tremoloHz = 6}); break;
    // Discoveries, doors, pits, traps and gates.
    case 74: t = make(1.0); Chimes(t, 84, {0, 4, 7, 12}, 0.07, 0.2); break;
    case 75: t = make(0.4); AddNoise(t, rng, 0, 0.02, 0.8, 5000, 5000, 0.001, 0.006); AddNoise(t, rng, 0.12, 0.03, 0.9, 3000, 3000, 0.001, 0.008); AddBell(t, 0.12, 1400, 0.2, 0.05, true); break;
    case 76: t = make(1.0); AddTone(t, 0, 0.6, 1200, 180, 0.4, Voice{.attack = 0.01, .release = 0.02}); Blow(t, rng, 600, 60, 0.3); break;
    case 77: t = make(0.9); for (int k = 0; k < 6; ++k) AddTone(t, k * 0.14, 0.11, k % 2 ? 660 : 880, k % 2 ? 660 : 880, 0.35, square); break;
    case 78: t = make(0.4); AddNoise(t, rng, 0, 0.02, 0.8, 4000, 4000, 0.001, 0.006); Blow(t, rng, 900, 90, 0.25); break;
    case 79: t = make(0.9); AddNoise(t, rng, 0, 0.85, 0.6, 6000, 3000, 0.05, 0.4, true); break;
    case 80: t = make(0.6); Zap(t, rng, 0, 0.5, 0.8); break;
    case 81: t = make(0.9); AddTone(t, 0, 0.4, 400, 1600, 0.4, Voice{.attack = 0.02, .release = 0.01, .vibratoHz = 12, .vibratoDepth = 0.05}); AddTone(t, 0.4, 0.4, 1600, 400, 0.4, Voice{.attack = 0.01, .release = 0.06, .vibratoHz = 12, .vibratoDepth = 0.05}); break;
    case 82: t = make(1.3); AddNoise(t, rng, 0, 1.25, 0.7, 250, 350, 0.1, 0, false, 0.005); AddTone(t, 0, 1.2, 55, 52, 0.3, Voice{.wave = Wave::Saw, .attack = 0.1, .release = 0.1, .tremoloHz = 9}); break;
    case 83: t = make(1.1); AddNoise(t, rng, 0, 1.05, 0.8, 150, 250, 0.05, 0.5, false, 0.01); break;
    case 84: t = make(0.9); AddTone(t, 0, 0.4, 170, 260, 0.25, Voice{.wave = Wave::Saw, .attack = 0.02, .release = 0.03, .vibratoHz = 23, .vibratoDepth = 0.06}); Chimes(t, 84, {0, 7}, 0.1, 0.15, 0.3); break;
    case 85: t = make(0.6); AddTone(t, 0, 0.2, 400, 2000, 0.35, soft); AddBell(t, 0.2, 2000, 0.35, 0.1); break;
    case 86: t = make(1.6); Fanfare(t, 60, {0, 4, 7}, 0.13, 0.9); break;  // level up
    case 87: t = make(0.08); AddNoise(t, rng, 0, 0.07, 0.6, 500, 300, 0.002, 0.02); AddTone(t, 0, 0.05, 95, 70, 0.5, Voice{.attack = 0.002, .release = 0.02, .decay = 0.02}); peak = 0.5; break;
    case 88: t = make(1.9); for (int n : {60, 64, 67, 72}) AddTone(t, 0, 1.3, MidiHz(n), MidiHz(n), 0.2, Voice{.wave = Wave::Organ, .attack = 0.5, .release = 0.5, .vibratoHz = 5, .vibratoDepth = 0.004}); break;
    case 89: t = make(2.0); for (int k = 0; k < 3; ++k) AddTone(t, k * 0.5, 0.45, MidiHz(76 - (k == 2 ? 7 : 3 * k)), MidiHz(76 - (k == 2 ? 7 : 3 * k)), 0.4, Voice{.wave = Wave::Soft, .attack = 0.04, .release = 0.3, .decay = 0.6}); break;
    case 90: t = make(0.04); AddTone(t, 0, 0.02, 1800, 1500, 0.6, Voice{.wave = Wave::Square, .attack = 0.001, .release = 0.01, .decay = 0.008}); peak = 0.5; break;
    case 91: t = make(0.5); Chimes(t, 79, {0, 5}, 0.08, 0.12, 0.4); break;
    case 92: t = make(0.4); AddBell(t, 0, 1319, 0.4, 0.1); break;
    case 93: t = make(0.4); AddBell(t, 0, 1760, 0.4, 0.1); break;
    case 94: t = make(1.1); Chimes(t, 67, {7, 12}, 0.2, 0.3); for (int n : {67, 71, 74}) AddTone(t, 0.4, 0.4, MidiHz(n), MidiHz(n), 0.12, Voice{.wave = Wave::Soft, .attack = 0.02, .release = 0.25}); break;
    default: break;
    }
    return t.Finish(peak);
}

// Little-endian, as WAV requires: 0x1234 is written as 0x34 then 0x12.
void Put16(std::vector<uint8_t>* out, uint32_t v) {
    out->push_back(static_cast<uint8_t>(v));
    out->push_back(static_cast<uint8_t>(v >> 8));
}

void Put32(std::vector<uint8_t>* out, uint32_t v) {
    Put16(out, v & 0xFFFF);
    Put16(out, v >> 16);
}

}  // namespace

int SoundSampleRate(int soundId) { return soundId < kFirstEffectSound ? kMusicRate : kEffectRate; }

std::vector<int16_t> SynthesizeSound(int soundId) {
    // Ids outside 0 to kSoundCount - 1 yield an empty sample list.
    if (soundId < 0 || soundId >= kSoundCount) return {};
    return soundId < kFirstEffectSound ? SynthesizeMusic(soundId) : SynthesizeEffect(soundId);
}

// Builds the fixed 44-byte PCM header followed by the samples. One second at 22050 Hz gives 44100
// data bytes, a file of 44144 bytes, and a RIFF size field of 44136.
std::vector<uint8_t> EncodeWav16(const std::vector<int16_t>& samples, int sampleRate) {
    const uint32_t dataBytes = static_cast<uint32_t>(samples.size() * 2);
    std::vector<uint8_t> out;
    out.reserve(44 + dataBytes);
    out.insert(out.end(), {'R', 'I', 'F', 'F'});
    // The RIFF size counts everything after this field: the 4-byte "WAVE" tag, the 24-byte fmt
    // chunk and the 8-byte data chunk header (36 bytes together), plus the data.
    Put32(&out, 36 + dataBytes);
    out.insert(out.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    Put32(&out, 16);
    Put16(&out, 1);  // PCM
    Put16(&out, 1);  // mono
    Put32(&out, static_cast<uint32_t>(sampleRate));
    // Byte rate and block align follow from mono 16-bit audio: 2 bytes per frame, so rate × 2
    // bytes per second.
    Put32(&out, static_cast<uint32_t>(sampleRate) * 2);
    Put16(&out, 2);
    Put16(&out, 16);
    out.insert(out.end(), {'d', 'a', 't', 'a'});
    Put32(&out, dataBytes);
    // The cast to uint16_t keeps the two's-complement bits, so negative samples are written
    // correctly.
    for (int16_t s : samples) Put16(&out, static_cast<uint16_t>(s));
    return out;
}

// Sounds are written in id order to the path listed for each id. The first failed write stops the
// loop and returns false with WriteFile's message, leaving earlier files in place.
bool WriteSoundFiles(const std::string& root, std::string* error) {
    for (int id = 0; id < kSoundCount; ++id) {
        const std::vector<uint8_t> bytes = EncodeWav16(SynthesizeSound(id), SoundSampleRate(id));
        if (!WriteFile(FileUnder(root, SoundPathTable()[id]), bytes, error)) return false;
    }
    return true;
}

// Building blocks of the music generator: oscillators, filters, noise, envelopes, the reverb,
// the delay and the master limiter. Everything runs at 44.1 kHz on floats; buffers are plain
// vectors of samples indexed from the start of the song. Noise comes from a seeded generator,
// so one seed always gives the same sound.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace music {

constexpr int sampleRate = 44100;
constexpr double pi = 3.14159265358979323846;

// Two channels of equal length.
struct Stereo {
    std::vector<float> l, r;
    void resize(size_t frames) { l.assign(frames, 0.0f); r.assign(frames, 0.0f); }
    size_t frames() const { return l.size(); }
};

// Frequency in Hz of a MIDI note number (69 = A4 = 440 Hz); fractional numbers glide.
double noteHz(double note);

// xorshift32: white noise in [-1, 1), reproducible from its seed.
struct Noise {
    uint32_t state;
    explicit Noise(uint32_t seed) : state(seed ? seed : 0x9e3779b9u) {}
    float next();
};

// A phase accumulator with band-limited (polyBLEP) saw and square.
struct Oscillator {
    double phase = 0.0;
    float saw(double increment);
    float square(double increment);
    float sine(double increment);
};

// Topology-preserving state-variable filter: stays stable while the cutoff moves.
struct Svf {
    float g = 0, k = 1, a1 = 0, a2 = 0, a3 = 0, ic1 = 0, ic2 = 0;
    float low = 0, band = 0, high = 0;
    void set(float cutoffHz, float q);
    void tick(float input);
};

// Stereo plate-like reverb (eight combs and four allpasses per side).
void reverbProcess(const Stereo& input, Stereo& output, float roomSize, float damping);

// Ping-pong delay with a darkened feedback path; adds its wet signal to output.
void delayProcess(const Stereo& input, Stereo& output, double delaySeconds, float feedback);

// Scales the signal so that no sample exceeds ceiling, with smooth gain changes: a look-ahead
// limiter that works on the whole song at once.
void limitPeaks(Stereo& signal, float ceiling, double releaseSeconds);

} // namespace music

// Signal processing for the music generator (see dsp.h).
#include "dsp.h"

#include <algorithm>
#include <cmath>
#include <deque>

namespace music {

double noteHz(double note)
{
    // Equal temperament around A4, twelve notes per doubling: note 81 gives 440 × 2 = 880 Hz and
    // note 60 about 261.6 Hz.
    return 440.0 * std::pow(2.0, (note - 69.0) / 12.0);
}

float Noise::next()
{
    // Three shift-xor steps scramble the 32-bit state; a zero state would stay zero for ever,
    // which the constructor avoids by replacing a zero seed.
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    // The top 24 bits, 0 to 16777215, scaled by 2/2^24 land in [0, 2), then shift down to [-1, 1).
    return static_cast<float>(state >> 8) * (2.0f / 16777216.0f) - 1.0f;
}

// Subtracts the step of a naive saw at its wrap, smeared over one sample either side.
static float polyBlep(double t, double dt)
{
    // Just after the wrap, t is rescaled to a fraction of one increment: with dt 0.01 and t 0.005
    // the result is 0.5 + 0.5 - 0.25 - 1 = -0.25.
    if (t < dt) {
        t /= dt;
        return static_cast<float>(t + t - t * t - 1.0);
    }
    // Just before the wrap the mirrored polynomial applies: t 0.995 maps to -0.5 and gives 0.25.
    if (t > 1.0 - dt) {
        t = (t - 1.0) / dt;
        return static_cast<float>(t * t + t + t + 1.0);
    }
    return 0.0f;
}

float Oscillator::saw(double increment)
{
    // The naive ramp 2·phase - 1 runs from -1 to 1; the correction is taken at the phase before it
    // advances, so it matches this sample's wrap.
    float v = static_cast<float>(2.0 * phase - 1.0) - polyBlep(phase, increment);
    phase += increment;
    if (phase >= 1.0) phase -= 1.0;
    return v;
}

float Oscillator::square(double increment)
{
    // Half a cycle ahead, so the second correction sits on the falling edge at 0.5 while the first
    // sits on the rising edge at 0.
    double half = phase + 0.5;
    if (half >= 1.0) half -= 1.0;
    float v = (phase < 0.5 ? 1.0f : -1.0f) + polyBlep(phase, increment) - polyBlep(half, increment);
    phase += increment;
    if (phase >= 1.0) phase -= 1.0;
    return v;
}

float Oscillator::sine(double increment)
{
    float v = static_cast<float>(std::sin(2.0 * pi * phase));
    phase += increment;
    if (phase >= 1.0) phase -= 1.0;
    return v;
}

void Svf::set(float cutoffHz, float q)
{
    // Clamping to 10 Hz .. 19845 Hz keeps the tan argument below pi/2, where it would blow up.
    cutoffHz = std::clamp(cutoffHz, 10.0f, 0.45f * sampleRate);
    // Prewarped integrator gain; k is the damping, so a larger q means less damping and a sharper
    // peak.
    g = static_cast<float>(std::tan(pi * cutoffHz / sampleRate));
    k = 1.0f / q;
    // a1..a3 fold the one-step implicit solution into products, so tick needs no division.
    a1 = 1.0f / (1.0f + g * (g + k));
    a2 = g * a1;
    a3 = g * a2;
}

void Svf::tick(float input)
{
    float v3 = input - ic2;
    float v1 = a1 * ic1 + a2 * v3;
    float v2 = ic2 + a2 * ic1 + a3 * v3;
    // Each integrator state is updated as 2·v - ic; set changes only coefficients, never this
    // state, which is why the cutoff can move between ticks without a jump.
    ic1 = 2.0f * v1 - ic1;
    ic2 = 2.0f * v2 - ic2;
    // Outputs hold until the next tick, so callers tick first and then read low, band or high.
    low = v2;
    band = v1;
    high = input - k * v1 - v2;
}

namespace {

// Reads what was written buffer.size() samples ago; store is a one-pole low-pass inside the loop,
// so damping 0 leaves echoes unchanged and higher damping dulls each repeat more.
struct Comb {
    std::vector<float> buffer;
    size_t index = 0;
    float store = 0;
    float process(float input, float feedback, float damping)
    {
        float out = buffer[index];
        store = out * (1.0f - damping) + store * damping;
        buffer[index] = input + store * feedback;
        if (++index == buffer.size()) index = 0;
        return out;
    }
};

struct Allpass {
    std::vector<float> buffer;
    size_t index = 0;
    float process(float input)
    {
        float delayed = buffer[index];
        float out = delayed - input;
        buffer[index] = input + delayed * 0.5f;
        if (++index == buffer.size()) index = 0;
        return out;
    }
};

} // namespace

void reverbProcess(const Stereo& input, Stereo& output, float roomSize, float damping)
{
    // Delay lengths in samples at 44.1 kHz; the right side is spread by 23 samples.
    constexpr int combLengths[8] = {1116, 1188, 1277, 1356, 1422, 1491, 1557, 1617};
    constexpr int allpassLengths[4] = {556, 441, 341, 225};
    constexpr int spread = 23;
    constexpr float inputGain = 0.015f;

    // Each side starts from zeroed lines, so no state carries between calls; the right side's
    // lines are 23 samples longer, which decorrelates the sides though both hear the same mono
    // feed.
    for (int side = 0; side < 2; ++side) {
        Comb combs[8];
        Allpass allpasses[4];
        for (int i = 0; i < 8; ++i) combs[i].buffer.assign(combLengths[i] + side * spread, 0.0f);
        for (int i = 0; i < 4; ++i) allpasses[i].buffer.assign(allpassLengths[i] + side * spread, 0.0f);
        const std::vector<float>& in = side ? input.r : input.l;
        std::vector<float>& out = side ? output.r : output.l;
        const std::vector<float>& other = side ? input.l : input.r;
        for (size_t n = 0; n < in.size(); ++n) {
            // Both channels are averaged and scaled down so eight summed combs stay in range.
            float x = (in[n] + other[n]) * 0.5f * inputGain;
            float acc = 0.0f;
            for (Comb& c : combs) acc += c.process(x, roomSize, damping);
            for (Allpass& a : allpasses) acc = a.process(acc);
            // Adds to output, so output needs at least in.size() frames and may already hold the
            // dry mix.
            out[n] += acc;
        }
    }
}

void delayProcess(const Stereo& input, Stereo& output, double delaySeconds, float feedback)
{
    // At 44.1 kHz, 0.25 s gives 11025 samples.
    const size_t length = static_cast<size_t>(delaySeconds * sampleRate);
    std::vector<float> lineL(length, 0.0f), lineR(length, 0.0f);
    Svf toneL, toneR;
    toneL.set(3200.0f, 0.7f);
    toneR.set(3200.0f, 0.7f);
    size_t index = 0;
    for (size_t n = 0; n < input.frames(); ++n) {
        float outL = lineL[index];
        float outR = lineR[index];
        // Ping-pong: the left input enters on the left, the echoes alternate sides.
        toneL.tick(outR * feedback);
        toneR.tick(outL * feedback);
        // The right line hears only the filtered left echo, so an input comes back after one
        // delay, crosses after two, and so on, each pass scaled by feedback and low-passed at 3200
        // Hz.
        lineL[index] = input.l[n] * 0.7f + input.r[n] * 0.3f + toneL.low;
        lineR[index] = toneR.low;
        output.l[n] += outL;
        output.r[n] += outR;
        if (++index == length) index = 0;
    }
}

void limitPeaks(Stereo& signal, float ceiling, double releaseSeconds)
{
    const size_t frames = signal.frames();
    if (frames == 0) return;
    constexpr size_t lookahead = 96;  // about 2 ms either side of a peak

    std::vector<float> target(frames);
    for (size_t n = 0; n < frames; ++n) {
        float peak = std::max(std::fabs(signal.l[n]), std::fabs(signal.r[n]));
        // Gain this frame alone needs: ceiling 0.9 and peak 1.2 give 0.75.
        target[n] = peak > ceiling ? ceiling / peak : 1.0f;
    }

    // Minimum over [n - lookahead, n + lookahead] with a monotonic queue.
    std::vector<float> held(frames);
    std::deque<size_t> window;
    size_t next = 0;
    for (size_t n = 0; n < frames; ++n) {
        size_t last = std::min(frames - 1, n + lookahead);
        for (; next <= last; ++next) {
            while (!window.empty() && target[window.back()] >= target[next]) window.pop_back();
            window.push_back(next);
        }
        while (window.front() + lookahead < n) window.pop_front();
        // The held gain reaches a peak's value 96 frames before it and keeps it 96 frames after.
        held[n] = target[window.front()];
    }

    // The mean of the held minimum over the same span never exceeds the target at its centre,
    // so the ramp is smooth and no peak passes the ceiling.
    std::vector<double> prefix(frames + 1, 0.0);
    for (size_t n = 0; n < frames; ++n) prefix[n + 1] = prefix[n] + held[n];
    // Release 0.1 s gives 1/4410 per sample; scaling by 1.05 - gain slows recovery near 1 without
    // stalling it, and smooth, never above 1, caps it.
    const float releaseStep = static_cast<float>(1.0 / (releaseSeconds * sampleRate));
    float gain = 1.0f;
    for (size_t n = 0; n < frames; ++n) {
        // The window is clipped at both ends, so the mean divides by the frames actually present.
        size_t lo = n >= lookahead ? n - lookahead : 0;
        size_t hi = std::min(frames, n + lookahead + 1);
        float smooth = static_cast<float>((prefix[hi] - prefix[lo]) / static_cast<double>(hi - lo));
        // Only the gain's recovery is slowed; any fall happens at once.
        gain = std::min(smooth, gain + releaseStep * (1.0f - gain + 0.05f));
        signal.l[n] *= gain;
        signal.r[n] *= gain;
    }
}

} // namespace music

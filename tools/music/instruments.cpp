// Synthesiser voices (see instruments.h).
#include "instruments.h"

#include <algorithm>
#include <cmath>

namespace music {

namespace {

// Seconds per sample; oscillator increments are Hz times dt.
constexpr double dt = 1.0 / sampleRate;

// Writes `seconds` of a voice, sample by sample from emit(t, left, right), into out from
// startTime on. The last 10 ms are faded, so a voice cut before it has died away never clicks.
template <typename Emit>
void writeVoice(Stereo& out, double startTime, double seconds, Emit emit)
{
    constexpr long long fadeFrames = sampleRate / 100;
    // Start is rounded to the nearest frame while count truncates, so a 0.5 s voice writes 22050
    // frames.
    const long long start = std::llround(startTime * sampleRate);
    const long long count = static_cast<long long>(seconds * sampleRate);
    for (long long i = 0; i < count; ++i) {
        long long n = start + i;
        if (n >= static_cast<long long>(out.frames())) break;
        float l = 0, r = 0;
        // emit runs even for frames before the buffer start, so oscillators and filters advance
        // and a voice begun at negative time joins in the right state; nothing past the buffer end
        // is computed.
        emit(static_cast<double>(i) * dt, l, r);
        if (n < 0) continue;
        // Linear fade over the last 441 frames: the final frame is scaled by 1/441.
        float fade = count - i < fadeFrames ? static_cast<float>(count - i) / fadeFrames : 1.0f;
        out.l[static_cast<size_t>(n)] += l * fade;
        out.r[static_cast<size_t>(n)] += r * fade;
    }
}

// Attack, full level while the note is held, then an exponential-like linear release.
float gate(double t, double attack, double held, double release)
{
    // An attack of zero skips this ramp, since t is never below zero.
    if (t < attack) return static_cast<float>(t / attack);
    if (t < held) return 1.0f;
    // held is a time from note start, not a length: release 0.2 s and t = held + 0.1 give r 0.5
    // and level 0.25.
    double r = (t - held) / release;
    return r >= 1.0 ? 0.0f : static_cast<float>((1.0 - r) * (1.0 - r));
}

// Inharmonic square partials, the metal of hats and cymbals.
struct Metal {
    Oscillator partials[6];
    float next()
    {
        constexpr double ratios[6] = {205.3, 304.4, 369.6, 522.7, 540.0, 800.0};
        float sum = 0;
        // Each partial runs at its ratio times 1.9 Hz, the first near 390 Hz.
        for (int i = 0; i < 6; ++i) sum += partials[i].square(ratios[i] * 1.9 * dt);
        return sum / 6.0f;
    }
};

void kick(const Voice& v, const Note& note, uint32_t seed, Stereo& out)
{
    Oscillator body;
    Noise noise(seed);
    Svf click;
    click.set(3000.0f, 0.7f);
    const double base = noteHz(note.pitch);
    writeVoice(out, note.time, v.decay * 4.0, [&](double t, float& l, float& r) {
        // Pitch starts 640 Hz above base; the 500 Hz part is gone within a few ms, the 140 Hz part
        // within about 0.1 s.
        double hz = base + 140.0 * std::exp(-t / 0.03) + 500.0 * std::exp(-t / 0.003);
        float amp = static_cast<float>(std::exp(-t / v.decay)) * std::min(1.0f, static_cast<float>(t / 0.0015));
        click.tick(noise.next());
        float x = body.sine(hz * dt) * amp + click.low * static_cast<float>(std::exp(-t / 0.004)) * 0.5f;
        // Soft clip normalised so an input of 1 still maps to 1.
        x = std::tanh(1.8f * x) / std::tanh(1.8f);
        l = r = x * note.velocity;
    });
}

void snare(const Voice& v, const Note& note, uint32_t seed, Stereo& out)
{
    Oscillator tone;
    Noise noise(seed);
    Svf band;
    band.set(v.cutoff, 0.6f);
    writeVoice(out, note.time, v.decay * 5.0, [&](double t, float& l, float& r) {
        // Body sine falls from 255 Hz to 185 Hz with a fixed 50 ms fade; only the noise follows
        // v.decay.
        float body = tone.sine((185.0 + 70.0 * std::exp(-t / 0.015)) * dt) * static_cast<float>(std::exp(-t / 0.05));
        band.tick(noise.next());
        float hiss = (band.band * 0.8f + band.high * 0.5f) * static_cast<float>(std::exp(-t / v.decay));
        float x = (body * 0.6f + hiss) * note.velocity;
        l = x;
        r = x;
    });
}

void clap(const Voice& v, const Note& note, uint32_t seed, Stereo& out)
{
    // Differently seeded noise and slightly different band centres per side give width.
    Noise noiseL(seed), noiseR(seed * 7u + 1u);
    Svf bandL, bandR;
    bandL.set(1300.0f, 1.2f);
    bandR.set(1450.0f, 1.2f);
    writeVoice(out, note.time, 0.6, [&](double t, float& l, float& r) {
        float env = 0;
        // Three 11 ms bursts at 0, 11 and 22 ms, each decaying with a 4 ms constant; taking the
        // max keeps each onset sharp.
        for (int k = 0; k < 3; ++k) {
            double s = t - k * 0.011;
            if (s >= 0 && s < 0.011) env = std::max(env, static_cast<float>(std::exp(-s / 0.004)));
        }
        // From 33 ms a tail at 0.7 follows v.decay; the voice length stays fixed at 0.6 s whatever
        // that decay.
        if (t >= 0.033) env = std::max(env, 0.7f * static_cast<float>(std::exp(-(t - 0.033) / v.decay)));
        bandL.tick(noiseL.next());
        bandR.tick(noiseR.next());
        l = bandL.band * env * note.velocity * 1.6f;
        r = bandR.band * env * note.velocity * 1.6f;
    });
}

void hat(const Voice& v, const Note& note, uint32_t seed, Stereo& out, double decay)
{
    Metal metal;
    Noise noise(seed);
    Svf highL, highR;
    highL.set(v.cutoff, 0.7f);
    highR.set(v.cutoff * 1.05f, 0.7f);
    writeVoice(out, note.time, decay * 6.0, [&](double t, float& l, float& r) {
        float m = metal.next();
        float env = static_cast<float>(std::exp(-t / decay)) * std::min(1.0f, static_cast<float>(t / 0.0008));
        // next is drawn twice per sample so the sides get different noise; the right filter also
        // sits 5% higher.
        highL.tick(m * 0.5f + noise.next() * 0.6f);
        highR.tick(m * 0.5f + noise.next() * 0.6f);
        l = highL.high * env * note.velocity;
        r = highR.high * env * note.velocity;
    });
}

// A cymbal wash; reversed, it swells into note.time + duration and stops there.
void crash(const Voice& v, const Note& note, uint32_t seed, Stereo& out, bool reversed)
{
    Metal metalL, metalR;
    metalR.partials[0].phase = 0.3;
    Noise noiseL(seed), noiseR(seed ^ 0x5bd1e995u);
    Svf highL, highR;
    highL.set(v.cutoff, 0.6f);
    highR.set(v.cutoff * 1.1f, 0.6f);
    // Reversed, the voice lasts exactly the note so it ends at note.time + duration; otherwise
    // four decays.
    const double length = reversed ? note.duration : v.decay * 4.0;
    writeVoice(out, note.time, length, [&](double t, float& l, float& r) {
        // Reversed, age counts down to zero at the end, so the level rises toward 1 there;
        // writeVoice still fades the last 10 ms.
        double age = reversed ? note.duration - t : t;
        float env = static_cast<float>(std::exp(-age / v.decay));
        if (!reversed) env *= std::min(1.0f, static_cast<float>(t / 0.001));
        highL.tick(metalL.next() * 0.4f + noiseL.next() * 0.7f);
        highR.tick(metalR.next() * 0.4f + noiseR.next() * 0.7f);
        l = highL.high * env * note.velocity;
        r = highR.high * env * note.velocity;
    });
}

void tom(const Voice& v, const Note& note, uint32_t seed, Stereo& out)
{
    Oscillator body;
    Noise noise(seed);
    const double base = noteHz(note.pitch);
    writeVoice(out, note.time, v.decay * 5.0, [&](double t, float& l, float& r) {
        // Starts at 1.7 times base and settles with a 40 ms constant.
        double hz = base * (1.0 + 0.7 * std::exp(-t / 0.04));
        float amp = static_cast<float>(std::exp(-t / v.decay));
        float x = (body.sine(hz * dt) + noise.next() * 0.15f * static_cast<float>(std::exp(-t / 0.01))) * amp;
        l = r = std::tanh(x * 1.5f) * note.velocity;
    });
}

// Noise through a band-pass that sweeps up (riser) or down (faller) over the note.
void sweep(const Voice& v, const Note& note, uint32_t seed, Stereo& out, bool up)
{
    Noise noiseL(seed), noiseR(seed * 31u + 7u);
    Svf bandL, bandR;
    const double from = up ? 250.0 : 9000.0;
    const double to = up ? 9000.0 : 120.0;
    int counter = 0;
    writeVoice(out, note.time, note.duration, [&](double t, float& l, float& r) {
        double p = t / note.duration;
        // Coefficients refresh every 16 samples, since set calls tan; the first sample always sets
        // them before any tick.
        if ((counter++ & 15) == 0) {
            // Exponential path: a riser at p 0.5 gives 250 · 36^0.5 = 1500 Hz.
            float hz = static_cast<float>(from * std::pow(to / from, p));
            bandL.set(hz, v.resonance);
            bandR.set(hz * 1.07f, v.resonance);
        }
        // Riser grows as p²; faller falls linearly after a 20 ms fade-in. A zero duration writes
        // no frames, so p is never computed.
        float env = up ? static_cast<float>(p * p) : static_cast<float>((1.0 - p) * std::min(1.0, t / 0.02));
        bandL.tick(noiseL.next());
        bandR.tick(noiseR.next());
        l = bandL.band * env * note.velocity;
        r = bandR.band * env * note.velocity;
    });
}

void boom(const Voice& v, const Note& note, uint32_t seed, Stereo& out)
{
    Oscillator body;
    Noise noise(seed);
    Svf low;
    low.set(400.0f, 0.7f);
    writeVoice(out, note.time, v.decay * 4.0, [&](double t, float& l, float& r) {
        // Pitch drops from 102 Hz to 32 Hz with a 120 ms constant.
        double hz = 32.0 + 70.0 * std::exp(-t / 0.12);
        float amp = static_cast<float>(std::exp(-t / v.decay)) * std::min(1.0f, static_cast<float>(t / 0.002));
        low.tick(noise.next());
        float x = body.sine(hz * dt) * amp + low.low * static_cast<float>(std::exp(-t / 0.15)) * 0.8f;
        l = r = std::tanh(x * 1.4f) * note.velocity;
    });
}

// Pitch in Hz at time t, sliding from glideFrom over the first 60 ms.
double pitchAt(const Note& note, double t)
{
    if (note.glideFrom <= 0 || t >= 0.06) return noteHz(note.pitch);
    // Interpolating note numbers makes the slide exponential in Hz: from 60 to 72, at 30 ms the
    // note is 66, about 370 Hz.
    return noteHz(note.glideFrom + (note.pitch - note.glideFrom) * (t / 0.06));
}

void bass(const Voice& v, const Note& note, uint32_t seed, Stereo& out, bool reese)
{
    Oscillator sub, saw1, saw2;
    // Seed's low 8 bits set the second saw's phase; it sounds only in reese mode.
    saw2.phase = (seed & 255) / 256.0;
    Svf filter;
    int counter = 0;
    writeVoice(out, note.time, note.duration + v.release, [&](double t, float& l, float& r) {
        double hz = pitchAt(note, t);
        if ((counter++ & 7) == 0)
            filter.set(v.cutoff + v.envelope * static_cast<float>(std::exp(-t / v.decay)), v.resonance);
        float raw;
        // Two saws 0.75% either side of pitch beat against each other.
        if (reese) raw = 0.5f * (saw1.saw(hz * 0.9925 * dt) + saw2.saw(hz * 1.0075 * dt));
        else raw = saw1.saw(hz * dt);
        filter.tick(raw);
        float amp = gate(t, v.attack, note.duration, v.release);
        float x = (sub.sine(hz * dt) * 0.75f + filter.low * 0.7f) * amp;
        if (reese) x = std::tanh(x * 1.6f) * 0.8f;
        l = r = x * note.velocity;
    });
}

// Detuned saws spread across the stereo field, through one low-pass per side.
void supersaw(const Voice& v, const Note& note, uint32_t seed, Stereo& out, int voices, double detuneCents,
              bool percussive)
{
    Oscillator osc[7];
    Noise phases(seed);
    // Random start phases in [0, 1) keep the saws out of step; osc holds seven, so voices must not
    // exceed 7.
    for (int i = 0; i < voices; ++i) osc[i].phase = (phases.next() + 1.0f) * 0.5f;
    Svf filterL, filterR;
    int counter = 0;
    const double length = percussive ? note.duration + v.decay * 5.0 : note.duration + v.release;
    writeVoice(out, note.time, length, [&](double t, float& l, float& r) {
        const double hz = pitchAt(note, t);
        if ((counter++ & 7) == 0) {
            float cut = v.cutoff + v.envelope * static_cast<float>(std::exp(-t / v.decay));
            filterL.set(cut, v.resonance);
            filterR.set(cut, v.resonance);
        }
        float sumL = 0, sumR = 0;
        for (int i = 0; i < voices; ++i) {
            // Offsets spread evenly from -1 to 1: with 7 voices the outer ones sit at
            // ±detuneCents, 22 cents giving about 0.987 and 1.013 times hz.
            double offset = voices > 1 ? (2.0 * i / (voices - 1) - 1.0) : 0.0;
            float s = osc[i].saw(hz * std::pow(2.0, offset * detuneCents / 1200.0) * dt);
            // The sign alternates with index so neighbours sit on opposite sides: width 1 puts
            // voice 0 fully right, voice 1 at 0.17 and voice 6 fully left.
            float pan = 0.5f + 0.5f * v.width * static_cast<float>(offset) * (i % 2 ? 1.0f : -1.0f);
            sumL += s * (1.0f - pan);
            sumR += s * pan;
        }
        filterL.tick(sumL / voices);
        filterR.tick(sumR / voices);
        float amp;
        // Percussive gate holds until duration + 4 decays and releases over one more, reaching
        // zero exactly where length ends.
        if (percussive)
            amp = static_cast<float>(std::exp(-t / v.decay)) * std::min(1.0f, static_cast<float>(t / v.attack)) *
                  gate(t, 0.0005, note.duration + v.decay * 4.0, v.decay);
        else
            amp = gate(t, v.attack, note.duration, v.release);
        l = filterL.low * amp * note.velocity * 2.0f;
        r = filterR.low * amp * note.velocity * 2.0f;
    });
}

void pluck(const Voice& v, const Note& note, uint32_t seed, Stereo& out)
{
    Oscillator a, b;
    b.phase = (seed % 97) / 97.0;
    Svf filter;
    int counter = 0;
    // Pitch is fixed from noteHz, so glideFrom has no effect here.
    const double hz = noteHz(note.pitch);
    writeVoice(out, note.time, note.duration + v.release + v.decay * 3.0, [&](double t, float& l, float& r) {
        if ((counter++ & 7) == 0)
            filter.set(v.cutoff + v.envelope * static_cast<float>(std::exp(-t / (v.decay * 0.4))), v.resonance);
        filter.tick(a.saw(hz * dt) * 0.6f + b.square(hz * 1.004 * dt) * 0.4f);
        float amp = static_cast<float>(std::exp(-t / v.decay)) * gate(t, 0.002, note.duration, v.release);
        l = r = filter.low * amp * note.velocity;
    });
}

void lead(const Voice& v, const Note& note, uint32_t seed, Stereo& out)
{
    Oscillator a, b, c;
    b.phase = 0.37;
    c.phase = (seed % 13) / 13.0;
    Svf filter;
    int counter = 0;
    writeVoice(out, note.time, note.duration + v.release, [&](double t, float& l, float& r) {
        // Vibrato comes in after a quarter second, as a player's would.
        double vibrato = t > 0.25 ? std::min(1.0, (t - 0.25) / 0.3) * 0.12 * std::sin(2.0 * pi * 5.5 * t) : 0.0;
        double hz = pitchAt(note, t) * std::pow(2.0, vibrato / 12.0);
        if ((counter++ & 7) == 0)
            filter.set(v.cutoff + v.envelope * static_cast<float>(std::exp(-t / v.decay)), v.resonance);
        // Saws ±0.3% apart; the square runs at half pitch, an octave below.
        float sa = a.saw(hz * 0.997 * dt), sb = b.saw(hz * 1.003 * dt), sq = c.square(hz * 0.5 * dt);
        filter.tick(sa * 0.45f + sb * 0.45f + sq * 0.25f);
        float amp = gate(t, v.attack, note.duration, v.release);
        float x = filter.low * amp * note.velocity;
        // Left drops by up to 30% with width, leaning the lead right.
        l = x * (1.0f - 0.3f * v.width);
        r = x;
    });
}

// Two-operator FM bell whose brightness fades faster than its level.
void bell(const Voice& v, const Note& note, uint32_t seed, Stereo& out)
{
    Oscillator carrier, modulator, carrier2;
    carrier2.phase = (seed % 7) / 7.0;
    const double hz = noteHz(note.pitch);
    writeVoice(out, note.time, note.duration + v.decay * 4.0, [&](double t, float& l, float& r) {
        // Index falls from 2.5 toward 0.3 with a 0.5 s constant, which dims the tone sooner than
        // the level.
        double index = 2.2 * std::exp(-t / 0.5) + 0.3;
        double m = modulator.sine(hz * 3.5 * dt) * index;
        // Modulation is added outside the carrier's own phase, so that phase is advanced by hand
        // below rather than through sine().
        double p = carrier.phase + m / (2.0 * pi);
        float x = static_cast<float>(std::sin(2.0 * pi * p));
        carrier.phase += hz * dt;
        if (carrier.phase >= 1.0) carrier.phase -= 1.0;
        float x2 = carrier2.sine(hz * 2.0 * dt) * 0.2f * static_cast<float>(std::exp(-t / 0.4));
        // Gate holds until duration + 3 decays and releases over one more, reaching zero exactly
        // at the voice's length.
        float amp = static_cast<float>(std::exp(-t / v.decay)) * std::min(1.0f, static_cast<float>(t / 0.002)) *
                    gate(t, 0.0, note.duration + v.decay * 3.0, v.decay);
        l = (x + x2) * amp * note.velocity;
        r = l;
    });
}

void sub(const Voice& v, const Note& note, Stereo& out)
{
    Oscillator osc;
    writeVoice(out, note.time, note.duration + v.release, [&](double t, float& l, float& r) {
        l = r = osc.sine(noteHz(note.pitch) * dt) * gate(t, v.attack, note.duration, v.release) * note.velocity;
    });
}

} // namespace

void renderNote(Instrument instrument, const Voice& voice, const Note& note, uint32_t seed, Stereo& out)
{
    // Pad and Stab share the seven-voice supersaw, Stab with wider detune and a percussive
    // envelope; Sub takes no seed. A value not listed writes nothing.
    switch (instrument) {
    case Instrument::Kick: kick(voice, note, seed, out); break;
    case Instrument::Snare: snare(voice, note, seed, out); break;
    case Instrument::Clap: clap(voice, note, seed, out); break;
    case Instrument::ClosedHat: hat(voice, note, seed, out, voice.decay); break;
    case Instrument::OpenHat: hat(voice, note, seed, out, voice.decay); break;
    case Instrument::Crash: crash(voice, note, seed, out, false); break;
    case Instrument::ReverseCrash: crash(voice, note, seed, out, true); break;
    case Instrument::Tom: tom(voice, note, seed, out); break;
    case Instrument::Riser: sweep(voice, note, seed, out, true); break;
    case Instrument::Faller: sweep(voice, note, seed, out, false); break;
    case Instrument::Boom: boom(voice, note, seed, out); break;
    case Instrument::Bass: bass(voice, note, seed, out, false); break;
    case Instrument::Reese: bass(voice, note, seed, out, true); break;
    case Instrument::Pad: supersaw(voice, note, seed, out, 7, 22.0, false); break;
    case Instrument::Pluck: pluck(voice, note, seed, out); break;
    case Instrument::Lead: lead(voice, note, seed, out); break;
    case Instrument::Bell: bell(voice, note, seed, out); break;
    case Instrument::Stab: supersaw(voice, note, seed, out, 7, 30.0, true); break;
    case Instrument::Sub: sub(voice, note, out); break;
    }
}

} // namespace music

// The mixer: renders every track, ducks what the kick needs room from, runs the sends through
// delay and reverb, slows the tape bus to a halt, dips the mix before each accent, fades and
// limits.
#include "song.h"

#include <algorithm>
#include <cmath>

namespace music {

namespace {

size_t frameAt(double seconds)
{
    return static_cast<size_t>(std::max(0.0, std::round(seconds * sampleRate)));
}

// 0..1 per frame: how far the kick pushes the ducked tracks down.
std::vector<float> sidechainEnvelope(const Song& song, size_t frames)
{
    std::vector<float> duck(frames, 0.0f);
    for (const Track& track : song.tracks) {
        if (!track.triggersSidechain) continue;
        for (const Note& note : track.notes) {
            size_t start = frameAt(note.time);
            for (size_t i = 0; i < frameAt(0.35) && start + i < frames; ++i) {
                double t = static_cast<double>(i) / sampleRate;
                float depth = t < 0.004 ? static_cast<float>(t / 0.004) : static_cast<float>(std::exp(-(t - 0.004) / 0.09));
                duck[start + i] = std::max(duck[start + i], depth * note.velocity);
            }
        }
    }
    return duck;
}

// Gain per frame for the mix: a short dip just before each accent (back to 1 at its time), so
// the accent lands on air and not on the tails of what came before.
std::vector<float> accentGaps(const Song& song, size_t frames)
{
    std::vector<float> gain(frames, 1.0f);
    constexpr double dipStart = 0.07, dipFall = 0.012, dipRise = 0.004;
    constexpr float floor = 0.25f;
    for (double accent : song.accents) {
        for (size_t n = frameAt(accent - dipStart); n < frameAt(accent) && n < frames; ++n) {
            double t = static_cast<double>(n) / sampleRate - (accent - dipStart);
            double toEnd = accent - static_cast<double>(n) / sampleRate;
            double shape = std::min({1.0, t / dipFall, toEnd / dipRise});
            gain[n] = std::min(gain[n], static_cast<float>(1.0 - (1.0 - floor) * shape));
        }
    }
    return gain;
}

// A varispeed read of the tape: the rate falls from 1 to 0 between start and stop.
void tapeStop(const Stereo& tape, Stereo& out, double start, double stop)
{
    const size_t first = frameAt(start);
    double position = static_cast<double>(first);
    for (size_t n = first; n < out.frames(); ++n) {
        double t = static_cast<double>(n - first) / sampleRate;
        double rate = std::pow(std::max(0.0, 1.0 - t / (stop - start)), 1.4);
        if (rate <= 0.0) break;
        size_t i = static_cast<size_t>(position);
        if (i + 1 >= tape.frames()) break;
        float f = static_cast<float>(position - static_cast<double>(i));
        float fade = static_cast<float>(std::min(1.0, rate * 3.0));
        out.l[n] += (tape.l[i] * (1.0f - f) + tape.l[i + 1] * f) * fade;
        out.r[n] += (tape.r[i] * (1.0f - f) + tape.r[i + 1] * f) * fade;
        position += rate;
    }
}

} // namespace

Stereo mixSong(const Song& song, float ceiling)
{
    const size_t frames = frameAt(song.lengthSeconds);
    Stereo main, tape, reverbSend, delaySend, scratch;
    for (Stereo* s : {&main, &tape, &reverbSend, &delaySend, &scratch}) s->resize(frames);

    const std::vector<float> duck = sidechainEnvelope(song, frames);
    const std::vector<float> gaps = accentGaps(song, frames);

    for (size_t ti = 0; ti < song.tracks.size(); ++ti) {
        const Track& track = song.tracks[ti];
        if (track.notes.empty()) continue;
        std::fill(scratch.l.begin(), scratch.l.end(), 0.0f);
        std::fill(scratch.r.begin(), scratch.r.end(), 0.0f);
        for (size_t ni = 0; ni < track.notes.size(); ++ni) {
            uint32_t seed = static_cast<uint32_t>(ti * 7919u + ni * 104729u + 1u);
            renderNote(track.instrument, track.voice, track.notes[ni], seed, scratch);
        }
        // Constant-power pan.
        const double angle = (track.pan + 1.0) * pi / 4.0;
        const float panL = static_cast<float>(std::cos(angle) * std::sqrt(2.0));
        const float panR = static_cast<float>(std::sin(angle) * std::sqrt(2.0));
        Stereo& bus = track.bus == Bus::Main ? main : tape;
        for (size_t n = 0; n < frames; ++n) {
            float g = track.gain * (1.0f - track.sidechain * duck[n]);
            float l = scratch.l[n] * g * panL;
            float r = scratch.r[n] * g * panR;
            bus.l[n] += l;
            bus.r[n] += r;
            if (track.bus == Bus::Tape) continue;  // the tape's echoes are sent after it stops
            reverbSend.l[n] += l * track.reverb;
            reverbSend.r[n] += r * track.reverb;
            delaySend.l[n] += l * track.delay;
            delaySend.r[n] += r * track.delay;
        }
    }

    Stereo stopped;
    stopped.resize(frames);
    tapeStop(tape, stopped, song.tapeStart, song.tapeStop);
    for (size_t n = 0; n < frames; ++n) {
        main.l[n] += stopped.l[n];
        main.r[n] += stopped.r[n];
        reverbSend.l[n] += stopped.l[n] * 0.3f;
        reverbSend.r[n] += stopped.r[n] * 0.3f;
    }

    Stereo echoes;
    echoes.resize(frames);
    delayProcess(delaySend, echoes, 0.3, 0.4f);
    for (size_t n = 0; n < frames; ++n) {
        reverbSend.l[n] += echoes.l[n] * 0.25f;
        reverbSend.r[n] += echoes.r[n] * 0.25f;
    }
    Stereo hall;
    hall.resize(frames);
    reverbProcess(reverbSend, hall, 0.86f, 0.35f);

    Stereo out;
    out.resize(frames);
    constexpr float reverbReturn = 2.5f, masterGain = 0.45f;
    const size_t fadeFrom = frameAt(song.fadeStart), fadeTo = frameAt(song.fadeEnd);
    // One-pole high-pass at 20 Hz keeps the subsonic part of the booms out of the limiter.
    const float hpCoefficient = static_cast<float>(std::exp(-2.0 * pi * 20.0 / sampleRate));
    float prevInL = 0, prevInR = 0, prevOutL = 0, prevOutR = 0;
    for (size_t n = 0; n < frames; ++n) {
        float gap = gaps[n];
        float l = (main.l[n] + echoes.l[n] + hall.l[n] * reverbReturn) * gap;
        float r = (main.r[n] + echoes.r[n] + hall.r[n] * reverbReturn) * gap;
        float fade = 1.0f;
        if (n >= fadeTo) fade = 0.0f;
        else if (n > fadeFrom) fade = static_cast<float>(std::pow(1.0 - double(n - fadeFrom) / double(fadeTo - fadeFrom), 1.5));
        float hl = hpCoefficient * (prevOutL + l - prevInL);
        float hr = hpCoefficient * (prevOutR + r - prevInR);
        prevInL = l;
        prevInR = r;
        prevOutL = hl;
        prevOutR = hr;
        out.l[n] = hl * fade * masterGain;
        out.r[n] = hr * fade * masterGain;
    }
    limitPeaks(out, ceiling, 0.12);
    return out;
}

} // namespace music

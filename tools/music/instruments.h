// The synthesiser voices of the music generator: drums made of noise and swept sines, and
// tonal voices (bass, pads, plucks, lead, bells, stabs) made of band-limited oscillators
// through state-variable filters. A note is rendered on its own, added into a stereo buffer
// at its start time; voices never share state, so the song renders in any order.
#pragma once

#include "dsp.h"

#include <cstdint>
#include <vector>

namespace music {

enum class Instrument {
    Kick, Snare, Clap, ClosedHat, OpenHat, Crash, ReverseCrash, Tom,
    Riser, Faller, Boom, Bass, Reese, Pad, Pluck, Lead, Bell, Stab, Sub,
};

// One note; times in seconds from the start of the song, pitch as a MIDI note number.
struct Note {
    double time = 0;
    double duration = 0;
    float pitch = 0;
    float velocity = 1;
    float glideFrom = 0;  // MIDI note the pitch slides from at the start; 0: no slide
};

// The voice's shape, read by the instruments that use it.
struct Voice {
    float cutoff = 2000;    // filter cutoff in Hz
    float resonance = 0.8f; // filter Q
    float envelope = 0;     // cutoff added at the note's start, in Hz, decaying
    float decay = 0.2f;     // seconds: amplitude or filter decay
    float attack = 0.005f;  // seconds
    float release = 0.1f;   // seconds
    float width = 0.5f;     // stereo spread of detuned voices, 0..1
};

// Adds one note of an instrument into out; seed makes its noise and phases reproducible.
void renderNote(Instrument instrument, const Voice& voice, const Note& note, uint32_t seed, Stereo& out);

} // namespace music

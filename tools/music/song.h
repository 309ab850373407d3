// The show's music: a score written in code, as tracks of notes placed on the song's time
// line, and the mixer that renders them into one limited stereo signal.
#pragma once

#include "instruments.h"

#include <string>
#include <vector>

namespace music {

// Where a track's signal goes: the mix, or the tape that slows to a stop when the train falls.
enum class Bus { Main, Tape };

struct Track {
    std::string name;
    Instrument instrument = Instrument::Kick;
    Voice voice;
    float gain = 1;       // linear
    float pan = 0;        // -1 left .. 1 right
    float reverb = 0;     // send level
    float delay = 0;      // send level
    float sidechain = 0;  // 0..1: how deep the kick ducks the track
    Bus bus = Bus::Main;
    bool triggersSidechain = false;
    std::vector<Note> notes;
};

struct Song {
    std::vector<Track> tracks;
    std::vector<double> accents;  // seconds: the mix dips just before each, so the accent lands on air
    double lengthSeconds = 0;
    double fadeStart = 0, fadeEnd = 0;  // master fade-out, seconds
    double tapeStart = 0, tapeStop = 0; // the tape bus plays from tapeStart and halts at tapeStop
};

// The whole score, the same on every call.
Song composeSong();

// Renders, mixes and limits the song; peaks stay at or below ceiling.
Stereo mixSong(const Song& song, float ceiling);

} // namespace music

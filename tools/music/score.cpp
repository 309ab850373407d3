// The score, section by section, in A minor. Every section has a tempo of its own that fits a
// whole number of bars between the scene changes at 13.0, 39.7, 51.0, 73.5, 83.5, 85.5 and
// 94.2 s, so each change falls on a downbeat; accents that the picture fixes (the intro's flash
// at 11.5 s, the greetings' flashes and build-ups) are placed by absolute time. The greetings
// run at 150 bpm from 94.2 s, where a sixteenth is 0.1 s and every accent falls on the grid.
#include "song.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <initializer_list>

namespace music {

namespace {

// A section's beat grid: bar and beat count from 0 at the section's start.
struct Grid {
    double start;
    double beatSeconds;
    // Beats run on across bar lines and may be fractional or negative. With the tower's grid
    // (start 13.0 s, 0.4171875 s a beat), at(8) is 13.0 + 32 × 0.4171875 = 26.35 s, and at(0, -2)
    // is 12.166 s, two beats before the section.
    double at(double bar, double beat = 0) const { return start + (bar * 4.0 + beat) * beatSeconds; }
    double beats(double count) const { return count * beatSeconds; }
};

// The tempo that fits bars of 4/4 exactly between two scene changes.
Grid fitted(double start, double end, int bars)
{
    // Four beats to a bar, so bar `bars` lands exactly on `end`. For the intro, 13.0 s over 8 bars
    // gives 13.0 / 32 = 0.40625 s a beat, or 147.7 bpm. `bars` must be above 0.
    return {start, (end - start) / (bars * 4.0)};
}

// One harmony in three registers: bassLine() callers read bass, chord() reads pad, and arpeggio()
// and the greetings' build-up arpeggios read arp.
struct Chord {
    int bass;                  // root for the bass, octave 1
    std::array<int, 3> pad;    // close voicing around C4
    std::array<int, 4> arp;    // tones for arpeggios, from A4 up
};

// MIDI note numbers.
constexpr int A1 = 33, C2 = 36, D2 = 38, E1 = 28, F1 = 29, G1 = 31;
constexpr int G4s = 68, A4 = 69, B4 = 71, C5 = 72, D5 = 74, E5 = 76, F5 = 77, G5 = 79, G5s = 80;
constexpr int A5 = 81, B5 = 83, C6 = 84, D6 = 86, E6 = 88, F6 = 89;

// Each chord is bass root, pad voicing and arpeggio tones as MIDI numbers. Am's pad 57 60 64 is A3
// C4 E4, and its arp 69 72 76 81 is A4 C5 E5 A5. E's 56 and 68 give its G sharp.
const Chord Am{A1, {57, 60, 64}, {69, 72, 76, 81}};
const Chord F{F1, {57, 60, 65}, {69, 72, 77, 81}};
const Chord C{C2, {55, 60, 64}, {67, 72, 76, 79}};
const Chord G{G1, {55, 59, 62}, {67, 71, 74, 79}};
const Chord E{E1, {56, 59, 64}, {68, 71, 76, 80}};
const Chord Dm{D2, {57, 62, 65}, {69, 74, 77, 81}};

// Beat and length are counted in the beats of whatever grid melody() is given, so one phrase plays
// at any section's tempo. Each list is in rising beat order, which melody()'s early break relies
// on.
struct MelodyNote {
    double beat;  // from the first bar of the phrase
    double length;
    int pitch;
};

// The main theme over Am F C G, and its answer over Am F G E.
const std::initializer_list<MelodyNote> themeA = {
    {0, 1.5, A4}, {1.5, 0.5, C5}, {2, 1, E5}, {3, 0.5, D5}, {3.5, 0.5, C5},
    {4, 1.5, A4}, {5.5, 0.5, C5}, {6, 1, F5}, {7, 0.5, E5}, {7.5, 0.5, C5},
    {8, 1.5, 67}, {9.5, 0.5, C5}, {10, 1, E5}, {11, 1, G5},
    {12, 1.5, D5}, {13.5, 0.5, B4}, {14, 1, 67}, {15, 0.5, A4}, {15.5, 0.5, B4},
};
const std::initializer_list<MelodyNote> themeAnswer = {
    {0, 1.5, A4}, {1.5, 0.5, C5}, {2, 1, E5}, {3, 1, A5},
    {4, 0.5, G5}, {4.5, 1, F5}, {5.5, 0.5, E5}, {6, 1, F5}, {7, 1, C5},
    {8, 1.5, D5}, {9.5, 0.5, C5}, {10, 1, B4}, {11, 1, D5},
    {12, 2, E5}, {14, 1, G4s}, {15, 1, B4},
};
// The road's own tune over F G Am Am F G C E.
const std::initializer_list<MelodyNote> themeRoad = {
    {0, 0.5, C5}, {0.5, 0.5, F5}, {1, 1.5, A5}, {2.5, 0.5, G5}, {3, 1, F5},
    {4, 0.5, D5}, {4.5, 0.5, G5}, {5, 1.5, B5}, {6.5, 0.5, A5}, {7, 1, G5},
    {8, 1, E5}, {9, 1, A5}, {10, 1.5, C6}, {11.5, 0.5, B5},
    {12, 2, A5}, {14, 1, E5}, {15, 1, G5},
    {16, 0.5, F5}, {16.5, 0.5, A5}, {17, 1.5, C6}, {18.5, 0.5, A5}, {19, 1, F5},
    {20, 0.5, G5}, {20.5, 0.5, B5}, {21, 1.5, D6}, {22.5, 0.5, B5}, {23, 1, G5},
    {24, 0.5, E5}, {24.5, 0.5, G5}, {25, 1, C6}, {26, 1, B5}, {27, 1, G5},
    {28, 2, G5s}, {30, 1, B5}, {31, 1, E6},
};
// The climax over F G Am C F E, ending on A.
const std::initializer_list<MelodyNote> themeClimax = {
    {0, 1, A5}, {1, 0.5, C6}, {1.5, 0.5, A5}, {2, 1, G5}, {3, 1, F5},
    {4, 1, G5}, {5, 0.5, B5}, {5.5, 0.5, D6}, {6, 1, B5}, {7, 1, G5},
    {8, 1.5, A5}, {9.5, 0.5, C6}, {10, 1.5, E6}, {11.5, 0.5, D6},
    {12, 1, C6}, {13, 0.5, B5}, {13.5, 0.5, A5}, {14, 2, G5},
    {16, 0.5, F5}, {16.5, 0.5, A5}, {17, 1, C6}, {18, 0.5, A5}, {18.5, 0.5, C6}, {19, 1, F6},
    {20, 2, E6}, {22, 0.5, D6}, {22.5, 0.5, C6}, {23, 0.5, B5}, {23.5, 0.5, G5s},
};
// The tunnel's riff, two bars over Am, then over F G and F E.
const std::initializer_list<MelodyNote> riffTunnel = {
    {0, 0.5, A5}, {0.5, 0.5, E5}, {1, 0.5, G5}, {1.5, 1, A5}, {2.5, 0.5, C6}, {3, 1, B5},
    {4, 1.5, A5}, {6, 0.5, G5}, {6.5, 0.5, E5}, {7, 1, D5},
    {8, 0.5, A5}, {8.5, 0.5, F5}, {9, 0.5, G5}, {9.5, 1, A5}, {10.5, 0.5, C6}, {11, 1, D6},
    {12, 1.5, B5}, {14, 0.5, G5}, {14.5, 0.5, D5}, {15, 1, G5},
    {16, 0.5, A5}, {16.5, 0.5, E5}, {17, 0.5, G5}, {17.5, 1, A5}, {18.5, 0.5, C6}, {19, 1, B5},
    {20, 1.5, A5}, {22, 0.5, G5}, {22.5, 0.5, E5}, {23, 1, D5},
    {24, 0.5, A5}, {24.5, 0.5, F5}, {25, 0.5, G5}, {25.5, 1, A5}, {26.5, 0.5, C6}, {27, 1, D6},
    {28, 2, E6}, {30, 0.5, B5}, {30.5, 0.5, G5s}, {31, 1, E5},
};
// The ending's slow bell tune over Fmaj7 Em7 Dm7 Esus4-E.
const std::initializer_list<MelodyNote> themeEnding = {
    {0, 1.5, E5}, {1.5, 0.5, D5}, {2, 2, C5},
    {4, 1.5, B4}, {5.5, 0.5, C5}, {6, 2, D5},
    {8, 1.5, A4}, {9.5, 0.5, C5}, {10, 2, F5},
    {12, 2, E5}, {14, 1, B4}, {15, 1, G4s},
};

// Every note of the score passes through here and is appended in call order. Nothing sorts or
// merges notes, so two calls with the same time and pitch give two stacked notes.
void add(Track& track, double time, double duration, float pitch, float velocity, float glideFrom = 0)
{
    Note note;
    note.time = time;
    note.duration = duration;
    note.pitch = pitch;
    note.velocity = velocity;
    note.glideFrom = glideFrom;
    track.notes.push_back(note);
}

// Sixteenth steps from a bar on: 'x' full, 'o' soft, anything else a rest. Longer strings
// run on into the next bars.
void steps(Track& track, const Grid& grid, double bar, const char* pattern, float velocity, float pitch = 36,
           double lengthBeats = 0.25)
{
    // Step i sits i sixteenths after the bar, so a 32-character pattern covers this bar and the
    // next. Each note lasts lengthBeats, whatever the spacing. An 'o' at velocity 0.8 plays at
    // 0.44.
    for (int i = 0; pattern[i]; ++i) {
        if (pattern[i] != 'x' && pattern[i] != 'o') continue;
        add(track, grid.at(bar, i * 0.25), grid.beats(lengthBeats), pitch,
            pattern[i] == 'x' ? velocity : velocity * 0.55f);
    }
}

// A bass line in sixteenths: 'x' the root, 'O' its octave, '5' its fifth, '-' holds the note
// before, anything else a rest.
void bassLine(Track& track, const Grid& grid, double bar, const char* pattern, int root, float velocity)
{
    // Only 'x', 'O' and '5' start notes. A '-' or any other character falls to the default and is
    // skipped; a '-' has already lengthened the note before it.
    for (int i = 0; pattern[i]; ++i) {
        int pitch;
        switch (pattern[i]) {
        case 'x': pitch = root; break;
        case 'O': pitch = root + 12; break;
        case '5': pitch = root + 7; break;
        default: continue;
        }
        // Counts the note's own step plus the dashes that follow it; the string's terminating zero
        // ends the scan. In "x-----x." the first note spans 6 sixteenths (1.5 beats) and sounds
        // for 1.275 beats, since the 0.85 shortening leaves a gap before the next note.
        int length = 1;
        while (pattern[i + length] == '-') ++length;
        add(track, grid.at(bar, i * 0.25), grid.beats(length * 0.25) * 0.85, static_cast<float>(pitch), velocity);
    }
}

// Arpeggio in sixteenths: digits 0-3 pick the chord's arpeggio tones, 4-7 the same an octave up.
void arpeggio(Track& track, const Grid& grid, double bar, const Chord& chord, const char* pattern, float velocity)
{
    for (int i = 0; pattern[i]; ++i) {
        char c = pattern[i];
        if (c < '0' || c > '7') continue;
        int index = c - '0';
        // Index 6 on Am picks arp[2] = 76 and adds an octave, giving 88. Characters outside
        // '0'..'7' are rests.
        int pitch = chord.arp[static_cast<size_t>(index % 4)] + (index >= 4 ? 12 : 0);
        // Notes on a beat (every fourth step) keep full velocity; the three between get 0.75 of
        // it.
        float accent = (i % 4 == 0) ? 1.0f : 0.75f;
        add(track, grid.at(bar, i * 0.25), grid.beats(0.25), static_cast<float>(pitch), velocity * accent);
    }
}

// maxBeat cuts the phrase: notes starting at or after it are dropped, and a note running past it
// is shortened to end there.
void melody(Track& track, const Grid& grid, double bar, std::initializer_list<MelodyNote> notes, int transpose,
            float velocity, double maxBeat = 1e9)
{
    // Holds the previous note's untransposed pitch. A value of 0 marks the phrase's first note,
    // which never slides.
    int previous = 0;
    for (const MelodyNote& n : notes) {
        if (n.beat >= maxBeat) break;
        double length = std::min(n.length, maxBeat - n.beat);
        // Short steps to a neighbouring note slide, like a played lead.
        bool slide = previous && n.length <= 0.5 && std::abs(n.pitch - previous) <= 2;
        // In themeA, D5 (74) on beat 3 follows E5 (76): it is two semitones away and half a beat
        // long, so it glides from E5 transposed the same way. C5 at beat 1.5 follows A4, three
        // semitones off, so it starts without a glide. The test reads the written length, not the
        // length cut by maxBeat.
        float glide = slide ? static_cast<float>(previous + transpose) : 0.0f;
        // Each note sounds for 95% of its length, leaving a small gap before the next.
        add(track, grid.at(bar, n.beat), grid.beats(length) * 0.95, static_cast<float>(n.pitch + transpose),
            velocity, glide);
        previous = n.pitch;
    }
}

// Adds the three pad tones with one start, length and velocity. A transpose of 12 lifts them an
// octave, as the accent stabs and the doubled pads use.
void chord(Track& track, double time, double duration, const Chord& c, float velocity, int transpose = 0)
{
    for (int pitch : c.pad) add(track, time, duration, static_cast<float>(pitch + transpose), velocity);
}

// A swell (riser, reversed cymbal) that starts `seconds` before a downbeat and stops just
// short of it, so the downbeat's own attack stands out.
void swellInto(Track& track, double downbeat, double seconds, float velocity)
{
    // The intro's swellInto(riser, 11.5, 4.0) adds a note from 7.5 s lasting 3.95 s, so it ends at
    // 11.45 s. `seconds` must exceed clearance for the length to stay positive.
    constexpr double clearance = 0.05;
    add(track, downbeat - seconds, seconds - clearance, 0, velocity);
}

// Hits every step seconds from `from` up to (not including) `to`, velocity rising.
void roll(Track& track, double from, double to, double step, float velocityFrom, float velocityTo, float pitch = 60)
{
    // The 1e-6 keeps a quotient that falls a hair short of a whole number from losing a hit. From
    // 10.3 to 11.45 s at 0.1 s, floor(11.5) gives 11 hits, from 10.3 to 11.3 s; `to` itself is
    // never reached.
    int count = static_cast<int>(std::floor((to - from) / step + 1e-6));
    for (int i = 0; i < count; ++i) {
        // Velocity steps linearly from velocityFrom on the first hit to velocityTo on the last.
        // The max(1, count − 1) keeps a single hit from dividing by zero; that hit plays at
        // velocityFrom.
        float v = velocityFrom + (velocityTo - velocityFrom) * static_cast<float>(i) / static_cast<float>(std::max(1, count - 1));
        add(track, from + i * step, step, pitch, v);
    }
}

// Arguments follow Track's fields. Pan runs from −1 (left) to 1 (right) for the mixer's
// constant-power pan. Reverb and delay are send amounts, and sidechain is how deeply the kick
// envelope ducks the track.
Track makeTrack(const char* name, Instrument instrument, Voice voice, float gain, float pan, float reverb,
                float delay, float sidechain, Bus bus = Bus::Main)
{
    Track t;
    t.name = name;
    t.instrument = instrument;
    t.voice = voice;
    t.gain = gain;
    t.pan = pan;
    t.reverb = reverb;
    t.delay = delay;
    t.sidechain = sidechain;
    t.bus = bus;
    return t;
}

// Positional builder in Voice's field order. Width stays at 0.5 unless it is given.
Voice voice(float cutoff, float resonance, float envelope, float decay, float attack, float release, float width = 0.5f)
{
    Voice v;
    v.cutoff = cutoff;
    v.resonance = resonance;
    v.envelope = envelope;
    v.decay = decay;
    v.attack = attack;
    v.release = release;
    v.width = width;
    return v;
}

// Every instrument of the song, as one band whose tracks the sections fill.
struct Band {
    // Section functions fill these tracks' notes. composeSong later marks kick, accentKick and
    // tapeKick as the tracks whose hits drive the mixer's duck envelope.
    Track kick = makeTrack("kick", Instrument::Kick, voice(0, 0, 0, 0.22f, 0, 0), 0.75f, 0, 0.02f, 0, 0);
    Track snare = makeTrack("snare", Instrument::Snare, voice(2500, 0.7f, 0, 0.13f, 0, 0), 0.5f, 0.05f, 0.25f, 0, 0);
    Track clap = makeTrack("clap", Instrument::Clap, voice(0, 0, 0, 0.11f, 0, 0), 0.6f, -0.05f, 0.3f, 0.05f, 0);
    Track hat = makeTrack("hat", Instrument::ClosedHat, voice(8000, 0.7f, 0, 0.028f, 0, 0), 0.45f, 0.25f, 0.05f, 0, 0.2f);
    Track openHat = makeTrack("open hat", Instrument::OpenHat, voice(7000, 0.7f, 0, 0.16f, 0, 0), 0.38f, -0.2f, 0.08f, 0, 0.3f);
    Track crash = makeTrack("crash", Instrument::Crash, voice(4000, 0.6f, 0, 0.9f, 0, 0), 0.32f, 0, 0.2f, 0, 0);
    Track reverseCrash = makeTrack("reverse crash", Instrument::ReverseCrash, voice(3500, 0.6f, 0, 0.5f, 0, 0), 0.28f, 0, 0.3f, 0, 0);
    Track tom = makeTrack("tom", Instrument::Tom, voice(0, 0, 0, 0.18f, 0, 0), 0.5f, 0, 0.2f, 0, 0);
    Track riser = makeTrack("riser", Instrument::Riser, voice(0, 2.5f, 0, 0, 0, 0), 0.55f, 0, 0.3f, 0.1f, 0);
    Track faller = makeTrack("faller", Instrument::Faller, voice(0, 2.0f, 0, 0, 0, 0), 0.6f, 0, 0.4f, 0, 0);
    Track boom = makeTrack("boom", Instrument::Boom, voice(0, 0, 0, 0.7f, 0, 0), 0.7f, 0, 0.2f, 0, 0);
    // The mixer multiplies gain by (1 − sidechain × duck), so at 0.6 the bass loses up to 60%
    // under a full-velocity kick. Drums, swells, bells and accents here have 0 and never duck.
    Track bass = makeTrack("bass", Instrument::Bass, voice(500, 1.2f, 1400, 0.09f, 0.003f, 0.03f), 0.5f, 0, 0, 0, 0.6f);
    Track reese = makeTrack("reese", Instrument::Reese, voice(700, 1.0f, 900, 0.15f, 0.004f, 0.04f), 0.48f, 0, 0.03f, 0, 0.5f);
    Track pad = makeTrack("pad", Instrument::Pad, voice(2200, 0.7f, 0, 0.3f, 0.08f, 0.35f, 0.9f), 0.26f, 0, 0.35f, 0.05f, 0.55f);
    // Uses the same instrument as pad, but with a 1.4 s attack and 1.6 s release for the slow
    // intro and ending chords, and no ducking.
    Track softPad = makeTrack("soft pad", Instrument::Pad, voice(1300, 0.8f, 0, 0.3f, 1.4f, 1.6f, 1.0f), 0.24f, 0, 0.5f, 0.1f, 0);
    Track pluck = makeTrack("pluck", Instrument::Pluck, voice(500, 1.4f, 4500, 0.22f, 0, 0.03f), 0.22f, 0.3f, 0.2f, 0.3f, 0.4f);
    Track lead = makeTrack("lead", Instrument::Lead, voice(2600, 1.1f, 2500, 0.25f, 0.006f, 0.12f), 0.34f, 0, 0.3f, 0.25f, 0.15f);
    Track leadLow = makeTrack("lead low", Instrument::Lead, voice(1800, 1.0f, 1500, 0.25f, 0.006f, 0.12f), 0.2f, -0.2f, 0.25f, 0.1f, 0.15f);
    Track bell = makeTrack("bell", Instrument::Bell, voice(0, 0, 0, 1.2f, 0, 0), 0.22f, -0.15f, 0.45f, 0.35f, 0);
    Track sub = makeTrack("sub", Instrument::Sub, voice(0, 0, 0, 0, 0.8f, 1.2f), 0.35f, 0, 0, 0, 0);

    // The accents: the hits the picture is cut to.
    Track accentKick = makeTrack("accent kick", Instrument::Kick, voice(0, 0, 0, 0.35f, 0, 0), 0.8f, 0, 0.05f, 0, 0);
    // The accent hits sit on tracks of their own, so clearAround can strip groove drums near an
    // accent without touching the hits on it.
    Track accentSnare = makeTrack("accent snare", Instrument::Snare, voice(2200, 0.7f, 0, 0.2f, 0, 0), 0.55f, 0, 0.4f, 0, 0);
    Track accentCrash = makeTrack("accent crash", Instrument::Crash, voice(3500, 0.6f, 0, 1.1f, 0, 0), 0.42f, 0, 0.3f, 0, 0);
    Track accentBoom = makeTrack("accent boom", Instrument::Boom, voice(0, 0, 0, 0.8f, 0, 0), 0.75f, 0, 0.25f, 0, 0);
    Track accentStab = makeTrack("accent stab", Instrument::Stab, voice(1400, 1.0f, 6500, 0.22f, 0.001f, 0.1f, 1.0f), 0.42f, 0, 0.4f, 0.25f, 0);
    Track accentArp = makeTrack("accent arp", Instrument::Pluck, voice(700, 1.5f, 5000, 0.18f, 0, 0.03f), 0.2f, -0.3f, 0.3f, 0.35f, 0);

    // The bar that plays on while the tape slows down.
    Track tapeKick = makeTrack("tape kick", Instrument::Kick, voice(0, 0, 0, 0.22f, 0, 0), 0.75f, 0, 0.02f, 0, 0, Bus::Tape);
    // The tape tracks reuse the main voices (tapePad with a shorter 0.02 s attack) but go to
    // Bus::Tape. mixSong plays that bus only through its varispeed stop, never straight into the
    // mix.
    Track tapeBass = makeTrack("tape bass", Instrument::Bass, voice(500, 1.2f, 1400, 0.09f, 0.003f, 0.03f), 0.5f, 0, 0, 0, 0, Bus::Tape);
    Track tapePad = makeTrack("tape pad", Instrument::Pad, voice(2200, 0.7f, 0, 0.3f, 0.02f, 0.35f, 0.9f), 0.26f, 0, 0.2f, 0, 0, Bus::Tape);
    Track tapeLead = makeTrack("tape lead", Instrument::Lead, voice(2600, 1.1f, 2500, 0.25f, 0.006f, 0.12f), 0.34f, 0, 0.2f, 0, 0, Bus::Tape);
    Track tapeHat = makeTrack("tape hat", Instrument::OpenHat, voice(7000, 0.7f, 0, 0.16f, 0, 0), 0.38f, 0, 0.05f, 0, 0, Bus::Tape);
};

// Scene changes and the intro's flash, in seconds.
constexpr double towerStart = 13.0, tunnelStart = 39.7, roadStart = 51.0, road2Start = 73.5;
// Each section fits its grid between its own start and the next change, so its last bar ends on
// that change.
constexpr double fallStart = 83.5, endingStart = 85.5, greetingsStart = 94.2, introFlash = 11.5;

void intro(Band& b, Song& song)
{
    // Bar 3 falls at 3 × 4 × 0.40625 = 4.875 s, bar 5 at 8.125 s and bar 7 at 11.375 s. That is
    // why the flash at 11.5 s misses bar 7's downbeat and is placed by time.
    const Grid g = fitted(0.0, towerStart, 8);  // 147.7 bpm, mostly felt, hardly heard
    // Pads and a low drone under a bell that comes in at bar 1.
    add(b.softPad, 0.0, g.at(3), 57, 0.8f);
    add(b.softPad, 0.0, g.at(3), 60, 0.8f);
    add(b.softPad, 0.0, g.at(3), 64, 0.8f);
    add(b.softPad, 0.0, g.at(3), 71, 0.6f);
    for (int p : {53, 57, 60, 64}) add(b.softPad, g.at(3), g.beats(8), static_cast<float>(p), 0.8f);
    for (int p : {55, 59, 62, 67}) add(b.softPad, g.at(5), g.beats(8), static_cast<float>(p), 0.85f);
    // The E chord lasts until 12.8 s, 0.2 s before the tower, and the sub until 0.3 s before it,
    // so the tower's crash lands on a cleared low end.
    for (int p : {56, 59, 64, 68}) add(b.softPad, g.at(7), towerStart - g.at(7) - 0.2, static_cast<float>(p), 0.9f);
    add(b.sub, 0.0, g.at(3), A1, 0.8f);
    add(b.sub, g.at(3), g.beats(8), F1, 0.8f);
    add(b.sub, g.at(5), g.beats(8), G1, 0.8f);
    add(b.sub, g.at(7), towerStart - g.at(7) - 0.3, E1, 0.9f);

    // The rows follow the pad chords A minor, F, G and E. Each row is eight eighth notes, one bar.
    const int bellFigure[4][8] = {
        {A4, E5, C5, E5, B4, E5, C5, E5},
        {A4, F5, C5, F5, A4, F5, C5, E5},
        {B4, G5, D5, G5, B4, G5, D5, E5},
        {G4s, E5, B4, E5, G4s, E5, B4, E5},
    };
    for (int bar = 1; bar < 7; ++bar) {
        // Bars 1–2 take the A minor row, 3–4 the F row and 5–6 the G row. Velocity grows from 0.30
        // at bar 1 to 0.55 at bar 6.
        const int* figure = bellFigure[bar < 3 ? 0 : bar < 5 ? 1 : 2];
        for (int i = 0; i < 8; ++i)
            add(b.bell, g.at(bar, i * 0.5), g.beats(0.5), static_cast<float>(figure[i]), 0.25f + 0.05f * bar);
    }
    // Bar 7 plays only the E row's first two eighths (one beat) at 0.6, leaving the rest of the
    // bar to the swells and the roll.
    for (int i = 0; i < 2; ++i) add(b.bell, g.at(7, i * 0.5), g.beats(0.5), static_cast<float>(bellFigure[3][i]), 0.6f);

    // A heartbeat from bar 4, hats from bar 5, and the swell into the flash.
    for (int bar = 4; bar < 7; ++bar) steps(b.kick, g, bar, "x.......x.......", 0.55f + 0.1f * (bar - 4));
    // The kick falls on beats 1 and 3 of bars 4–6 at 0.55, 0.65 and 0.75. The hats follow at 0.4
    // and 0.6 in bars 5–6.
    for (int bar = 5; bar < 7; ++bar) steps(b.hat, g, bar, "o.x.o.x.o.x.o.xx", 0.4f + 0.2f * (bar - 5));
    // The riser starts at 7.5 s and the reverse crash at 9.5 s; both stop 0.05 s before the flash.
    swellInto(b.riser, introFlash, introFlash - 7.5, 0.7f);
    swellInto(b.reverseCrash, introFlash, 2.0, 0.8f);
    // Eleven snare hits every 0.1 s from 10.3 s to 11.3 s, with velocity rising from 0.15 to 0.7.
    roll(b.snare, introFlash - 1.2, introFlash - 0.05, 0.1, 0.15f, 0.7f);

    // The flash: an E major blow that rings out while the picture fades to black.
    add(b.accentCrash, introFlash, 0.1, 0, 1.0f);
    add(b.accentBoom, introFlash, 0.1, 0, 1.0f);
    add(b.accentKick, introFlash, 0.1, 36, 1.0f);
    // Stabs the E voicing 56 59 64 an octave up, as 68 71 76. Pushing the flash to accents makes
    // the mixer dip the mix just before it.
    chord(b.accentStab, introFlash, 0.5, E, 0.9f, 12);
    song.accents.push_back(introFlash);

    // Tom fill at the tower's tempo into its first downbeat.
    const Grid tower = fitted(towerStart, tunnelStart, 16);
    const int toms[8] = {52, 52, 48, 48, 45, 45, 41, 41};
    // Written at the tower's tempo: eight sixteenths starting two beats before 13.0 s, at 12.166
    // s. Pitch falls while velocity rises from 0.35 to 0.91.
    for (int i = 0; i < 8; ++i) add(b.tom, tower.at(0, -2.0 + i * 0.25), 0.1, static_cast<float>(toms[i]), 0.35f + 0.08f * i);
}

void tower(Band& b, Song& song)
{
    // Bars 0–15. Bar 15 drops the kick and the groove bass for a held E1 and a snare fill.
    const Grid g = fitted(towerStart, tunnelStart, 16);  // 143.8 bpm
    const Chord* chords[16] = {&Am, &F, &C, &G, &Am, &F, &C, &G, &Am, &F, &C, &G, &Am, &F, &G, &E};
    add(b.crash, towerStart, 0.1, 0, 0.9f);
    add(b.boom, towerStart, 0.1, 0, 0.7f);
    song.accents.push_back(towerStart);

    for (int bar = 0; bar < 16; ++bar) {
        const Chord& c = *chords[bar];
        // Pads enter at 0.55 for two bars over only kick and bass. Open hats and clap join from
        // bar 2, closed hats and the pluck arpeggio from bar 4.
        chord(b.pad, g.at(bar), g.beats(4), c, bar < 2 ? 0.55f : 0.8f);
        if (bar < 15) {
            steps(b.kick, g, bar, "x...x...x...x...", 1.0f);
            bassLine(b.bass, g, bar, ".xxx.xxx.xxx.xxx", c.bass, bar < 2 ? 0.7f : 0.9f);
        }
        if (bar >= 2 && bar < 15) {
            steps(b.openHat, g, bar, "..x...x...x...x.", 0.8f);
            steps(b.clap, g, bar, "....x.......x...", 0.9f);
        }
        if (bar >= 4 && bar < 15) {
            steps(b.hat, g, bar, "x.o.x.o.x.o.x.oo", 0.6f);
            // The pluck drops from 0.7 to 0.5 at bar 8, where the lead theme comes in.
            arpeggio(b.pluck, g, bar, c, "0213021302134213", bar < 8 ? 0.7f : 0.5f);
        }
    }
    // Fill into the theme, the theme, and the way down into the tunnel.
    steps(b.snare, g, 7, "............xxxx", 0.7f);
    add(b.crash, g.at(8), 0.1, 0, 0.8f);
    // themeA covers four bars over Am F C G (bars 8–11), and themeAnswer four over Am F G E (bars
    // 12–15), matching the chord list.
    melody(b.lead, g, 8, themeA, 0, 0.85f);
    melody(b.lead, g, 12, themeAnswer, 0, 0.9f);
    add(b.bass, g.at(15), g.beats(2), E1, 0.9f);
    steps(b.snare, g, 15, "x...x...x.x.xxxx", 0.6f);
    // The riser starts at 38.0 s, 1.7 s before the tunnel, and runs 1.65 s.
    swellInto(b.riser, tunnelStart, tunnelStart - 38.0, 0.6f);
    swellInto(b.reverseCrash, tunnelStart, 1.2, 0.8f);
}

void tunnel(Band& b, Song& song)
{
    // Eight bars of 0.353125 s beats.
    const Grid g = fitted(tunnelStart, roadStart, 8);  // 169.9 bpm, the fastest part
    const Chord* chords[8] = {&Am, &Am, &F, &G, &Am, &Am, &F, &E};
    add(b.crash, tunnelStart, 0.1, 0, 1.0f);
    add(b.boom, tunnelStart, 0.1, 0, 0.9f);
    song.accents.push_back(tunnelStart);

    for (int bar = 0; bar < 8; ++bar) {
        const Chord& c = *chords[bar];
        const bool fill = bar == 7;
        // Odd bars add a kick on step 13. In bar 7 the snare turns into six straight sixteenths up
        // to the road.
        steps(b.kick, g, bar, bar % 2 ? "x.........x..x.." : "x.........x.....", 1.0f);
        steps(b.snare, g, bar, fill ? "....x..o..xxxxxx" : "....x..o....x.o.", 0.85f);
        steps(b.hat, g, bar, "xoxoxoxoxoxoxoxo", 0.55f);
        steps(b.openHat, g, bar, "..x.......x.....", 0.5f);
        // Even bars hold the root for 1.5 beats; odd bars mix root, octave ('O') and fifth ('5').
        // On bar 7's E1 (28), the '5' at step 14 plays 35 for two sixteenths.
        bassLine(b.reese, g, bar, bar % 2 ? "x--x--x.O-x.x-5-" : "x-----x.x--x--x.", c.bass, 0.9f);
        chord(b.pad, g.at(bar), g.beats(4), c, 0.55f, 12);
        // The pad sits an octave up, and the arpeggio runs all eight indices: four chord tones,
        // then the same tones an octave higher.
        arpeggio(b.pluck, g, bar, c, "0123456701234567", 0.6f);
    }
    // riffTunnel is 32 beats, exactly the section's eight bars.
    melody(b.lead, g, 0, riffTunnel, 0, 0.75f);
    swellInto(b.riser, roadStart, 1.4, 0.55f);
    const int toms[4] = {50, 47, 43, 40};
    for (int i = 0; i < 4; ++i) add(b.tom, g.at(7, 2.0 + i * 0.5), 0.1, static_cast<float>(toms[i]), 0.6f);
}

void road(Band& b, Song& song)
{
    // Fourteen bars. Bar 13 leaves out the last kick before road2.
    const Grid g = fitted(roadStart, road2Start, 14);  // 149.3 bpm
    const Chord* chords[14] = {&F, &G, &Am, &Am, &F, &G, &C, &E, &Am, &F, &C, &G, &Dm, &E};
    add(b.crash, roadStart, 0.1, 0, 1.0f);
    add(b.boom, roadStart, 0.1, 0, 0.6f);
    song.accents.push_back(roadStart);

    for (int bar = 0; bar < 14; ++bar) {
        const Chord& c = *chords[bar];
        chord(b.pad, g.at(bar), g.beats(4), c, 0.75f);
        steps(b.kick, g, bar, bar == 13 ? "x...x...x......." : "x...x...x...x...", 1.0f);
        steps(b.clap, g, bar, "....x.......x...", 0.9f);
        steps(b.openHat, g, bar, "..x...x...x...x.", 0.85f);
        steps(b.hat, g, bar, "xxoxxxoxxxoxxxox", 0.5f);
        bassLine(b.bass, g, bar, "x.xOx.xOx.xOx.xO", c.bass, 0.95f);
        // Even bars climb 0 2 4 6 (arp[0], arp[2], then both an octave up). Odd bars fall 7 5 3 1
        // from the upper octave.
        arpeggio(b.pluck, g, bar, c, bar % 2 ? "7531753175317531" : "0246024602460246", 0.55f);
    }
    melody(b.lead, g, 0, themeRoad, 0, 0.85f);
    // From bar 8, themeA is doubled: lead an octave up, lead low at pitch.
    melody(b.lead, g, 8, themeA, 12, 0.8f);
    melody(b.leadLow, g, 8, themeA, 0, 0.8f);
    add(b.crash, g.at(8), 0.1, 0, 0.8f);
    // Written out instead of going through melody(): D6, E6, F6 in bar 12, then E6 held 3.8 beats
    // over bar 13's E chord.
    add(b.lead, g.at(12), g.beats(2), D5 + 12, 0.8f);
    add(b.lead, g.at(12, 2), g.beats(1), E5 + 12, 0.8f);
    add(b.lead, g.at(12, 3), g.beats(1), F5 + 12, 0.8f);
    add(b.lead, g.at(13), g.beats(3.8), E5 + 12, 0.85f);
    // Thirty-two steps from bar 12: quarters, then eighths, then sixteenths through bar 13.
    steps(b.snare, g, 12, "x...x...x.x.x.x.xxxxxxxxxxxxxxxx", 0.55f);
    // Eight beats of 0.4018 s make 3.21 s, so the riser starts on bar 12's downbeat at 70.29 s.
    swellInto(b.riser, road2Start, g.beats(8), 0.5f);
    swellInto(b.reverseCrash, road2Start, 1.0, 0.7f);
}

void road2(Band& b, Song& song)
{
    const Grid g = fitted(road2Start, fallStart, 6);  // 144 bpm
    // Seven chords for six bars; the seventh, Am, belongs to the tape bar at bar 6.
    const Chord* chords[7] = {&F, &G, &Am, &C, &F, &E, &Am};
    add(b.crash, road2Start, 0.1, 0, 1.0f);
    add(b.boom, road2Start, 0.1, 0, 0.8f);
    song.accents.push_back(road2Start);

    for (int bar = 0; bar < 6; ++bar) {
        const Chord& c = *chords[bar];
        chord(b.pad, g.at(bar), g.beats(4), c, 0.85f);
        // The pad plays twice, at pitch and an octave up.
        chord(b.pad, g.at(bar), g.beats(4), c, 0.5f, 12);
        steps(b.kick, g, bar, "x...x...x...x...", 1.0f);
        steps(b.clap, g, bar, "....x.......x...", 0.95f);
        steps(b.openHat, g, bar, "..x...x...x...x.", 0.9f);
        steps(b.hat, g, bar, "xxoxxxoxxxoxxxox", 0.55f);
        bassLine(b.bass, g, bar, "x.xOx.xOx.xOx.xO", c.bass, 1.0f);
        arpeggio(b.pluck, g, bar, c, "0246024602460246", 0.6f);
    }
    melody(b.lead, g, 0, themeClimax, 0, 0.95f);
    melody(b.leadLow, g, 0, themeClimax, -12, 0.85f);
    // Snare build across bars 4–5, into the fall.
    steps(b.snare, g, 4, "x.x.x.x.x.x.x.x.xxxxxxxxxxxxxxxx", 0.6f);

    // The next bar starts as if nothing happened, on the tape that is about to stop.
    const Chord& c = *chords[6];
    // Bar 6 starts at 73.5 + 24 × 0.41667 = 83.5 s, the fall itself. These notes go only to tape
    // tracks, so they are heard only through mixSong's varispeed read between tapeStart and
    // tapeStop.
    steps(b.tapeKick, g, 6, "x...x...x...x...", 1.0f);
    steps(b.tapeHat, g, 6, "..x...x...x...x.", 0.9f);
    bassLine(b.tapeBass, g, 6, "x.xOx.xOx.xOx.xO", c.bass, 1.0f);
    chord(b.tapePad, g.at(6), g.beats(4), c, 0.85f);
    add(b.tapeLead, g.at(6), g.beats(4), A5, 0.95f);
    // The tape's playback rate falls from 1 to 0 over these 1.5 s.
    song.tapeStart = fallStart;
    song.tapeStop = fallStart + 1.5;

    // The fall: a blow, and everything sinks.
    add(b.accentCrash, fallStart, 0.1, 0, 0.9f);
    add(b.accentBoom, fallStart, 0.1, 0, 1.0f);
    // The faller runs from 83.5 s to 85.4 s, ending 0.1 s before the ending section.
    add(b.faller, fallStart, endingStart - fallStart - 0.1, 0, 0.8f);
    song.accents.push_back(fallStart);
}

void ending(Band& b)
{
    // Nothing is pushed to accents here, so the mixer puts no dip before 85.5 s.
    const Grid g = fitted(endingStart, greetingsStart, 4);  // 110.3 bpm, no drums
    // The chords are Fmaj7, Em7, Dm7 and Esus4. The roots drop an octave for the sub, to F1, E1,
    // D1 and E1.
    const int chords[4][4] = {{53, 57, 60, 64}, {52, 55, 59, 62}, {50, 53, 57, 60}, {52, 57, 59, 64}};
    const int roots[4] = {41, 40, 38, 40};
    for (int bar = 0; bar < 4; ++bar) {
        double length = bar == 3 ? g.beats(2) : g.beats(4);
        for (int p : chords[bar]) add(b.softPad, g.at(bar), length, static_cast<float>(p), 0.8f);
        // Each sub note stops 0.2 s short of the next bar, so its roots never overlap.
        add(b.sub, g.at(bar), g.beats(4) - 0.2, static_cast<float>(roots[bar] - 12), 0.7f);
    }
    // After the sus chord's two beats, E major takes over from 93.1125 s and holds to 93.9 s, 0.3
    // s before the greetings.
    for (int p : {52, 56, 59, 64}) add(b.softPad, g.at(3, 2), greetingsStart - g.at(3, 2) - 0.3, static_cast<float>(p), 0.8f);
    // themeEnding's 16 beats fill the four bars.
    melody(b.bell, g, 0, themeEnding, 0, 0.55f);

    // The picture fades at 92.2 s: noise and a roll at the greetings' tempo into the drop.
    swellInto(b.riser, greetingsStart, greetingsStart - 92.2, 0.75f);
    // The riser before this starts at 92.2 s; this reverse crash starts at 93.2 s, and both stop
    // 0.05 s short of 94.2 s. The roll then gives 15 snare hits from 92.6 to 94.0 s.
    swellInto(b.reverseCrash, greetingsStart, 1.0, 0.8f);
    roll(b.snare, greetingsStart - 1.6, greetingsStart - 0.05, 0.1, 0.1f, 0.75f);
}

void greetings(Band& b, Song& song)
{
    // Set directly rather than fitted, so every sixteenth (0.1 s) and every bar (1.6 s) lands on a
    // round time; bar 13 is 115.0 s.
    const Grid g{greetingsStart, 0.4};  // 150 bpm: a sixteenth is 0.1 s
    const Chord* chords[22] = {&Am, &F, &C, &G, &Am, &F, &C, &G, &E, &F, &G, &Am, &E,
                               &Am, &F, &C, &G, &Am, &F, &G, &E, &Am};
    // The picture's flash times and build-up start times. buildSeconds, capped at 1.6 s, sets how
    // long each build-up's arpeggio runs.
    const double flashes[6] = {95.0, 98.8, 101.3, 104.2, 107.3, 111.4};
    const double buildUps[6] = {97.0, 100.2, 102.0, 106.0, 108.6, 115.0};
    const double buildSeconds[6] = {1.25, 1.25, 1.0 / 0.3, 1.25, 1.25, 10.0};

    add(b.accentCrash, greetingsStart, 0.1, 0, 1.0f);
    add(b.accentBoom, greetingsStart, 0.1, 0, 1.0f);
    add(b.accentKick, greetingsStart, 0.1, 36, 1.0f);
    song.accents.push_back(greetingsStart);

    for (int bar = 0; bar < 22; ++bar) {
        const Chord& c = *chords[bar];
        // Bars 9–12 (108.6 to 115.0 s) form the build. Pad velocity rises from 0.6 to 0.9, and
        // clap and hats stop. Bars 9–10 keep the kick and groove bass; bars 11–12 drop the kick,
        // and the bass holds each root 3.5 beats.
        const bool build = bar >= 9 && bar <= 12;
        chord(b.pad, g.at(bar), g.beats(4), c, build ? 0.6f + 0.1f * (bar - 9) : 0.8f);
        if (bar >= 17) chord(b.pad, g.at(bar), g.beats(4), c, 0.5f, 12);
        if (bar <= 10 || bar >= 13) steps(b.kick, g, bar, "x...x...x...x...", 1.0f);
        if (!build) {
            steps(b.clap, g, bar, "....x.......x...", 0.9f);
            steps(b.openHat, g, bar, "..x...x...x...x.", 0.85f);
            steps(b.hat, g, bar, "xxoxxxoxxxoxxxox", 0.5f);
        }
        if (bar <= 10) bassLine(b.bass, g, bar, ".xxx.xxx.xxx.xxx", c.bass, 0.9f);
        else if (build) add(b.bass, g.at(bar), g.beats(3.5), static_cast<float>(c.bass), 0.8f);
        else bassLine(b.bass, g, bar, "x.xOx.xOx.xOx.xO", c.bass, 1.0f);
        // From bar 13 the pluck plays the full 0246 arpeggio; bars 0–8 get a sparser eighth-note
        // one at 0.45, and the build bars none.
        if (bar >= 13) arpeggio(b.pluck, g, bar, c, "0246024602460246", 0.6f);
        else if (!build) arpeggio(b.pluck, g, bar, c, "0.2.4.2.0.2.4.2.", 0.45f);
    }
    // Snare build across bars 11–12 into the drop at 115.0 s.
    steps(b.snare, g, 11, "x.x.x.x.x.x.x.x.xxxxxxxxxxxxxxxx", 0.6f);
    // The riser runs from 111.5 s, just after the last flash at 111.4 s, to 114.95 s.
    swellInto(b.riser, 115.0, 115.0 - 111.5, 0.7f);
    swellInto(b.reverseCrash, 115.0, 1.2, 0.8f);
    // Lead an octave up with lead low at pitch: themeA from bar 13, themeAnswer from bar 17, then
    // a held A5 at bar 21 (127.8 s).
    melody(b.lead, g, 13, themeA, 12, 0.9f);
    melody(b.leadLow, g, 13, themeA, 0, 0.85f);
    melody(b.lead, g, 17, themeAnswer, 12, 0.95f);
    melody(b.leadLow, g, 17, themeAnswer, 0, 0.85f);
    add(b.lead, g.at(21), g.beats(4), A5, 0.9f);

    auto chordAt = [&](double t) -> const Chord& {
        // Finds which bar of the chord list t falls in; the 1e-9 keeps a time exactly on a
        // downbeat out of the bar before. 98.8 s gives 4.6 / 1.6 = 2.875, bar 2, C; 115.0 s gives
        // bar 13, Am. The clamp holds times outside the 22 bars to the first or last chord.
        int bar = static_cast<int>(std::floor((t - greetingsStart) / g.beats(4) + 1e-9));
        return *chords[std::clamp(bar, 0, 21)];
    };
    // Flashes: a full blow. Build-ups: a stab, then an arpeggio that climbs while the word is written.
    for (double t : flashes) {
        // A flash stacks crash, boom, kick and snare with that moment's chord as a stab an octave
        // up, all on accent tracks.
        add(b.accentCrash, t, 0.1, 0, 1.0f);
        add(b.accentBoom, t, 0.1, 0, 0.9f);
        add(b.accentKick, t, 0.1, 36, 1.0f);
        add(b.accentSnare, t, 0.1, 60, 0.9f);
        chord(b.accentStab, t, 0.35, chordAt(t), 1.0f, 12);
        song.accents.push_back(t);
    }
    for (int i = 0; i < 6; ++i) {
        const double t = buildUps[i];
        const Chord& c = chordAt(t);
        add(b.accentKick, t, 0.1, 36, 1.0f);
        add(b.accentSnare, t, 0.1, 60, 0.6f);
        chord(b.accentStab, t, 0.25, c, 0.9f, 12);
        song.accents.push_back(t);
        // The hit at 115.0 s also gets a crash and boom, and no arpeggio.
        if (i == 5) {  // the last one is the final drop
            add(b.accentCrash, t, 0.1, 0, 1.0f);
            add(b.accentBoom, t, 0.1, 0, 1.0f);
            continue;
        }
        // Counts tenths of a second, at most 1.6 s of them: 1.25 s gives 12, so k runs 1 to 11
        // after the stab at t.
        int count = static_cast<int>(std::min(buildSeconds[i], 1.6) / 0.1);
        for (int k = 1; k < count; ++k) {
            // Climbs the four arp tones, an octave higher every four steps. At 97.0 s (bar 1, F,
            // arp 69 72 77 81), k = 1 plays 72, k = 4 plays 81 and k = 11 plays 105. Velocity
            // rises to 0.5 + 0.3 × 11/12 = 0.775.
            int pitch = c.arp[static_cast<size_t>(k % 4)] + 12 * (k / 4);
            add(b.accentArp, t + k * 0.1, 0.09, static_cast<float>(pitch), 0.5f + 0.3f * k / count);
        }
    }
}

// Groove drums that would blur an accent are left out around it.
void clearAround(Track& track, const std::vector<double>& accents, double before, double after)
{
    // A note is kept unless its start lies strictly inside (a − before, a + after) of some accent.
    // Kept notes stay in order.
    std::vector<Note> kept;
    for (const Note& n : track.notes) {
        bool near = false;
        for (double a : accents)
            if (n.time > a - before && n.time < a + after) near = true;
        if (!near) kept.push_back(n);
    }
    // With before 0.16 and after 0.09 around the flash at 98.8 s, the hats at 98.7 and 98.8 s go,
    // and the kick at 98.6 s stays.
    track.notes = kept;
}

} // namespace

// All sections write into one Band, so each track gathers notes from every section. Accents
// collect in song.accents as the sections run.
Song composeSong()
{
    Song song;
    Band band;
    intro(band, song);
    tower(band, song);
    tunnel(band, song);
    road(band, song);
    road2(band, song);
    ending(band);
    greetings(band, song);

    // Keeps only accents after 94.3 s, so the drop at 94.2 s and every earlier section keep their
    // groove drums.
    std::vector<double> greetingAccents;
    for (double a : song.accents)
        if (a > greetingsStart + 0.1) greetingAccents.push_back(a);
    for (Track* t : {&band.kick, &band.clap, &band.hat, &band.openHat, &band.snare})
        clearAround(*t, greetingAccents, 0.16, 0.09);

    // These flags must be set before the tracks are copied into song below; earlier copies would
    // not carry them.
    band.kick.triggersSidechain = true;
    band.accentKick.triggersSidechain = true;
    band.tapeKick.triggersSidechain = true;
    // mixSong derives each note's noise seed from its track's index in this list, so reordering
    // the list changes the rendered sound.
    for (Track* t : {&band.kick, &band.snare, &band.clap, &band.hat, &band.openHat, &band.crash, &band.reverseCrash,
                     &band.tom, &band.riser, &band.faller, &band.boom, &band.bass, &band.reese, &band.pad,
                     &band.softPad, &band.pluck, &band.lead, &band.leadLow, &band.bell, &band.sub, &band.accentKick,
                     &band.accentSnare, &band.accentCrash, &band.accentBoom, &band.accentStab, &band.accentArp,
                     &band.tapeKick, &band.tapeBass, &band.tapePad, &band.tapeLead, &band.tapeHat})
        song.tracks.push_back(*t);

    // The mixer fades from 123.0 s to zero at 125.5 s and outputs silence after that until 131.0
    // s. The greetings' 22 bars run to 129.4 s, so their last bars are faded out.
    song.lengthSeconds = 131.0;
    song.fadeStart = 123.0;
    song.fadeEnd = 125.5;
    return song;
}

} // namespace music

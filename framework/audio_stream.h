// Music layer: one MP3 track played once as a stream, with a clock good enough to animate by.
//
// It stands in for a closed music library and gives what the music player relies on: open a
// file as a stream (decoded while it plays), its length, play from the start, seek, mute and the
// playback position, all in milliseconds, and a nonzero result code with a text for every
// failure. libmpg123 decodes at a fixed 44100 Hz, stereo, signed 16-bit; SDL2's audio plays.
// A feeder thread of the layer's own decodes into a lock-free ring that the device callback
// drains; callers use the public functions from one thread. Without an audio device the
// position runs silently from the monotonic clock, in real time.
#pragma once

#include <cstdint>

constexpr uint32_t qrb_audio_sampleRate = 44100; // frames per second of every stream
constexpr uint32_t qrb_audio_version = 0x00010000; // 1.0.0

// Result of every layer call: 0 is success, anything else a failure with its own text.
enum qrb_audio_result : int {
    qrb_audio_ok = 0,
    qrb_audio_errNotInitialised = 1,
    qrb_audio_errInvalidArgument = 2,
    qrb_audio_errFileOpen = 3,
    qrb_audio_errNotMP3 = 4,
    qrb_audio_errLength = 5,
    qrb_audio_errDecoder = 6,
    qrb_audio_errThread = 7,
    qrb_audio_errNotPlaying = 8,
    qrb_audio_errPastEnd = 9,
    qrb_audio_errTrackEnded = 10,
};

// The text of a result code; unknown codes get a text of their own.
const char* qrb_audio_errorString(int result);

// ---- the clock's arithmetic (pure)

// What the output last reported, in nanoseconds: the song time at the start of the buffer it
// took, how much song that buffer carries, the monotonic time of the call, and how long the
// buffer's start takes to be heard.
struct qrb_audio_clock {
    uint64_t bufferStartNs;
    uint64_t bufferSongNs;
    uint64_t callTimeNs;
    uint64_t latencyNs;
};

// Song time at monotonic time nowNs: bufferStart + min(elapsed, bufferSong) - latency, and
// never below floorNs (the last value returned, or the target of a seek).
uint64_t qrb_audio_clockRead(const qrb_audio_clock& clock, uint64_t nowNs, uint64_t floorNs);

// ---- the seam: output device and clock

// Fills frameCount frames (interleaved stereo, signed 16-bit) with what plays next.
using qrb_audio_pullFn = void (*)(void* pullUser, int16_t* frames, uint32_t frameCount);

// An output device and a monotonic clock in place of SDL and CLOCK_MONOTONIC; any member may be
// null. nowNs is also called from inside pull, on the device's thread.
struct qrb_audio_output {
    void* user;
    // Monotonic time in nanoseconds. Null: CLOCK_MONOTONIC.
    uint64_t (*nowNs)(void* user);
    // Starts a device at 44100 Hz stereo s16 that calls pull for each buffer from now on and
    // gives its buffer size and its latency in frames; false: no device. Null: no device.
    // Without a device the position runs from nowNs in real time and nothing is decoded.
    bool (*open)(void* user, qrb_audio_pullFn pull, void* pullUser, uint32_t* bufferFrames,
                 uint32_t* latencyFrames);
    // Stops the device: no pull runs once it returns.
    void (*close)(void* user);
};

// Replaces SDL and the monotonic clock from the next qrb_audio_init on; null restores them.
// An output with only nowNs set (no device) makes the position deterministic: it reads the
// last seek's target (0 at play) plus the time nowNs has advanced since that seek, to the
// nanosecond. A program that holds its clock at 0 until play and then sets it to P ms before
// a frame renders that frame at music position P (plus any start seek).
void qrb_audio_setOutput(const qrb_audio_output* output);

// ---- the layer

// One open track: its decoder, its feeder thread, its ring and its clock.
struct qrb_audio_stream;

// Opens the output: SDL's device, or the silent real-time clock (one line on the standard
// error) when there is none or SDL's dummy driver is chosen. A second call does nothing.
qrb_audio_result qrb_audio_init();

// Closes the output; streams must be closed first. The framework never calls it.
void qrb_audio_quit();

// The layer's version, qrb_audio_version.
qrb_audio_result qrb_audio_getVersion(uint32_t* version);

// Opens an MP3 file as a stream, not playing. Fails when the file holds no MP3 frames.
qrb_audio_result qrb_audio_openStream(const char* path, qrb_audio_stream** stream);

// The track's length in milliseconds (exact: from its Info tag, or by a scan of its frames).
qrb_audio_result qrb_audio_getLength(qrb_audio_stream* stream, uint32_t* lengthMs);

// Plays the stream once from its start; the output plays one stream at a time. Returns once
// the first part of the track is decoded.
qrb_audio_result qrb_audio_play(qrb_audio_stream* stream);

// Moves playback to positionMs (0 to the length); the position reads it from now on.
qrb_audio_result qrb_audio_setPosition(qrb_audio_stream* stream, uint32_t positionMs);

// Silences the stream, or gives its sound back, also before play; its position runs on.
qrb_audio_result qrb_audio_setMute(qrb_audio_stream* stream, bool mute);

// The playback position in milliseconds; fails once the track has played to its end.
qrb_audio_result qrb_audio_getPosition(qrb_audio_stream* stream, uint32_t* positionMs);

// Stops the stream and frees it. The framework never calls it.
qrb_audio_result qrb_audio_closeStream(qrb_audio_stream* stream);
